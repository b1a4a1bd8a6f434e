#pragma once
// TF_SK_Procedure "收款过程" and TF_FK_Procedure "付款过程": one document of the ledger and the
// vouchers and documents that settled it (its rows of KhFk or GhsFk).
#include "common/data/client_data_set.h"

#include <QDialog>

class QPushButton;
class TDBGridEh;
struct TAccountSide;

class TSettlementProcedure : public QDialog {
    Q_OBJECT
public:
    // `document` is the ledger list positioned on the document.
    TSettlementProcedure(const TAccountSide& side, const TClientDataSet& document, QWidget* parent);
    ~TSettlementProcedure() override;

    TClientDataSet CDS_MX;
    TDBGridEh* DBGridEh2;
    QPushButton* Button1; // 查看单据
    QPushButton* Button2; // 退出(Esc)

    // The settling document of the current row, by its kind.
    void ViewSettlingDocument();

private:
    const TAccountSide& side_;
};
