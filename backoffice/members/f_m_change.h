#pragma once
// TF_M_Change "会员换卡": the member moves to a new card number (Update_Hyhk); balances, points and
// history stay with the member. The caller fills the member before showing it.
#include "engine/common/money.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_M_Change : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Change(QWidget* parent = nullptr);
    ~TF_M_Change() override;

    void SetMember(const QString& id, const QString& name, engine::Money balance, int points);
    // The trimmed new number, once the change is saved.
    QString NewId() const { return newId_; }

    QLabel* Label_hykh;    // 会员卡号：
    QLabel* Label_hymc;    // 会员姓名：
    QLabel* Label_knje;    // 卡内余额：
    QLabel* Label_jf;      // 会员积分：
    QLabel* Label_yhkh;    // 原卡号：
    QLineEdit* Edit1;      // 新卡号：
    QLineEdit* Edit2;      // 备  注：
    QPushButton* Button1;  // 确定
    QPushButton* Button2;  // 取消

    void Save();

private:
    QString oldId_, newId_;
};

extern TF_M_Change* F_M_Change;
