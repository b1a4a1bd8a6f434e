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

bool isSalesKind(StockChangeKind kind) { return kind == StockChangeKind::Sale || kind == StockChangeKind::SalesReturn; }

} // namespace

std::string quantityText(double value)
{
    std::string text = Money::fromDouble(value).toString(4);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

bool keepsBatchDraws(Connection& db)
{
    Query& q = db.query("select 1 from sqlite_master where type = 'table' and name = 'StockBatchDraw'");
    const bool found = q.step();
    q.run();
    return found;
}

StockLevel findOrCreateStock(Connection& db, const std::string& productId, const std::string& warehouse, double averageIfNew)
{
    Query& find = db.query("select id, coalesce(Part_SL, 0), coalesce(Part_CB, 0) from Stock where P_ID = ? and W_Name = ?");
    find.bind(1, productId).bind(2, warehouse);
    if (find.step()) {
        StockLevel level{find.integer(0), find.real(1), find.real(2)};
        find.run();
        return level;
    }
    Query& create = db.query("insert into Stock (P_ID, W_Name, Part_SL, Part_CB, xssl) values (?, ?, 0, ?, 0)");
    create.bind(1, productId).bind(2, warehouse).bind(3, averageIfNew);
    create.run();
    return {db.lastInsertId(), 0, averageIfNew};
}

void writeStock(Connection& db, const StockLevel& level, double quantity, double average, double soldChange)
{
    Query& update = db.query("update Stock set Part_SL = ?, Part_CB = ?, xssl = coalesce(xssl, 0) + ? where id = ?");
    update.bind(1, std::fabs(quantity) <= kQuantityEpsilon ? 0.0 : quantity)
        .bind(2, roundMoney(average))
        .bind(3, soldChange)
        .bind(4, level.id);
    update.run();
}

double averageAfter(double before, double average, double change, double costPerMain)
{
    const double after = before + change;
    if (change > 0 && before <= kQuantityEpsilon) return costPerMain;
    if (after <= kQuantityEpsilon) return average;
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
    default:
        return -1;
    }
}

int storedSign(StockChangeKind kind)
{
    switch (kind) {
    case StockChangeKind::Sale: return 1;          // out, stored positive
    case StockChangeKind::SalesReturn: return -1;  // in, stored negative
    default: return stockDirection(kind);
    }
}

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
    if (q.step()) rules.allowNegativeStock = q.integer(0) != 0;
    q.run();
    rules.recordBatchDraws = keepsBatchDraws(db);
    return rules;
}

struct StockPoster::Product {
    std::string name, mainUnit, auxUnit;
    double unitConnec = 0;
    bool stockItem = true;
    int commissionKind = 0;
    double commissionValue = 0;

    // Main units in one unit of the line.
    double factorOf(const std::string& unit) const
    {
        const bool auxiliary = !unit.empty() && !auxUnit.empty() && equalsIgnoreCase(unit, auxUnit) &&
                               !equalsIgnoreCase(auxUnit, mainUnit) && unitConnec > 0;
        return auxiliary ? unitConnec : 1.0;
    }
};

