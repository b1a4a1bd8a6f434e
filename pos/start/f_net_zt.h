#pragma once
// TF_Net_ZT "切换网络状态": moves the running till between online selling (the server) and offline
// selling (the local file), Ctrl+1 on the sales screen while no sale is on it.
#include <QDialog>

class QPushButton;
class QRadioButton;
class TForm1;

class TF_Net_ZT : public QDialog {
    Q_OBJECT
public:
    explicit TF_Net_ZT(QWidget* parent = nullptr);
    ~TF_Net_ZT() override;

    QRadioButton* RadioButton1; // 使用联网状态(F1)
    QRadioButton* RadioButton2; // 使用断网状态(F2)
    QPushButton* Button1;       // 测试连接(F3)
    QPushButton* Button2;       // 确定(F4)

private:
    void Button1Click();
    void Button2Click();
};

extern TF_Net_ZT* F_Net_ZT;

// Ctrl+1: the dialog, and the network label after OK. Nothing without the hint line (no offline
// selling in this deployment); refused while the sale has lines.
void qhwl(TForm1& form);

// Connects the server of SysSetup.ini [Server] S_Name / S_Port; true when it answers.
bool ConnectNetworkedServer();
// Online selling after an offline start or another server: the connection, the account set (kept
// when one is chosen), the login record and the text-message settings; false (with its message
// shown) leaves the till as it was.
bool SwitchOnline();
