#pragma once
// QR-code payments (Alipay, WeChat Pay) as the till uses them: charge a customer's payment code for an
// order, and ask about an order whose answer was lost. One service serves the whole process; the HTTP
// client of a payment gateway (http_qr_payment.h, the protocol in payment_gateway/README.md) unless a
// test replaced it.
#include <QString>

#include <memory>

enum class TQrKind { Alipay, WeChat };

// What the gateway said about an order: paid, failed (refused, wrong code, no money) or unknown (no
// answer: it may still have been paid, so the order must be asked about before it is charged again).
enum class TQrState { Paid, Failed, Unknown };

struct TQrAnswer {
    TQrState state = TQrState::Unknown;
    QString text;         // the gateway's words, for the cashier
    QString orderNo;      // the order the answer names (empty: none named)
    qint64 amountFen = -1; // the amount it names (-1: none named)
};

struct TQrCharge {
    TQrKind kind = TQrKind::Alipay;
    QString payCode;    // the customer's payment code, scanned or typed
    QString orderNo;    // the till's order number, unique per charge
    QString operatorName;
    qint64 amountFen = 0; // the amount in fen (0.01 yuan), never below 0
};

class TQrPaymentService {
public:
    virtual ~TQrPaymentService() = default;
    // Charges the code; a repeated order number is never charged twice by the gateway.
    virtual TQrAnswer Charge(const TQrCharge& charge) = 0;
    // What became of an order charged before.
    virtual TQrAnswer Query(TQrKind kind, const QString& orderNo) = 0;
};

// The process's payment service.
TQrPaymentService& QrPaymentService();
// Replaces it (nullptr: the HTTP client again). For tests.
void SetQrPaymentServiceForTests(std::unique_ptr<TQrPaymentService> service);

// The protocol's name of a kind: "alipay", "wechat".
const char* QrKindName(TQrKind kind);
