#include "engine/posting/stocktake_posting.h"

#include "engine/common/money.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/stock_documents.h"

#include <cmath>
#include <set>

namespace engine::posting {

namespace {

constexpr double kCountEpsilon = 1e-7;

void requireStocktakeHeader(Connection& db, const StocktakeHeader& h)
{
    if (h.warehouse.empty()) throw PostingRefused("盘点仓库不能为空，请先新建盘点单！");
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", h.warehouse))
        throw PostingRefused("仓库[" + h.warehouse + "]不存在，不能保存！");
    if (!h.date.empty() && !isDocumentDate(h.date)) throw PostingRefused("盘点日期不正确：" + h.date);
}

bool stocktakePosted(Connection& db, const std::string& number, const std::string& warehouse)
{
    if (number.empty()) return false;
    Query& q = db.query("select 1 from StockPD where PD_ID = ? and W_Name = ? and PDZT <> 0 limit 1");
    q.bind(1, number).bind(2, warehouse);
    const bool posted = q.step();
    q.run();
    return posted;
}

// Whether rows other than this warehouse's draft carry the number: another stocktake owns it then.
bool numberHeldElsewhere(Connection& db, const std::string& number, const std::string& warehouse)
{
    Query& q = db.query("select 1 from StockPD where PD_ID = ? and not (W_Name = ? and PDZT = 0) limit 1");
    q.bind(1, number).bind(2, warehouse);
    const bool held = q.step();
    q.run();
    return held;
}

// The number after `number`: its trailing digits counted up in the same width ("PD20261216093000" ->
// "PD20261216093001"), a 1 appended when it ends in none.
std::string followingNumber(const std::string& number)
{
    std::size_t digitsAt = number.size();
    while (digitsAt > 0 && number[digitsAt - 1] >= '0' && number[digitsAt - 1] <= '9') --digitsAt;
    std::string next = number;
    std::size_t i = next.size();
    while (i > digitsAt) {
        --i;
        if (next[i] != '9') {
            ++next[i];
            return next;
        }
        next[i] = '0';
    }
    return next.insert(digitsAt, "1");
}

// The number the posting is kept under: the header's own, unless another stocktake already holds it
// (two counts started or posted in the same second), then the next one that nobody holds.
std::string freeStocktakeNumber(Connection& db, std::string number, const std::string& warehouse)
{
    while (numberHeldElsewhere(db, number, warehouse)) number = followingNumber(number);
    return number;
}

// Removes the open draft this call continues; rows of other stocktakes under the same number stay.
void deleteDraftRows(Connection& db, const std::string& number, const std::string& warehouse)
{
    Query& q = db.query("delete from StockPD where PD_ID = ? and W_Name = ? and PDZT = 0");
    q.bind(1, number).bind(2, warehouse);
    q.run();
}

void insertStocktakeRow(Connection& db, const StocktakeHeader& h, const StocktakeCountRow& r, StocktakeState state)
{
    Query& q = db.query("insert into StockPD (PD_ID, Date_Time, W_Name, P_ID, P_Name, P_Unit, P_Type, T_P_Unit, T_P_Tm, Part_SL, "
                        "Part_CB, PD_SL, zt, PDZT, U_Name, Personnel_Name, Chain_ID) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bindAll(h.number, h.date, h.warehouse, r.productId, r.name, r.unit, r.size, r.unit, r.barcode, r.stock, roundMoney(r.cost),
              r.counted, r.isCounted ? 1 : 0, static_cast<int>(state), h.operatorName, h.handler, h.chainId);
    q.run();
}

void requireCount(const std::string& productId, double counted)
{
    if (!std::isfinite(counted) || counted < 0) throw PostingRefused("商品[" + productId + "]的盘点数量不能为负数！");
}

// The name, main unit, size (P_Type) and barcode the history shows with a posted line.
StocktakeCountRow postedRow(const StockProduct& product, const StocktakeLine& line)
{
    StocktakeCountRow r;
    r.productId = line.productId;
    r.name = product.name;
    r.unit = line.unit.empty() ? product.mainUnit : line.unit;
    r.size = product.size;
    r.barcode = product.barcode;
    r.stock = line.snapshotStock;
    r.cost = line.cost;
    r.counted = line.counted;
    r.isCounted = true;
    return r;
}

std::string stocktakeNumberAt(const PostingTime& at)
{
    std::string digits;
    for (char c : at.dateTime)
        if (c >= '0' && c <= '9') digits += c;
    return "PD" + digits;
}

} // namespace

void saveStocktakeDraft(Connection& db, const StocktakeHeader& h, const std::vector<StocktakeCountRow>& rows)
{
    requireStocktakeHeader(db, h);
    if (h.number.empty()) throw PostingRefused("请先新建盘点单！");
    if (h.handler.empty()) throw PostingRefused("请选择经办人！");
    if (rows.empty()) throw PostingRefused("请选择要盘点的商品信息！");
    if (stocktakePosted(db, h.number, h.warehouse)) throw PostingRefused("盘点单[" + h.number + "]已经修正库存，不能再保存！");
    if (numberHeldElsewhere(db, h.number, h.warehouse))
        throw PostingRefused("盘点单号[" + h.number + "]已被其它盘点单使用，请重新新建盘点单！");
    for (const StocktakeCountRow& r : rows) requireCount(r.productId, r.counted);
    deleteDraftRows(db, h.number, h.warehouse);
    for (const StocktakeCountRow& r : rows) insertStocktakeRow(db, h, r, StocktakeState::Draft);
}

StocktakeResult postStocktake(Connection& db, const StocktakeHeader& header, const std::vector<StocktakeLine>& lines,
                              const PostingTime& at)
{
    StocktakeHeader h = header;
    requireStocktakeHeader(db, h);
    if (h.handler.empty()) throw PostingRefused("请选择经办人！");
    if (lines.empty()) throw PostingRefused("请选择要盘点的商品信息！");
    if (stocktakePosted(db, h.number, h.warehouse)) throw PostingRefused("盘点单[" + h.number + "]已经修正库存，不能重复修正！");
    const std::string draftNumber = h.number;
    h.number = freeStocktakeNumber(db, h.number.empty() ? stocktakeNumberAt(at) : h.number, h.warehouse);
    if (h.date.empty()) h.date = at.dateTime.substr(0, 10);

    std::set<std::string> seen; // a product counted twice would be corrected twice against the same stock
    std::vector<std::string> products;
    products.reserve(lines.size());
    for (const StocktakeLine& line : lines) {
        requireCount(line.productId, line.counted);
        if (!seen.insert(lowerAscii(line.productId)).second) throw PostingRefused("商品[" + line.productId + "]在盘点单中重复，不能保存！");
        products.push_back(line.productId);
    }

    // One poster for both documents: it reads the products and their stock once for the whole count.
    StockPoster poster(db, StockRules::fromParameters(db));
    poster.preload(products, h.warehouse);
    std::vector<MovementLine> missing, found;
    std::vector<StocktakeCountRow> posted;
    posted.reserve(lines.size());
    for (const StocktakeLine& line : lines) {
        posted.push_back(postedRow(poster.product(line.productId), line));
        // The difference the clerk confirmed on the count: goods sold or received since the snapshot
        // are already in the stock and must not be corrected a second time.
        const double difference = line.counted - line.snapshotStock;
        if (std::fabs(difference) <= kCountEpsilon) continue;
        MovementLine m;
        m.productId = line.productId;
        m.price = roundMoney(line.cost);
        m.quantity = std::fabs(difference); // in the main unit, as the stock holds it
        (difference < 0 ? missing : found).push_back(std::move(m));
    }

    StockDocumentHeader doc;
    doc.date = at.dateTime; // the correction happens now, whatever day the count was started
    doc.warehouse = h.warehouse;
    doc.handler = h.handler;
    doc.note = "库存盘点";
    doc.operatorName = h.operatorName;
    doc.chainId = h.chainId;
    StocktakeResult result;
    result.number = h.number;
    if (!missing.empty()) result.lossNumber = postLossOrOverflow(db, StockChangeKind::Loss, doc, missing, at, poster).number;
    if (!found.empty()) result.overflowNumber = postLossOrOverflow(db, StockChangeKind::Overflow, doc, found, at, poster).number;

    if (!draftNumber.empty()) deleteDraftRows(db, draftNumber, h.warehouse);
    for (const StocktakeCountRow& r : posted) insertStocktakeRow(db, h, r, StocktakeState::Posted);
    return result;
}

} // namespace engine::posting
