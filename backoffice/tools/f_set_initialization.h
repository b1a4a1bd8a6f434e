#pragma once
// TF_Set_Initialization "系统初始化": clears the account set's records in one of four ways, after a
// confirmation that names what will be cleared.
#include <QDialog>

class QDateEdit;
class QPushButton;
class QRadioButton;

class TF_Set_Initialization : public QDialog {
    Q_OBJECT
public:
    explicit TF_Set_Initialization(QWidget* parent = nullptr);
    ~TF_Set_Initialization() override;

    QRadioButton* RadioButton1; // 清除所有信息，只保留基本信息
    QRadioButton* RadioButton2; // 清除所有信息，只保留admin用户
    QRadioButton* RadioButton3; // 清除所有营业数据，保留库存数据
    QRadioButton* RadioButton4; // 清除指定时间段的营业数据
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button1; // 确定
    QPushButton* Button2; // 退出

    int SelectedMode() const;

private:
    void Button1Click();
};

extern TF_Set_Initialization* F_Set_Initialization;

// The confirmation question of a mode (1..4), naming what it clears.
QString InitializationQuestion(int mode, const QString& from, const QString& to);
