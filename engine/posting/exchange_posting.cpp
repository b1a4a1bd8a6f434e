/*
 * Posts a customer's exchange as two runs of stock movements and one signed settlement. Checks
 * come first; then the goods taken back and those given out pass through one StockPoster, whose
 * costs add up for the ledger row. Account, ledger row, customer balance and document key follow
 * in that order. A negative due means that the shop pays the difference.
 */
#include "engine/posting/exchange_posting.h"

#include "engine/common/money.h"
#include "engine/posting/document_amounts.h"
#include "engine/posting/ledger_credit.h"

#include <cmath>

namespace engine::posting {

namespace {

void checkExchangeLines(const std::vector<SaleLine>& back, const std::vector<SaleLine>& out)
{
    // One empty table is accepted, and only a filled one is checked line by line.
    if (back.empty() && out.empty()) throw PostingRefused("请选择商品信息！");
    if (!back.empty()) checkSaleLines(back, "退回");
    if (!out.empty()) checkSaleLines(out, "换出");
}

// The amount due is what the goods given out are worth less what the goods taken back are worth;
// the discount lies between 0 and it, on its side of 0.
void checkExchangeAmounts(const SaleHeader& h, const std::vector<SaleLine>& back, const std::vector<SaleLine>& out)
{
    requireMoneyAmounts({h.due, h.paid, h.discount, h.prepayment});
    if (std::fabs(h.prepayment) > kMoneyEpsilon) throw PostingRefused("换货单不能扣除预付款！");
    std::vector<double> amounts;
    amounts.reserve(back.size() + out.size());
    for (const SaleLine& l : out) amounts.push_back(lineAmount(l.movement));
    for (const SaleLine& l : back) amounts.push_back(-lineAmount(l.movement));
    requireDueOfLines(h.due, amounts, "应收金额");
    // Goods out worth 120 against goods back worth 150 make due -30. A discount of -5 is then
    // checked as 5 within 30.
    const double sign = h.due < 0 ? -1 : 1;
    requireDiscountWithinDue(sign * h.discount, sign * h.due, "应收金额");
}

} // namespace

SaleResult postExchange(Connection& db, const ExchangeHeader& header, const std::vector<SaleLine>& back,
                        const std::vector<SaleLine>& out, const PostingTime& at)
{
    const SaleHeader& h = header.sale;
    // A key already recorded returns its first number before any check, so sending a document
    // twice moves no stock or money again.
    if (auto first = postedNumberForKey(db, h.docKey, kExchangeMethod)) return {*first, true, 0};

    checkExchangeLines(back, out);
    checkExchangeAmounts(h, back, out);
    if (h.customerId.empty()) throw PostingRefused("请选择客户！");
    if (header.backWarehouse.empty()) throw PostingRefused("请选择退回仓库！");
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", header.backWarehouse))
        throw PostingRefused("仓库[" + header.backWarehouse + "]不存在，不能保存！");
    checkSaleHeaderNames(db, h, "请选择换出仓库！");
    namesCustomer(db, h);

    SaleResult result;
    result.number = nextDocumentNumber(db, DocIdPrefix::Exchange, at.day, "PJ_CK");

    MovementHeader movement = saleMovementHeader(result.number, h, at);
    StockPoster poster(db, StockRules::fromParameters(db));
    // Goods come back before others go out, so that an exchange of the same product in one warehouse
    // does not run short.
    movement.kind = StockChangeKind::SalesReturn;
    movement.warehouse = header.backWarehouse;
    for (const SaleLine& line : back) result.cost += poster.post(movement, line.movement).cost;
    movement.kind = StockChangeKind::Sale;
    movement.warehouse = h.warehouse;
    for (const SaleLine& line : out) result.cost += poster.post(movement, line.movement).cost;

    // The ledger row stores the account balance this returns, so the account must be booked first.
    const double accountBalance = addToAccount(db, h.settlement, h.paid);
    // An even exchange, with due 0, counts as a sale.
    const SalesLedgerKind kind = h.due < -kMoneyEpsilon ? SalesLedgerKind::SalesReturn : SalesLedgerKind::Sale;
    writeSalesLedgerRow(db, result.number, kind, h, result.cost, accountBalance, at);
    // With due -30, paid -20 and no discount, the balance changes by -10. Prepayment has no part
    // here because checkExchangeAmounts refuses it.
    addToCustomerBalance(db, h.customerId, h.due - h.paid - h.discount);
    recordDocumentKey(db, h.docKey, kExchangeMethod, result.number, at);
    return result;
}

} // namespace engine::posting
