#pragma once
// A call to the payment gateway on a thread of the pool, so that the till's windows keep working while
// the gateway takes its time (a customer confirming on the phone, a slow line); the window that waits
// looks at Done() and takes the answer when it is there. The call holds itself until it has ended,
// whoever still looks at it.
//
// TQrOrder is the QR-code order of the sale on the screen until that sale is posted: known to be paid,
// or of unknown result (no answer, or an answer that is not about this order), in which case the
// gateway is asked about it before anything else is charged for the sale.
#include "engine/common/money.h"
#include "platform/payment/qr_payment.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class TQrCall {
public:
    static std::shared_ptr<TQrCall> Charge(const TQrCharge& charge);
    static std::shared_ptr<TQrCall> Query(TQrKind kind, const QString& orderNo);

    bool Done() const { return done_.load(); }
    TQrAnswer Answer() const; // an Unknown answer until Done()

private:
    void Finish(TQrAnswer answer);
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    TQrAnswer answer_;
};

struct TQrOrder {
    QString no;            // empty: the sale has no open order
    TQrKind kind = TQrKind::Alipay;
    engine::Money amount;
    bool paid = false;     // the gateway said paid, naming this order and amount
    std::shared_ptr<TQrCall> charge; // the charge while its answer may still come

    bool Open() const { return !no.isEmpty(); }
    bool Charging() const { return charge && !charge->Done(); }
    void Clear() { *this = TQrOrder(); }
};

// Whether an answer is the gateway's "paid" for this very order and amount; any other "paid" proves
// nothing about the order.
bool PaidAnswerFor(const TQrAnswer& answer, const QString& orderNo, engine::Money amount);

// The amount in fen the gateway is asked to charge for an amount due.
qint64 QrAmountFen(engine::Money amount);
