#pragma once
// TF_Account "选择账套": the till's chooser of the account set, for the screens that synchronise with
// the server. The caller fills ClientDataSet1 with the account-set list; OK leaves Client_Database set.
#include "common/data/client_data_set.h"

#include <QDialog>

class QPushButton;
class TDBGridEh;

class TF_Account : public QDialog {
    Q_OBJECT
public:
    explicit TF_Account(QWidget* parent = nullptr);
    ~TF_Account() override;

    int Tag = 0;
    TClientDataSet ClientDataSet1;
    TDBGridEh* DBGridEh1;
    QPushButton* Button1; // 确定(F5)
    QPushButton* Button2; // 退出(Esc)

private:
    void Button1Click();
};

extern TF_Account* F_Account;

// Shows the chooser with these account sets; true when one was taken. A cancel with tag 0 ends the program.
bool ChooseAccount(const TClientDataSet& accounts, int tag);