StockPoster::Product StockPoster::product(const std::string& id)
{
    Query& q = db_.query("select P_Name, P_Unit, P_A_Unit, coalesce(Unit_Connec, 0), coalesce(Kc_SP, 0), coalesce(tc, 0), "
                         "coalesce(Tc_Money, 0) from PartBasic where P_ID = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused("商品[" + id + "]不存在，不能保存！");
    Product p{q.text(0), q.text(1), q.text(2), q.real(3), q.integer(4) == 0, static_cast<int>(q.integer(5)), q.real(6)};
    q.run();
    return p;
}

void StockPoster::consumeBatches(const MovementHeader& header, const MovementLine& line, double mainQuantity)
{
    // The line's own batch first, its rows oldest first; what it cannot cover comes from the other
    // batches, the earliest expiry first. A few rows are read at a time: emptied rows leave the open
    // batches, so the next read goes on where this one stopped.
    constexpr int kRowsPerRead = 8;
    const std::string own = "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = ? and W_Name = ? and Useful_Life = ? "
                            "and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) order by Auto_ID limit 8";
    const std::string others = "select Auto_ID, T_SL, Useful_Life from StockChange where P_ID = ? and W_Name = ? and Useful_Life <> ? "
                               "and Useful_Life <> '' and T_SL > 0 and Zt in (1, 2, 5, 8, 10, 12, 13, 16) "
                               "order by Useful_Life, Auto_ID limit 8";
    double need = mainQuantity;
    for (const std::string* sql : {&own, &others}) {
        if (sql == &own && line.batch.empty()) continue;
        while (need > kQuantityEpsilon) {
            struct Batch {
                long long autoId;
                double left;
                std::string batch;
            };
            std::vector<Batch> batches;
            Query& read = db_.query(*sql);
            read.bindAll(line.productId, header.warehouse, line.batch);
            while (read.step()) batches.push_back({read.integer(0), read.real(1), read.text(2)});
            for (const Batch& b : batches) {
                if (need <= kQuantityEpsilon) break;
                const double take = std::min(b.left, need);
                Query& update = db_.query("update StockChange set T_SL = ? where Auto_ID = ?");
                update.bindAll(b.left - take <= kQuantityEpsilon ? 0.0 : b.left - take, b.autoId);
                update.run();
                draws_.push_back({b.autoId, take, b.batch});
                need -= take;
            }
            if (static_cast<int>(batches.size()) < kRowsPerRead) break;
        }
    }
}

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
    draws_.clear();
    const Product p = product(line.productId);
    const StockChangeKind kind = header.kind;
    const double factor = p.factorOf(line.unit);
    const double mainQuantity = line.quantity * factor;
    const double delta = stockDirection(kind) * mainQuantity; // change of the warehouse's stock
    const int sign = storedSign(kind);

    PostedMovement out;
    out.productName = p.name;
    out.mainQuantity = sign * mainQuantity;
    double costPerMain = 0;
    double batchLeft = 0;

    if (p.stockItem) {
        // Nothing is known yet of the goods' cost in a warehouse without them: they are costed at the
        // line's price after its discount until goods come in.
        const StockLevel level = findOrCreateStock(db_, line.productId, header.warehouse, roundMoney(line.price * line.discount / factor));
        const double before = level.quantity;
        const double after = before + delta;
        if (delta < 0 && !rules_.allowNegativeStock && after < -kQuantityEpsilon) {
            if (kind == StockChangeKind::Sale)
                throw PostingRefused("[" + p.name + "]库存数量小于销售数量。当前库存：" + quantityText(before));
            throw PostingRefused("[" + p.name + "]库存数量不足，当前库存：" + quantityText(before));
        }
        double newAverage = level.average;
        if (delta > 0) {
            costPerMain = line.incomingUnitCost ? *line.incomingUnitCost / factor : level.average;
            newAverage = averageAfter(before, level.average, delta, costPerMain);
            if (!line.batch.empty()) batchLeft = delta;
        } else {
            costPerMain = level.average;
            if (delta < 0) consumeBatches(header, line, -delta);
        }
        writeStock(db_, level, after, newAverage, isSalesKind(kind) ? out.mainQuantity : 0.0);
        out.stockAfter = after;
    } else if (line.incomingUnitCost) {
        costPerMain = *line.incomingUnitCost / factor;
    }

    const double storedQuantity = sign * line.quantity;
    out.unitCost = roundMoney(costPerMain * factor);
    out.cost = roundMoney(out.unitCost * storedQuantity);
    if (rules_.writeCommission && isSalesKind(kind)) {
        const double amount = line.price * line.discount * storedQuantity;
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
    row.bindAll(header.documentId, code(kind), header.kindText.empty() ? std::string(kindText(kind)) : header.kindText,
                line.productId, header.warehouse, header.otherWarehouse, roundMoney(line.price), line.discount,
                storedQuantity, out.mainQuantity, batchLeft, out.unitCost, out.stockAfter,
                line.unit.empty() ? p.mainUnit : line.unit, line.barcode, line.batch, header.date, header.enteredAt,
                header.operatorName, header.handler, header.partnerId, header.partnerName, header.settlement,
                header.invoice, line.note, header.chainId, out.commission, roundMoney(line.price),
                line.specialPrice ? 1 : 0);
    row.run();
    if (rules_.recordBatchDraws && !draws_.empty()) recordDraws(db_.lastInsertId());
    return out;
}

} // namespace engine::posting
