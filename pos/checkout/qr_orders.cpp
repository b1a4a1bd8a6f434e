#include "pos/checkout/qr_orders.h"

#include "common/core/scrambler.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "pos/checkout/f_zfbfk.h"
#include "pos/checkout/till_sale_save.h"
#include "pos/sale/form1.h"

#include <atomic>
#include <memory>

namespace {

TQrKind QrKindOfPay(TPayKind kind) { return kind == TPayKind::WeChat ? TQrKind::WeChat : TQrKind::Alipay; }

bool DkPayBool(const char* key) { return TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).ReadBool("DkPay", key, false); }

// The order already paid for this sale, when the gateway still says it is paid.
bool PaidBefore(TForm1& form, TPayKind kind, engine::Money amount, QString& orderNo)
{
    if (form.QrOrderNo.isEmpty() || form.QrOrderKind != static_cast<int>(kind) || form.QrOrderAmount != amount) return false;
    const TQrAnswer answer = QrPaymentService().Query(QrKindOfPay(kind), form.QrOrderNo);
    if (answer.state != TQrState::Paid) {
        form.QrOrderNo.clear();
        return false;
    }
    orderNo = form.QrOrderNo;
    InfoBox(QStringLiteral("本单已付款成功（订单号：%1），不再重复收款。").arg(orderNo));
    return true;
}

} // namespace

QString QrOrderNo(const QString& prefix, const QDateTime& at)
{
    static std::atomic<int> counter{0};
    return prefix + at.toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('-') + TillId() + QLatin1Char('-') +
           QString::number(++counter);
}

bool QrKindOn(TQrKind kind) { return DkPayBool(kind == TQrKind::WeChat ? "Wx" : "Zfb"); }
bool QrRecordOnly(TQrKind kind) { return DkPayBool(kind == TQrKind::WeChat ? "Wxzf" : "Zfbzf"); }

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

bool QrCheckout(TForm1& form, TPayKind kind, engine::Money amount, QString& orderNo)
{
    if (PaidBefore(form, kind, amount, orderNo)) return true;
    std::unique_ptr<TF_QrFk> dialog;
    if (kind == TPayKind::WeChat) dialog = std::make_unique<TF_WxFk>(&form);
    else dialog = std::make_unique<TF_ZfbFk>(&form);
    dialog->ssje = amount;
    if (ShowModal(*dialog) != QDialog::Accepted) return false;
    orderNo = dialog->OrderNo();
    form.QrOrderKind = static_cast<int>(kind);
    form.QrOrderAmount = amount;
    form.QrOrderNo = orderNo;
    return true;
}
