#pragma once
// TF_yybb_sms "发送短信": the business report's text to the owner's telephones. The caller fills the
// message and the numbers before showing it; "发送" checks, sends and logs on a worker and closes.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TF_yybb_sms : public QDialog {
    Q_OBJECT
public:
    explicit TF_yybb_sms(QWidget* parent = nullptr);
    ~TF_yybb_sms() override;

    QPlainTextEdit* Memo1;  // 发送短信内容 (read-only)
    QPlainTextEdit* Memo2;  // 发送手机号, one a line
    QPushButton* Button1;   // 发送
    QPushButton* Button2;   // 退出

    void Button1Click();
    bool Busy() const;
};

extern TF_yybb_sms* F_yybb_sms;
