#pragma once
// TF_ZfbFk "支付宝付款" and TF_WxFk "微信付款": the customer's payment code charged for the amount due
// through the payment gateway (platform/payment/qr_payment.h). With [DkPay] Zfbzf (Wxzf) the dialog only
// records the payment: a notice instead of the code box, and "保存" returns OK at once.
//
// "保存": an empty code is refused; an amount of 0 returns OK without a charge, one below 0 is refused;
// a paid charge says "支付成功！" and returns OK; a failed one says "支付失败！" and stays, so that the
// cashier can scan again or leave with Esc. A charge without an answer is asked about once before the
// dialog says it failed; the dialog keeps its order number, so a second "保存" never pays twice.
#include "engine/common/money.h"
#include "platform/payment/qr_payment.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TF_QrFk : public QDialog {
    Q_OBJECT
public:
    engine::Money ssje;  // the amount to charge, set before the dialog is shown
    QString OrderNo() const { return orderNo_; }

    QLabel* Label_ddh;   // 订 单 号：
    QLabel* Label_je;    // 付款金额：
    QLabel* Label_fkm;   // 扫付款码：
    QLineEdit* Edit1;    // the payment code
    QLabel* Label_ts;    // the record-only notice
    QPushButton *Button1, *Button2; // 保存, 退出(Esc)

protected:
    TF_QrFk(TQrKind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void Save();
    bool Charge(const QString& code, QString& text);

    TQrKind kind_;
    QString orderNo_;
};

class TF_ZfbFk : public TF_QrFk {
    Q_OBJECT
public:
    explicit TF_ZfbFk(QWidget* parent = nullptr);
};

class TF_WxFk : public TF_QrFk {
    Q_OBJECT
public:
    explicit TF_WxFk(QWidget* parent = nullptr);
};
