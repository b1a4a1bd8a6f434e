#pragma once
// TF_hymm "输入密码": the member's consumption password before the member joins the sale. "确定" (or
// Enter) accepts only the member's password, else "密码不正确，请重新输入！" and the dialog stays;
// "取消", Esc or closing cancel. The password is never shown.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_hymm : public QDialog {
    Q_OBJECT
public:
    // The member's number, name, type and telephone, and M_Pass as stored (a hash).
    TF_hymm(const QString& id, const QString& name, const QString& type, const QString& tel, const QString& storedPassword,
            QWidget* parent = nullptr);
    ~TF_hymm() override;

    QGroupBox* GroupBox1; // 会员信息
    QLabel* Label_Hyxx;
    QLineEdit* Edit1;     // 请输入会员密码：
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 取消

private:
    void Confirm();
    QString storedPassword_;
};

extern TF_hymm* F_hymm;
