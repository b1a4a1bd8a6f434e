/*
 * A dialog for the server's address and port: one button tests them by connecting, another writes
 * them to SysSetup.ini and closes. Saving is disabled until a test has succeeded. F_Set_Data is
 * set by the constructor and cleared by the destructor, so other code can find the open dialog.
 */
#include "common/net/f_set_data.h"
#include "common/ui/form_builder.h"

#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Set_Data* F_Set_Data = nullptr;

TF_Set_Data::TF_Set_Data(QWidget* parent) : QDialog(parent)
{
    F_Set_Data = this;
    setObjectName("F_Set_Data");
    setWindowTitle(QStringLiteral("数据库设置"));
    // Naming the title bar's parts one by one gives it a title, system menu and close button, but
    // no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* group = new QGroupBox(this);
    auto* form = new QFormLayout(group);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(group);
    Edit2->setObjectName("Edit2");
    form->addRow(QStringLiteral("服务器地址："), Edit1);
    form->addRow(QStringLiteral("端口号："), Edit2);

    Button1 = NewButton(this, QStringLiteral("测试"), "Button1");
    Button2 = NewButton(this, QStringLiteral("保存"), "Button2");
    Button2->setEnabled(false);
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ButtonRow({Button1, Button2, Button3}));
    setMinimumWidth(360);

    connect(Button1, &QPushButton::clicked, this, &TF_Set_Data::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_Data::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);

    auto* keys = new TKeyMap(this);
    // Enter leads from the address to the port and from there to the test button, so a test needs
    // no mouse.
    keys->onEnter(Edit1, [this] { Edit2->setFocus(); }).onEnter(Edit2, Button1);
    Edit1->setFocus();
}

TF_Set_Data::~TF_Set_Data()
{
    // If a later dialog has taken over the pointer, destroying this one must not clear it.
    if (F_Set_Data == this) F_Set_Data = nullptr;
}

void TF_Set_Data::Button1Click()
{
    // Trimmed just as Button2Click does it, so the values tested have the same form as the values
    // saved.
    if (Load_Server(Edit1->text().trimmed(), Edit2->text().trimmed())) {
        InfoBox(QStringLiteral("连接服务器成功！"));
        Button2->setEnabled(true);
    } else {
        InfoBox(QStringLiteral("连接服务器失败！"));
    }
}

void TF_Set_Data::Button2Click()
{
    const QString address = Edit1->text().trimmed();
    const QString port = Edit2->text().trimmed();
    // Both boxes are checked here because they can still be edited after a test has enabled the
    // button. An empty one gets the focus and the dialog stays open; nothing is written until both
    // have passed.
    if (address.isEmpty()) {
        InfoBox(QStringLiteral("服务器地址不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (port.isEmpty()) {
        InfoBox(QStringLiteral("端口号不能为空！"));
        Edit2->setFocus();
        return;
    }
    TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
    ini.WriteString("user", "server_name", address);
    ini.WriteString("user", "server_port", port);
    // Closes with the accepted result, while the exit button rejects, so the caller can tell
    // whether the settings were written.
    accept();
}
