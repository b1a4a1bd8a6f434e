/*
 * Changes the gateway password in three stages: the entries are checked on the form, the call runs
 * on a worker, and the answer is handled back on the UI thread. Only an Ok answer touches the
 * stored row and SMS_Pass and closes the dialog. Other answers leave it open with its entries, so
 * the user can try again.
 */
#include "backoffice/members/sms/f_sms_pass.h"

#include "backoffice/members/sms/gateway_call.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"
#include "common/sms/sms_settings.h"
#include "common/sms/u_sms.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_SMS_Pass* F_SMS_Pass = nullptr;

namespace {

QLineEdit* SmsPasswordEdit(QWidget* parent, const char* name)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TF_SMS_Pass::TF_SMS_Pass(QWidget* parent) : QDialog(parent)
{
    F_SMS_Pass = this;
    setObjectName(QStringLiteral("F_SMS_Pass"));
    setWindowTitle(QStringLiteral("修改密码"));
    Edit1 = SmsPasswordEdit(this, "Edit1");
    Edit2 = SmsPasswordEdit(this, "Edit2");
    Edit3 = SmsPasswordEdit(this, "Edit3");
    Button1 = NewButton(this, QStringLiteral("确认修改"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原始密码："), Edit1);
    form->addRow(QStringLiteral("新密码："), Edit2);
    form->addRow(QStringLiteral("确认密码："), Edit3);
    auto* note = new QLabel(QStringLiteral("修改密码之前请先确认用户状态为已登录"), this);
    note->setStyleSheet(QStringLiteral("color: blue;"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addLayout(ButtonRow({Button1, Button2}));

    connect(Button1, &QPushButton::clicked, this, &TF_SMS_Pass::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit3, Button1);
}

TF_SMS_Pass::~TF_SMS_Pass()
{
    // Leaves the pointer alone when a later dialog has taken it over.
    if (F_SMS_Pass == this) F_SMS_Pass = nullptr;
}

// Reads the flag RunGatewayCall sets on this form before the job starts and clears just before the
// answer is handled.
bool TF_SMS_Pass::Busy() const { return GatewayBusy(this); }

void TF_SMS_Pass::Button1Click()
{
    const QString old = Edit1->text().trimmed();
    const QString fresh = Edit2->text().trimmed();
    const QString confirm = Edit3->text().trimmed();
    // The checks run in order and stop at the first refusal, so one message appears at a time.
    // When just one of the two new entries is empty, the second check lets it pass and the third
    // reports the mismatch. The old password is compared with SMS_Pass in memory, without asking
    // the gateway.
    if (RefuseSmsInput(old.isEmpty(), QStringLiteral("原始密码不能为空！"), Edit1)
        || RefuseSmsInput(fresh.isEmpty() && confirm.isEmpty(), QStringLiteral("新密码不能为空，请重新输入！"), Edit2)
        || RefuseSmsInput(fresh != confirm, QStringLiteral("两次输入的密码不相同，请重新输入！"), Edit3)
        || RefuseSmsInput(old != SMS_Pass.trimmed(), QStringLiteral("原始密码不能正确，请重新输入！"), Edit1))
        return;
    // The job outlives this method, so both lambdas hold fresh by value. The first runs on the
    // worker and must not touch widgets; the second may.
    RunGatewayCall<int>(
        this, [fresh] { return SMS_Xgmm(fresh); },
        [this, fresh](const int& code) {
            if (code == SmsCode::Ok) {
                InfoBox(QStringLiteral("修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！"));
                // The row gets the form made by StoredGatewayPassword, SMS_Pass the trimmed entry
                // itself, and that only after the update succeeded.
                if (Exec_SQL(QStringLiteral("update SMS_SYS set SMS_Pass=") + QuotedStr(StoredGatewayPassword(fresh))))
                    SMS_Pass = fresh;
                accept();
            } else if (code == SmsCode::NotLoggedIn) {
                InfoBox(QStringLiteral("用户还未登录，请先登录！"));
            } else {
                InfoBox(QStringLiteral("出现异常！请查询网络！"));
            }
        });
}
