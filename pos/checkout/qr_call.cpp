/*
 * Runs each gateway call as a pool task that holds a shared pointer to its TQrCall, then stores
 * the answer there through Finish(), where the waiting window picks it up.
 */
#include "pos/checkout/qr_call.h"

#include <QThreadPool>

namespace {

std::shared_ptr<TQrCall> RunOnPool(std::shared_ptr<TQrCall> call, std::function<TQrAnswer()> work,
                                   void (TQrCall::*finish)(TQrAnswer))
{
    QThreadPool::globalInstance()->start([call, work = std::move(work), finish] { ((*call).*finish)(work()); });
    return call;
}

} // namespace

std::shared_ptr<TQrCall> TQrCall::Charge(const TQrCharge& charge)
{
    return RunOnPool(std::make_shared<TQrCall>(), [charge] { return QrPaymentService().Charge(charge); }, &TQrCall::Finish);
}

std::shared_ptr<TQrCall> TQrCall::Query(TQrKind kind, const QString& orderNo)
{
    return RunOnPool(std::make_shared<TQrCall>(), [kind, orderNo] { return QrPaymentService().Query(kind, orderNo); }, &TQrCall::Finish);
}

TQrAnswer TQrCall::Answer() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
}

void TQrCall::Finish(TQrAnswer answer)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(answer);
    }
    // Set only after the answer is stored, so whoever sees Done() true also reads the full answer.
    done_.store(true);
}

bool PaidAnswerFor(const TQrAnswer& answer, const QString& orderNo, engine::Money amount)
{
    return answer.state == TQrState::Paid && !orderNo.isEmpty() && answer.orderNo == orderNo && answer.amountFen == QrAmountFen(amount);
}

// Digits below a fen are cut off: a raw value of 123456 gives 1234 fen.
qint64 QrAmountFen(engine::Money amount) { return amount.raw() / 100; }
