#pragma once
// TF_M_BasicMoney "收费确认": the money actually received for a new member's opening balance and the
// account that received it, asked before the member is saved.
#include "engine/common/money.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_M_BasicMoney : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_BasicMoney(QWidget* parent = nullptr);
    ~TF_M_BasicMoney() override;

    void SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance);
    engine::Money Received() const { return received_; }
    QString Account() const;

    QLabel* Label_hyid;
    QLabel* Label_hymc;
    QLabel* Label_hylx;
    QLabel* Label_crje;       // 存入金额：
    QGroupBox* RzGroupBox2;   // 实际存入…元，请输入实收金额和收款账户
    QLineEdit* Edit1;         // 实收金额：
    QComboBox* AdvComboBox1;  // 收款账户：
    QPushButton* Button1;     // 确定
    QPushButton* Button2;     // 退出

private:
    void Confirm();
    engine::Money received_;
};

extern TF_M_BasicMoney* F_M_BasicMoney;
