#pragma once
// TF_Send_SMS "发送短信": the event message before it goes out; the operator may change the number
// and the text. SMS_Send_ts fills the event's template and shows the dialog or sends at once; each
// message is checked, sent and logged by a job on a worker thread of its own (SendSms).
#include "common/sms/sms_settings.h"
#include "common/sms/sms_template.h"
#include "common/sms/u_sms.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TF_Send_SMS : public QDialog {
    Q_OBJECT
public:
    explicit TF_Send_SMS(QWidget* parent = nullptr);
    ~TF_Send_SMS() override;

    QGroupBox* RzGroupBox1;   // 会员信息
    QLabel* Label2;           // the card number
    QLabel* Label4;           // the member's name
    QLineEdit* AdvEdit1;      // 联系电话：
    QGroupBox* RzGroupBox2;   // 发送内容
    QPlainTextEdit* Memo1;
    QLabel* Label8;           // the counter
    QCheckBox* CheckBox1;     // 不再显示该窗口
    QPushButton* Button1;     // 发送(F5)
    QPushButton* Button2;     // 取消(Esc)

    // The kind of message (the form's hint), logged in bz.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& kind) { setToolTip(kind); }

    // One send job: check, send, log; runs on the calling thread with the account it is given.
    static TSmsJobResult SendSms(const TSmsAccount& account, const QString& operatorName, const QString& Tel,
                                 const QString& Content, const QString& Bz);

private:
    void Button1Click();
    void UpdateCounter();
};

extern TF_Send_SMS* F_Send_SMS;

// Fills the template of the record and shows the dialog, or sends at once when [SMS] SMS_Send is set
// or the record asks for no dialog. UI thread.
void SMS_Send_ts(const Thyxx_SMS& hyxx_sms);
