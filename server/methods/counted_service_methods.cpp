// Counted-service cards: Update_Hyjc sells uses of service products to a member (one M_Jckjf document,
// one M_JckjfMx row per product bought), Update_Hyjc_Tf takes unused ones back and refunds money. The
// money goes through the member's stored value or the chosen account.
#include "server/methods/card_payments.h"
#include "server/methods/document_checks.h"
#include "server/methods/member_methods.h"
#include "server/methods/method_helpers.h"

#include "engine/common/money.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/sale_posting.h"

#include <string>
#include <vector>

namespace server::methods {

namespace {

using engine::posting::Connection;
using engine::posting::PacketRows;
using engine::posting::PostingRefused;
using engine::posting::PostingTime;
using engine::posting::Query;

const RightPosition kCountedServiceRight{"U_Member", 12, "会员计次管理"};

// paid is the amount moveMoney is given; due is recorded on the document but moves nothing.
struct CountedServiceHeader {
    std::string operatorName, memberId, account, branch, remark;
    double due = 0, paid = 0;
    bool storedValue = false; // paid from (a purchase) or refunded to (a refund) the member's card
};

// For a purchase productId comes from the packet, but a refund replaces it with the product of the
// stored item.
struct CountedServiceLine {
    std::string productId, remark;
    long long itemId = 0; // M_JckjfMx.id of a refund line
    long long uses = 0;   // bought, or given back
};

// Row 0 is read only after requireOneRow has accepted the packet. Negative amounts are refused
// because the kind of document decides the direction: a negative purchase would send the money the
// other way in moveMoney.
CountedServiceHeader readHeader(const engine::Packet& packet)
{
    requireOneRow(packet);
    PacketRows h(packet);
    CountedServiceHeader out;
    out.operatorName = h.text(0, "U_Name");
    out.memberId = h.text(0, "M_ID");
    out.due = checkedAmount(h, 0, "Ysje", "应收金额");
    out.paid = checkedAmount(h, 0, "Ssje", "实收金额");
    out.account = h.text(0, "Settlement");
    out.storedValue = h.integer(0, "CzkFk") != 0;
    out.branch = h.text(0, "Chain_ID");
    out.remark = h.text(0, "Bz");
    if (out.due < 0 || out.paid < 0) throw PostingRefused("金额不能小于0！");
    return out;
}

// The lines with a count; a count below 0 is refused, 0 means the line is not taken.
std::vector<CountedServiceLine> readLines(const engine::Packet& packet, const char* countField)
{
    PacketRows rows(packet);
    std::vector<CountedServiceLine> out;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Read as a floating-point number so that a fraction can be seen: 2.5 casts to 2, differs
        // and is refused, while 3 passes.
        const double count = rows.number(r, countField);
        if (count < 0) throw PostingRefused("次数不能小于0：" + rows.text(r, "P_ID"));
        if (count != static_cast<double>(static_cast<long long>(count)) || count > 1e9)
            throw PostingRefused("次数必须是整数：" + rows.text(r, "P_ID"));
        if (count == 0) continue;
        out.push_back({rows.text(r, "P_ID"), rows.text(r, "Bz"), rows.integer(r, "ID"), static_cast<long long>(count)});
    }
    return out;
}

void requireServiceProduct(Connection& db, const std::string& productId)
{
    Query& q = db.query("select coalesce(Kc_SP, 0) from PartBasic where P_ID = ?");
    q.bind(1, productId);
    const bool found = q.step();
    const bool service = found && q.integer(0) == 1;
    q.run();
    if (!found) throw PostingRefused("商品[" + productId + "]不存在，不能保存！");
    if (!service) throw PostingRefused("商品[" + productId + "]不是计次服务项目，不能保存！");
}

// Moves `amount` into (positive) or out of (negative) the member's card or the account; answers the
// account's balance after the entry.
double moveMoney(Connection& db, const CountedServiceHeader& h, double amount)
{
    // When the card is used the account does not move; its current balance is only read so that
    // the document can store it.
    if (h.storedValue) {
        addToStoredValue(db, h.memberId, amount);
        return accountBalance(db, h.account);
    }
    // The sign flips for an account, because money paid in by the member leaves the card but
    // enters the account. A purchase of 50 passes -50, which takes 50 off a card or adds 50 to the
    // account; a refund of 50 does the reverse.
    return engine::posting::addToAccount(db, h.account, -amount);
}

// accountAfter is stored as given, so the money has to be moved before the document is written.
// sign is 1 for a purchase and -1 for a refund: 50 paid back is stored as an Ssje of -50.
void writeDocument(Connection& db, const std::string& number, const CountedServiceHeader& h, double sign, double accountAfter,
                   const PostingTime& at)
{
    Query& q = db.query("insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje, Settlement, U_Name, CzkFk, Chain_ID, Bz, dqje) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bindAll(number, at.dateTime, h.memberId, sign * h.due, sign * h.paid, h.account, h.operatorName, h.storedValue ? 1 : 0,
              h.branch, h.remark, accountAfter);
    q.run();
}

// KyCs takes the count bought and SyCs the count still unused, which is the column returnUses
// checks and lowers.
void writeItem(Connection& db, const std::string& number, const std::string& memberId, const std::string& productId, long long bought,
               long long left, const std::string& remark)
{
    Query& q = db.query("insert into M_JckjfMx (Jckjf_ID, P_ID, M_ID, KyCs, SyCs, JcBz) values (?, ?, ?, ?, ?, ?)");
    q.bindAll(number, productId, memberId, bought, left, remark);
    q.run();
}

// The account is required even when the card pays, because its name and balance go onto the
// document in both cases.
MemberAccount checkCommon(Connection& db, const CountedServiceHeader& h, const std::string& clientId, const char* refusedWhat)
{
    requireOperator(db, h.operatorName, clientId, &kCountedServiceRight);
    MemberAccount member = requireMember(db, h.memberId, refusedWhat);
    requireAccount(db, h.account);
    return member;
}

std::string postPurchase(Connection& db, const CountedServiceHeader& h, const std::vector<CountedServiceLine>& lines,
                         const std::string& clientId)
{
    const MemberAccount member = checkCommon(db, h, clientId, "不能计次交费！");
    if (lines.empty()) throw PostingRefused("请选择要计次的项目！");
    // The tolerance lets a payment equal to the whole balance through despite floating-point
    // error.
    if (h.storedValue && h.paid > member.storedValue + engine::kMoneyEpsilon) throw PostingRefused("卡内余额不足，请选择其它支付方式！");
    // Every product is checked before the document number is drawn, money moves or a row is
    // written.
    for (const auto& line : lines) requireServiceProduct(db, line.productId);

    const PostingTime at = PostingTime::now();
    const std::string number = engine::posting::nextDocumentNumber(db, "JC", at.day, "M_Jckjf");
    const double accountAfter = moveMoney(db, h, -h.paid);
    writeDocument(db, number, h, 1, accountAfter, at);
    for (const auto& line : lines) writeItem(db, number, h.memberId, line.productId, line.uses, line.uses, line.remark);
    return number;
}

// Gives the uses back on the member's own item, which must still hold them; answers its product.
std::string returnUses(Connection& db, const std::string& memberId, const CountedServiceLine& line)
{
    // Reads the item as it stands in the table, so two lines naming the same item add up: with 5
    // left, a line of 3 leaves 2 and a second line of 3 is refused.
    Query& item = db.query("select M_ID, coalesce(SyCs, 0), P_ID from M_JckjfMx where id = ?");
    item.bind(1, line.itemId);
    if (!item.step()) {
        item.run();
        throw PostingRefused("计次项目[" + std::to_string(line.itemId) + "]不存在，不能退费！");
    }
    const std::string owner = item.text(0);
    const long long left = item.integer(1);
    const std::string product = item.text(2);
    item.run();
    if (owner != memberId) throw PostingRefused("计次项目[" + std::to_string(line.itemId) + "]不属于该会员，不能退费！");
    if (line.uses > left) throw PostingRefused("退回次数不能大于可用次数！（" + product + "）");
    // KyCs is left alone and keeps the count first bought; the refund line's remark replaces the
    // one stored on the item.
    Query& take = db.query("update M_JckjfMx set SyCs = SyCs - ?, JcBz = ? where id = ?");
    take.bindAll(line.uses, line.remark, line.itemId);
    take.run();
    return product;
}

// Takes the lines by value because each product id is filled in from the stored item, and the
// refund rows are then written with it. The uses are lowered before the money moves, so a refused
// line stops the refund before any payment.
std::string postRefund(Connection& db, const CountedServiceHeader& h, std::vector<CountedServiceLine> lines, const std::string& clientId)
{
    checkCommon(db, h, clientId, "不能计次退费！");
    // One amount is enough: a due of 30 with 0 paid goes on and is recorded, with 0 as the amount
    // moved.
    if (h.due < engine::kMoneyEpsilon && h.paid < engine::kMoneyEpsilon) throw PostingRefused("请输入退款金额！");
    const PostingTime at = PostingTime::now();
    const std::string number = engine::posting::nextDocumentNumber(db, "JT", at.day, "M_Jckjf");
    for (auto& line : lines) line.productId = returnUses(db, h.memberId, line);
    const double accountAfter = moveMoney(db, h, h.paid);
    // A refund is the purchase's mirror: negative amounts, and negative uses on its own lines.
    writeDocument(db, number, h, -1, accountAfter, at);
    // These rows carry 0 as SyCs, so they cannot be given back themselves: returnUses refuses a
    // count above 0 on them.
    for (const auto& line : lines) writeItem(db, number, h.memberId, line.productId, -line.uses, 0, line.remark);
    return number;
}

} // namespace

void registerCountedServiceMethods(rpc::Dispatcher& d)
{
    // Both packets are parsed within the callback, so their refusals arise in the same place as
    // the posting's own. The uses come from the field Cs here and from Tcs in a refund.
    d.add("Update_Hyjc", [](rpc::MethodCall& c) {
        const engine::Packet header = c.packet("v_dj"), lines = c.packet("v_mx");
        const std::string number = postOnce(c, "Update_Hyjc", header, {&header, &lines}, [&](Connection& db) {
            return postPurchase(db, readHeader(header), readLines(lines, "Cs"), c.clientId());
        });
        c.setText("Djid", number);
        c.setMessage("");
        return ok();
    });

    d.add("Update_Hyjc_Tf", [](rpc::MethodCall& c) {
        const engine::Packet header = c.packet("v_dj"), lines = c.packet("v_mx");
        const std::string number = postOnce(c, "Update_Hyjc_Tf", header, {&header, &lines}, [&](Connection& db) {
            return postRefund(db, readHeader(header), readLines(lines, "Tcs"), c.clientId());
        });
        c.setText("Djid", number);
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
