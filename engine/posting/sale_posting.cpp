/*
 * Posts sales and sales returns through one postSale, steered by a SaleKind whose sign turns the
 * money round. The header's amounts stay as entered while they are checked; storedAmounts negates
 * a return's for the ledger row, and the account and customer balance apply the sign themselves.
 * Stock is posted before the ledger row because the row holds the total cost, and the account
 * moves before it because the row holds the resulting balance. Some helpers lie outside the
 * unnamed namespace, and the purchase posting uses addToAccount too. An exception after the first
 * write relies on the caller's rollback.
 */
#include "engine/posting/sale_posting.h"

#include "engine/common/money.h"
#include "engine/posting/document_amounts.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/payment_kind.h"
#include "engine/posting/return_posting.h"
#include "engine/posting/temp_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace engine::posting {

// The fields are filled by position, so their order must match SaleKind. The sign alone decides in
// postSale whether the document is treated as a return.
const SaleKind kSaleKind{kSaleMethod, DocIdPrefix::Sale, StockChangeKind::Sale, SalesLedgerKind::Sale, 1,
                         TempSheetKind::Sale, "销售", "请选择出货仓库！"};
const SaleKind kSalesReturnKind{kSalesReturnMethod, DocIdPrefix::SalesReturn, StockChangeKind::SalesReturn,
                                SalesLedgerKind::SalesReturn, -1, TempSheetKind::SalesReturn, "退货", "请选择退货仓库！"};

namespace {

void checkAmounts(const SaleKind& kind, const SaleHeader& h)
{
    requireMoneyAmounts({h.due, h.paid, h.discount, h.prepayment});
    if (h.prepayment < -kMoneyEpsilon) throw PostingRefused("预付款扣除金额不能为负数，不能保存！");
    // A sale stops here and may be paid beyond what is due: due 100 and paid 120 lower the
    // customer's balance by 20.
    if (kind.sign > 0) return;
    // What the shop pays back beyond the return would be a gift of money, not credit it owes.
    if (h.prepayment > kMoneyEpsilon) throw PostingRefused("退货单不能扣除预付款！");
    if (h.due - h.paid - h.discount < -kMoneyEpsilon) throw PostingRefused("欠款金额不能为负数，请调整后再保存！");
}

void checkDueOfLines(const SaleHeader& h, const std::vector<SaleLine>& lines, const char* dueName)
{
    std::vector<double> amounts;
    amounts.reserve(lines.size());
    // The lines' amounts come from lineAmount, unlike a purchase, which leaves the discount rate
    // out of its sum.
    for (const SaleLine& l : lines) amounts.push_back(lineAmount(l.movement));
    requireDueOfLines(h.due, amounts, dueName);
    requireDiscountWithinDue(h.discount, h.due, dueName);
}

// The header as the ledger stores it: a return's amounts negated.
SaleHeader storedAmounts(const SaleHeader& h, int sign)
{
    // The prepayment is copied unchanged, because checkAmounts has already refused one on a
    // return.
    SaleHeader out = h;
    out.due = sign * h.due;
    out.paid = sign * h.paid;
    out.discount = sign * h.discount;
    return out;
}

// The money received goes into the payment column of its method's kind, as a till sale splits its own,
// so that the takings and reports that add those columns count the back office's documents too.
constexpr PaymentKind kPaymentKinds[] = {PaymentKind::Cash,    PaymentKind::StoredValue, PaymentKind::BankCard,
                                         PaymentKind::Voucher, PaymentKind::Alipay,      PaymentKind::WeChat};

// Each name is preceded by a comma, so the result is appended straight after the last fixed column
// of the insert.
std::string paymentColumnNames()
{
    std::string names;
    for (PaymentKind kind : kPaymentKinds) names += std::string(", ") + paymentColumnOf(kind);
    return names;
}

// The amount of each payment column, in the order of kPaymentKinds; 0 where nothing was paid.
std::array<double, std::size(kPaymentKinds)> paymentColumns(const std::string& settlement, double paid)
{
    std::array<double, std::size(kPaymentKinds)> amounts{};
    // Without a payment method, or with an amount smaller than the epsilon, the method's kind is
    // not looked up and the columns stay 0.
    if (settlement.empty() || std::fabs(paid) < kMoneyEpsilon) return amounts;
    // The amount goes into the one column whose kind matches. A return that pays back 50 by a
    // method of kind Cash arrives with paid -50 and gives -50 in the first column and 0 in the
    // others.
    const PaymentKind kind = paymentKindOf(settlement);
    for (std::size_t i = 0; i < amounts.size(); ++i)
        if (kPaymentKinds[i] == kind) amounts[i] = roundMoney(paid);
    return amounts;
}

} // namespace

