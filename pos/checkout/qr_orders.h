#pragma once
// The order numbers of QR-code charges and the charge of the checkout's Alipay and WeChat buttons.
//
// An order number is the kind's prefix ("ZFK" Alipay, "WFK" WeChat Pay, "FB" a test charge of the
// payment settings), the time "yyyymmddhhmmss", the till's id ([POS] Till_ID) and a counter of this
// run: two charges in one second, or on two tills, never share a number.
//
// The sale's order (TForm1::QrOrder, qr_call.h) stays with the sale on the screen until the sale is
// posted: a checkout repeated after a failed posting takes the paid order and no second payment, and an
// order of unknown result is asked about before anything else is charged or taken for the sale.
#include "engine/common/money.h"
#include "platform/payment/qr_payment.h"
#include "pos/checkout/checkout_record.h"

#include <QDateTime>
#include <QString>

class TForm1;

QString QrOrderNo(const QString& prefix, const QDateTime& at = QDateTime::currentDateTime());

// The payment of a QR kind through the dialog (or the order already paid for this sale); true with the
// order number (and the kind it was paid by) when the customer has paid. Set as the checkout's
// SetQrPayment.
bool QrCheckout(TForm1& form, TPayKind& kind, engine::Money amount, QString& orderNo);

// Whether the sale may be paid otherwise (counter payment, other payment 1 and 2): not while a QR order
// of the sale is paid, and while one is of unknown result only when the cashier confirms that the
// customer has not paid. Set as the checkout's SetQrOtherPaymentCheck.
bool QrOtherPaymentAllowed(TForm1& form);

// [DkPay]: whether a kind is offered at checkout, and whether it only records the payment.
bool QrKindOn(TQrKind kind);
bool QrRecordOnly(TQrKind kind);

// The payment settings' scrambled texts (application ids, merchant number and key), with the shared
// scrambler; an unreadable stored value is empty.
QString ScramblePaySetting(const QString& text);
QString UnscramblePaySetting(const QString& stored);
