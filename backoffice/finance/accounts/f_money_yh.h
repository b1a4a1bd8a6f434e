#pragma once
// TF_Money_Yh "现金银行": every payment method as an account, for a period: the sum of each account and
// its journal, with deposits (F2), withdrawals (F3) and transfers (F4), and the change or delete of
// those three kinds of movement. A change of the account filter queries at once.
#include "backoffice/finance/finance_list_dialog.h"

class QPushButton;

class TF_Money_Yh : public TFinanceListDialog {
    Q_OBJECT
public:
    explicit TF_Money_Yh(QWidget* parent = nullptr);
    ~TF_Money_Yh() override;

    QPushButton* Button1; // 入款
    QPushButton* Button2; // 出款
    QPushButton* Button3; // 转账
    QPushButton* Button4; // 导出
    QPushButton* Button5; // 打印
    QPushButton* Button6; // 退出

    void Query() override;
    void ShowJournalOfAccount();
    void Deposit(int tag); // 2 deposit, 1 withdrawal
    void Transfer();
    void ChangeMovement();
    void DeleteMovement();

private:
    bool IsOwnMovement();
    void MoveToNumber(const QString& number);
    void RefillAccounts();
};

extern TF_Money_Yh* F_Money_Yh;
