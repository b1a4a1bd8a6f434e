#pragma once
// TF_KC_BJDJ "生成相应的单据": asks whether the alert list is to become temporary goods receipts and
// returns, which the receipt and return screens open with "打开".
#include <QDialog>

class QPushButton;

class TF_KC_BJDJ : public QDialog {
    Q_OBJECT
public:
    explicit TF_KC_BJDJ(QWidget* parent = nullptr);
    ~TF_KC_BJDJ() override;

    QPushButton* Button1; // 确定
    QPushButton* Button2; // 退出
};

extern TF_KC_BJDJ* F_KC_BJDJ;
