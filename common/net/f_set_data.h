#pragma once
// TF_Set_Data "数据库设置": the connection dialog shown when the server cannot be reached at start-up.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TF_Set_Data : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Data(QWidget* parent = nullptr);
    ~TF_Set_Data() override;

    QLineEdit* Edit1;     // server address
    QLineEdit* Edit2;     // port
    QPushButton* Button1; // 测试
    QPushButton* Button2; // 保存
    QPushButton* Button3; // 退出

private:
    void Button1Click();
    void Button2Click();
};

extern TF_Set_Data* F_Set_Data;
