#pragma once
// TF_ZfbFk "支付宝付款" and TF_WxFk "微信付款": the customer's payment code charged for the amount due
// through the payment gateway (platform/payment/qr_payment.h). With [DkPay] Zfbzf (Wxzf) the dialog only
// records the payment: a notice instead of the code box, and "保存" returns OK at once.
//
// "保存": an empty code is refused; an amount of 0 returns OK without a charge, one below 0 is refused.
// The charge runs beside the window, which shows how long it has waited and can be left with Esc at any
// time. A paid answer (one that names this order and amount) says "支付成功！" and returns OK; a refusal
// says "支付失败！" and stays, so that the cashier can scan again or leave. No answer, or an answer that
// is not about this order, shows "支付结果未知，正在查询…" with the order number and asks the gateway
// about the order every [DkPay] QueryMs (2000) until it says paid or not paid; only "not paid" gives the
// dialog a new order number for a new scan. The order lives in the sale's TQrOrder (qr_call.h), so
// leaving the dialog while the result is unknown loses nothing: the next QR payment of the sale starts
// by asking about it.
#include "engine/common/money.h"
#include "platform/payment/qr_payment.h"
#include "pos/checkout/qr_call.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TF_QrFk : public QDialog {
    Q_OBJECT
public:
    engine::Money ssje;  // the amount to charge, set before the dialog is shown
    QString OrderNo() const { return orderNo_; }

    // Works on the sale's order instead of one of its own: an open order of unknown result is asked
    // about first (its number, kind and amount hold); call before the dialog is shown.
    void UseOrder(TQrOrder& order);

    QLabel* Label_ddh;   // 订 单 号：
    QLabel* Label_je;    // 付款金额：
    QLabel* Label_fkm;   // 扫付款码：
    QLineEdit* Edit1;    // the payment code
    QLabel* Label_ts;    // the record-only notice
    QLabel* Label_zt;    // what the charge is doing: waiting, unknown and being asked about
    QPushButton *Button1, *Button2; // 保存, 退出(Esc)

protected:
    TF_QrFk(TQrKind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    enum class TWait { None, Charge, Query };
    void Save();
    void StartCharge(const QString& code);
    void Poll();
    void ChargeEnded(const TQrAnswer& answer);
    void QueryEnded(const TQrAnswer& answer);
    void StartQuery();
    void Paid();
    void NotPaid(const QString& text, bool newOrder);
    void ShowUnknown(const QString& why);
    void SetWaiting(TWait wait);

    TQrKind kind_;
    QString orderNo_;
    TQrOrder ownOrder_;
    TQrOrder* order_ = &ownOrder_;
    TWait wait_ = TWait::None;
    bool unknown_ = false;        // the order's result is unknown: it is being asked about
    std::shared_ptr<TQrCall> query_;
    QElapsedTimer waited_, sinceQuery_;
    QTimer* poll_;
    QString unknownWhy_;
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

// [DkPay] QueryMs: how long the dialog waits between two questions about an order of unknown result.
int QrQueryIntervalMs();
