#pragma once
// TF_Popedom "提示": the notice shown whenever an operator's right denies an action.
#include <QDialog>

class QLabel;
class QPushButton;

class TF_Popedom : public QDialog {
    Q_OBJECT
public:
    explicit TF_Popedom(QWidget* parent = nullptr);
    ~TF_Popedom() override;

    QLabel* Image1;
    QLabel* Label1;       // 您没有权限操作该功能！
    QPushButton* Button1; // 确定
};

extern TF_Popedom* F_Popedom;

// Creates the notice, shows it modally and frees it.
void ShowPopedom();
