/*
 * Lets a running till change between the server and the local database. qhwl guards the change and
 * opens the dialog with the mode in force preselected; OK either runs SwitchOnline or opens the
 * local database before setting offline mode. Net_zt carries the result: Czy_dl acts on it during
 * the switch, and qhwl rebuilds the sales screen's label from it afterwards.
 */
#include "pos/start/f_net_zt.h"

#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_settings.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/dm.h"
#include "pos/local/data_download.h"
#include "pos/sale/form1.h"
#include "pos/start/till_login.h"
#include "pos/till_globals.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Net_ZT* F_Net_ZT = nullptr;

namespace {

// The error text from Conn_ClientADO is dropped; the callers show fixed messages of their own.
bool OpenLocalDatabase()
{
    QString message;
    return DM->Local.Conn_ClientADO(message);
}

} // namespace

bool ConnectNetworkedServer()
{
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    const QString host = ini.ReadString("Server", "S_Name").trimmed();
    const QString port = ini.ReadString("Server", "S_Port", QStringLiteral("8080")).trimmed();
    // A blank host fails here without a connection attempt; a missing port entry falls back to
    // 8080.
    return !host.isEmpty() && Load_Server(host, port);
}

bool SwitchOnline()
{
    if (!ConnectNetworkedServer()) {
        InfoBox(QStringLiteral("连接服务器失败！"));
        return false;
    }
    // May be empty. It is put back after a refused login, so the next attempt selects an account
    // set afresh.
    const QString formerSet = Client_Database;
    if (Client_Database.isEmpty()) {
        QString message;
        if (!Select_Account_Update(0, message)) {
            InfoBox(QStringLiteral("取账套记录失败：") + message);
            return false;
        }
    }
    const int formerMode = Net_zt;
    // Must come before Czy_dl, which returns true at once in offline mode and would skip the
    // server's admission.
    SetNetMode(kNetOnline);
    if (!Czy_dl()) { // its message is shown
        SetNetMode(formerMode);
        Client_Database = formerSet;
        return false;
    }
    SMS_dl_InBackground();
    return true;
}

TF_Net_ZT::TF_Net_ZT(QWidget* parent) : QDialog(parent)
{
    F_Net_ZT = this;
    setObjectName("F_Net_ZT");
    setWindowTitle(QStringLiteral("切换网络状态"));
    auto* choices = new QGroupBox(QStringLiteral("网络状态"), this);
    RadioButton1 = new QRadioButton(QStringLiteral("使用联网状态(F1)"), choices);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton(QStringLiteral("使用断网状态(F2)"), choices);
    RadioButton2->setObjectName("RadioButton2");
    Button1 = NewButton(this, QStringLiteral("测试连接(F3)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("确定(F4)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_Net_ZT::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TF_Net_ZT::Button2Click);
    auto* inside = new QVBoxLayout(choices);
    inside->addWidget(RadioButton1);
    inside->addWidget(RadioButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addLayout(ButtonRow({Button1, Button2}));
    // The zero height keeps the hint's own: a hint of 250 x 140 becomes 320 x 140, one of 400 x
    // 140 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    auto* keys = new TKeyMap(this); // Esc cancels
    // The two radio buttons share a parent, so checking one clears the other; the handlers need to
    // test RadioButton1 only.
    keys->on(Qt::Key_F1, [this] { RadioButton1->setChecked(true); RadioButton1->setFocus(); })
        .on(Qt::Key_F2, [this] { RadioButton2->setChecked(true); RadioButton2->setFocus(); })
        .on(Qt::Key_F3, Button1)
        .on(Qt::Key_F4, Button2);
}

TF_Net_ZT::~TF_Net_ZT()
{
    if (F_Net_ZT == this) F_Net_ZT = nullptr;
}

// Makes the same connection calls as OK, but sets no mode and leaves the dialog open.
void TF_Net_ZT::Button1Click()
{
    if (RadioButton1->isChecked())
        InfoBox(ConnectNetworkedServer() ? QStringLiteral("连接服务器成功！") : QStringLiteral("连接服务器失败！"));
    else
        InfoBox(OpenLocalDatabase() ? QStringLiteral("连接本地数据库成功！") : QStringLiteral("连接本地数据库失败！"));
}

void TF_Net_ZT::Button2Click()
{
    if (RadioButton1->isChecked()) {
        if (!SwitchOnline()) return; // the dialog stays open
    } else if (OpenLocalDatabase()) {
        SetNetMode(kNetOffline);
    } else {
        InfoBox(QStringLiteral("连接本地数据库失败！"));
    }
    accept();
}

void qhwl(TForm1& form)
{
    // Load_Sys empties this label where offline selling does not exist, so its text doubles as the
    // switch for this function.
    if (form.Label_Hint->text().isEmpty()) return;
    if (form.CDS_Ls.RecordCount() > 0) {
        InfoBox(QStringLiteral("有商品正在销售，不能切换网络状态！"));
        return;
    }
    TF_Net_ZT dialog;
    (Net_zt == kNetOnline ? dialog.RadioButton1 : dialog.RadioButton2)->setChecked(true);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    form.Label_Net->setText(QStringLiteral("联网状态：") + (Net_zt == kNetOnline ? QStringLiteral("联网") : QStringLiteral("断网")));
}