// A sale's lines sell goods and a return's take them back: a quantity of 0 or below would take
// nothing or move goods the other way, which is the other document's work.
void checkSaleLines(const std::vector<SaleLine>& lines, const char* quantityWord)
{
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    for (const SaleLine& l : lines) {
        const MovementLine& m = l.movement;
        if (m.productId.empty()) throw PostingRefused("商品编号不能为空，不能保存！");
        requireLineAmounts(m, l.amount);
        requireDiscountRate(m);
        // Written as a negated comparison so that a quantity that is not a number is refused as
        // well; "quantity <= 0" would let it pass.
        if (!(m.quantity > 0)) throw PostingRefused("商品[" + m.productId + "]的" + quantityWord + "数量必须大于0，不能保存！");
    }
}

// Date and warehouse are required, while the payment method may be empty and is checked only when
// named.
void checkSaleHeaderNames(Connection& db, const SaleHeader& h, const char* noWarehouse)
{
    if (!isDocumentDate(h.date)) throw PostingRefused("单据日期不正确：" + h.date);
    if (h.warehouse.empty()) throw PostingRefused(noWarehouse);
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", h.warehouse))
        throw PostingRefused("仓库[" + h.warehouse + "]不存在，不能保存！");
    if (!h.settlement.empty() && !keyExists(db, "select 1 from Settlement where Settlement = ?", h.settlement))
        throw PostingRefused("付款方式[" + h.settlement + "]不存在，不能保存！");
}

// False means a sale without a customer, for which postSale touches no balance. An id that is
// given but unknown is refused and does not count as no customer.
bool namesCustomer(Connection& db, const SaleHeader& h)
{
    if (h.customerId.empty()) return false;
    if (!keyExists(db, "select 1 from CustomerBasic where C_ID = ?", h.customerId))
        throw PostingRefused("客户[" + h.customerId + "]不存在，不能保存！");
    return true;
}

void writeSalesLedgerRow(Connection& db, const std::string& number, SalesLedgerKind kind, const SaleHeader& h, double cost,
                         double accountBalance, const PostingTime& at)
{
    // Built once, since the column names do not change between documents. The placeholders are
    // written out by hand: another entry in kPaymentKinds needs one more "?" here and one more
    // paid value in the binding below.
    static const std::string insert =
        "insert into PJ_CK (id, Dj_zt, Date_Time, ck_jrrq, C_id, C_Name, Chain_ID, W_Name, InvoiceNO, Personnel_Name, U_Name, "
        "Settlement, bz, sm, HK_Date_Time, th_zt, YS_je, SS_je, YH_je, yfk_je, XS_CB, SS, YH, dqje" +
        paymentColumnNames() + ") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The header comes from storedAmounts, so a return's paid amount is already negative and its
    // payment column is reduced to match.
    const auto paid = paymentColumns(h.settlement, h.paid);
    Query& q = db.query(insert);
    q.bindAll(number, code(kind), h.date, at.dateTime, h.customerId, h.customerName, h.chainId, h.warehouse, h.invoice,
              h.handler, h.operatorName, h.settlement, h.note, h.repaymentDate, roundMoney(h.due), roundMoney(h.paid),
              roundMoney(h.discount), roundMoney(h.prepayment), roundMoney(cost), roundMoney(h.paid), roundMoney(h.discount),
              roundMoney(accountBalance), paid[0], paid[1], paid[2], paid[3], paid[4], paid[5]);
    q.run();
}


// Leaves the movement's kind and warehouse unset; the caller must fill both before posting a line,
// as postSale does.
MovementHeader saleMovementHeader(const std::string& number, const SaleHeader& h, const PostingTime& at)
{
    MovementHeader movement;
    movement.documentId = number;
    movement.date = h.date;
    movement.enteredAt = at.dateTime;
    movement.operatorName = h.operatorName;
    movement.handler = h.handler;
    movement.partnerId = h.customerId;
    movement.partnerName = h.customerName;
    movement.settlement = h.settlement;
    movement.invoice = h.invoice;
    movement.chainId = h.chainId;
    return movement;
}

void addToCustomerBalance(Connection& db, const std::string& customerId, double amount)
{
    // A null balance counts as 0, and the sum is rounded to 4 decimals so that repeated additions
    // do not build up floating-point residue.
    Query& owe = db.query("update CustomerBasic set C_Money = round(coalesce(C_Money, 0) + ?, 4) where C_ID = ?");
    owe.bind(1, roundMoney(amount)).bind(2, customerId);
    owe.run();
}

double useCustomerCredit(Connection& db, const std::string& customerId, const std::string& documentId, double amount,
                         SalesLedgerKind usedBy, const PostingTime& at, const std::string& date, const std::string& settlement)
{
    return useLedgerCredit(db, kSalesLedger, customerId, documentId, amount, code(usedBy), at, date, settlement);
}

