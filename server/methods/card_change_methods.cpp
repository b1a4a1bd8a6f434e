// Card change: Update_Hyhk gives a member a new card number and carries it into every record that
// names the member, keeping the old -> new pair.
#include "server/methods/card_payments.h"
#include "server/methods/document_checks.h"
#include "server/methods/member_methods.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_packet.h"

#include "engine/members/card_change.h"
#include "engine/posting/document_bookkeeping.h"

#include <algorithm>
#include <cctype>

namespace server::methods {

namespace {

using engine::posting::Connection;
using engine::posting::PostingRefused;
using engine::posting::Query;

const RightPosition kCardChangeRight{"U_Member", 9, "会员换卡"};

// Holds the new number ahead of the old one, and the handler fills it by position, so swapping
// these fields would swap the two cards without a compile error.
struct CardChange {
    std::string newId, oldId, operatorName, remark;
};

// The checks run before anything is written: the operator's right, the new number by itself, the
// old member, then that the new number is free, because moving records onto a number in use could
// mix two members' rows. The Member_Change row comes last, with the old id as read from Member.
void postCardChange(Connection& db, const CardChange& c, const std::string& clientId)
{
    requireOperator(db, c.operatorName, clientId, &kCardChangeRight);
    if (c.newId.empty()) throw PostingRefused("更换的新卡号不能为空！");
    if (c.newId.size() > 50) throw PostingRefused("新卡号不能超过50个字符！");
    if (c.newId == c.oldId) throw PostingRefused("新卡号与原卡号相同，不需要换卡！");
    const MemberAccount member = requireMember(db, c.oldId, "不能换卡！");
    engine::members::requireUnusedCardNumber(db, c.newId);
    engine::members::moveMemberRecords(db, member.id, c.newId);
    Query& record = db.query("insert into Member_Change (Old_ID, New_ID, U_Name, Date_Time, Bz) values (?, ?, ?, ?, ?)");
    record.bindAll(member.id, c.newId, c.operatorName, engine::posting::PostingTime::now().dateTime, c.remark);
    record.run();
}

} // namespace

void registerCardChangeMethods(rpc::Dispatcher& d)
{
    // The new number and the remark are trimmed, so a new number made of blanks is refused as
    // empty.
    d.add("Update_Hyhk", [](rpc::MethodCall& c) {
        const CardChange change{trimmed(c.text("x_hykh")), c.text("j_hykh"), c.text("u_name"), trimmed(c.text("bz"))};
        postDocument(c, [&](Connection& db) { postCardChange(db, change, c.clientId()); });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
