/*
 * Turns one document line into a stock change: it looks up the product and its stock row, checks
 * the quantity, works out cost and average, draws on batches, then writes the Stock row and a
 * StockChange row. The poster caches products it has seen, and stock levels only for rows that
 * were preloaded; other levels are read from the database at each post. A cached level must be
 * updated after each write, or the next line would start from old stock. The list of batch draws
 * belongs to the latest post alone.
 */
#include "engine/posting/stock_posting.h"

#include "engine/common/money.h"
#include "engine/packet/packet.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::posting {

namespace {

// Below this a quantity counts as zero (quantities carry four decimals).
constexpr double kQuantityEpsilon = 1e-7;

// These two kinds alone change the sold quantity xssl and can earn commission.
bool isSalesKind(StockChangeKind kind) { return kind == StockChangeKind::Sale || kind == StockChangeKind::SalesReturn; }

} // namespace

// Formats with four decimals at most and drops trailing zeros, so 12.5 reads 12.5 and 3 reads 3.
std::string quantityText(double value)
{
    std::string text = Money::fromDouble(value).toString(4);
    // Without a decimal point the zeros are part of the number; stripping them would turn 100 into
    // 1.
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The presence of the table is the switch: a database without it posts the same movements but
// keeps no record of which batches a row drew on.
bool keepsBatchDraws(Connection& db) { return db.hasTable("StockBatchDraw"); }

// Folds A to Z only and leaves other bytes alone, Chinese text included. The poster's map keys go
// through it, so ids differing only in ASCII case share an entry.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

namespace {

// The row starts at quantity 0; the post that needed it writes the real quantity afterwards. The
// new id must be read before another insert takes its place.
StockLevel createStockRow(Connection& db, const std::string& productId, const std::string& warehouse, double average)
{
    Query& create = db.query("insert into Stock (P_ID, W_Name, Part_SL, Part_CB, xssl) values (?, ?, 0, ?, 0)");
    create.bind(1, productId).bind(2, warehouse).bind(3, average);
    create.run();
    return {db.lastInsertId(), 0, average};
}

// The row as writeStock leaves it: a near-zero quantity as 0, the average rounded as money.
StockLevel storedStockLevel(const StockLevel& level, double quantity, double average)
{
    // Used for both the database row and the cached level, so the two hold the same values. A
    // leftover of 0.00000003 becomes 0.
    return {level.id, std::fabs(quantity) <= kQuantityEpsilon ? 0.0 : quantity, roundMoney(average)};
}

} // namespace

// Inserts a row when there is none, so even a lookup can write. averageIfNew matters only then; an
// existing row keeps its own average.
StockLevel findOrCreateStock(Connection& db, const std::string& productId, const std::string& warehouse, double averageIfNew)
{
    Query& find = db.query("select id, coalesce(Part_SL, 0), coalesce(Part_CB, 0) from Stock where P_ID = ? and W_Name = ?");
    find.bind(1, productId).bind(2, warehouse);
    if (find.step()) {
        StockLevel level{find.integer(0), find.real(1), find.real(2)};
        find.run();
        return level;
    }
    return createStockRow(db, productId, warehouse, averageIfNew);
}

// Of `level` only the id is used. Quantity and average replace the stored values, while soldChange
// is added to xssl, so passing a total there would count it twice.
void writeStock(Connection& db, const StockLevel& level, double quantity, double average, double soldChange)
{
    const StockLevel stored = storedStockLevel(level, quantity, average);
    Query& update = db.query("update Stock set Part_SL = ?, Part_CB = ?, xssl = coalesce(xssl, 0) + ? where id = ?");
    update.bind(1, stored.quantity).bind(2, stored.average).bind(3, soldChange).bind(4, level.id);
    update.run();
}

double averageAfter(double before, double average, double change, double costPerMain)
{
    const double after = before + change;
    // Goods arriving on empty or negative stock set the average outright: 10 units at 5 on a stock
    // of -2 give 5, as weighing in the negative part would distort it.
    if (change > 0 && before <= kQuantityEpsilon) return costPerMain;
    // Nothing is left to average over, so the old value stays and the division below is not
    // reached with zero.
    if (after <= kQuantityEpsilon) return average;
    // Weighted by quantity: 10 units at 4 plus 5 units at 7 give (40 + 35) / 15 = 5.
    return (before * average + change * costPerMain) / after;
}

int stockDirection(StockChangeKind kind)
{
    switch (kind) {
    case StockChangeKind::OpeningStock:
    case StockChangeKind::PurchaseReceipt:
    case StockChangeKind::SalesReturn:
    case StockChangeKind::TransferIn:
    case StockChangeKind::Overflow:
    case StockChangeKind::SplitIn:
    case StockChangeKind::BundleIn:
        return 1;
    // Kinds not listed above take stock out, so a new incoming kind has to be added to the list or
    // it would lower the stock.
    default:
        return -1;
    }
}

// Sign of the quantity in the StockChange row, which for sales kinds is the opposite of the
// stock's direction: a sale of 3 is stored as 3 and a return of 3 as -3, whereas a loss of 3 is
// stored as -3.
int storedSign(StockChangeKind kind)
{
    switch (kind) {
    case StockChangeKind::Sale: return 1;          // out, stored positive
    case StockChangeKind::SalesReturn: return -1;  // in, stored negative
    default: return stockDirection(kind);
    }
}

// Default text of a row, used when the header brings none. The two split kinds share one text, as
// do the two bundle kinds, so the text does not tell the direction.
const char* kindText(StockChangeKind kind)
{
    switch (kind) {
    case StockChangeKind::OpeningStock: return "期初建账";
    case StockChangeKind::PurchaseReceipt: return "进货单";
    case StockChangeKind::PurchaseReturn: return "进货退货单";
    case StockChangeKind::Sale: return "销售单";
    case StockChangeKind::SalesReturn: return "销售退货单";
    case StockChangeKind::OtherOut: return "其它出库";
    case StockChangeKind::TransferOut: return "调拔出库";
    case StockChangeKind::TransferIn: return "调拔入库";
    case StockChangeKind::Loss: return "报损单";
    case StockChangeKind::Overflow: return "报溢单";
    case StockChangeKind::SplitOut:
    case StockChangeKind::SplitIn: return "拆分单";
    case StockChangeKind::BundleIn:
    case StockChangeKind::BundleOut: return "捆绑单";
    }
    return "";
}

StockRules StockRules::fromParameters(Connection& db)
{
    StockRules rules;
    Query& q = db.query("select coalesce(Fkc, 0) from Sys_Setup limit 1");
    // Without a Sys_Setup row the default of StockRules stays in force.
    if (q.step()) rules.allowNegativeStock = q.integer(0) != 0;
    q.run();
    rules.recordBatchDraws = keepsBatchDraws(db);
    return rules;
}

double StockProduct::factorOf(const std::string& unit) const
{
    // Only the auxiliary unit converts, for example a box with unitConnec 12. An empty or unknown
    // unit counts as the main unit, and requiring unitConnec above zero keeps post from dividing
    // by a zero factor.
    const bool auxiliary = !unit.empty() && !auxUnit.empty() && equalsIgnoreCase(unit, auxUnit) && !equalsIgnoreCase(auxUnit, mainUnit) &&
                           unitConnec > 0;
    return auxiliary ? unitConnec : 1.0;
}

namespace {

// Ids bound per read of the preload: one statement of this many parameters serves every read.
constexpr std::size_t kPreloadIdsPerRead = 200;

// The column order is tied to the indexes in stockProductOfRow, and preload takes its map key from
// the first column. Change them together.
const std::string kStockProductSelect = "select P_ID, P_Name, P_Unit, P_A_Unit, coalesce(Unit_Connec, 0), coalesce(Kc_SP, 0), "
                                        "coalesce(tc, 0), coalesce(Tc_Money, 0), coalesce(P_Type, ''), coalesce(P_Tm, ''), "
                                        "coalesce(P_jf_zt, 0), coalesce(P_jf, 0) from PartBasic ";

StockProduct stockProductOfRow(const Query& q)
{
    StockProduct p;
    p.name = q.text(1);
    p.mainUnit = q.text(2);
    p.auxUnit = q.text(3);
    p.unitConnec = q.real(4);
    // Inverted on purpose of the column's sense: 0, also the reading of null, marks a product
    // whose stock is kept.
    p.stockItem = q.integer(5) == 0;
    p.commissionKind = static_cast<int>(q.integer(6));
    p.commissionValue = q.real(7);
    p.size = q.text(8);
    p.barcode = q.text(9);
    p.specialPoints = q.integer(10) != 0;
    p.pointsPerUnit = q.real(11);
    return p;
}

std::string preloadIdList()
{
    std::string list = "?";
    for (std::size_t i = 1; i < kPreloadIdsPerRead; ++i) list += ", ?";
    return list;
}

// Runs `sql` (whose last kPreloadIdsPerRead parameters are the ids, after `firstIdParameter` - 1
// fixed ones bound by `bindFixed`) over the ids a chunk at a time; a short chunk repeats its first id.
template <class BindFixed, class OnRow>
void readPreloadChunks(Connection& db, const std::string& sql, int firstIdParameter, const std::vector<std::string>& ids,
                       BindFixed bindFixed, OnRow onRow)
{
    // 250 ids take two reads: the second binds the last 50 and fills the other 150 places with the
    // first of them. A repeated value in an IN list returns no row twice. An empty list reads
    // nothing.
    for (std::size_t from = 0; from < ids.size(); from += kPreloadIdsPerRead) {
        Query& q = db.query(sql);
        bindFixed(q);
        for (std::size_t i = 0; i < kPreloadIdsPerRead; ++i) {
            const std::size_t at = from + i < ids.size() ? from + i : from;
            q.bind(firstIdParameter + static_cast<int>(i), ids[at]);
        }
        while (q.step()) onRow(q);
    }
}

} // namespace

// Each product is read once per poster, so later changes to its PartBasic row go unseen. An
// unknown id is refused and not cached. The returned reference points into the cache.
const StockProduct& StockPoster::product(const std::string& id)
{
    const std::string key = lowerAscii(id);
    if (auto found = products_.find(key); found != products_.end()) return found->second;
    static const std::string one = kStockProductSelect + "where P_ID = ?";
    Query& q = db_.query(one);
    q.bind(1, id);
    if (!q.step()) throw PostingRefused("商品[" + id + "]不存在，不能保存！");
    StockProduct p = stockProductOfRow(q);
    q.run();
    return products_.emplace(key, std::move(p)).first->second;
}

// Fetches only what the caches lack. A product that is not found is simply not cached, and
// product() refuses it when its line is posted.
void StockPoster::preload(const std::vector<std::string>& productIds, const std::string& warehouse)
{
    std::vector<std::string> unknownProducts, unknownStock;
    std::unordered_map<std::string, bool> asked; // each id once
    for (const std::string& id : productIds) {
        const std::string key = lowerAscii(id);
        if (!asked.emplace(key, true).second) continue;
        if (!products_.count(key)) unknownProducts.push_back(id);
        if (!stock_.count(stockKey(id, warehouse))) unknownStock.push_back(id);
    }
    static const std::string products = kStockProductSelect + "where P_ID in (" + preloadIdList() + ")";
    readPreloadChunks(db_, products, 1, unknownProducts, [](Query&) {}, [this](const Query& q) {
        products_.emplace(lowerAscii(q.text(0)), stockProductOfRow(q));
    });
    // Every missing level first gets an entry with id 0, and rows found below overwrite it. An id
    // still at 0 afterwards means the database has no such row, which spares stockRow another
    // search.
    for (const std::string& id : unknownStock) stock_.emplace(stockKey(id, warehouse), StockLevel{});
    static const std::string stock =
        "select id, P_ID, coalesce(Part_SL, 0), coalesce(Part_CB, 0) from Stock where W_Name = ? and P_ID in (" + preloadIdList() + ")";
    readPreloadChunks(db_, stock, 2, unknownStock, [&warehouse](Query& q) { q.bind(1, warehouse); }, [&](const Query& q) {
        stock_[stockKey(q.text(1), warehouse)] = StockLevel{q.integer(0), q.real(2), q.real(3)};
    });
}

std::string StockPoster::stockKey(const std::string& productId, const std::string& warehouse)
{
    // The separator keeps the pairs "a", "bc" and "ab", "c" from forming the same key.
    return lowerAscii(productId) + '\x1f' + lowerAscii(warehouse);
}

// Unlike stockRow it creates nothing and caches nothing; a product without a row in the warehouse
// counts as 0.
double StockPoster::stockQuantity(const std::string& productId, const std::string& warehouse)
{
    if (auto found = stock_.find(stockKey(productId, warehouse)); found != stock_.end()) return found->second.quantity;
    Query& q = db_.query("select coalesce(Part_SL, 0) from Stock where P_ID = ? and W_Name = ?");
    q.bindAll(productId, warehouse);
    const double quantity = q.step() ? q.real(0) : 0.0;
    q.run();
    return quantity;
}

StockLevel StockPoster::stockRow(const std::string& productId, const std::string& warehouse, double averageIfNew)
{
    auto found = stock_.find(stockKey(productId, warehouse));
    if (found == stock_.end()) return findOrCreateStock(db_, productId, warehouse, averageIfNew);
    // The created row goes back into the cache with its new id, so a second line of the same
    // product does not insert it again.
    if (found->second.id == 0) found->second = createStockRow(db_, productId, warehouse, averageIfNew);
    return found->second;
}

void StockPoster::keepStock(const std::string& productId, const std::string& warehouse, const StockLevel& level)
{
    // Levels that were not preloaded are not added here; they go on being read from the database.
    if (auto found = stock_.find(stockKey(productId, warehouse)); found != stock_.end()) found->second = level;
}

void StockPoster::consumeBatches(const MovementHeader& header, const MovementLine& line, double mainQuantity)
{
    // The line's own batch first, its rows oldest first; what it cannot cover comes from the other
    // batches, the earliest expiry first. A few rows are read at a time: emptied rows leave the open
    // batches, so the next read goes on where this one stopped.
    constexpr int kRowsPerRead = 8;
    static const std::string own = "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = ? and W_Name = ? and Useful_Life = ? "
                            "and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) order by Auto_ID limit 8";
    static const std::string others = "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = ? and W_Name = ? and Useful_Life <> ? "
                               "and Useful_Life <> '' and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) "
                               "order by Useful_Life, Auto_ID limit 8";
    double need = mainQuantity;
    for (const std::string* sql : {&own, &others}) {
        // Without a batch on the line there is no own batch to look for, and the draw starts with
        // the earliest expiry.
        if (sql == &own && line.batch.empty()) continue;
        // To take out 10 with 4 and 3 left in the own batch, both are emptied and the remaining 3
        // come from the other batches; one holding 5 keeps 2. Need that no batch covers is no
        // error: the draws then add up to less than the quantity.
        while (need > kQuantityEpsilon) {
            struct Batch {
                long long autoId;
                double left;
                std::string batch;
            };
            // The rows are collected before any is changed, since the updates alter the T_SL that
            // the query filters on.
            std::vector<Batch> batches;
            Query& read = db_.query(*sql);
            read.bindAll(line.productId, header.warehouse, line.batch);
            while (read.step()) batches.push_back({read.integer(0), read.real(1), read.text(2)});
            for (const Batch& b : batches) {
                if (need <= kQuantityEpsilon) break;
                const double take = std::min(b.left, need);
                Query& update = db_.query("update StockChange set T_SL = ? where Auto_ID = ?");
                // A near-zero remainder is stored as exactly 0; otherwise the row would still
                // match T_SL > 0 and be read again.
                update.bindAll(b.left - take <= kQuantityEpsilon ? 0.0 : b.left - take, b.autoId);
                update.run();
                draws_.push_back({b.autoId, take, b.batch});
                need -= take;
            }
            // A short read means there are no further rows. The limit of 8 in both statements must
            // equal kRowsPerRead: a smaller limit would end the draw too early.
            if (static_cast<int>(batches.size()) < kRowsPerRead) break;
        }
    }
}

// Needs the id of the outgoing StockChange row, so it can run only after that row is inserted.
void StockPoster::recordDraws(long long outgoingRow)
{
    for (const Draw& d : draws_) {
        Query& q = db_.query("insert into StockBatchDraw (Out_ID, Batch_ID, Qty) values (?, ?, ?)");
        q.bindAll(outgoingRow, d.batchRow, d.quantity);
        q.run();
    }
}

PostedMovement StockPoster::post(const MovementHeader& header, const MovementLine& line)
{
    // A post that draws on no batch must not leave the previous line's draws behind, because
    // moveLine reads them afterwards.
    draws_.clear();
    const StockProduct& p = product(line.productId);
    const StockChangeKind kind = header.kind;
    const double factor = p.factorOf(line.unit);
    const double mainQuantity = line.quantity * factor;
    // Selling 2 boxes of 12 gives a main quantity of 24 and a delta of -24, while the stored
    // quantities are 2 boxes and 24 main units, both positive.
    const double delta = stockDirection(kind) * mainQuantity; // change of the warehouse's stock
    const int sign = storedSign(kind);

    PostedMovement out;
    out.productName = p.name;
    out.mainQuantity = sign * mainQuantity;
    double costPerMain = 0;
    double batchLeft = 0;

    // Products without kept stock skip the stock row, the check, the average and the batches. They
    // still get a StockChange row, with a cost only if the line brings one.
    if (p.stockItem) {
        // Nothing is known yet of the goods' cost in a warehouse without them: they are costed at the
        // line's price after its discount until goods come in.
        const StockLevel level = stockRow(line.productId, header.warehouse, roundMoney(line.price * line.discount / factor));
        const double before = level.quantity;
        const double after = before + delta;
        // Looks at the direction of the change and not at the kind, so a negative quantity on an
        // incoming kind is checked too. The tolerance lets stock be sold down to exactly zero
        // despite rounding in the doubles.
        if (delta < 0 && !rules_.allowNegativeStock && after < -kQuantityEpsilon) {
            if (kind == StockChangeKind::Sale)
                throw PostingRefused("[" + p.name + "]库存数量小于销售数量。当前库存：" + quantityText(before));
            throw PostingRefused("[" + p.name + "]库存数量不足，当前库存：" + quantityText(before));
        }
        double newAverage = level.average;
        if (delta > 0) {
            // Goods without a cost of their own, such as a return that names none, come in at the
            // current average and so leave a positive stock's average as it was.
            costPerMain = line.incomingUnitCost ? *line.incomingUnitCost / factor : level.average;
            newAverage = averageAfter(before, level.average, delta, costPerMain);
            // Becomes T_SL, the part of this row that later draws may use. Incoming goods without
            // a batch keep 0 and are not drawn on.
            if (!line.batch.empty()) batchLeft = delta;
        } else {
            costPerMain = level.average;
            if (delta < 0) consumeBatches(header, line, -delta);
        }
        // The sold quantity follows the stored sign: a sale raises xssl and a return lowers it.
        writeStock(db_, level, after, newAverage, isSalesKind(kind) ? out.mainQuantity : 0.0);
        keepStock(line.productId, header.warehouse, storedStockLevel(level, after, newAverage));
        out.stockAfter = after;
    } else if (line.incomingUnitCost) {
        costPerMain = *line.incomingUnitCost / factor;
    }

    const double storedQuantity = sign * line.quantity;
    // Back to the entered unit: 5 per main unit makes 60 for a box of 12. The total is taken from
    // this rounded unit cost, so it agrees with the stored cost times the stored quantity; 2 boxes
    // sold cost 120.
    out.unitCost = roundMoney(costPerMain * factor);
    out.cost = roundMoney(out.unitCost * storedQuantity);
    if (rules_.writeCommission && isSalesKind(kind)) {
        const double amount = line.price * line.discount * storedQuantity;
        // Kind 1 pays per main unit, kind 2 a percentage of the amount and kind 3 a percentage of
        // the margin: an amount of 200 with a cost of 120 at 10 percent gives 8. A return has
        // negative quantities, so it takes commission back.
        switch (p.commissionKind) {
        case 1: out.commission = p.commissionValue * out.mainQuantity; break;
        case 2: out.commission = amount * p.commissionValue / 100; break;
        case 3: out.commission = (amount - out.cost) * p.commissionValue / 100; break;
        default: break;
        }
        out.commission = roundMoney(out.commission);
    }

    Query& row = db_.query(
        "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, w_name_kcdb, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
        "T_P_Tm, Useful_Life, Date_Time, jrrq, U_Name, Personnel_Name, DW_ID, DW_Name, Settlement, InvoiceNO, bz, Chain_ID, "
        "tcje, yj, sptj) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Values are matched to columns by position alone, so the order here must follow the insert's
    // column list.
    row.bindAll(header.documentId, code(kind), header.kindText.empty() ? std::string(kindText(kind)) : header.kindText,
                line.productId, header.warehouse, header.otherWarehouse, roundMoney(line.price), line.discount,
                storedQuantity, out.mainQuantity, batchLeft, out.unitCost, out.stockAfter,
                line.unit.empty() ? p.mainUnit : line.unit, line.barcode, line.batch, header.date, header.enteredAt,
                header.operatorName, header.handler, header.partnerId, header.partnerName, header.settlement,
                header.invoice, line.note, header.chainId, out.commission, roundMoney(line.price),
                line.specialPrice ? 1 : 0);
    row.run();
    // The id is fetched before recordDraws inserts rows of its own, which would replace it as the
    // last one.
    if (rules_.recordBatchDraws && !draws_.empty()) recordDraws(db_.lastInsertId());
    return out;
}

} // namespace engine::posting
