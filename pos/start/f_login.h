#pragma once
// TF_Login "用户登录": the till's re-login at the shift handover. Offers the operators already loaded
// into DM->CDS_Czy; accepted when an operator logged in. Esc or "取消" cancel without ending the till.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(TForm1& salesScreen, QWidget* parent = nullptr);
    ~TF_Login() override;

    QComboBox* AdvComboBox1; // operator
    QLineEdit* AdvEdit1;     // password
    QLabel* Label4;          // 所属分店：
    QPushButton* Button1;    // 登录
    QPushButton* Button2;    // 取消

private:
    void OperatorChanged(const QString& name);
    void Button1Click();

    TForm1& form_;
};

extern TF_Login* F_Login;
