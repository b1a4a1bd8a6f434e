/*
 * Takes a posted sale, purchase or return back out of the books and keeps its content as temporary
 * sheet rows. undoPostedDocument reads the ledger row and its stock rows into memory, runs the
 * refusals and stock checks, and only then writes. The writes reverse stock and batch draws,
 * prepayment credit, the money account and the partner balance, then delete the ledger row. An
 * UndoSide supplies the tables, columns and signs, so sales and purchases run through the same
 * code; an UndoAction changes the wording of refusals and how the sheet is kept.
 */
#include "engine/posting/document_undo.h"

#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/posting/return_posting.h"
#include "engine/posting/sale_posting.h"
#include "engine/posting/stock_posting.h"

#include <cctype>
#include <cmath>
#include <map>
#include <vector>

namespace engine::posting {

// The paired kinds are indexed by ledger kind minus 1, so the document itself comes first and its
// return second.
const UndoSide kSalesUndo{kReceiptSide, "th_zt", {StockChangeKind::Sale, StockChangeKind::SalesReturn},
                          {TempSheetKind::Sale, TempSheetKind::SalesReturn}, kSaleReturned};
// Same order as for sales: receipt first, purchase return second.
const UndoSide kPurchaseUndo{kPaymentSide, "TH_Zt", {StockChangeKind::PurchaseReceipt, StockChangeKind::PurchaseReturn},
                             {TempSheetKind::GoodsReceipt, TempSheetKind::PurchaseReturn}, kReceiptReturned};

namespace {

// Absorbs floating-point noise when quantities are compared.
constexpr double kEpsilon = 1e-7;

// The header copied into memory, because its ledger row is deleted before the temporary rows are
// written from it.
struct PostedDocument {
    int kind = 0; // Dj_zt
    std::string partnerId, partnerName, settlement, warehouse, date, handler, note, chainId, invoice;
    double due = 0, paid = 0, discount = 0;
    bool returned = false;
    std::string returnOf; // a return: the document it took back
};

// One StockChange row. readLines fills it by position, so the members must stay in the order of
// its initialiser list. quantity counts in the unit of the document line, mainQuantity in the
// product's main unit, and batchLeft is what remains of the batch this row brought in.
struct PostedLine {
    long long autoId;
    int kind;
    std::string productId, warehouse, batch, unit, barcode, note;
    double quantity, mainQuantity, batchLeft, unitCost, price, discount;
};

std::string verb(UndoAction action) { return action == UndoAction::ReverseCheckout ? "反结账" : "删除"; }

// Only the text is upper-cased, so the prefix must be given in capitals: "ck2026" matches "CK".
bool startsWith(const std::string& text, const char* prefix)
{
    const std::string p(prefix);
    if (text.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != p[i]) return false;
    return true;
}

// Column names differ between the two ledgers, so they are spliced in from the side while the
// number is bound. The select list and the indexes 0 to 13 below must change together. Nulls
// become empty text or 0.
PostedDocument readDocument(Connection& db, const UndoSide& side, const std::string& id, UndoAction action)
{
    const SettlementSide& s = side.settlement;
    const LedgerColumns& l = s.ledger;
    Query& q = db.query(std::string("select Dj_zt, coalesce(") + l.partner + ", ''), coalesce(" + s.partnerName +
                        ", ''), coalesce(Settlement, ''), coalesce(W_Name, ''), coalesce(Date_Time, ''), coalesce(Personnel_Name, ''), "
                        "coalesce(bz, ''), coalesce(Chain_ID, ''), coalesce(InvoiceNO, ''), coalesce(" + l.due + ", 0), coalesce(" +
                        l.paid + ", 0), coalesce(YH_je, 0), coalesce(" + side.returnFlag + ", 0) from " + l.table + " where id = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused("单据[" + id + "]不存在，不能" + verb(action) + "！");
    PostedDocument d;
    d.kind = static_cast<int>(q.integer(0));
    d.partnerId = q.text(1);
    d.partnerName = q.text(2);
    d.settlement = q.text(3);
    d.warehouse = q.text(4);
    d.date = q.text(5);
    d.handler = q.text(6);
    d.note = q.text(7);
    d.chainId = q.text(8);
    d.invoice = q.text(9);
    d.due = q.real(10);
    d.paid = q.real(11);
    d.discount = q.real(12);
    d.returned = q.integer(13) == 1;
    q.run();
    // Only a return has a source document; for a sale or receipt returnOf stays empty.
    if (d.kind == 2) d.returnOf = rememberedSource(db, side.source, id);
    return d;
}

void refuse(Connection& db, const UndoSide& side, const std::string& id, const PostedDocument& d, UndoAction action)
{
    const std::string what = verb(action);
    // This test comes first because later code indexes the side's kind pairs with kind minus 1;
    // any other kind would read outside them.
    if (d.kind != 1 && d.kind != 2) throw PostingRefused("单据[" + id + "]不是已结账的进货、退货或销售单据，不能" + what + "！");
    if (startsWith(id, DocIdPrefix::Exchange)) throw PostingRefused("换货单不能" + what + "！");
    // A till sale also moved the member's stored value, points and spending and only its cash part
    // into the cash account: it is taken back by a return at the till, never here.
    if (startsWith(id, DocIdPrefix::TillSale))
        throw PostingRefused(action == UndoAction::Delete ? "前台单据不能删除，请在前台端直接退货！" : "前台单据不能反结账，请在前台端直接退货！");
    if (d.returned) throw PostingRefused("单据[" + id + "]已经做过退货，不能" + what + "！");
    // Looks for allocations pointing at this document. Those the document made itself, found by
    // Fk_ID, do not block the undo; giveBackCredit reverses them.
    const std::string settled = std::string("select 1 from ") + side.settlement.ledger.allocations + " where FkTo_ID = ? limit 1";
    if (keyExists(db, settled.c_str(), id))
        throw PostingRefused("单据[" + id + "]已经有" + side.settlement.moneyWord + "记录或被其他单据使用，不能" + what + "！");
}

std::vector<PostedLine> readLines(Connection& db, const UndoSide& side, const std::string& id, int ledgerKind)
{
    // Filtering by stock kind as well as number keeps out rows of another kind filed under the
    // same id.
    Query& q = db.query("select Auto_ID, Zt, P_ID, coalesce(W_Name, ''), coalesce(Useful_Life, ''), coalesce(T_P_Unit, ''), "
                        "coalesce(T_P_Tm, ''), coalesce(bz, ''), coalesce(Sl, 0), coalesce(Unit_SL, 0), coalesce(T_SL, 0), "
                        "coalesce(Cb, 0), coalesce(Dj, 0), coalesce(dzl, 1) from StockChange where id = ? and Zt = ? order by Auto_ID");
    q.bind(1, id).bind(2, code(side.stockKinds[ledgerKind - 1]));
    std::vector<PostedLine> lines;
    while (q.step())
        lines.push_back({q.integer(0), static_cast<int>(q.integer(1)), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6),
                         q.text(7), q.real(8), q.real(9), q.real(10), q.real(11), q.real(12), q.real(13)});
    return lines;
}

struct ProductStock {
    bool stockItem = true;
    std::string name;
};

// A product missing from PartBasic counts as a stock item and is named by its id, so its stock is
// still checked and reversed.
ProductStock productOf(Connection& db, const std::string& productId)
{
    Query& q = db.query("select coalesce(Kc_SP, 0), coalesce(P_Name, '') from PartBasic where P_ID = ?");
    q.bind(1, productId);
    ProductStock p;
    if (q.step()) {
        p.stockItem = q.integer(0) == 0;
        p.name = q.text(1);
    } else {
        p.name = productId;
    }
    q.run();
    return p;
}

// Gives back the batch rows an outgoing row drew on, as recorded when it was posted.
void giveBackDraws(Connection& db, long long outgoingRow)
{
    struct Draw {
        long long batchRow;
        double quantity;
    };
    // The draws are collected before the updates start, so nothing is written while the list is
    // still being read.
    std::vector<Draw> draws;
    Query& list = db.query("select Batch_ID, Qty from StockBatchDraw where Out_ID = ?");
    list.bind(1, outgoingRow);
    while (list.step()) draws.push_back({list.integer(0), list.real(1)});
    for (const Draw& d : draws) {
        Query& back = db.query("update StockChange set T_SL = round(coalesce(T_SL, 0) + ?, 4) where Auto_ID = ?");
        back.bindAll(d.quantity, d.batchRow);
        back.run();
    }
    // Once given back, the draws are removed, so they cannot be added to the batches a second
    // time.
    Query& drop = db.query("delete from StockBatchDraw where Out_ID = ?");
    drop.bind(1, outgoingRow);
    drop.run();
}

// Takes one row's goods back: what went out comes back at the cost it left with, what came in goes
// out at its own cost. The whole document is checked before anything is written.
void checkLine(Connection& db, const PostedLine& line, bool allowNegative, UndoAction action,
               std::map<std::pair<std::string, std::string>, double>& takenOut)
{
    // Undoing an outgoing row only adds stock, so just rows that brought goods in can fail the
    // checks below.
    const ProductStock p = productOf(db, line.productId);
    if (!p.stockItem || stockDirection(static_cast<StockChangeKind>(line.kind)) < 0) return;
    const double q = std::fabs(line.mainQuantity);
    // A receipt of 10 with 6 left in its batch has had 4 drawn from it and cannot be withdrawn.
    // This holds even where negative stock is allowed.
    if (!line.batch.empty() && line.batchLeft < q - kEpsilon)
        throw PostingRefused("商品[" + p.name + "]的这批商品已经出库，不能" + verb(action) + "！");
    // Totals run across the document's lines by product and warehouse. With 10 in stock and two
    // lines of 6, the first passes with 4 left, but the second brings the total to 12 and is
    // refused.
    double& taken = takenOut[{line.productId, line.warehouse}];
    taken += q;
    if (allowNegative) return;
    Query& read = db.query("select coalesce(Part_SL, 0) from Stock where P_ID = ? and W_Name = ?");
    read.bind(1, line.productId).bind(2, line.warehouse);
    const double before = read.step() ? read.real(0) : 0;
    read.run();
    if (before - taken < -kEpsilon)
        throw PostingRefused("[" + p.name + "]库存数量不足，不能" + verb(action) + "！当前库存：" + quantityText(before));
}

// Reverses one row after the whole document has passed checkLine. Batch draws are given back
// before the stock item test, so that step does not depend on how the product is flagged now.
void undoLine(Connection& db, const PostedLine& line, bool drawsRecorded)
{
    const StockChangeKind kind = static_cast<StockChangeKind>(line.kind);
    if (drawsRecorded) giveBackDraws(db, line.autoId);
    if (!productOf(db, line.productId).stockItem) return;
    const double q = std::fabs(line.mainQuantity);
    // The row's cost is per document unit: 2 boxes at 60 holding 24 pieces give 5 per piece. A
    // zero quantity gives cost 0 rather than a division by zero.
    const double costPerMain = q > kEpsilon ? std::fabs(line.unitCost * line.quantity) / q : 0;
    // An outgoing sale of 24 gives +24, a receipt of 24 gives -24.
    const double back = -stockDirection(kind) * q; // the change of the stock the undo makes
    // Looked up for each line, since an earlier line of the same product and warehouse may just
    // have changed the level.
    const StockLevel level = findOrCreateStock(db, line.productId, line.warehouse, 0);
    const bool sales = kind == StockChangeKind::Sale || kind == StockChangeKind::SalesReturn;
    writeStock(db, level, level.quantity + back, averageAfter(level.quantity, level.average, back, costPerMain),
               sales ? -line.mainQuantity : 0.0);
}

// Gives the partner's credit that the document's prepayment deduction used back to the rows it came from.
void giveBackCredit(Connection& db, const LedgerColumns& l, const std::string& id)
{
    // One allocation: the ledger row whose credit was used, and how much.
    struct Used {
        std::string from;
        double amount;
    };
    std::vector<Used> used;
    // Here the document is the one that drew the credit (Fk_ID); the refusal test looked at the
    // opposite direction, FkTo_ID.
    Query& list = db.query(std::string("select FkTo_ID, Fk_je from ") + l.allocations + " where Fk_ID = ?");
    list.bind(1, id);
    while (list.step()) used.push_back({list.text(0), list.real(1)});
    for (const Used& u : used) {
        Query& back = db.query(std::string("update ") + l.table + " set yfk_je = round(yfk_je + ?, 4) where id = ?");
        back.bindAll(u.amount, u.from);
        back.run();
    }
    Query& drop = db.query(std::string("delete from ") + l.allocations + " where Fk_ID = ?");
    drop.bind(1, id);
    drop.run();
}

// Writes one row per line, each repeating the header values, under the document's old number. A
// document without lines therefore leaves no temporary rows.
void keepAsTemporary(Connection& db, const UndoSide& side, const std::string& id, const PostedDocument& d,
                     const std::vector<PostedLine>& lines, UndoAction action, const std::string& operatorName,
                     const std::string& reason, const PostingTime& at)
{
    // A deleted document is stored with SaveZT 1 and the reason as its note; a reversed checkout
    // gets 0, the open state, and keeps its own note.
    const bool deleted = action == UndoAction::Delete;
    for (const PostedLine& line : lines) {
        Query& q = db.query(
            "insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, dzl, bz, T_P_Unit, T_P_Tm, Useful_Life, W_Name, Provide_id, "
            "Provide_Name, Date_Time, Personnel_Name, Settlement, dj_bz, U_Name, Chain_ID, Temp_DateTime, yfje, InvoiceNO, DD_ID) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Quantity and amount due are stored without sign; the sheet kind tells a return from a
        // sale or receipt.
        q.bindAll(id, code(side.tempKinds[d.kind - 1]), deleted ? 1 : 0, line.productId, std::fabs(line.quantity), line.price,
                  line.discount, line.note, line.unit, line.barcode, line.batch, d.warehouse, d.partnerId, d.partnerName, d.date,
                  d.handler, d.settlement, deleted ? reason : d.note, operatorName, d.chainId, at.dateTime,
                  roundMoney(std::fabs(d.due)), d.invoice, d.returnOf);
        q.run();
    }
}

} // namespace

// Nothing here begins or commits a transaction, so undoing the writes as a unit after a failure is
// up to the caller. Reads and refusals come first, and the order below matters because later steps
// use values of rows already deleted.
void undoPostedDocument(Connection& db, const UndoSide& side, const std::string& id, UndoAction action,
                        const std::string& operatorName, const std::string& reason, const PostingTime& at)
{
    const SettlementSide& s = side.settlement;
    const PostedDocument d = readDocument(db, side, id, action);
    refuse(db, side, id, d, action);
    const std::vector<PostedLine> lines = readLines(db, side, id, d.kind);
    const bool allowNegative = StockRules::fromParameters(db).allowNegativeStock;
    std::map<std::pair<std::string, std::string>, double> takenOut;
    // A separate loop from the one that writes: a refusal on the last line must not come after
    // earlier lines have changed stock.
    for (const PostedLine& line : lines) checkLine(db, line, allowNegative, action, takenOut);

    const bool drawsRecorded = keepsBatchDraws(db);
    for (const PostedLine& line : lines) undoLine(db, line, drawsRecorded);
    Query& rows = db.query("delete from StockChange where id = ? and Zt = ?");
    rows.bind(1, id).bind(2, code(side.stockKinds[d.kind - 1]));
    rows.run();

    giveBackCredit(db, s.ledger, id);
    // Posting moved accountSign times the paid amount, so the opposite goes back: with sign 1 and
    // 600 paid, the account changes by -600.
    addToAccount(db, d.settlement, -s.accountSign * d.paid);
    // A document without a partner has no balance to correct.
    if (!d.partnerId.empty()) {
        Query& balance = db.query(std::string("update ") + s.partnerTable + " set " + s.balance + " = round(coalesce(" + s.balance +
                                  ", 0) - ?, 4) where " + s.partnerKey + " = ?");
        // Only the part still owed is taken off: due 1000, paid 600 and discount 50 lower the
        // balance by 350.
        balance.bind(1, roundMoney(d.due - d.paid - d.discount)).bind(2, d.partnerId);
        balance.run();
    }
    // The document a return took back may be returned again (or taken back itself); a return kept
    // open remembers it, so that posting it again marks it anew.
    if (d.kind == 2) clearReturnMark(db, side.source, id);
    Query& ledger = db.query(std::string("delete from ") + s.ledger.table + " where id = ?");
    ledger.bind(1, id);
    ledger.run();
    // Works from the copies in memory, as the ledger and stock rows are gone by now.
    keepAsTemporary(db, side, id, d, lines, action, operatorName, reason, at);
}

} // namespace engine::posting
