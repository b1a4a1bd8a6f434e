/*
 * Reads a member's current row from the server and uses it to complete receipts and the fee
 * message. Because balances are read at the moment of printing or sending, these functions must be
 * called after the payment has been booked, or they show the old balance. Each one makes its own
 * query; if that fails, a receipt still prints but no message is sent.
 */
#include "common/members/member_fees.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/print/member_receipts.h"
#include "common/print/print_records.h"
#include "common/sms/f_send_sms.h"
#include "common/sms/sms_settings.h"

#include <QDateTime>

// Answers false when the query fails or finds no member, and leaves out untouched in both cases.
bool ReadMemberNow(const QString& memberId, TMemberNow& out)
{
    TClientDataSet cds;
    if (!Select_SQL(QStringLiteral("select M_ID, M_Name, M_Tel, M_Money, M_Consume, M_Integral from Member where M_ID=") + QuotedStr(memberId), cds)
        || cds.IsEmpty())
        return false;
    out.id = cds.FieldByName(QStringLiteral("M_ID")).AsString();
    out.name = cds.FieldByName(QStringLiteral("M_Name")).AsString();
    out.tel = cds.FieldByName(QStringLiteral("M_Tel")).AsString();
    out.storedValue = cds.FieldByName(QStringLiteral("M_Money")).AsMoney();
    out.spending = cds.FieldByName(QStringLiteral("M_Consume")).AsMoney();
    out.points = cds.FieldByName(QStringLiteral("M_Integral")).AsInteger();
    return true;
}

// With tiers 100 giving 10 and 200 giving 30, a payment of 150 proposes 10. A payment of 50
// matches no row, where max yields null and coalesce makes it 0.
QString BonusLookupSql(engine::Money paid)
{
    return QStringLiteral("select coalesce(max(yhje), 0) as yhje from hyczyh where czje <= ") + SqlNumber(paid);
}

namespace {

QString PrintingTime() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

void FillBalance(TPrint_Hycz& record)
{
    TMemberNow now;
    // When the read fails, the balance the caller put in the record stays.
    if (ReadMemberNow(record.hykh, now)) record.knje = now.storedValue;
}

} // namespace

void PrintTopUpReceipt(TPrint_Hycz record)
{
    FillBalance(record);
    // A time already in the record is kept; only an empty one is filled in.
    if (record.rq.isEmpty()) record.rq = PrintingTime();
    Print_hycz(record);
}

void PrintCountedServiceReceipt(TPrint_Hycz record, bool refund)
{
    FillBalance(record);
    record.rq = PrintingTime();
    if (refund) {
        // Only positive amounts are turned, so 80 becomes -80 while an amount that is already
        // negative stays so.
        if (record.Ysje > engine::Money()) record.Ysje = -record.Ysje;
        if (record.Ssje > engine::Money()) record.Ssje = -record.Ssje;
    }
    Print_hyjc(record);
}

void SendFeeMessage(const QString& memberId, engine::Money paid, engine::Money bonus)
{
    // Tested first, so that no query runs while the message is switched off.
    if (!hyjf_SMS) return;
    TMemberNow now;
    if (!ReadMemberNow(memberId, now)) return;
    Thyxx_SMS sms;
    sms.hykh = now.id;
    sms.hymc = now.name;
    sms.lxdh = now.tel;
    sms.knje = now.storedValue;
    sms.ljxf = now.spending;
    sms.dqjf = now.points;
    sms.jfje = paid;
    sms.zsje = bonus;
    sms.SMS_nr = hyjf_nr;
    sms.Sms_lx = QStringLiteral("会员交费");
    sms.Send_zt = true;
    SMS_Send_ts(sms);
}
