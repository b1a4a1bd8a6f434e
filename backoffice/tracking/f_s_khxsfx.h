#pragma once
// TF_s_khxsfx "客户销售跟踪分析": customers to follow up (no back-office purchase for some days or
// never, total purchases or debt compared with an amount, no debt). The list of all customers is built
// once per opening from three queries and filtered on the client; "群发短信" hands the telephone numbers
// of the rows shown to the mass text-message window.
#include "backoffice/queries/query_screen.h"
#include "backoffice/tracking/customer_tracking.h"

class QComboBox;
class QRadioButton;
class TConditionPanel;

class TF_s_khxsfx : public TQueryScreen {
    Q_OBJECT
public:
    TF_s_khxsfx();
    ~TF_s_khxsfx() override;

    TClientDataSet ClientDataSet1;
    int zt = 0; // 1 once the list is built
    TDBGridEh* DBGridEh1;
    TConditionPanel* Conditions; // 查询条件： (AdvComboBox1)
    QRadioButton* RadioButton1;  // 显示最后一次消费后
    QLineEdit* AdvEdit1;         // the days
    QRadioButton* RadioButton2;  // 从未消费过的客户
    QComboBox* AdvComboBox2;     // the operator of 累计消费金额
    QLineEdit* AdvEdit2;
    QRadioButton* RadioButton3;  // 累计欠款金额
    QComboBox* AdvComboBox3;
    QLineEdit* AdvEdit3;
    QRadioButton* RadioButton4;  // 无欠款的客户
    QPushButton* SmsButton;      // 群发短信

    void QueryTab(int tab) override;
    TDBGridEh* MainGrid(int tab) const override;
    // The list of every customer (the first query of an opening).
    bool BuildList();
    void SendSms();

private:
    std::optional<TCustomerCondition> Condition();
};

extern TF_s_khxsfx* F_s_khxsfx;
