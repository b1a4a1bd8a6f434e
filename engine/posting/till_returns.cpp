/*
 * Limits what a till sale may take back from an earlier sale. The source sale is read from each
 * return line's note, the quantities are summed by sale, product and unit, and each sum is
 * compared with what StockChange shows as sold less returned. A sale still on the screen is
 * refused on the first excess, while a completed one only gets the texts as notes.
 */
#include "engine/posting/till_returns.h"

#include "engine/posting/stock_posting.h"
#include "engine/posting/till_sale_posting.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine::posting {

namespace {

// Absorbs binary rounding: 0.3 sold less 0.2 returned leaves slightly under 0.1, and taking back
// 0.1 must still pass.
constexpr double kReturnQuantityEpsilon = 1e-6;

} // namespace

std::string returnSourceRemark(const std::string& saleId) { return kReturnSourcePrefix + saleId; }

std::optional<std::string> returnSourceOf(const std::string& note)
{
    // The note splits at its first semicolon, so "退货;原单:A1" gives "A1"; a bare prefix without a
    // number names no sale.
    const std::size_t cut = note.find(';');
    if (cut == std::string::npos) return std::nullopt;
    const std::string remark = note.substr(cut + 1);
    const std::string prefix = kReturnSourcePrefix;
    if (remark.size() <= prefix.size() || remark.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return remark.substr(prefix.size());
}

ReturnableQuantity returnableQuantity(Connection& db, const std::string& saleId, const std::string& productId, const std::string& unit)
{
    ReturnableQuantity r;
    Query& known = db.query("select 1 from PJ_CK where id = ?");
    known.bind(1, saleId);
    r.saleKnown = known.step();
    known.run();
    if (!r.saleKnown) return r;
    Query& sold = db.query("select coalesce(sum(sl), 0) from StockChange where id = ? and Zt = 4 and P_ID = ? and T_P_Unit = ? and sl > 0");
    sold.bindAll(saleId, productId, unit);
    if (sold.step()) r.sold = sold.real(0);
    sold.run();
    // Returns are found by their note, not by id, since id holds the number of the sale that took
    // the goods back. Their sl is negative, hence the minus.
    Query& returned = db.query("select coalesce(-sum(sl), 0) from StockChange where bz = ? and Zt = 4 and P_ID = ? and T_P_Unit = ? and sl < 0");
    returned.bindAll("退货;" + returnSourceRemark(saleId), productId, unit);
    if (returned.step()) r.returned = returned.real(0);
    returned.run();
    return r;
}

std::vector<std::string> returnsBeyondSales(Connection& db, const std::vector<TillSaleLine>& lines)
{
    // What this sale takes back of each sale, product and unit.
    std::map<std::tuple<std::string, std::string, std::string>, double> taking;
    // Lines are summed first because two lines of 2 would each fit a remainder of 3, but together
    // they do not.
    for (const TillSaleLine& line : lines) {
        const MovementLine& m = line.movement;
        if (m.quantity >= 0) continue;
        if (const auto source = returnSourceOf(m.note)) taking[{*source, m.productId, m.unit}] += -m.quantity;
    }
    std::vector<std::string> beyond;
    for (const auto& [key, quantity] : taking) {
        const auto& [sale, product, unit] = key;
        const ReturnableQuantity r = returnableQuantity(db, sale, product, unit);
        if (!r.saleKnown || quantity <= r.left() + kReturnQuantityEpsilon) continue;
        // What is left can be negative, as a completed sale is posted even when it takes back too
        // much; the text then shows 0.
        beyond.push_back("商品[" + product + "]的退货数量超过原单[" + sale + "]可退的数量（" + quantityText(std::max(0.0, r.left())) + "）");
    }
    return beyond;
}

void checkReturnsFromSales(Connection& db, const std::vector<TillSaleLine>& lines)
{
    const std::vector<std::string> beyond = returnsBeyondSales(db, lines);
    if (!beyond.empty()) throw PostingRefused(beyond.front() + "，不能保存！");
}

} // namespace engine::posting
