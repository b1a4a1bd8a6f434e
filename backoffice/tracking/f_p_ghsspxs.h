#pragma once
// TF_p_ghsspxs "供货商商品销售查询": per supplier and product, what was bought in the date range, what of
// that product was sold in the range and what is in stock now, merged on the client from three
// queries under two-level titles; below, the movements of the current product in the range.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QRadioButton;

class TF_p_ghsspxs : public TQueryScreen {
    Q_OBJECT
public:
    TF_p_ghsspxs();
    ~TF_p_ghsspxs() override;

    TClientDataSet ClientDataSet1; // the merged list
    TClientDataSet CDS_MX;         // movements of the current product
    TDBGridEh* DBGridEh1;
    TDBGridEh* DBGridEh2;
    QLabel* ProductLabel;          // 商品编号：
    QRadioButton* RadioButton1;    // 所有记录
    QRadioButton* RadioButton2;    // 进货记录
    QRadioButton* RadioButton3;    // 销售记录
    QLineEdit*& AdvEditBtn_ghs = PartnerBox;
    QLineEdit*& AdvEdit_cx = TextBox;

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void LoadMovements();

protected:
    // Only the merged list keeps its layout.
    void RestoreGridLayouts() override;
    void SaveGridLayouts() override;

private:
    bool merging_ = false;
};

extern TF_p_ghsspxs* F_p_ghsspxs;
