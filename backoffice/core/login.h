#pragma once
// TF_Login "用户登录": the operator login. On creation it loads the operators who may use the back
// office into DM->CDS_Czy and offers their names. Tag is the mode: 0 at start-up and after a change of
// account set, 1 for the shift handover.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget* parent = nullptr);
    ~TF_Login() override;

    int Tag = 0;
    QComboBox* AdvComboBox1; // operator
    QLineEdit* AdvEdit1;     // password
    QLabel* Label4;          // 所属分店：
    QPushButton* Button1;    // OK
    QPushButton* Button2;    // Cancel

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void LoadOperators();
    void AdvComboBox1Change(const QString& name);
    void Button1Click();
    bool LocateOperator(const QString& name);
    bool TypedPasswordMatches();
};

extern TF_Login* F_Login;
