/*
 * Posts goods receipts and purchase returns through one routine, with a ReceiptKind supplying the
 * sign, the number prefix, the row kinds and the wording that differ. postReceipt first answers a
 * repeated key, then runs its checks, and only then retires the temporary sheet, takes a number,
 * moves the stock line by line and writes the account, the ledger row and the supplier's balance.
 * The key is recorded last, against the number just posted. A refusal can still come after writing
 * has begun, for instance when the prepayment is not covered, so the caller must roll back on an
 * exception.
 */
#include "engine/posting/purchase_posting.h"

#include "engine/common/money.h"
#include "engine/posting/document_amounts.h"
#include "engine/packet/packet.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/return_posting.h"
#include "engine/posting/sale_posting.h"
#include "engine/posting/temp_sheet.h"

#include <algorithm>
#include <cmath>

namespace engine::posting {

// The initialisers are positional and several neighbours are plain strings, so a swapped pair
// would still compile and would change a message or the number prefix. The sign 1 keeps the ledger
// amounts as entered; the return's -1 negates them.
const ReceiptKind kReceiptKind{kReceiptMethod, DocIdPrefix::GoodsReceipt, StockChangeKind::PurchaseReceipt,
                               PurchaseLedgerKind::GoodsReceipt, 1, "进货", "应付金额", "请选择入库仓库！"};
const ReceiptKind kPurchaseReturnKind{kPurchaseReturnMethod, DocIdPrefix::PurchaseReturn, StockChangeKind::PurchaseReturn,
                                      PurchaseLedgerKind::PurchaseReturn, -1, "退货", "应收金额", "请选择出货仓库！"};

namespace {


void checkReceiptLines(const std::vector<MovementLine>& lines, const char* quantityWord)
{
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    for (const MovementLine& m : lines) {
        if (m.productId.empty()) throw PostingRefused("商品编号不能为空，不能保存！");
        requireLineAmounts(m);
        // A price of 0 passes. It is then stored as the last purchase price, which
        // checkPriceWarning treats as nothing to compare with.
        if (m.price < 0) throw PostingRefused("商品[" + m.productId + "]的数量或进价不正确，不能保存！");
        requireDiscountRate(m);
        // Goods given back to the supplier are a purchase return, not a receipt of a negative quantity.
        if (!(m.quantity > 0)) throw PostingRefused("商品[" + m.productId + "]的" + quantityWord + "数量必须大于0，不能保存！");
    }
}

void checkReceiptAmounts(const ReceiptKind& kind, const ReceiptHeader& h, const std::vector<MovementLine>& lines)
{
    requireMoneyAmounts({h.due, h.paid, h.discount, h.prepayment});
    if (h.prepayment < -kMoneyEpsilon) throw PostingRefused("预付款扣除金额不能为负数，不能保存！");
    if (kind.sign < 0) {
        if (h.prepayment > kMoneyEpsilon) throw PostingRefused("退货单不能扣除预付款！");
        // Only a return is held to this. Due 100, discount 10 and paid 95 leave -5, which is
        // refused, while a receipt with the same amounts may post and lowers the supplier's
        // balance by 5.
        if (h.due - h.paid - h.discount < -kMoneyEpsilon) throw PostingRefused("欠款金额不能为负数，请调整后再保存！");
    }
    std::vector<double> amounts;
    amounts.reserve(lines.size());
    // The purchase side adds its lines up as price times quantity; the rate does not enter the amount due.
    for (const MovementLine& m : lines) amounts.push_back(roundMoney(m.price * m.quantity));
    requireDueOfLines(h.due, amounts, kind.dueName);
    requireDiscountWithinDue(h.discount, h.due, kind.dueName);
}

void requireSupplier(Connection& db, const ReceiptHeader& h)
{
    if (h.supplierId.empty()) throw PostingRefused("请选择供货商！");
    if (!keyExists(db, "select 1 from ProvideBasic where Provide_id = ?", h.supplierId))
        throw PostingRefused("供货商[" + h.supplierId + "]不存在，不能保存！");
}

struct PurchasePrice {
    std::string name;
    double last = 0;   // Lately_PurchasePrice, per main unit
    double factor = 1; // main units in one unit of the line
};

// Reads the product's last price and works out how many main units one unit of the line holds, so
// that prices entered per auxiliary unit can be compared and stored per main unit. An unknown
// product is refused here.
PurchasePrice purchasePrice(Connection& db, const MovementLine& line)
{
    Query& q = db.query("select P_Name, coalesce(Lately_PurchasePrice, 0), coalesce(P_Unit, ''), coalesce(P_A_Unit, ''), "
                        "coalesce(Unit_Connec, 0) from PartBasic where P_ID = ?");
    q.bind(1, line.productId);
    if (!q.step()) throw PostingRefused("商品[" + line.productId + "]不存在，不能保存！");
    PurchasePrice p{q.text(0), q.real(1), 1};
    // The columns are copied out before run() ends the statement. Ending it matters, because the
    // next line's look-up asks for the same SQL text and gets the same statement back.
    const std::string mainUnit = q.text(2), auxUnit = q.text(3);
    const double connec = q.real(4);
    q.run();
    // The factor stays 1 unless the line is in the auxiliary unit, that unit differs from the main
    // one and the conversion is positive. With main unit "piece", auxiliary unit "box" and
    // conversion 12, a line in "BOX" gets 12 and a line in "piece" or without a unit gets 1.
    if (!line.unit.empty() && !auxUnit.empty() && equalsIgnoreCase(line.unit, auxUnit) &&
        !equalsIgnoreCase(auxUnit, mainUnit) && connec > 0)
        p.factor = connec;
    return p;
}

double priceWarningAmount(Connection& db)
{
    Query& q = db.query("select coalesce(PurchasePrice_TS, 0) from Sys_Setup limit 1");
    // A missing setup row or a null amount gives 0, which turns the price warning off.
    const double amount = q.step() ? q.real(0) : 0;
    q.run();
    return amount;
}

// Refuses a line whose price per main unit is at least the warning amount away from the product's
// last purchase price; a product never bought before has nothing to compare with.
void checkPriceWarning(Connection& db, const std::vector<MovementLine>& lines)
{
    // The comparison runs over the whole document before rememberLastPrice writes anything, so two
    // lines of one product are both measured against the price from before this document.
    const double limit = priceWarningAmount(db);
    if (limit <= kMoneyEpsilon) return;
    for (const MovementLine& line : lines) {
        const PurchasePrice p = purchasePrice(db, line);
        if (p.last <= kMoneyEpsilon) continue;
        // A box of 12 at 24.00 with rate 1 costs 2.00 per main unit. Against a last price of 2.50
        // the difference is 0.50, so a limit of 0.50 refuses it; the added epsilon keeps a
        // rounding error from letting the exact limit slip through.
        const double price = line.price * line.discount / p.factor;
        if (std::fabs(price - p.last) + kMoneyEpsilon >= limit)
            throw PostingRefused("商品[" + p.name + "]本次进价" + Money::fromDouble(price).toString(2) + "与最近进价" +
                                 Money::fromDouble(p.last).toString(2) + "相差" + Money::fromDouble(limit).toString(2) +
                                 "元以上，请核对进价！");
    }
}

// Stores the discounted price per main unit, the same measure checkPriceWarning compares: 24.00 at
// rate 0.9 for a box of 12 becomes 1.80. When a product stands on several lines, the last line's
// price remains.
void rememberLastPrice(Connection& db, const MovementLine& line)
{
    const PurchasePrice p = purchasePrice(db, line);
    Query& q = db.query("update PartBasic set Lately_PurchasePrice = ? where P_ID = ?");
    q.bind(1, roundMoney(line.price * line.discount / p.factor)).bind(2, line.productId);
    q.run();
}

void writeLedgerRow(Connection& db, const std::string& number, const ReceiptKind& kind, const ReceiptHeader& h,
                    double accountBalance, const PostingTime& at)
{
    // The sign reaches due, paid and discount, each paid and discount value going into two
    // columns. The prepayment is stored unsigned, since checkReceiptAmounts has already refused
    // one on a return.
    const double sign = kind.sign;
    Query& q = db.query(
        "insert into PJ_RK (id, Dj_zt, Date_Time, rk_jrrq, Provide_id, Provide_Name, Chain_ID, W_Name, InvoiceNO, "
        "Personnel_Name, u_name, Settlement, bz, sm, TH_Zt, YF_je, SF_je, YH_je, yfk_je, SF, YH, dqje, fk_zt) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, ?, 0)");
    // The binding order must follow the column list: thirteen values, then the literals for sm and
    // TH_Zt, then seven amounts ending with the account balance after this document. A new column
    // needs its placeholder and its value at the same position.
    q.bindAll(number, code(kind.ledgerKind), h.date, at.dateTime, h.supplierId, h.supplierName, h.chainId, h.warehouse,
              h.invoice, h.handler, h.operatorName, h.settlement, h.note, roundMoney(sign * h.due), roundMoney(sign * h.paid),
              roundMoney(sign * h.discount), roundMoney(h.prepayment), roundMoney(sign * h.paid), roundMoney(sign * h.discount),
              roundMoney(accountBalance));
    q.run();
}

} // namespace

// Returns the part of the amount that no open row covered, so a result above the epsilon means the
// deduction failed in part; postReceipt turns that into a refusal.
double useSupplierCredit(Connection& db, const std::string& supplierId, const std::string& documentId, double amount,
                         PurchaseLedgerKind usedBy, const PostingTime& at, const std::string& date,
                         const std::string& settlement)
{
    return useLedgerCredit(db, kPurchaseLedger, supplierId, documentId, amount, code(usedBy), at, date, settlement);
}

ReceiptResult postReceipt(Connection& db, const ReceiptHeader& h, const std::vector<MovementLine>& lines,
                          const PostingTime& at)
{
    return postReceipt(db, kReceiptKind, h, lines, at);
}

ReceiptResult postReceipt(Connection& db, const ReceiptKind& kind, const ReceiptHeader& h, const std::vector<MovementLine>& lines,
                          const PostingTime& at)
{
    // This comes before the checks, because a retry of a document already posted could fail them:
    // a repeated return, for example, would find its receipt already marked as returned. The key
    // is looked up under the kind's method, the same one recordDocumentKey uses at the end.
    if (auto first = postedNumberForKey(db, h.docKey, kind.method)) return {*first, true};

    const bool isReturn = kind.sign < 0;
    checkReceiptLines(lines, kind.quantityWord);
    checkReceiptAmounts(kind, h, lines);
    if (!isDocumentDate(h.date)) throw PostingRefused("单据日期不正确：" + h.date);
    if (h.warehouse.empty()) throw PostingRefused(kind.noWarehouse);
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", h.warehouse))
        throw PostingRefused("仓库[" + h.warehouse + "]不存在，不能保存！");
    if (!h.settlement.empty() && !keyExists(db, "select 1 from Settlement where Settlement = ?", h.settlement))
        throw PostingRefused("付款方式[" + h.settlement + "]不存在，不能保存！");
    requireSupplier(db, h);
    // Checks the credit before anything is written, so an excessive deduction is normally refused
    // here and not after the stock has moved.
    if (h.prepayment > kMoneyEpsilon) requireCredit(db, kPurchaseLedger, h.supplierId, h.prepayment, "我方预付款");
    // The price warning guards what goods cost coming in; goods sent back leave at their average cost.
    if (!isReturn) checkPriceWarning(db, lines);
    // Only the receipt the return names: a temporary return continued later is one of its own, whatever
    // receipt it was first made from (that receipt may have had another return meanwhile).
    const std::string returnOf = isReturn ? h.returnOf : std::string();
    // For a receipt returnOf is empty, and both calls then do nothing.
    requireReturnable(db, kReceiptReturned, returnOf);
    requireWithinSource(db, kReceiptReturned, returnOf, lines);

    if (isReturn) retireTempSource(db, h.oldId, {TempSheetKind::PurchaseReturn}, TempSheetKind::PurchaseOrder);
    else retireTempSource(db, h.oldId, {TempSheetKind::GoodsReceipt, TempSheetKind::PurchaseOrder}, TempSheetKind::PurchaseOrder);

    ReceiptResult result;
    result.number = nextDocumentNumber(db, kind.prefix, at.day, "PJ_RK");

    MovementHeader movement;
    movement.documentId = result.number;
    movement.kind = kind.stockKind;
    movement.warehouse = h.warehouse;
    movement.date = h.date;
    movement.enteredAt = at.dateTime;
    movement.operatorName = h.operatorName;
    movement.handler = h.handler;
    movement.partnerId = h.supplierId;
    movement.partnerName = h.supplierName;
    movement.settlement = h.settlement;
    movement.invoice = h.invoice;
    movement.chainId = h.chainId;
    // The stock rules are read once here, so the lines of one document are posted under the same
    // rules.
    StockPoster poster(db, StockRules::fromParameters(db));
    for (MovementLine line : lines) {
        if (isReturn) {
            poster.post(movement, line);
            continue;
        }
        // The loop works on a copy of the line, so setting the cost leaves the caller's lines
        // alone. This cost is per unit of the line and is not divided by the unit factor here,
        // unlike the price rememberLastPrice stores.
        line.incomingUnitCost = line.price * line.discount;
        poster.post(movement, line);
        rememberLastPrice(db, line);
    }

    // Money paid to the supplier leaves the payment method's account; money it pays back joins it.
    const double accountBalance = addToAccount(db, h.settlement, -kind.sign * h.paid);
    // The account has to move first, since the row keeps the balance that results. For 300 paid, a
    // receipt changes the account by -300 and a return by +300.
    writeLedgerRow(db, result.number, kind, h, accountBalance, at);
    // Comes after the ledger row because the source's number is written onto that row; earlier,
    // the update would match nothing and the link would be lost.
    markReturned(db, kReceiptReturned, returnOf, result.number);

    // What we owe the supplier more (or hold less credit with it) after a receipt, less after a return.
    Query& owe = db.query("update ProvideBasic set Provide_Money = round(coalesce(Provide_Money, 0) + ?, 4) where Provide_id = ?");
    // Due 1000, paid 600 and discount 50 raise the balance by 350; the same figures on a return
    // lower it by 350. The prepayment is left out because earlier overpayment already lowered the
    // balance: from -200, a receipt of 500 with 300 paid and 200 deducted ends at 0.
    owe.bind(1, roundMoney(kind.sign * (h.due - h.paid - h.discount))).bind(2, h.supplierId);
    owe.run();
    // Only a receipt gets past this condition, as a return with a deduction was refused earlier,
    // so the fixed GoodsReceipt kind fits. The throw undoes nothing itself and relies on the
    // caller's rollback.
    if (h.prepayment > kMoneyEpsilon &&
        useSupplierCredit(db, h.supplierId, result.number, h.prepayment, PurchaseLedgerKind::GoodsReceipt, at, h.date,
                          h.settlement) > kMoneyEpsilon)
        throw PostingRefused("我方预付款不足以扣除，不能保存！");
    recordDocumentKey(db, h.docKey, kind.method, result.number, at);
    return result;
}

} // namespace engine::posting
