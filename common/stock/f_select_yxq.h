#pragma once
// TF_Select_Yxq "选择有效期批次": the batches of a product that still hold stock in a warehouse,
// one of which goods going out are taken from; and Select_Yxq, which document screens and pickers
// call while they add an outgoing line.
#include "common/data/client_data_set.h"

#include <QDialog>

class QPushButton;
class TBatchProductGroup;
class TDBGridEh;

class TF_Select_Yxq : public QDialog {
    Q_OBJECT
public:
    explicit TF_Select_Yxq(QWidget* parent = nullptr);
    ~TF_Select_Yxq() override;

    TClientDataSet CDS_Yxq; // Useful_Life, P_Useful_Life, scrq, t_sl

    TBatchProductGroup* GroupBox1;
    TDBGridEh* DBGridEh1;    // Tag 0: read-only, sorted by a click on a column title
    QPushButton* Button1;    // 确定(F5)
    QPushButton* Button2;    // 退出(Esc)

protected:
    void done(int result) override; // keeps the grid's layout
};

extern TF_Select_Yxq* F_Select_Yxq;

// The batch query of a product in a warehouse: incoming rows with an expiry date and stock left.
QString BatchQuery(const QString& productId, int shelfLifeDays, const QString& wareName);

// True when a batch was chosen (yxq := its expiry date; the only batch is taken without asking, no
// batch gives an empty yxq) or the product has no shelf life (yxq untouched); false when the clerk
// cancelled or the query failed.
bool Select_Yxq(TClientDataSet& CDS, QString& yxq, const QString& W_Name);
