/*
 * Asks for a member's password and ends as accepted only when MemberPasswordMatches finds that the
 * typed text fits the stored value given to the constructor. Nothing is written back: the dialog
 * result alone carries the outcome.
 */
#include "pos/member/f_hymm.h"

#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/member/till_member.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_hymm* F_hymm = nullptr;

TF_hymm::TF_hymm(const QString& id, const QString& name, const QString& type, const QString& tel, const QString& storedPassword,
                 QWidget* parent)
    : QDialog(parent), storedPassword_(storedPassword)
{
    // The newest dialog takes over the global pointer, even while an older one still exists.
    F_hymm = this;
    setObjectName("F_hymm");
    setWindowTitle(QStringLiteral("输入密码"));

    GroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    GroupBox1->setObjectName("GroupBox1");
    // The four-argument arg() fills all places in one pass, so a name holding "%3" is shown as it
    // is and not filled with the type.
    Label_Hyxx = new QLabel(QStringLiteral("会员编号：%1\n会员姓名：%2\n会员类型：%3\n联系电话：%4").arg(id, name, type, tel), GroupBox1);
    Label_Hyxx->setObjectName("Label_Hyxx");
    (new QVBoxLayout(GroupBox1))->addWidget(Label_Hyxx);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("请输入会员密码："), Edit1);

    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_hymm::Confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));

    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, Button1);
    Edit1->setFocus();
}

TF_hymm::~TF_hymm()
{
    // Clears the pointer only if it still names this dialog; one created later keeps its own.
    if (F_hymm == this) F_hymm = nullptr;
}

void TF_hymm::Confirm()
{
    if (MemberPasswordMatches(Edit1->text(), storedPassword_)) {
        accept();
        return;
    }
    InfoBox(QStringLiteral("密码不正确，请重新输入！"));
    // The refused text stays selected, so the next key typed replaces it.
    Edit1->selectAll();
    Edit1->setFocus();
}
