/*
 * Checks stock documents that have no partner, takes a number for each and turns their lines into
 * movements that a StockPoster writes. A posting looks up its document key first and hands back
 * the earlier number when there is one; checks, number and movements follow, and the key is
 * recorded last. Transfers and relocations share one routine that posts the outgoing side first,
 * because the incoming side takes its cost and batches from it. Bundles and splits likewise post
 * what leaves before what arrives. No transaction is begun or ended here, so undoing a posting
 * that is refused halfway is up to the caller.
 */
#include "engine/posting/stock_documents.h"

#include "engine/common/money.h"
#include "engine/packet/packet.h"
#include "engine/posting/document_amounts.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/temp_sheet.h"

#include <cmath>
#include <map>

namespace engine::posting {

namespace {

// Tolerance for sums of doubles: a rest of 0.00000005 after the batch draws counts as none, and a
// bundle count of 3.00000001 counts as whole.
constexpr double kStockDocEpsilon = 1e-7;

void requireStockDocumentLines(const std::vector<MovementLine>& lines)
{
    if (lines.empty()) throw PostingRefused("单据中没有商品，不能保存！");
    for (const MovementLine& m : lines) {
        if (m.productId.empty()) throw PostingRefused("商品编号不能为空，不能保存！");
        requireLineAmounts(m);
        if (m.price < 0) throw PostingRefused("商品[" + m.productId + "]的单价不正确，不能保存！");
        requireDiscountRate(m);
        // The negated comparison refuses NaN along with zero and negative quantities. moveLine and
        // the stock directions rely on quantities above zero.
        if (!(m.quantity > 0)) throw PostingRefused("商品[" + m.productId + "]的数量必须大于0，不能保存！");
    }
}

// An empty name is refused in the caller's wording, given in `missing`, since each document calls
// its warehouse something else; a name without a WareBasic row gets the common message.
void requireWarehouse(Connection& db, const std::string& warehouse, const char* missing)
{
    if (warehouse.empty()) throw PostingRefused(missing);
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", warehouse))
        throw PostingRefused("仓库[" + warehouse + "]不存在，不能保存！");
}

void requireStockDocumentDate(const std::string& date)
{
    if (!isDocumentDate(date)) throw PostingRefused("单据日期不正确：" + date);
}

// Fills what both sides of a document share. The warehouse is the sending one and otherWarehouse
// is left unset, so transfers and relocations must set otherWarehouse on both headers and replace
// the warehouse on the incoming one.
MovementHeader movementOf(const StockDocumentHeader& h, const std::string& number, StockChangeKind kind, const PostingTime& at)
{
    MovementHeader m;
    m.documentId = number;
    m.kind = kind;
    m.warehouse = h.warehouse;
    m.date = h.date;
    m.enteredAt = at.dateTime;
    m.operatorName = h.operatorName;
    m.handler = h.handler;
    m.invoice = h.note; // the list of the documents shows the remark as 备注 from here
    m.chainId = h.chainId;
    return m;
}

// Posts one line out of `out.warehouse` and into `in.warehouse` at the cost it left with. The goods
// arrive in the batches they were drawn from (one incoming row per batch); what no batch covered
// arrives in the line's own batch, or in none.
void moveLine(StockPoster& poster, const MovementHeader& out, const MovementHeader& in, const MovementLine& line)
{
    // The outgoing side has to come first: it yields the cost and fills the draws. These are
    // copied into byBatch before the next post, which clears them.
    const PostedMovement sent = poster.post(out, line);
    const double mainQuantity = std::fabs(sent.mainQuantity);
    // Main units per entered unit, worked back from the posted quantity: 2 boxes of 12 give 24 / 2
    // = 12, and a box cost of 60 then becomes 5 per main unit. A zero quantity falls back to 1
    // rather than dividing by zero.
    const double factor = line.quantity > 0 ? mainQuantity / line.quantity : 1.0;
    const double costPerMain = factor > 0 ? sent.unitCost / factor : sent.unitCost;

    std::map<std::string, double> byBatch; // main units per expiry date
    double drawn = 0;
    for (const auto& d : poster.lastDraws()) {
        byBatch[d.batch] += d.quantity;
        drawn += d.quantity;
    }
    const double rest = mainQuantity - drawn;
    // True when nothing was drawn, or when the line's own batch covered everything. A line that
    // names no batch but drew from some fails this test, since the drawn batches have names, and
    // is split below.
    const bool oneBatch = byBatch.empty() || (byBatch.size() == 1 && byBatch.begin()->first == line.batch && rest <= kStockDocEpsilon);
    if (oneBatch) {
        // The usual line: it arrives as it was entered, in its unit, with its barcode and batch.
        MovementLine arriving = line;
        arriving.incomingUnitCost = sent.unitCost;
        poster.post(in, arriving);
        return;
    }
    // Added to the batch's entry rather than posted as a row of its own. With 10 units on a line
    // for batch A, 6 drawn from A and 3 from B, the rest of 1 makes the arriving rows A 7 and B 3.
    if (rest > kStockDocEpsilon) byBatch[line.batch] += rest;
    for (const auto& [batch, quantity] : byBatch) {
        MovementLine arriving = line;
        arriving.unit.clear(); // split by batch: in main units
        arriving.barcode.clear();
        arriving.batch = batch;
        arriving.quantity = quantity;
        // With the unit cleared, post counts in main units, so price and cost must be per main
        // unit too: a price of 24 for a box of 12 becomes 2.
        arriving.price = line.price / (factor > 0 ? factor : 1.0);
        arriving.incomingUnitCost = costPerMain;
        poster.post(in, arriving);
    }
}

// Closes the temporary transfer a posting names: an open one, or, posted from the transfer screen,
// also one the audit sent back. A passed one is never posted again.
void closeTemporaryTransfer(Connection& db, const std::string& oldId, TransferPoster who)
{
    if (oldId.empty()) return;
    const TempSource source = findTempDocument(db, oldId);
    // Only the audit insists here that the temporary transfer exists; for the screen a missing one
    // is left to retireTempSource.
    if (who == TransferPoster::Audit && !source.exists)
        throw PostingRefused("调拨单[" + oldId + "]不存在，不能审核！");
    // A sent-back transfer posted from the screen is marked right here and the function returns,
    // so it does not reach retireTempSource. The same transfer posted by the audit does.
    if (who == TransferPoster::Screen && source.exists && source.kind == code(TempSheetKind::TransferAwaitingAudit) &&
        source.state == code(TempSheetSaveState::Rejected)) {
        Query& q = db.query("update TempSheet set SaveZT = 1 where id = ?");
        q.bind(1, oldId);
        q.run();
        return;
    }
    retireTempSource(db, oldId, {TempSheetKind::TransferAwaitingAudit}, TempSheetKind::TransferAwaitingAudit);
}

struct AssemblyProduct {
    std::string name, mainUnit;
    double retailPrice = 0;
};

// Serves as an existence check as well: requireAssembly calls it for the target and each part and
// drops the result, relying on the refusal for an unknown id.
AssemblyProduct assemblyProduct(Connection& db, const std::string& id)
{
    Query& q = db.query("select P_Name, coalesce(P_Unit, ''), coalesce(P_RetailPrice, 0) from PartBasic where P_ID = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused("商品[" + id + "]不存在，不能保存！");
    AssemblyProduct p{q.text(0), q.text(1), q.real(2)};
    q.run();
    return p;
}

// Runs before the number is taken. Both kinds go through the same checks, but the warehouses
// change roles: a bundle's header names where the goods arrive, a split's header where they leave.
// Hence the paired messages.
void requireAssembly(Connection& db, AssemblyKind kind, const AssemblyHeader& h, const std::vector<AssemblyPart>& parts)
{
    const bool bundle = kind == AssemblyKind::Bundle;
    requireStockDocumentDate(h.date);
    requireWarehouse(db, h.warehouse, bundle ? "请选择存放仓库！" : "请选择拆分仓库！");
    if (h.targetId.empty()) throw PostingRefused(bundle ? "请选择捆绑成的商品！" : "请选择要拆分的商品！");
    assemblyProduct(db, h.targetId);
    if (parts.empty()) throw PostingRefused(bundle ? "请选择要捆绑的商品！" : "请选择拆分成的商品！");
    requireMoneyAmounts({h.count});
    if (!(h.count > 0)) throw PostingRefused(bundle ? "捆绑数量必须大于0！" : "拆分数量必须大于0！");
    // Only bundles need a whole count; a split of 1.5 wholes passes.
    if (bundle && std::fabs(h.count - std::round(h.count)) > kStockDocEpsilon) throw PostingRefused("捆绑数量必须是整数！");
    for (const AssemblyPart& p : parts) {
        requireWarehouse(db, p.warehouse, bundle ? "请选择捆绑仓库！" : "请选择存放仓库！");
        // Otherwise the same product would leave and arrive within one document. Ids that differ
        // only in case count as the same.
        if (equalsIgnoreCase(p.productId, h.targetId))
            throw PostingRefused(bundle ? "要捆绑的商品与捆绑成的商品不能相同！" : "要拆分的商品与拆分成的商品不能相同！");
        // The product of the two is checked as well, because that is the quantity to be posted.
        requireMoneyAmounts({p.coefficient, p.coefficient * h.count});
        if (!(p.coefficient > 0)) throw PostingRefused(bundle ? "捆绑系数必须大于0！" : "拆分系数必须大于0！");
        assemblyProduct(db, p.productId);
    }
}

// Replaces the target's saved parts of this kind. Rows of the other kind stay, so one product can
// hold a split relation and a bundle relation side by side. The parts' warehouses are not saved.
void saveRelation(Connection& db, AssemblyKind kind, const AssemblyHeader& h, const std::vector<AssemblyPart>& parts)
{
    Query& clear = db.query("delete from CfKb where P_ID_1 = ? and zt = ?");
    clear.bindAll(h.targetId, static_cast<int>(kind));
    clear.run();
    for (const AssemblyPart& p : parts) {
        Query& add = db.query("insert into CfKb (P_ID_1, P_ID_2, sl, zt) values (?, ?, ?, ?)");
        add.bindAll(h.targetId, p.productId, p.coefficient, static_cast<int>(kind));
        add.run();
    }
}

// The warehouse is a parameter of its own because every part may name a different one, while the
// document number ties the rows together.
MovementHeader assemblyMovement(const AssemblyHeader& h, const std::string& number, StockChangeKind kind,
                                const std::string& warehouse, const PostingTime& at)
{
    MovementHeader m;
    m.documentId = number;
    m.kind = kind;
    m.warehouse = warehouse;
    m.date = h.date;
    m.enteredAt = at.dateTime;
    m.operatorName = h.operatorName;
    m.chainId = h.chainId;
    return m;
}

// An empty unit makes the quantity count in main units. Batch and incoming cost stay unset;
// callers that bring goods in at a known cost must add it.
MovementLine assemblyLine(const std::string& productId, const std::string& unit, double quantity, double price)
{
    MovementLine l;
    l.productId = productId;
    l.unit = unit;
    l.quantity = quantity;
    l.price = price;
    return l;
}

} // namespace

StockDocumentResult postLossOrOverflow(Connection& db, StockChangeKind kind, const StockDocumentHeader& h,
                                       const std::vector<MovementLine>& lines, const PostingTime& at)
{
    // A long document reads its products and their stock in a few statements rather than line by line.
    constexpr std::size_t kPreloadFromLines = 8;
    StockPoster poster(db, StockRules::fromParameters(db));
    if (lines.size() >= kPreloadFromLines) {
        std::vector<std::string> products;
        products.reserve(lines.size());
        for (const MovementLine& line : lines) products.push_back(line.productId);
        // One warehouse is enough to read ahead, as a loss or overflow touches no other.
        poster.preload(products, h.warehouse);
    }
    return postLossOrOverflow(db, kind, h, lines, at, poster);
}

StockDocumentResult postLossOrOverflow(Connection& db, StockChangeKind kind, const StockDocumentHeader& h,
                                       const std::vector<MovementLine>& lines, const PostingTime& at, StockPoster& poster)
{
    // A kind other than Loss takes the overflow's method, number prefix and messages, while the
    // movement itself keeps the kind passed in.
    const bool loss = kind == StockChangeKind::Loss;
    const char* method = loss ? kLossMethod : kOverflowMethod;
    // Looked up ahead of all checks, so a repeated send gets its first number even if the
    // warehouse or the stock has changed since then.
    if (auto first = postedNumberForKey(db, h.docKey, method)) return {*first, true};
    requireStockDocumentLines(lines);
    requireStockDocumentDate(h.date);
    requireWarehouse(db, h.warehouse, loss ? "请选择报损仓库！" : "请选择报溢仓库！");
    if (h.handler.empty()) throw PostingRefused("请选择经办人！");

    StockDocumentResult result;
    result.number = nextDocumentNumber(db, loss ? "BS" : "BY", at.day, "StockChange");
    const MovementHeader movement = movementOf(h, result.number, kind, at);
    for (MovementLine line : lines) {
        // A price of 10 at a rate of 0.9 brings the goods in at 9 per entered unit. At price 0 no
        // cost is set here, and without one post uses the current average.
        if (!loss && line.price > 0) line.incomingUnitCost = line.price * line.discount;
        poster.post(movement, line);
    }
    recordDocumentKey(db, h.docKey, method, result.number, at);
    return result;
}

StockDocumentResult postTransfer(Connection& db, const StockDocumentHeader& h, const std::vector<MovementLine>& lines,
                                 TransferPoster who, const PostingTime& at)
{
    if (auto first = postedNumberForKey(db, h.docKey, kTransferMethod)) return {*first, true};
    requireStockDocumentLines(lines);
    requireStockDocumentDate(h.date);
    requireWarehouse(db, h.warehouse, "请选择发货仓库！");
    requireWarehouse(db, h.receivingWarehouse, "请选择收货仓库！");
    if (equalsIgnoreCase(h.warehouse, h.receivingWarehouse)) throw PostingRefused("发货仓库与收货仓库不能相同！");
    if (h.handler.empty()) throw PostingRefused("请选择经办人！");
    // Comes before the number is taken and any stock moves, so a temporary transfer that is
    // refused stops the document here.
    closeTemporaryTransfer(db, h.oldId, who);

    StockDocumentResult result;
    result.number = nextDocumentNumber(db, "DB", at.day, "StockChange");
    MovementHeader out = movementOf(h, result.number, StockChangeKind::TransferOut, at);
    out.otherWarehouse = h.receivingWarehouse;
    MovementHeader in = movementOf(h, result.number, StockChangeKind::TransferIn, at);
    in.warehouse = h.receivingWarehouse;
    // Both rows of the pair name the receiving warehouse here, so on the incoming row it equals
    // the warehouse itself.
    in.otherWarehouse = h.receivingWarehouse;
    StockPoster poster(db, StockRules::fromParameters(db));
    // Lines are posted in turn through one poster, so a second line of the same product meets the
    // stock that the first one left.
    for (const MovementLine& line : lines) moveLine(poster, out, in, line);
    recordDocumentKey(db, h.docKey, kTransferMethod, result.number, at);
    return result;
}

// The side that leaves is posted first in both branches, since its posted cost is what the
// arriving side is valued at.
std::string postAssembly(Connection& db, AssemblyKind kind, const AssemblyHeader& h, const std::vector<AssemblyPart>& parts,
                         const PostingTime& at)
{
    const bool bundle = kind == AssemblyKind::Bundle;
    const char* method = bundle ? "Update_KbSp" : "Update_CfSp";
    if (auto first = postedNumberForKey(db, h.docKey, method)) return *first;
    requireAssembly(db, kind, h, parts);
    const std::string number = nextDocumentNumber(db, bundle ? "KB" : "CF", at.day, "StockChange");
    StockPoster poster(db, StockRules::fromParameters(db));

    if (bundle) {
        double componentsCost = 0;
        for (const AssemblyPart& p : parts) {
            const auto out = poster.post(assemblyMovement(h, number, StockChangeKind::BundleOut, p.warehouse, at),
                                         assemblyLine(p.productId, {}, p.coefficient * h.count, 0));
            // The cost of an outgoing row is negative, hence the absolute value.
            componentsCost += std::fabs(out.cost);
        }
        // Components costing 100 for 3 bundles give a row price rounded as money, while the cost
        // passed on stays the unrounded 33.333…, so the average does not start from a rounded
        // figure. requireAssembly has ruled out a count of 0.
        MovementLine made = assemblyLine(h.targetId, h.targetUnit, h.count, roundMoney(componentsCost / h.count));
        made.incomingUnitCost = componentsCost / h.count;
        poster.post(assemblyMovement(h, number, StockChangeKind::BundleIn, h.warehouse, at), made);
    } else {
        const auto out = poster.post(assemblyMovement(h, number, StockChangeKind::SplitOut, h.warehouse, at),
                                     assemblyLine(h.targetId, h.targetUnit, h.count, 0));
        const double wholeCost = std::fabs(out.cost);
        // Each part carries the share of the whole's cost that its retail value has among the parts;
        // parts without retail prices share it by quantity.
        std::vector<double> weights;
        double total = 0;
        for (const AssemblyPart& p : parts) {
            // For a whole costing 90, split once into 1 part retailing at 20 and 4 parts retailing
            // at 10, the weights are 20 and 40: the first gets 30, the others 60, or 15 each.
            weights.push_back(assemblyProduct(db, p.productId).retailPrice * p.coefficient * h.count);
            total += weights.back();
        }
        // Dividing by a total of zero is avoided by weighing with quantities: 1 and 4 parts then
        // share a cost of 90 as 18 and 72. When only some parts lack a retail price, the total is
        // above zero and those parts come in at cost 0.
        if (total <= kStockDocEpsilon) {
            total = 0;
            for (std::size_t i = 0; i < parts.size(); ++i) total += weights[i] = parts[i].coefficient * h.count;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const double quantity = parts[i].coefficient * h.count;
            const double unitCost = wholeCost * weights[i] / total / quantity;
            MovementLine part = assemblyLine(parts[i].productId, {}, quantity, roundMoney(unitCost));
            // A share of 0 still counts as a given cost, because post tests whether a cost is set
            // and not whether it is above zero.
            part.incomingUnitCost = unitCost;
            poster.post(assemblyMovement(h, number, StockChangeKind::SplitIn, parts[i].warehouse, at), part);
        }
    }
    // Reached only by a new posting; a repeated key has returned earlier and leaves the saved
    // relation alone.
    if (h.saveRelation) saveRelation(db, kind, h, parts);
    recordDocumentKey(db, h.docKey, method, number, at);
    return number;
}

RelocationResult relocateWarehouse(Connection& db, const RelocationHeader& h, const PostingTime& at)
{
    // A repeat carries only the number; the product count and the totals stay 0.
    if (auto first = postedNumberForKey(db, h.docKey, kRelocationMethod)) return {*first};
    if (h.from.empty()) throw PostingRefused("移出仓库不能为空！");
    if (h.to.empty()) throw PostingRefused("移入仓库不能为空！");
    if (h.handler.empty()) throw PostingRefused("经办人不能为空！");
    if (equalsIgnoreCase(h.from, h.to)) throw PostingRefused("移出仓库和移入仓库不能相同！");
    requireWarehouse(db, h.from, "移出仓库不能为空！");
    requireWarehouse(db, h.to, "移入仓库不能为空！");

    struct Held {
        std::string productId;
        double quantity, average;
    };
    // The whole list is read before the first movement, because the movements change the very
    // Stock rows being read. Products at zero or below stay behind.
    std::vector<Held> held;
    Query& read = db.query("select P_ID, Part_SL, coalesce(Part_CB, 0) from Stock where W_Name = ? and Part_SL > 0 order by P_ID");
    read.bind(1, h.from);
    while (read.step()) held.push_back({read.text(0), read.real(1), read.real(2)});

    RelocationResult result;
    StockDocumentHeader doc;
    // The first 16 characters are the date down to the minute, the form that document dates have.
    doc.date = at.dateTime.substr(0, 16);
    doc.warehouse = h.from;
    doc.handler = h.handler;
    doc.note = h.note;
    doc.operatorName = h.operatorName;
    doc.chainId = h.chainId;
    // An empty warehouse takes no number and posts no movement, but its Stock_Yk row and its key
    // are still written below.
    if (!held.empty()) {
        result.number = nextDocumentNumber(db, "YK", at.day, "StockChange");
        MovementHeader out = movementOf(doc, result.number, StockChangeKind::TransferOut, at);
        out.otherWarehouse = h.to;
        MovementHeader in = movementOf(doc, result.number, StockChangeKind::TransferIn, at);
        in.warehouse = h.to;
        in.otherWarehouse = h.to;
        StockRules rules = StockRules::fromParameters(db);
        rules.allowNegativeStock = true; // the whole quantity held leaves, never more
        StockPoster poster(db, rules);
        for (const Held& item : held) {
            // This price is only what the row shows; the cost moved is the average that post finds
            // in the stock row.
            MovementLine line = assemblyLine(item.productId, {}, item.quantity, roundMoney(item.average));
            moveLine(poster, out, in, line);
            ++result.products;
            result.quantity += item.quantity;
            result.value += item.quantity * item.average;
        }
    }
    // Quantity and value are summed unrounded and rounded once here, so rounding differences of
    // single products do not add up.
    Query& record = db.query("insert into Stock_Yk (Date_Time, W_Name1, W_Name2, Kcsl, Kcje, jbr, bz, U_Name) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?)");
    record.bindAll(at.dateTime, h.from, h.to, roundMoney(result.quantity), roundMoney(result.value), h.handler, h.note,
                   h.operatorName);
    record.run();
    // When nothing moved there is no number, and the bare prefix is recorded with the key instead.
    recordDocumentKey(db, h.docKey, kRelocationMethod, result.number.empty() ? "YK" : result.number, at);
    return result;
}

} // namespace engine::posting
