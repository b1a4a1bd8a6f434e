#pragma once
// TF_dl_zt: the till's start-up wizard. Page "1" the connection (online with the server, or offline on
// the local database), "2" the account set, "3" the refresh of the local database, "4" the operator
// login. Accepted when an operator logged in; any cancel rejects it (the caller then ends the program).
#include "common/data/client_data_set.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TDBGridEh;
class TForm1;

class TF_dl_zt : public QDialog {
    Q_OBJECT
public:
    explicit TF_dl_zt(TForm1& salesScreen, QWidget* parent = nullptr);
    ~TF_dl_zt() override;

    int CurrentPage() const; // 1..4

    QLabel* Label_Caption;       // the page's caption, as the window title
    QStackedWidget* Notebook1;
    // page "1"
    QRadioButton* RadioButton1;  // 使用联网状态(F5)
    QRadioButton* RadioButton2;  // 使用断网状态(F6)
    QLabel* Label_Notice;        // 单机版不支持断网收银功能！
    QGroupBox* GroupBox1;        // 联网状态配置
    QLineEdit* Edit1;            // 服务器名称(F7)：
    QLineEdit* Edit2;            // 服务端口号(F8)：
    QPushButton* Button_Test;    // 测试连接(F9)
    // page "2"
    TClientDataSet CDS_Account;
    TDBGridEh* DBGridEh1;
    // page "3"
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBox_Spxx, *CheckBox_Kc, *CheckBox_Hyxx, *CheckBox_Czy, *CheckBox_Ck, *CheckBox_Hylx;
    QPushButton* Button_Skip;    // 跳过本次更新(F4)
    QPushButton* Button_Update;  // 开始更新数据(F5)
    QCheckBox* CheckBox_NoUpdate;// 我不使用断网状态，以后不需要更新数据(F6)
    QProgressBar* ProgressBar1;
    // page "4"
    QComboBox* ComboBox_Czy;     // 用户名称：
    QLineEdit* Edit_Pass;        // 用户密码：
    QPushButton* Link_Update;    // 更新本地数据库
    QLabel* Label_State;         // 所属分店： / the login steps
    // every page
    QPushButton* Button_Prev;    // 上一步(F3)
    QPushButton* Button_Next;    // 下一步(F4) / 登录(F4)
    QPushButton* Button_Exit;    // 退出(Esc)

private:
    QWidget* BuildConnectionPage();
    QWidget* BuildAccountPage();
    QWidget* BuildUpdatePage();
    QWidget* BuildLoginPage();
    void BuildKeys();
    void ApplyDeploymentMode();
    void ShowPage(int page);
    void ChooseOnline(bool online);
    void TestConnection();
    void NextClick();
    void PrevClick();
    void NextFromConnection();
    void NextFromAccounts();
    void GoOnAfterAccountSet();
    void ShowOperators();
    void StartUpdate();
    void ToggleNoUpdate();
    void OperatorChanged(const QString& name);
    void Login();
    void ShowStep(const QString& text);
    void StoreServer();

    TForm1& form_;
    bool offlineAllowed_ = false;
};

extern TF_dl_zt* F_dl_zt;
