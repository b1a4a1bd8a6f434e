/*
 * Checks the operator's old password and replaces it with the hash of a new one. The constructor
 * builds the form and ties Button1 to Button1Click, which runs the whole change in order: compare
 * the two new entries, read the stored hash, verify the old password, then hash and write the new
 * one. A step that fails returns with the dialog still open, and nothing is written before the
 * last step. F_ChangePassword points to the dialog made last until that dialog is destroyed.
 */
#include "backoffice/tools/f_change_password.h"

#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/common/password.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_ChangePassword* F_ChangePassword = nullptr;

namespace {

QLineEdit* PasswordBox(QWidget* parent, const char* name, bool masked)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (masked) box->setEchoMode(QLineEdit::Password);
    box->setMinimumWidth(180);
    return box;
}

} // namespace

TF_ChangePassword::TF_ChangePassword(QWidget* parent) : QDialog(parent)
{
    F_ChangePassword = this;
    setObjectName("F_ChangePassword");
    setWindowTitle(QStringLiteral("修改当前操作员密码"));
    AdvEdit1 = PasswordBox(this, "AdvEdit1", false);
    AdvEdit1->setEnabled(false);
    AdvEdit2 = PasswordBox(this, "AdvEdit2", true);
    AdvEdit3 = PasswordBox(this, "AdvEdit3", true);
    AdvEdit4 = PasswordBox(this, "AdvEdit4", true);
    Button1 = NewButton(this, QStringLiteral("保存"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出(Esc)"), "Button2");
    connect(Button1, &QPushButton::clicked, this, &TF_ChangePassword::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员："), AdvEdit1);
    form->addRow(QStringLiteral("旧密码："), AdvEdit2);
    form->addRow(QStringLiteral("新密码："), AdvEdit3);
    form->addRow(QStringLiteral("确认密码："), AdvEdit4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({Button1, Button2}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* keys = new TKeyMap(this);
    keys->onEnter(AdvEdit4, Button1);
}

TF_ChangePassword::~TF_ChangePassword()
{
    // A later instance may have taken over the pointer; the test keeps this destructor from
    // clearing it.
    if (F_ChangePassword == this) F_ChangePassword = nullptr;
}

void TF_ChangePassword::Button1Click()
{
    // Both entries are trimmed before the comparison, so "abc " and "abc" count as equal and what
    // gets hashed is "abc". This check needs no server and therefore comes first.
    const QString fresh = AdvEdit3->text().trimmed();
    if (fresh != AdvEdit4->text().trimmed()) {
        InfoBox(QStringLiteral("新密码与确认密码不相同，请重新输入！"));
        AdvEdit3->setFocus();
        return;
    }
    TClientDataSet stored;
    // A failed query ends the attempt here, so it isn't mistaken for a wrong password below.
    if (!Select_SQL(QStringLiteral("select U_Pass from Users where U_Name=") + QuotedStr(U_Name), stored)) return;
    // An unknown operator and one with an empty password both give an empty hash; matches tells
    // them apart by testing RecordCount again.
    const std::string hash = stored.RecordCount() > 0 ? stored.FieldByName(QStringLiteral("U_Pass")).AsString().toStdString() : std::string();
    std::string old = AdvEdit2->text().trimmed().toStdString();
    // An operator without a password is stored with an empty one.
    const bool matches = stored.RecordCount() > 0 && (hash.empty() ? old.empty() : engine::verifyPassword(old, hash));
    // Wiped before the result is looked at, so the refusal path and the success path both leave
    // this string cleared.
    engine::wipe(old);
    if (!matches) {
        InfoBox(QStringLiteral("旧密码不正确，请重新输入！"));
        AdvEdit2->setFocus();
        return;
    }
    std::string plain = fresh.toStdString();
    const QString newHash = QString::fromStdString(engine::hashPassword(plain));
    engine::wipe(plain);
    // The check above reads the row of U_Name, while this writes the row named in AdvEdit1, so
    // both must hold the same operator name.
    if (!Exec_SQL(QStringLiteral("update Users set U_Pass=") + QuotedStr(newHash) + QStringLiteral(" where U_Name=") +
                  QuotedStr(AdvEdit1->text())))
        return;
    InfoBox(QStringLiteral("密码修改完成！"));
    accept();
}
