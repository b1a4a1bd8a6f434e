#pragma once
// TF_hygztj "会员跟踪统计": members to follow up (no purchase for some days, membership ending within
// some days, stored value down to an amount), each condition one query of the server; "群发短信" hands
// the telephone numbers of the list to the mass text-message window.
#include "backoffice/queries/query_screen.h"
#include "common/data/client_data_set.h"

class TConditionPanel;

class TF_hygztj : public TQueryScreen {
    Q_OBJECT
public:
    TF_hygztj();
    ~TF_hygztj() override;

    TClientDataSet CDS;
    TDBGridEh* DBGridEh1;
    TConditionPanel* Conditions; // 查询条件： (AdvComboBox1)
    QLineEdit* AdvEdit1;         // 超过 n 天没来消费的会员
    QLineEdit* AdvEdit2;         // 还有 n 天到期的会员
    QLineEdit* AdvEdit3;         // 卡内余额少于 x 元的会员
    QPushButton* SmsButton;      // 群发短信

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    void SendSms();

private:
    // The statement of the chosen condition; empty (after a message) when its box holds no number.
    QString ConditionSql();
};

extern TF_hygztj* F_hygztj;
