#pragma once
// TF_M_Money "会员交费": a top-up of a member's stored value. The caller fills the member (SetMember);
// "实收金额" proposes its bonus from the tiers when left, "确定(F5)" asks to confirm and books the top-up
// (hyxx_hycz), then prints the receipt when "保存后打印小票" is ticked and sends the fee message.
#include "engine/common/money.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TF_M_Money : public QDialog {
    Q_OBJECT
public:
    explicit TF_M_Money(QWidget* parent = nullptr);
    ~TF_M_Money() override;

    void SetMember(const QString& id, const QString& name, const QString& type, engine::Money balance);
    QString MemberId() const { return memberId_; }

    QLabel* Label_hyid;       // 会员编号：
    QLabel* Label_hymc;       // 会员姓名：
    QLabel* Label_hylx;       // 会员类型：
    QLabel* Label_knje;       // 卡内金额：
    QLineEdit* Edit1;         // 实收金额：
    QLineEdit* Edit2;         // 赠送金额：
    QLineEdit* Edit3;         // 实际存入： (read-only)
    QComboBox* AdvComboBox1;  // 收款账户：
    QToolButton* SpeedButton1;// adds a payment method
    QLineEdit* Edit4;         // 交费备注：
    QPushButton* Button1;     // 确定(F5)
    QPushButton* Button2;     // 退出(Esc)
    QCheckBox* CheckBox1;     // 保存后打印小票
    QLabel* Label_Print;      // 打印设置

    // Reads the tiers' bonus for the amount paid into "赠送金额" (leaving "实收金额" does it).
    void ProposeBonus();
    void Save();

private:
    void UpdateTotal();
    QString memberId_;
    QString docKey_; // the key of the top-up on the dialog: kept across its retries, new for another member
};

extern TF_M_Money* F_M_Money;
