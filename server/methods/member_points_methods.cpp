// Points credited or debited by hand: Update_Hyjf_BD changes the member's points and logs the change
// in M_Integral.
#include "server/methods/card_payments.h"
#include "server/methods/document_checks.h"
#include "server/methods/member_methods.h"
#include "server/methods/method_helpers.h"

#include "engine/members/points_earned.h"
#include "engine/posting/document_bookkeeping.h"

#include <cmath>

namespace server::methods {

namespace {

using engine::posting::Connection;
using engine::posting::PacketRows;
using engine::posting::PostingRefused;
using engine::posting::Query;

// One manual change of points; a negative number takes points away.
struct PointsAdjustment {
    std::string memberId, remark, operatorName;
    long long points = 0; // signed
};

// Only shape and number are checked here; whatever needs the member's account is left to
// postAdjustment.
PointsAdjustment readAdjustment(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows row(packet);
    PointsAdjustment a;
    a.memberId = row.text(0, "M_id");
    a.remark = row.text(0, "Integral_bz");
    a.operatorName = row.text(0, "U_Name");
    const double points = row.number(0, "M_Integral");
    // The size is checked before the cast below, since converting a double that long long cannot
    // hold is undefined. NaN and infinity are refused as well, and so is 2.5.
    if (!std::isfinite(points) || std::fabs(points) > 1e12 || points != std::trunc(points))
        throw PostingRefused("积分必须是整数！");
    a.points = static_cast<long long>(points);
    return a;
}

// Checks everything first, then writes the balance and its log row together, so the two agree.
void postAdjustment(Connection& db, const PointsAdjustment& a, const std::string& clientId)
{
    requireOperator(db, a.operatorName, clientId);
    const MemberAccount member = requireMember(db, a.memberId, "不能调整积分！");
    if (a.points == 0) throw PostingRefused("积分变动不能为0！");
    // A member with 100 points can lose 100 and end at 0, but not 150.
    if (member.points + a.points < 0) throw PostingRefused("会员积分小于要减少的积分，不能保存！");
    if (static_cast<double>(member.points) + static_cast<double>(a.points) > engine::members::kPointsLimit)
        throw PostingRefused("会员积分将超出范围，不能保存！");
    // Adds to the stored value instead of writing a computed total; coalesce lets a member whose
    // points are null start from 0.
    Query& change = db.query("update Member set M_Integral = coalesce(M_Integral, 0) + ? where M_ID = ?");
    change.bindAll(a.points, a.memberId);
    change.run();
    // This M_Integral is the log table, not the column of Member that shares its name. It gets the
    // signed change, not the new total.
    Query& log = db.query("insert into M_Integral (M_id, Date_Time, Integral, U_Name, Integral_bz) values (?, ?, ?, ?, ?)");
    log.bindAll(member.id, engine::posting::PostingTime::now().dateTime, static_cast<double>(a.points), a.operatorName, a.remark);
    log.run();
}

} // namespace

void registerMemberPointsMethods(rpc::Dispatcher& d)
{
    d.add("Update_Hyjf_BD", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        postOnce(c, "Update_Hyjf_BD", packet, {&packet}, [&](Connection& db) {
            // Reading the packet inside the posting makes its refusals arise there, like those of
            // the checks.
            postAdjustment(db, readAdjustment(packet), c.clientId());
            return std::string();
        });
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
