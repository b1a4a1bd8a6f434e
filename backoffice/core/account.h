#pragma once
// TF_Account "选择账套": the chooser of the account set. The caller loads the account sets into
// ClientDataSet1 and sets Tag to the mode (0 at start-up, 1 from the main window).
#include "common/data/client_data_set.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TDBGridEh;

class TF_Account : public QDialog {
    Q_OBJECT
public:
    explicit TF_Account(QWidget* parent = nullptr);
    ~TF_Account() override;

    int Tag = 0;
    TClientDataSet ClientDataSet1;
    QLabel* Label1;
    TDBGridEh* DBGridEh1;   // a read-only list (tag 0)
    QPushButton* Button1; // 确定(F5)
    QPushButton* Button2; // 退出(Esc)

private:
    void BuildGrid();
    void Button1Click();
};

extern TF_Account* F_Account;

// Shows the chooser with these account sets in the given mode; true when one was taken. Cancelling
// in mode 0 ends the program.
bool ChooseAccount(const TClientDataSet& accounts, int mode);
