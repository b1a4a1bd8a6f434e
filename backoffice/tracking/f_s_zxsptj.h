#pragma once
// TF_s_zxsptj "滞销商品查询": per product the quantity received, the quantity sold, the stock and the
// ratio of sold to received, over all time, in one or all of the operator's warehouses.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class TF_s_zxsptj : public TQueryScreen {
    Q_OBJECT
public:
    TF_s_zxsptj();
    ~TF_s_zxsptj() override;

    TClientDataSet CDS;
    TDBGridEh* DBGridEh1;
    QComboBox*& AdvComboBox2 = WarehouseCombo;
    QLineEdit*& AdvEdit1 = TextBox;

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;

protected:
    void RestoreGridLayouts() override {}
    void SaveGridLayouts() override {}
};

extern TF_s_zxsptj* F_s_zxsptj;
