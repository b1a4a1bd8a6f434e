/*
 * Stores unposted documents and orders as TempSheet rows, one per line with the header repeated on
 * each, and closes them once a final document is made from them. Both store functions check the
 * whole document first, then either remove the old rows and reuse their number or draw a new one,
 * and end in insertRows. SaveZT carries the state that decides whether a document may still be
 * changed or used, and DD_ID links a temporary document to the order it came from.
 * retireTempSource follows that link to close both.
 */
#include "engine/posting/temp_sheet.h"

#include "engine/common/money.h"
#include "engine/posting/ledger_credit.h"

#include <algorithm>
#include <cmath>

namespace engine::posting {

namespace {

// Used in refusal texts only. It takes the stored integer, so a value with no case here still gets
// a general word.
const char* kindName(int kind)
{
    switch (kind) {
    case 2: return "临时进货单";
    case 3: return "临时进货退货单";
    case 4: return "临时销售单";
    case 5: return "临时销售退货单";
    case 22: return "采购订单";
    case 41: return "挂单";
    case 44: return "销售订单";
    case 78: return "待审核调拨单";
    default: return "单据";
    }
}

// Returns only when the document is open. Done is tested first because its text depends on the
// kind; whatever other state remains is reported as sent back.
void refuseDone(const std::string& id, const TempSource& source)
{
    if (source.state == code(TempSheetSaveState::Done)) {
        if (source.kind == code(TempSheetKind::SalesOrder))
            throw PostingRefused(std::string(kindName(source.kind)) + "[" + id + "]已经出库，不能重复出库！");
        if (source.kind == code(TempSheetKind::PurchaseOrder))
            throw PostingRefused(std::string(kindName(source.kind)) + "[" + id + "]已经入库，不能重复入库！");
        throw PostingRefused(std::string(kindName(source.kind)) + "[" + id + "]已经保存过，不能重复保存！");
    }
    if (source.state != code(TempSheetSaveState::Open))
        throw PostingRefused(std::string(kindName(source.kind)) + "[" + id + "]已被退回，不能保存！");
}

// Updates all rows of the id, as the state is kept on each of them. Callers run refuseDone first,
// since this statement does not look at the old state.
void markDone(Connection& db, const std::string& id)
{
    Query& q = db.query("update TempSheet set SaveZT = 1 where id = ?");
    q.bind(1, id);
    q.run();
}

// An order that was delivered is not changed any more; the texts are the order screens' own.
void refuseDeliveredOrder(const std::string& id, const TempSource& order)
{
    if (order.state == code(TempSheetSaveState::Open)) return;
    if (order.kind == code(TempSheetKind::SalesOrder)) throw PostingRefused("该订单已经销售，不能再修改了！");
    if (order.kind == code(TempSheetKind::PurchaseOrder)) throw PostingRefused("该订单已经入库，不能再修改了！");
    refuseDone(id, order);
}

void removeDocument(Connection& db, const std::string& id)
{
    Query& remove = db.query("delete from TempSheet where id = ?");
    remove.bind(1, id);
    remove.run();
}

void insertRows(Connection& db, const std::string& number, const std::string& sourceId, const TempHeader& header,
                const std::vector<TempLine>& lines, const PostingTime& at)
{
    // The deposit goes whole onto each row, not split: a deposit of 100 on three lines is stored
    // as 100 three times, so summing yfje over a document would overstate it.
    const double deposit = roundMoney(header.deposit);
    for (const TempLine& line : lines) {
        Query& q = db.query(
            "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, bz, T_P_Unit, T_P_Tm, Useful_Life, W_Name, W_Name1, "
            "Provide_id, Provide_Name, Date_Time, Personnel_Name, Settlement, dj_bz, U_Name, Chain_ID, Temp_DateTime, DD_ID, "
            "JhRQ, yfje) values (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // SaveZT is a literal 0 in the statement, so the bound values go from zt straight to P_ID.
        // New rows therefore start at 0, also when they replace rows of a rejected transfer.
        q.bindAll(number, header.kind, line.productId, line.quantity, line.price, line.discount, line.note, line.unit,
                  line.barcode, line.batch, header.warehouse, header.receivingWarehouse, header.partnerId,
                  header.partnerName, header.date, header.handler, header.settlement, header.note, header.operatorName,
                  header.chainId, at.dateTime, sourceId, header.deliveryDate, deposit);
        q.run();
    }
}

} // namespace

bool isOrderKind(int kind) { return kind == code(TempSheetKind::PurchaseOrder) || kind == code(TempSheetKind::SalesOrder); }

// Orders are left out, so storeTemporaryDocument refuses them; they are stored through storeOrder.
bool isTemporarySaveKind(int kind)
{
    for (TempSheetKind k : {TempSheetKind::GoodsReceipt, TempSheetKind::PurchaseReturn, TempSheetKind::Sale,
                            TempSheetKind::SalesReturn, TempSheetKind::TransferAwaitingAudit})
        if (kind == code(k)) return true;
    return false;
}

TempSource findTempDocument(Connection& db, const std::string& id)
{
    TempSource source;
    if (id.empty()) return source;
    // The grouping matters for an unknown id: without it the aggregates would still return one row
    // and the document would seem to exist. The maximum takes the highest SaveZT of the rows and
    // prefers a filled DD_ID to an empty one.
    Query& q = db.query("select zt, max(SaveZT), max(coalesce(DD_ID, '')), count(*) from TempSheet where id = ? group by zt");
    q.bind(1, id);
    if (q.step()) {
        source.exists = true;
        source.kind = static_cast<int>(q.integer(0));
        source.state = static_cast<int>(q.integer(1));
        source.sourceId = q.text(2);
    }
    q.run();
    return source;
}

void requireStorableLine(Connection& db, const std::string& productId, double quantity, double price, double discount)
{
    if (productId.empty()) throw PostingRefused("单据中有没有商品编码的行，不能保存！");
    if (!keyExists(db, "select 1 from PartBasic where P_ID = ?", productId))
        throw PostingRefused("商品[" + productId + "]不存在，不能保存！");
    // The product is checked as well as its factors: quantity 1e8 at price 1e7 passes on each
    // value but gives 1e15, which is refused.
    const double amount = price * quantity * discount;
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    for (double v : {quantity, price, discount, amount})
        if (!(std::fabs(v) <= 9.2e14)) throw PostingRefused("商品[" + productId + "]的数量或金额超出范围，不能保存！");
}

// An empty name passes, so a document may leave either of its warehouses blank.
void requireKnownWarehouse(Connection& db, const std::string& warehouse)
{
    if (!warehouse.empty() && !keyExists(db, "select 1 from WareBasic where W_Name = ?", warehouse))
        throw PostingRefused("仓库[" + warehouse + "]不存在，不能保存！");
}

namespace {

// Runs before a number is drawn or old rows are removed, so a bad line is refused with the stored
// document untouched.
void requireStorableDocument(Connection& db, const TempHeader& header, const std::vector<TempLine>& lines)
{
    requireKnownWarehouse(db, header.warehouse);
    requireKnownWarehouse(db, header.receivingWarehouse);
    for (const TempLine& line : lines) requireStorableLine(db, line.productId, line.quantity, line.price, line.discount);
}

} // namespace

std::string storeTemporaryDocument(Connection& db, const TempHeader& header, const std::vector<TempLine>& lines,
                                   const PostingTime& at)
{
    if (!isTemporarySaveKind(header.kind))
        throw PostingRefused("临时单据类型不正确：" + std::to_string(header.kind));
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    requireStorableDocument(db, header, lines);

    std::string number = header.oldId;
    std::string sourceId = header.sourceId;
    if (!header.oldId.empty()) {
        // Numbers come from the sequence: a number that names no stored document is not the client's to choose.
        const TempSource old = findTempDocument(db, header.oldId);
        if (!old.exists) throw PostingRefused("临时单据[" + header.oldId + "]不存在，不能保存！");
        if (old.kind != header.kind)
            throw PostingRefused("单据[" + header.oldId + "]是" + kindName(old.kind) + "，不能保存为" + kindName(header.kind) + "！");
        // A transfer the audit sent back is corrected and stored again: it waits for the audit anew,
        // its reason gone with its old rows.
        const bool rejectedTransfer = old.kind == code(TempSheetKind::TransferAwaitingAudit) &&
                                      old.state == code(TempSheetSaveState::Rejected);
        if (!rejectedTransfer) refuseDone(header.oldId, old);
        // A reopened document keeps the order it was made from, though the screen no longer knows it.
        if (sourceId.empty()) sourceId = old.sourceId;
        // The old rows go before the new ones are written under the same number. The order check
        // below can still refuse after this, and then only a rollback by the caller brings the
        // rows back.
        removeDocument(db, header.oldId);
    } else {
        number = nextDocumentNumber(db, DocIdPrefix::Temporary, at.day, "TempSheet");
    }
    // An order already done or sent back takes no further temporary documents. The order is only
    // checked here, not closed, and a source id that finds no rows is accepted and stored as
    // given.
    if (!sourceId.empty()) {
        const TempSource order = findTempDocument(db, sourceId);
        if (order.exists) refuseDone(sourceId, order);
    }

    insertRows(db, number, sourceId, header, lines, at);
    return number;
}

std::string storeOrder(Connection& db, const TempHeader& header, const std::vector<TempLine>& lines, const PostingTime& at)
{
    if (!isOrderKind(header.kind)) throw PostingRefused("订单类型不正确：" + std::to_string(header.kind));
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    if (!(std::fabs(header.deposit) <= 9.2e14)) throw PostingRefused("预付订金超出范围，不能保存！");
    requireStorableDocument(db, header, lines);
    std::string number = header.oldId;
    if (!header.oldId.empty()) {
        const TempSource old = findTempDocument(db, header.oldId);
        if (!old.exists) throw PostingRefused(std::string(kindName(header.kind)) + "[" + header.oldId + "]不存在，不能保存！");
        if (old.kind != header.kind)
            throw PostingRefused("单据[" + header.oldId + "]是" + kindName(old.kind) + "，不能保存为" + kindName(header.kind) + "！");
        refuseDeliveredOrder(header.oldId, old);
        removeDocument(db, header.oldId);
    } else {
        number = nextDocumentNumber(db, header.kind == code(TempSheetKind::SalesOrder) ? DocIdPrefix::SalesOrder : DocIdPrefix::PurchaseOrder,
                                    at.day, "TempSheet");
    }
    // An order is stored with an empty DD_ID; a sourceId in its header is not used.
    insertRows(db, number, std::string(), header, lines, at);
    return number;
}

// Called for the document a final one is made from. An empty or unknown oldId does nothing; a kind
// outside `kinds` is refused, so an order can be the source itself only if its kind is listed
// there.
void retireTempSource(Connection& db, const std::string& oldId, std::initializer_list<TempSheetKind> kinds,
                      TempSheetKind orderKind)
{
    const TempSource source = findTempDocument(db, oldId);
    if (!source.exists) return;
    const bool allowed = std::any_of(kinds.begin(), kinds.end(), [&](TempSheetKind k) { return code(k) == source.kind; });
    if (!allowed) throw PostingRefused("单据[" + oldId + "]是" + kindName(source.kind) + "，不能由本单保存！");
    refuseDone(oldId, source);
    markDone(db, oldId);
    // Closes the order behind a temporary document as well. If T1 and T2 were both made from order
    // D1, retiring T1 marks T1 and D1 done, and retiring T2 later is refused at D1, so the order
    // is not delivered twice. When the source is itself the order, the first markDone was enough.
    if (source.kind != code(orderKind) && !source.sourceId.empty()) {
        const TempSource order = findTempDocument(db, source.sourceId);
        // A linked document that is gone or of another kind is left alone and does not stop the
        // posting.
        if (order.exists && order.kind == code(orderKind)) {
            refuseDone(source.sourceId, order);
            markDone(db, source.sourceId);
        }
    }
}

} // namespace engine::posting