double addToAccount(Connection& db, const std::string& settlement, double amount)
{
    // Without a payment method no account moves, and the ledger row then stores a balance of 0.
    if (settlement.empty()) return 0;
    Query& add = db.query("update Settlement set dqje = round(coalesce(dqje, 0) + ?, 4) where Settlement = ?");
    add.bind(1, roundMoney(amount)).bind(2, settlement);
    add.run();
    // Read back after the update, so the balance includes this document and the ledger row shows
    // the account as it stood afterwards.
    Query& read = db.query("select coalesce(dqje, 0) from Settlement where Settlement = ?");
    read.bind(1, settlement);
    const double balance = read.step() ? read.real(0) : 0;
    read.run();
    // The update has already been made when this refuses, so the caller's rollback is what takes
    // it back. The negated comparison also catches a balance that is not a number.
    if (!(std::fabs(balance) <= 9.2e14)) throw PostingRefused("账户[" + settlement + "]的余额将超出范围，不能保存！");
    return balance;
}

SaleResult postSale(Connection& db, const SaleHeader& h, const std::vector<SaleLine>& lines, const PostingTime& at)
{
    return postSale(db, kSaleKind, h, lines, at);
}

SaleResult postSale(Connection& db, const SaleKind& kind, const SaleHeader& h, const std::vector<SaleLine>& lines,
                    const PostingTime& at)
{
    // A repeated key returns the first document's number before the checks, which a retry might no
    // longer pass, for instance because its source is already marked as returned. The cost is
    // given as 0 here and is not read back from the first posting.
    if (auto first = postedNumberForKey(db, h.docKey, kind.method)) return {*first, true, 0};

    const bool isReturn = kind.sign < 0;
    checkSaleLines(lines, kind.quantityWord);
    checkAmounts(kind, h);
    // The words swap with the direction: the shop receives the due amount of a sale and pays out
    // that of a return.
    checkDueOfLines(h, lines, isReturn ? "应付金额" : "应收金额");
    checkSaleHeaderNames(db, h, kind.noWarehouse);
    const bool hasCustomer = namesCustomer(db, h);
    if (h.prepayment > kMoneyEpsilon) {
        // Credit is held per customer, so a deduction without one has nothing to draw on.
        if (!hasCustomer) throw PostingRefused("没有客户的销售单不能扣除预付款！");
        requireCredit(db, kSalesLedger, h.customerId, h.prepayment, "客户的预付款");
    }
    // The temporary sheet is consulted for the source here, ahead of retireTempSource, which is
    // given the same oldId further down.
    const std::string returnOf = isReturn ? returnedDocument(db, h.returnOf, h.oldId) : std::string();
    requireReturnable(db, kSaleReturned, returnOf);
    if (!returnOf.empty()) {
        // requireWithinSource takes plain movement lines because both ledgers share it, so the
        // movements are copied out of the sale lines.
        std::vector<MovementLine> taken;
        for (const SaleLine& l : lines) taken.push_back(l.movement);
        requireWithinSource(db, kSaleReturned, returnOf, taken);
    }

    if (isReturn) retireTempSource(db, h.oldId, {TempSheetKind::SalesReturn}, TempSheetKind::SalesOrder);
    else retireTempSource(db, h.oldId, {TempSheetKind::Sale, TempSheetKind::SalesOrder}, TempSheetKind::SalesOrder);

    SaleResult result;
    result.number = nextDocumentNumber(db, kind.prefix, at.day, "PJ_CK");

    MovementHeader movement = saleMovementHeader(result.number, h, at);
    movement.kind = kind.stockKind;
    movement.warehouse = h.warehouse;
    StockPoster poster(db, StockRules::fromParameters(db));
    // Each line's cost is known only once its stock has been posted, so the total for the ledger
    // row is gathered in this loop.
    for (const SaleLine& line : lines) result.cost += poster.post(movement, line.movement).cost;

    // Money received joins the account; money paid back leaves it.
    const double accountBalance = addToAccount(db, h.settlement, kind.sign * h.paid);
    writeSalesLedgerRow(db, result.number, kind.ledgerKind, storedAmounts(h, kind.sign), result.cost, accountBalance, at);
    // Must follow the ledger row, because the source's id is stored on the return's own row.
    markReturned(db, kSaleReturned, returnOf, result.number);

    if (hasCustomer) {
        // What the customer owes more (or holds less credit) after a sale, less after a return: due
        // less paid less discount.
        addToCustomerBalance(db, h.customerId, kind.sign * (h.due - h.paid - h.discount));
        // Credit was already checked by requireCredit, so a remainder here means the open rows did
        // not cover the amount after all. Returns cannot reach this with a deduction, which is why
        // the kind is fixed to Sale.
        if (h.prepayment > kMoneyEpsilon &&
            useCustomerCredit(db, h.customerId, result.number, h.prepayment, SalesLedgerKind::Sale, at, h.date, h.settlement) >
                kMoneyEpsilon)
            throw PostingRefused("客户的预付款不足以扣除，不能保存！");
    }
    // Recorded under the same method that the look-up at the top uses; with another one, a
    // repeated request would post the document twice.
    recordDocumentKey(db, h.docKey, kind.method, result.number, at);
    return result;
}

} // namespace engine::posting
