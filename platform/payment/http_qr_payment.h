#pragma once
// The payment gateway client over HTTP (payment_gateway/README.md): POST /pay/charge and /pay/query
// with a JSON body, the answer {"state": "paid" | "failed" | "unknown", "text": ...}. The gateway's
// address is SysSetup.ini [DkPay] Gateway ("host:port", default 127.0.0.1:9910; "https://host:port" for a
// gateway elsewhere, its certificate checked against the system's authorities). No answer within
// the time limit ([DkPay] TimeoutMs, 20000), another status or a body without a state is "unknown": the order is asked about
// before it is charged again.
#include "platform/payment/qr_payment.h"

class THttpQrPayment : public TQrPaymentService {
public:
    TQrAnswer Charge(const TQrCharge& charge) override;
    TQrAnswer Query(TQrKind kind, const QString& orderNo) override;

    // The gateway's address from the settings.
    static QString Address();
};
