#pragma once
// TF_spxsfx "商品销售分析": products in stock that did not sell within some days after their last
// receipt, or never sold, with the last receipt, its supplier and the last sale.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QRadioButton;

class TF_spxsfx : public TQueryScreen {
    Q_OBJECT
public:
    TF_spxsfx();
    ~TF_spxsfx() override;

    TClientDataSet ClientDataSet1;
    TDBGridEh* DBGridEh1;
    QLineEdit* AdvEdit2;        // the days
    QRadioButton* RadioButton1; // 显示最后一次进货后
    QRadioButton* RadioButton2; // 进货后一直未销售的商品

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;

protected:
    // The list keeps no layout.
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}
};

extern TF_spxsfx* F_spxsfx;
