#pragma once
// TF_SMS_Pass "修改密码": changes the gateway account's password; the new one is stored scrambled in
// SMS_SYS and becomes the account's password in memory, so that a second change needs no new log-in.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_SMS_Pass : public QDialog {
    Q_OBJECT
public:
    explicit TF_SMS_Pass(QWidget* parent = nullptr);
    ~TF_SMS_Pass() override;

    QLineEdit* Edit1;      // 原始密码：
    QLineEdit* Edit2;      // 新密码：
    QLineEdit* Edit3;      // 确认密码：
    QPushButton* Button1;  // 确认修改
    QPushButton* Button2;  // 退出

    void Button1Click();
    bool Busy() const;
};

extern TF_SMS_Pass* F_SMS_Pass;
