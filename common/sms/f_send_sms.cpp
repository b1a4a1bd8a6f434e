/*
 * Lets the operator check an event message, then hands it to a worker that sends and logs it.
 * SMS_Send_ts fills the dialog from a record and either shows it or clicks its send button unseen,
 * so both ways pass through the same check in Button1Click. That method copies all the job needs
 * before the dialog closes, and SendSms, which touches no widget, does the sending and logging.
 * The [SMS] SMS_Send setting, written by the check box, decides whether later messages show the
 * dialog.
 */
#include "common/sms/f_send_sms.h"

#include "common/core/public_globals.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_jobs.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

TF_Send_SMS* F_Send_SMS = nullptr;

namespace {


QLabel* NamedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Where the trimmed text starts inside the memo's text.
int LeadingBlanks(const QString& text)
{
    int at = 0;
    while (at < text.length() && text.at(at).isSpace())
        ++at;
    return at;
}

} // namespace

TF_Send_SMS::TF_Send_SMS(QWidget* parent) : QDialog(parent)
{
    // The latest dialog built takes over the global pointer.
    F_Send_SMS = this;
    setObjectName(QStringLiteral("F_Send_SMS"));
    setWindowTitle(QStringLiteral("发送短信"));

    RzGroupBox1 = new QGroupBox(QStringLiteral("会员信息"), this);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* member = new QFormLayout(RzGroupBox1);
    Label2 = NamedLabel(QString(), "Label2", RzGroupBox1);
    Label4 = NamedLabel(QString(), "Label4", RzGroupBox1);
    AdvEdit1 = new QLineEdit(RzGroupBox1);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    member->addRow(NamedLabel(QStringLiteral("会员卡号："), "Label1", RzGroupBox1), Label2);
    member->addRow(NamedLabel(QStringLiteral("会员姓名："), "Label3", RzGroupBox1), Label4);
    member->addRow(NamedLabel(QStringLiteral("联系电话："), "Label5", RzGroupBox1), AdvEdit1);

    RzGroupBox2 = new QGroupBox(QStringLiteral("发送内容"), this);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    auto* content = new QVBoxLayout(RzGroupBox2);
    Memo1 = new QPlainTextEdit(RzGroupBox2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Tab leaves the memo instead of inserting a tab character into the message.
    Memo1->setTabChangesFocus(true);
    auto* note = NamedLabel(QStringLiteral("用户可以自己编辑发送内容，短信内容不要存在# % & [ ]等字符。"), "Label7", RzGroupBox2);
    note->setWordWrap(true);
    // Starts with the counter for an empty text, because textChanged is connected only further
    // down.
    Label8 = NamedLabel(SmsCounterText(QString()), "Label8", RzGroupBox2);
    content->addWidget(Memo1);
    content->addWidget(note);
    content->addWidget(Label8);

    CheckBox1 = new QCheckBox(QStringLiteral("不再显示该窗口"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Missing in the file reads as false, so the dialog is shown until the operator opts out.
    CheckBox1->setChecked(TIniFile(SysSetupFile()).ReadBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false));
    Button1 = NewButton(this, QStringLiteral("发送(F5)"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消(Esc)"), "Button2");

    auto* bottom = ButtonRow({Button1, Button2});
    bottom->insertWidget(0, CheckBox1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzGroupBox1);
    layout->addWidget(RzGroupBox2, 1);
    layout->addLayout(bottom);
    resize(420, 360);

    connect(Memo1, &QPlainTextEdit::textChanged, this, &TF_Send_SMS::UpdateCounter);
    connect(Button1, &QPushButton::clicked, this, &TF_Send_SMS::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Saved at the click, so the choice holds even if the dialog is then cancelled. clicked,
    // unlike toggled, does not fire when code sets the box.
    connect(CheckBox1, &QCheckBox::clicked, this, [](bool checked) {
        TIniFile(SysSetupFile()).WriteBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), checked);
    });

    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F5, Button1).onEnter(AdvEdit1, [this] { Memo1->setFocus(); });
}

TF_Send_SMS::~TF_Send_SMS()
{
    // Another dialog may have taken the pointer since; only our own is cleared.
    if (F_Send_SMS == this)
        F_Send_SMS = nullptr;
}

void TF_Send_SMS::UpdateCounter() { Label8->setText(SmsCounterText(Memo1->toPlainText())); }

void TF_Send_SMS::Button1Click()
{
    const QString text = Memo1->toPlainText();
    // Checked in trimmed form because SendSms trims before sending. On a problem the method
    // returns with nothing sent or logged, and a shown dialog stays open for correction.
    if (const auto problem = CheckSmsText(text.trimmed())) {
        InfoBox(problem->message);
        Memo1->setFocus();
        // A negative position means the problem belongs to no single character, so nothing is
        // selected.
        if (problem->position >= 0) {
            QTextCursor cursor = Memo1->textCursor();
            // The position counts from the trimmed text, the cursor from the memo's. With "  ab#c"
            // and a problem at 2, two leading blanks give 4, and moving on to 5 with the anchor
            // kept selects the "#".
            cursor.setPosition(LeadingBlanks(text) + problem->position);
            cursor.setPosition(LeadingBlanks(text) + problem->position + 1, QTextCursor::KeepAnchor);
            Memo1->setTextCursor(cursor);
        }
        return;
    }
    // Copies for the worker, taken here: the dialog may be gone when it runs.
    const TSmsAccount account = CurrentSmsAccount();
    const QString operatorName = U_Name;
    const QString tel = AdvEdit1->text();
    const QString kind = Hint();
    // Everything is captured by value. The job's result is not returned to the dialog, which
    // closes at once; the outcome is found in the message log.
    StartSmsJob([account, operatorName, tel, text, kind] { SendSms(account, operatorName, tel, text, kind); });
    accept();
}

TSmsJobResult TF_Send_SMS::SendSms(const TSmsAccount& account, const QString& operatorName, const QString& Tel,
                                   const QString& Content, const QString& Bz)
{
    const QString tel = Tel.trimmed();
    const QString text = Content.trimmed();
    const TSmsJobResult result = CheckAndSend(account, tel, text);
    // Logged whatever the outcome, with the result text as zt, so refused and failed messages
    // leave a row too. The member's name stays empty and the count is 1.
    Update_SMS({tel, text, QString(), result.resultText, 1, Bz}, operatorName);
    return result;
}

void SMS_Send_ts(const Thyxx_SMS& hyxx_sms)
{
    // An event without a template sends no message.
    if (hyxx_sms.SMS_nr.trimmed().isEmpty())
        return;
    const bool withoutDialog = TIniFile(SysSetupFile()).ReadBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false);
    // Built even when it will not be shown, since its fields and button carry out the send.
    TF_Send_SMS dialog;
    dialog.SetHint(hyxx_sms.Sms_lx);
    dialog.Label2->setText(hyxx_sms.hykh);
    dialog.Label4->setText(hyxx_sms.hymc);
    dialog.AdvEdit1->setText(hyxx_sms.lxdh);
    dialog.Memo1->setPlainText(FillSmsTemplate(hyxx_sms, QDateTime::currentDateTime()));
    // click() runs Button1Click before it returns, so the copies are taken while this local dialog
    // still exists. Send_zt false skips the dialog whatever the setting says.
    if (withoutDialog || !hyxx_sms.Send_zt)
        dialog.Button1->click();
    else
        ShowModal(dialog);
}
