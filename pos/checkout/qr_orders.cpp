/*
 * Decides whether a sale is charged by QR code, takes an order that is already paid, or may be
 * paid in another way. QrCheckout() and QrOtherPaymentAllowed() both work on the form's QrOrder,
 * which the dialog shares by reference and which is empty, of unknown result or paid. The
 * remaining functions read the [DkPay] switches, build order numbers and convert stored settings.
 */
#include "pos/checkout/qr_orders.h"

#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "pos/checkout/f_zfbfk.h"
#include "pos/sale/form1.h"

#include <atomic>
#include <memory>

namespace {

TQrKind QrKindOfPay(TPayKind kind) { return kind == TPayKind::WeChat ? TQrKind::WeChat : TQrKind::Alipay; }

// A missing key reads as false: the kind is then not offered, or its payment is not record-only.
bool DkPayBool(const char* key) { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadBool("DkPay", key, false); }

TPayKind PayKindOfQr(TQrKind kind) { return kind == TQrKind::WeChat ? TPayKind::WeChat : TPayKind::Alipay; }

QString QrKindCaption(TQrKind kind) { return kind == TQrKind::WeChat ? QStringLiteral("微信") : QStringLiteral("支付宝"); }

QString QrKindKey(TQrKind kind) { return kind == TQrKind::WeChat ? QStringLiteral("F7") : QStringLiteral("F6"); }

// A paid order of the sale is taken as its payment when it paid what is due now.
bool AmountStillDue(const TQrOrder& order, engine::Money amount)
{
    if (order.amount == amount) return true;
    InfoBox(QStringLiteral("本单已用%1付款%2元（订单号：%3），与现在的应付金额%4元不符，不能再扫码收款！")
                .arg(QrKindCaption(order.kind), QString::fromStdString(order.amount.toString(2)), order.no, QString::fromStdString(amount.toString(2))));
    return false;
}

// The paid order just taken by the dialog.
bool TakePaidOrderQuietly(const TQrOrder& order, TPayKind& kind, engine::Money amount, QString& orderNo)
{
    // On a refusal kind and orderNo keep the caller's values.
    if (!AmountStillDue(order, amount)) return false;
    kind = PayKindOfQr(order.kind);
    orderNo = order.no;
    return true;
}

bool TakePaidOrder(const TQrOrder& order, TPayKind& kind, engine::Money amount, QString& orderNo)
{
    if (!TakePaidOrderQuietly(order, kind, amount, orderNo)) return false;
    InfoBox(QStringLiteral("本单已付款成功（订单号：%1），不再重复收款。").arg(orderNo));
    return true;
}

} // namespace

QString QrOrderNo(const QString& prefix, const QDateTime& at)
{
    // The counter starts again at 1 with each run of the program, so the time part keeps the
    // numbers of different runs apart.
    static std::atomic<int> counter{0};
    return prefix + at.toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('-') + TillId() + QLatin1Char('-') +
           QString::number(++counter);
}

bool QrKindOn(TQrKind kind) { return DkPayBool(kind == TQrKind::WeChat ? "Wx" : "Zfb"); }
bool QrRecordOnly(TQrKind kind) { return DkPayBool(kind == TQrKind::WeChat ? "Wxzf" : "Zfbzf"); }

// Blank input is stored as empty text, which UnscramblePaySetting() gives back as empty.
QString ScramblePaySetting(const QString& text) { return text.trimmed().isEmpty() ? QString() : EncrypStr(text.trimmed(), QString()); }

QString UnscramblePaySetting(const QString& stored)
{
    if (stored.trimmed().isEmpty()) return {};
    try {
        return UncrypStr(stored.trimmed(), QString());
    } catch (const EConvertError&) {
        return {};
    }
}

bool QrCheckout(TForm1& form, TPayKind& kind, engine::Money amount, QString& orderNo)
{
    TQrOrder& order = form.QrOrder;
    if (order.Open() && order.paid) return TakePaidOrder(order, kind, amount, orderNo);
    // An order of unknown result is asked about in its own dialog, whichever key was pressed.
    const TQrKind qrKind = order.Open() ? order.kind : QrKindOfPay(kind);
    std::unique_ptr<TF_QrFk> dialog;
    if (qrKind == TQrKind::WeChat) dialog = std::make_unique<TF_WxFk>(&form);
    else dialog = std::make_unique<TF_ZfbFk>(&form);
    dialog->ssje = amount;
    // Must follow the assignment of ssje: for an order of unknown result UseOrder() replaces it
    // with the order's own amount.
    dialog->UseOrder(order);
    if (ShowModal(*dialog) != QDialog::Accepted) return false;
    if (!order.Open()) { // recorded without a charge, or an amount of 0
        kind = PayKindOfQr(qrKind);
        orderNo = dialog->OrderNo();
        // Marked paid like a charged order, so a repeated checkout of the sale takes it without
        // opening the dialog again.
        order.no = orderNo;
        order.kind = qrKind;
        order.amount = amount;
        order.paid = true;
        return true;
    }
    // The dialog may have settled an older amount: with an unknown order of 100.00 and 80.00 due
    // now, it asks about 100.00, and the mismatch makes this return false while the order stays
    // paid.
    return TakePaidOrderQuietly(order, kind, amount, orderNo);
}

bool QrOtherPaymentAllowed(TForm1& form)
{
    TQrOrder& order = form.QrOrder;
    if (!order.Open()) return true;
    if (order.paid) {
        InfoBox(QStringLiteral("本单已用%1付款成功（订单号：%2），请按%3用该笔付款结账！").arg(QrKindCaption(order.kind), order.no, QrKindKey(order.kind)));
        return false;
    }
    if (order.Charging()) { // the gateway may still take the money: nothing else before its answer
        InfoBox(QStringLiteral("本单的%1付款（订单号：%2）正在等待支付网关应答，请按%3查看。").arg(QrKindCaption(order.kind), order.no, QrKindKey(order.kind)));
        return false;
    }
    if (!AskYesNo(QStringLiteral("本单有一笔%1付款结果未知（订单号：%2）。\r请先按%3查询该订单；确认顾客没有付款、改用其它方式结账吗？")
                      .arg(QrKindCaption(order.kind), order.no, QrKindKey(order.kind))))
        return false;
    // Emptying the order lets the next QR payment of the sale start with a new number.
    order.Clear();
    return true;
}
