#pragma once
// TF_kc_jxcbdqk "进销存变动情况": the movement summary of a period per product, by warehouse, product
// text and class, with the product ledger behind each row.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class QComboBox;

class TF_kc_jxcbdqk : public TQueryScreen {
    Q_OBJECT
public:
    TF_kc_jxcbdqk();
    ~TF_kc_jxcbdqk() override;

    TClientDataSet CDS_Bd;
    TDBGridEh* DBGridEh1;
    QComboBox* AdvComboBox1; // 仓库名称：
    QPushButton* DetailButton; // 查看明细

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int) const override { return DBGridEh1; }
    void ShowDetail();
};

extern TF_kc_jxcbdqk* F_kc_jxcbdqk;
