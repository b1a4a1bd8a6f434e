/*
 * Turns a receipt or payment voucher into ledger updates and takes it back again, splicing table
 * and column names from the side descriptor into the SQL. Posting rereads the ticked documents'
 * open amounts, checks and splits the figures in memory, and only then writes: target rows with
 * their allocation records, the account, the voucher's row, the partner's balance and last the
 * document key. Deletion reads those allocation records back to reverse the same columns, so they
 * must match what was added to each target. The refusals thrown here come before the writes.
 */
#include "engine/posting/settlement_posting.h"

#include "engine/posting/document_packets.h"
#include "engine/posting/sale_posting.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>

namespace engine::posting {

// The entries are positional and follow SettlementSide's field order; nearly all are plain
// strings, so a field inserted there shifts the later ones here without a type error.
const SettlementSide kReceiptSide{kSalesLedger, "C_Name", "ck_jrrq", "U_Name", "SS", "CustomerBasic", "C_ID", "C_Money",
                                  +1, "SK", "客户", "收款", "收款单", "客户预付", "Update_Khzw", "Delete_Skd",
                                  "kh_id", "kh_Name"};
// Only the account takes the -1: a payment of 100 lowers the account by 100, and the partner's
// balance falls by 100 just as for a receipt.
const SettlementSide kPaymentSide{kPurchaseLedger, "Provide_Name", "rk_jrrq", "u_name", "SF", "ProvideBasic", "Provide_id",
                                  "Provide_Money", -1, "FK", "供货商", "付款", "付款单", "我方预付", "Update_Ghszw", "Delete_Fkd",
                                  "Ghs_id", "Ghs_Name"};

namespace {

constexpr int kVoucherKind = 3; // the same code in both ledgers' kinds
const Money kZero;

Money magnitude(Money m) { return m < kZero ? -m : m; }

// A voucher's own row has due 0 and its excess in the paid column, so an excess of 30 reads as
// open -30 and can be ticked later as a credit.
std::string openAmount(const SettlementSide& side)
{
    return std::string(side.ledger.due) + " - " + side.ledger.paid + " - YH_je - yfk_je";
}

// Doubles as the existence check: no row is a refusal, while a NULL name becomes empty text.
std::string partnerName(Connection& db, const SettlementSide& side, const std::string& partnerId)
{
    Query& q = db.query(std::string("select coalesce(") + side.partnerName + ", '') from " + side.partnerTable + " where " +
                        side.partnerKey + " = ?");
    q.bind(1, partnerId);
    if (!q.step()) throw PostingRefused(std::string(side.partnerWord) + "[" + partnerId + "]不存在，不能保存！");
    std::string name = q.text(0);
    q.run();
    return name;
}

std::string folded(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // non-ASCII bytes can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The ticked documents as the ledger holds them now, in the order of the ledger; refuses an id that
// is not one of the partner's open documents (ids compare without regard to case, as in the table).
std::vector<OpenDocument> tickedDocuments(Connection& db, const SettlementSide& side, const std::string& partnerId,
                                          const std::vector<std::string>& ids)
{
    std::vector<OpenDocument> open;
    std::set<std::string> known;
    // Half of the fourth decimal is the limit for being open, so floating-point residue of the
    // subtraction does not keep a settled document in the list: 0.0001 is still open, 0.00001 is
    // not. The order decides which documents allocateSettlement pays first.
    Query& q = db.query("select id, " + openAmount(side) + " from " + side.ledger.table + " where " + side.ledger.partner +
                        " = ? and Dj_zt in (1, 2, 3) and abs(" + openAmount(side) + ") >= 0.00005 order by Date_Time, id");
    q.bind(1, partnerId);
    while (q.step()) {
        open.push_back({q.text(0), Money::fromDouble(q.real(1))});
        known.insert(folded(open.back().id));
    }
    // A set, so an id sent twice is counted once in the total.
    std::set<std::string> wanted;
    for (const std::string& id : ids) {
        if (!known.count(folded(id)))
            throw PostingRefused("单据[" + id + "]不是该" + side.partnerWord + "未结清的单据，请重新选择单据！");
        wanted.insert(folded(id));
    }
    std::vector<OpenDocument> out;
    // Copies from the ledger's list and not from the ids sent, which keeps the ledger's order and
    // its spelling of each id.
    std::copy_if(open.begin(), open.end(), std::back_inserter(out), [&](const OpenDocument& d) { return wanted.count(folded(d.id)) > 0; });
    return out;
}

void checkHeader(Connection& db, const SettlementSide& side, const SettlementHeader& h)
{
    if (h.partnerId.empty()) throw PostingRefused(std::string("请选择") + side.partnerWord + "！");
    if (h.settlement.empty()) throw PostingRefused("请选择付款方式！");
    if (!keyExists(db, "select 1 from Settlement where Settlement = ?", h.settlement))
        throw PostingRefused("付款方式[" + h.settlement + "]不存在，不能保存！");
    if (h.handler.empty()) throw PostingRefused("请选择经办人！");
    if (!isDocumentDate(h.date)) throw PostingRefused("单据日期不正确：" + h.date);
    // A discount alone is enough, such as 0 money with 5 off. Signs are left to checkSettlement,
    // since the right sign depends on the ticked total.
    if (h.amount == kZero && h.discount == kZero) throw PostingRefused("付款金额与优惠金额不能同时为零！");
}

// Adds signed figures to the target and records the same ones for deletion. A credit voucher with
// 30 in its paid column is used up by an amount of -30: paid becomes 0 and so does its open
// amount.
void applyAllocation(Connection& db, const SettlementSide& side, const std::string& number, const Allocation& a,
                     const SettlementHeader& h, const PostingTime& at)
{
    Query& apply = db.query(std::string("update ") + side.ledger.table + " set " + side.ledger.paid + " = round(" +
                            side.ledger.paid + " + ?, 4), YH_je = round(YH_je + ?, 4) where id = ?");
    apply.bindAll(a.amount.toDouble(), a.discount.toDouble(), a.id);
    apply.run();
    Query& record = db.query(std::string("insert into ") + side.ledger.allocations +
                             " (Fk_ID, FkTo_ID, Fk_je, Yh_je, zt, Settlement, Date_Time, fk_jrrq) values (?, ?, ?, ?, ?, ?, ?, ?)");
    record.bindAll(number, a.id, a.amount.toDouble(), a.discount.toDouble(), kVoucherKind, h.settlement, h.date, at.dateTime);
    record.run();
}

// A positive change raises the debt. The coalesce matters because NULL plus a number stays NULL.
void moveBalance(Connection& db, const SettlementSide& side, const std::string& partnerId, Money change)
{
    Query& q = db.query(std::string("update ") + side.partnerTable + " set " + side.balance + " = round(coalesce(" +
                        side.balance + ", 0) + ?, 4) where " + side.partnerKey + " = ?");
    q.bindAll(change.toDouble(), partnerId);
    q.run();
}

// Gives empty text for an unknown operator or a NULL chain; posting is not refused for it.
std::string operatorChain(Connection& db, const std::string& operatorName)
{
    Query& q = db.query("select coalesce(Chain_ID, '') from Users where U_Name = ?");
    q.bind(1, operatorName);
    std::string chain = q.step() ? q.text(0) : std::string();
    q.run();
    return chain;
}

} // namespace

std::vector<FieldDef> voucherHeaderFields(const SettlementSide& side)
{
    constexpr FieldType S = FieldType::String, M = FieldType::Money;
    return {{side.headerPartnerId, S, 20}, {side.headerPartnerName, S, 100}, {"fkje", M, 0}, {"yhje", M, 0},
            {"fkfs", S, 20}, {"ygmc", S, 20}, {"rq", S, 20}, {"bz", S, 100}, {"U_Name", S, 20},
            {"Doc_Key", S, kDocKeySize}};
}

// The order of the tests picks the answer. With nothing ticked the total is 0 and follows the
// rules for debts: money is all Excess, and a discount is DiscountAboveOpen. For 100 ticked, 90
// with 20 off is Excess by 10, but 120 off is refused.
SettlementCheck checkSettlement(Money ticked, Money amount, Money discount)
{
    if (ticked >= kZero) {
        if (amount < kZero || discount < kZero) return SettlementCheck::NegativeAgainstDebts;
    } else if (amount > kZero || discount > kZero) {
        return SettlementCheck::PositiveAgainstCredits;
    }
    // Both figures have the same sign or are zero by now, so the magnitude of their sum is the
    // full amount to place.
    const Money total = magnitude(amount + discount);
    if (ticked < kZero && magnitude(ticked) < total) return SettlementCheck::AmountAboveCredits;
    if (magnitude(ticked) < magnitude(discount)) return SettlementCheck::DiscountAboveOpen;
    if (magnitude(ticked) < total) return SettlementCheck::Excess;
    return SettlementCheck::Fine;
}

std::string settlementCheckMessage(const SettlementSide& side, SettlementCheck check)
{
    const std::string money = side.moneyWord;
    switch (check) {
    case SettlementCheck::NegativeAgainstDebts:
        return money + "金额和优惠金额不能为负数！";
    case SettlementCheck::PositiveAgainstCredits:
        return std::string("选中的单据合计为") + side.creditWord + "，" + money + "金额和优惠金额不能为正数！";
    case SettlementCheck::AmountAboveCredits:
        return money + "金额不能大于选中的欠款金额！";
    case SettlementCheck::DiscountAboveOpen:
        return "优惠金额不能大于选中单据的欠款总额";
    case SettlementCheck::Fine:
    case SettlementCheck::Excess:
        break;
    }
    return {};
}

// Works in magnitudes and restores the sign at the end. Debts of 100 and 50 with a credit of -30,
// amount 80 and discount 10: the credit gets -30, the first debt 90 plus 10 off, the second 20,
// leaving 30 open. The applied amounts plus the excess add up to the amount, here -30 + 90 + 20 +
// 0 = 80.
AllocationPlan allocateSettlement(const std::vector<OpenDocument>& ticked, Money amount, Money discount)
{
    Money total;
    for (const OpenDocument& d : ticked) total += d.open;
    const bool credits = total < kZero; // the ticked total is the partner's credit: money goes back
    auto sameSide = [&](Money open) { return credits ? open < kZero : open > kZero; };

    AllocationPlan plan;
    Money fromOtherSide, fromDiscount = magnitude(discount), fromAmount = magnitude(amount);
    // This pass must finish before the next one: an offsetting document may stand last in the
    // list, yet the first document draws on it.
    for (const OpenDocument& d : ticked)
        if (!sameSide(d.open)) {
            fromOtherSide += magnitude(d.open);
            plan.applied.push_back({d.id, d.open, kZero});
        }
    for (const OpenDocument& d : ticked) {
        if (!sameSide(d.open)) continue;
        Money need = magnitude(d.open);
        auto take = [&need](Money& pool) {
            const Money t = std::min(need, pool);
            pool -= t;
            need -= t;
            return t;
        };
        // The amount is drawn last so that whatever is left over is money and not discount. The
        // offsets always fit, as the documents on the total's side are at least as large together.
        const Money paid = take(fromOtherSide);
        const Money off = take(fromDiscount);
        const Money money = take(fromAmount);
        // A document the pools did not reach gets no allocation, so no empty record is written for
        // it.
        if (paid + off + money == kZero) continue;
        const Money applied = paid + money;
        plan.applied.push_back({d.id, credits ? -applied : applied, credits ? -off : off});
    }
    plan.excess = credits ? -fromAmount : fromAmount;
    return plan;
}

SettlementResult postSettlement(Connection& db, const SettlementSide& side, const SettlementHeader& h,
                                const std::vector<std::string>& tickedIds, bool listHadRows, const PostingTime& at)
{
    // Comes before the checks, because a repeated request would find its documents already settled
    // and be refused.
    if (auto first = postedNumberForKey(db, h.docKey, side.postMethod)) return {*first, true};
    checkHeader(db, side, h);
    const std::string name = partnerName(db, side, h.partnerId);
    // With no open documents listed, an empty selection is a plain prepayment; otherwise the clerk
    // must choose.
    if (listHadRows && tickedIds.empty()) throw PostingRefused(std::string("请选择要") + side.moneyWord + "的单据！");

    const std::vector<OpenDocument> ticked = tickedDocuments(db, side, h.partnerId, tickedIds);
    Money total;
    for (const OpenDocument& d : ticked) total += d.open;
    const SettlementCheck check = checkSettlement(total, h.amount, h.discount);
    if (check != SettlementCheck::Fine && check != SettlementCheck::Excess)
        throw PostingRefused(settlementCheckMessage(side, check));

    const AllocationPlan plan = allocateSettlement(ticked, h.amount, h.discount);
    const std::string number = nextDocumentNumber(db, side.numberPrefix, at.day, side.ledger.table);
    for (const Allocation& a : plan.applied) applyAllocation(db, side, number, a, h, at);

    // Runs before the insert because the voucher's row stores the balance it returns. The whole
    // amount moves, excess included; a discount moves no money.
    const double accountBalance = addToAccount(db, h.settlement, side.accountSign * h.amount.toDouble());
    // The paid column takes only the excess, while ownMoney and YH keep the full figures for
    // deletion. Paying 150 on a debt of 100 stores 50 as paid and 150 as own money.
    Query& row = db.query(std::string("insert into ") + side.ledger.table + " (id, Dj_zt, Date_Time, " + side.entryTime + ", " +
                          side.ledger.partner + ", " + side.partnerName + ", Chain_ID, Personnel_Name, " + side.operatorName +
                          ", Settlement, bz, sm, " + side.ledger.due + ", " + side.ledger.paid + ", YH_je, yfk_je, " +
                          side.ownMoney + ", YH, dqje) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, ?, ?)");
    row.bindAll(number, kVoucherKind, h.date, at.dateTime, h.partnerId, name, operatorChain(db, h.operatorName), h.handler,
                h.operatorName, h.settlement, h.note, std::string(side.voucherWord), plan.excess.toDouble(),
                h.amount.toDouble(), h.discount.toDouble(), roundMoney(accountBalance));
    row.run();

    // Includes the excess: a debt of 100 settled with 150 leaves the balance at -50, equal to the
    // voucher's open amount.
    moveBalance(db, side, h.partnerId, -(h.amount + h.discount));
    recordDocumentKey(db, h.docKey, side.postMethod, number, at);
    return {number, false};
}

void deleteSettlement(Connection& db, const SettlementSide& side, const std::string& id)
{
    Query& find = db.query(std::string("select Dj_zt, coalesce(") + side.ownMoney + ", 0), coalesce(YH, 0), coalesce(Settlement, ''), " +
                           side.ledger.partner + ", coalesce(yfk_je, 0) from " + side.ledger.table + " where id = ?");
    find.bind(1, id);
    if (!find.step()) throw PostingRefused("单据[" + id + "]不存在，不能删除！");
    const long long kind = find.integer(0);
    const Money amount = Money::fromDouble(find.real(1)), discount = Money::fromDouble(find.real(2));
    const std::string settlement = find.text(3), partnerId = find.text(4);
    const Money lent = Money::fromDouble(find.real(5));
    find.run();
    if (kind != kVoucherKind)
        throw PostingRefused(std::string("非") + side.voucherWord + "不能删除，请选择" + side.voucherWord + "！");
    // The opening amount's row goes with the partner's opening amount, which the partner record keeps.
    if (id.rfind(DocIdPrefix::Opening, 0) == 0) throw PostingRefused("期初金额不能删除，请在往来单位资料中修改期初金额！");
    // The credit can be drawn in two ways, through the row's own yfk_je or by an allocation that
    // targets this voucher. Deleting it then would leave those documents settled by money that no
    // longer exists.
    if (lent != kZero || keyExists(db, (std::string("select 1 from ") + side.ledger.allocations + " where FkTo_ID = ?").c_str(), id))
        throw PostingRefused(std::string("该") + side.voucherWord + "的预付款已经被其他单据使用，不能删除！");

    struct Applied {
        std::string target;
        double amount, discount;
    };
    // The rows are collected first so that no update runs while the select is still being stepped.
    std::vector<Applied> applied;
    Query& list = db.query(std::string("select FkTo_ID, Fk_je, Yh_je from ") + side.ledger.allocations + " where Fk_ID = ?");
    list.bind(1, id);
    while (list.step()) applied.push_back({list.text(0), list.real(1), list.real(2)});
    for (const Applied& a : applied) {
        // Subtracts the recorded signed figures: a credit used up with -30 goes from paid 0 back
        // to 30 and is open again.
        Query& undo = db.query(std::string("update ") + side.ledger.table + " set " + side.ledger.paid + " = round(" +
                               side.ledger.paid + " - ?, 4), YH_je = round(YH_je - ?, 4) where id = ?");
        undo.bindAll(a.amount, a.discount, a.target);
        undo.run();
    }
    Query& drop = db.query(std::string("delete from ") + side.ledger.allocations + " where Fk_ID = ?");
    drop.bind(1, id);
    drop.run();

    // Negates both movements of posting: deleting a payment of 100 puts 100 back into the account
    // and raises the balance by amount plus discount.
    addToAccount(db, settlement, -side.accountSign * amount.toDouble());
    moveBalance(db, side, partnerId, amount + discount);
    Query& remove = db.query(std::string("delete from ") + side.ledger.table + " where id = ?");
    remove.bind(1, id);
    remove.run();
}

} // namespace engine::posting
