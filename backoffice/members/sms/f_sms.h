#pragma once
// TF_SMS "短信群发": the gateway account and the event messages (settings), members and customers whose
// mobile numbers are taken, the number list with the message that goes to all of them in one send,
// and the send log. The reminders, the analyses and the business report open it with numbers
// preloaded on "自定义短信群发" (SetNumbers, ShowPage, or ShowSmsWithNumbers).
#include "common/data/client_data_set.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TClassChooserPanel;
class TDBGridEh;
class TKeyMap;
class TMemberList;

enum class TSmsPage { Settings = 0, Members = 1, Customers = 2, Custom = 3, Log = 4 };

// One event-message template group of the settings page.
struct TSmsTemplateGroup {
    QGroupBox* Box = nullptr;
    QCheckBox* Switch = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QLabel* Counter = nullptr;
    QPushButton* Save = nullptr;
    QPushButton* Clear = nullptr;
    const char* flagColumn = "";
    const char* textColumn = "";
    bool* flagGlobal = nullptr;
    QString* textGlobal = nullptr;
    bool checksCharacters = true;   // the member templates refuse # % & [ ]
};

class TF_SMS : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS(QWidget* parent = nullptr);
    ~TF_SMS() override;

    // --- what other screens use ----------------------------------------------------------------------
    void SetNumbers(const QStringList& numbers);   // replaces the number list
    void AddNumbers(const QStringList& numbers);   // appends to it
    QStringList Numbers() const;                    // the list's trimmed, non-empty lines
    void ShowPage(TSmsPage page);
    // A gateway call is under way (the buttons are disabled meanwhile).
    bool Busy() const;

    // --- data ----------------------------------------------------------------------------------------
    TClientDataSet CDS_Kh;   // customers
    TClientDataSet CDS_Sms;  // the send log
    QString SelectID;        // the chosen customer-type codes, quoted and comma-separated; empty: all

    QTabWidget* RzPageControl1;

    // 短信设置
    QLineEdit* Edit_Name;        // 用户名称：
    QLineEdit* Edit_Pass;        // 用户密码：
    QComboBox* ComboBox_Net;     // 选择网络：
    QPushButton* Button_Dl;      // 登录
    QPushButton* Button_Ye;      // 显示余额
    QLabel* Label_Ye;            // the remaining messages, "0条" at first
    QPushButton* Button_Xgmm;    // 修改密码
    QCheckBox* CheckBox_Auto;    // 软件启动时自动登录
    std::vector<TSmsTemplateGroup> Templates; // hysr, hyjf, hyxf, khxf, dhjf (hidden)

    // 会员短信群发
    TMemberList* MemberList;
    QPushButton* Button_HyQf;    // 群发短信
    QAction* N_HyTel;            // 只显示有电话的会员 (pop-up menu)
    QMenu* PopupMenu_Hy;

    // 客户短信群发
    QLineEdit* Edit_Kh;          // 输入查询内容：
    QPushButton* Button_KhCx;    // 查询
    QPushButton* Button_KhQf;    // 群发短信
    QLineEdit* Edit_KhType;      // 客户类型：
    QPushButton* Button_KhType;  // ">"
    TClassChooserPanel* TypePanel;
    TDBGridEh* DBGridEh_Kh;
    QAction* N_KhTel;            // 只显示有电话的客户 (pop-up menu)
    QMenu* PopupMenu_Kh;

    // 自定义短信群发
    QPlainTextEdit* Memo_Tel;
    QLabel* Label_TelCount;      // 共有 n 个电话
    QPushButton* Button_Txt;     // 导入文本文件
    QPushButton* Button_Excel;   // 导入EXCEL文件
    QPushButton* Button_CheckTel;// 检查手机号
    QStackedWidget* SendViews;   // the message view (0) or the result view (1)
    QPlainTextEdit* Memo_SMS;
    QLabel* Label_SmsCount;
    QPushButton* Button_Send;    // 发送
    QPushButton* Button_Exit;    // 退出
    QPushButton* Button_CheckContent; // 内容检查
    QPlainTextEdit* Memo_Resut;
    QPushButton* Button_Back;    // 返回

    // 短信发送查询
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_Today;   // 今天
    QPushButton* Button_Week;    // 本周
    QPushButton* Button_Month;   // 本月
    QPushButton* Button_Year;    // 本年
    QPushButton* Button_All;     // 所有
    QLineEdit* Edit_Log;         // 查询条件：
    QPushButton* Button_LogCx;   // 查询
    QPushButton* Button_Export;  // 导出
    QPushButton* Button_ClearLog;// 清除
    TDBGridEh* DBGridEh_Log;

    // The actions of the buttons, for the menus and the keys.
    void LogIn();
    void ShowBalance();
    void ChangePassword();
    void SaveTemplate(TSmsTemplateGroup& group);
    void QueryCustomers();
    void TakeAllMembers();
    void TakeCurrentMember();
    void TakeAllCustomers();
    void TakeCurrentCustomer();
    void CheckNumbers();
    void CheckContent();
    void Send();
    void ImportText();
    void ImportExcel();
    void QueryLog();
    void PickLogRange(int pick);
    void ExportLog();
    void ClearLog();

private:
    QWidget* BuildSettingsPage();
    QWidget* BuildMembersPage();
    QWidget* BuildCustomersPage();
    QWidget* BuildCustomPage();
    QWidget* BuildLogPage();
    void AddTemplateGroup(QWidget* page, const QString& caption, const char* flagColumn, const char* textColumn,
                          bool* flagGlobal, QString* textGlobal, bool checksCharacters);
    void ShowSettings();
    void StoreSwitch(const char* column, bool on);
    void ChooseCustomerType();
    void TakeCustomerType();
    void ShowBalanceAnswer(int code, int points);
    void UpdateTelCount();
    void ShowContentRefusal(const QString& reason);
    void SelectInMemo(QPlainTextEdit* memo, int from, int length);

    TKeyMap* keys_;
    QString typeCode_;
};

extern TF_SMS* F_SMS;

// Opens TF_SMS modally on "自定义短信群发" with these numbers in its list.
int ShowSmsWithNumbers(QWidget* parent, const QStringList& numbers);
