#pragma once
// What follows a member's payment: the receipt (Print_hycz / Print_hyjc) with the member's balance read
// after it, and the fee text message when it is switched on. Shared by the top-up and the counted-service
// dialogs of both programs, and by the reprint of a top-up.
#include "engine/common/money.h"

#include <QString>

struct TPrint_Hycz;

// The member as the server has it now.
struct TMemberNow {
    QString id, name, tel;
    engine::Money storedValue, spending;
    int points = 0;
};
bool ReadMemberNow(const QString& memberId, TMemberNow& out);

// The bonus the tiers propose for a payment: the largest bonus among the tiers whose threshold is at
// or below it (0 when none); the amount enters the statement as a number.
QString BonusLookupSql(engine::Money paid);

// The top-up receipt: the record's balance is the member's balance now; rq the time of printing.
void PrintTopUpReceipt(TPrint_Hycz record);
// The counted-service receipt of a purchase or (refund) a refund, the due amount made negative so
// that it prints as one.
void PrintCountedServiceReceipt(TPrint_Hycz record, bool refund);

// The fee message of a payment into the member's account (a top-up, a counted-service purchase):
// sent when the fee message (hyjf of SMS_SYS) is on.
void SendFeeMessage(const QString& memberId, engine::Money paid, engine::Money bonus);
