/*
 * Sends a prepared message to the numbers in a second memo and records the outcome. The click
 * takes both texts and the account on the UI thread, a worker runs CheckAndSend, and the answer
 * comes back to the UI thread, where it is shown and logged before the dialog closes. Success and
 * failure both end in a log entry and an accepted dialog, so the dialog result does not tell
 * whether the message went out.
 */
#include "backoffice/members/sms/f_yybb_sms.h"

#include "backoffice/members/sms/gateway_call.h"
#include "common/sms/sms_settings.h"
#include "common/sms/u_sms.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TF_yybb_sms* F_yybb_sms = nullptr;

TF_yybb_sms::TF_yybb_sms(QWidget* parent) : QDialog(parent)
{
    F_yybb_sms = this;
    setObjectName(QStringLiteral("F_yybb_sms"));
    setWindowTitle(QStringLiteral("发送短信"));
    auto* content = new QGroupBox(QStringLiteral("发送短信内容"), this);
    Memo1 = Named(new QPlainTextEdit(content), "Memo1");
    Memo1->setReadOnly(true);
    (new QVBoxLayout(content))->addWidget(Memo1);
    auto* numbers = new QGroupBox(QStringLiteral("发送手机号"), this);
    Memo2 = Named(new QPlainTextEdit(numbers), "Memo2");
    Memo2->setTabChangesFocus(true);
    (new QVBoxLayout(numbers))->addWidget(Memo2);
    Button1 = NewButton(this, QStringLiteral("发送"), "Button1");
    Button2 = NewButton(this, QStringLiteral("退出"), "Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content, 2);
    layout->addWidget(numbers, 1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(420, 380);
    connect(Button1, &QPushButton::clicked, this, &TF_yybb_sms::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    new TKeyMap(this);
}

TF_yybb_sms::~TF_yybb_sms()
{
    if (F_yybb_sms == this) F_yybb_sms = nullptr;
}

// True from the click until the answer is about to be handled.
bool TF_yybb_sms::Busy() const { return GatewayBusy(this); }

void TF_yybb_sms::Button1Click()
{
    const QString numbers = Memo2->toPlainText().trimmed();
    const QString message = Memo1->toPlainText().trimmed();
    // The settings are loaded before the account is taken from them, so the send uses the current
    // ones.
    Load_SmsSettings();
    const TSmsAccount account = CurrentSmsAccount();
    // Account and texts are captured by value because the worker runs after this method has
    // returned and must not read the memos.
    RunGatewayCall<TSmsJobResult>(
        this, [account, numbers, message] { return CheckAndSend(account, numbers, message); },
        [this, numbers, message](const TSmsJobResult& result) {
            // A refused check is reported like a failed send: the owner's text did not go out.
            if (result.sent()) InfoBox(QStringLiteral("发送完成！"));
            else InfoBox(QStringLiteral("发送失败:\r") + result.resultText);
            Update_SMS({numbers, message, QString(), result.resultText, 1, QStringLiteral("给老板发短信")});
            accept();
        });
}
