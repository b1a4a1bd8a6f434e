#pragma once
// TF_ChangePassword "修改当前操作员密码": the logged-in operator changes his own password. Only the
// password's hash reaches the server.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_ChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit TF_ChangePassword(QWidget* parent = nullptr);
    ~TF_ChangePassword() override;

    QLineEdit* AdvEdit1; // 当前操作员 (disabled)
    QLineEdit* AdvEdit2; // 旧密码
    QLineEdit* AdvEdit3; // 新密码
    QLineEdit* AdvEdit4; // 确认密码
    QPushButton* Button1; // 保存
    QPushButton* Button2; // 退出(Esc)

private:
    void Button1Click();
};

extern TF_ChangePassword* F_ChangePassword;
