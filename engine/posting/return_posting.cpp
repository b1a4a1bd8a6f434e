/*
 * Guards and records the link between a return and the posted document it takes back. A posting
 * first settles the source's id, then calls requireReturnable and requireWithinSource, and calls
 * markReturned once its own ledger row exists. The link has two halves, a flag on the source's row
 * and TH_ID on the return's row; clearReturnMark follows the second to reset the first. A
 * ReturnSource supplies table and column names, so the same code serves both ledgers.
 */
#include "engine/posting/return_posting.h"

#include "engine/packet/packet.h"
#include "engine/posting/stock_posting.h"
#include "engine/posting/temp_sheet.h"
#include "engine/posting/till_returns.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine::posting {

// Table and flag are pasted into SQL text, since names cannot be bound as parameters; they must
// stay fixed constants like these. Ids are bound.
const ReturnSource kSaleReturned{"PJ_CK", 4, "th_zt", "销售单", DocIdPrefix::Exchange};
const ReturnSource kReceiptReturned{"PJ_RK", 2, "TH_Zt", "进货单", nullptr};

namespace {

// Only the text is upper-cased, so the prefix must be in capitals: "hh01" matches "HH", and a text
// shorter than the prefix does not match.
bool beginsWithPrefix(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Absorbs floating-point residue when converted quantities are added up, so that returning exactly
// what is left is not refused.
constexpr double kReturnLeftEpsilon = 1e-6;

struct ReturnProduct {
    std::string mainUnit, auxUnit;
    double unitConnec = 0;

    // Main units in one unit of a line, as the stock posting counts them.
    double factor(const std::string& unit) const
    {
        StockProduct p;
        p.mainUnit = mainUnit;
        p.auxUnit = auxUnit;
        p.unitConnec = unitConnec;
        return p.factorOf(unit);
    }
};

// A product missing from PartBasic gives empty units and a conversion of 0 here, not a refusal.
ReturnProduct returnProduct(Connection& db, const std::string& productId)
{
    Query& q = db.query("select coalesce(P_Unit, ''), coalesce(P_A_Unit, ''), coalesce(Unit_Connec, 0) from PartBasic where P_ID = ?");
    q.bind(1, productId);
    ReturnProduct p;
    if (q.step()) p = {q.text(0), q.text(1), q.real(2)};
    q.run();
    return p;
}

// Main units of the product the source's lines moved, less what the till took back against it.
double leftInSource(Connection& db, const ReturnSource& source, const std::string& id, const std::string& productId)
{
    // Unit_SL is summed as absolute values, so the result is a plain quantity whichever way the
    // source moved the goods. No matching line gives 0, and then a return of that product is
    // refused.
    Query& moved = db.query("select coalesce(sum(abs(Unit_SL)), 0) from StockChange where id = ? and Zt = ? and P_ID = ? and sl > 0");
    moved.bindAll(id, source.stockKind, productId);
    double left = moved.step() ? moved.real(0) : 0;
    moved.run();
    // Till returns are recognised by the remark naming the source and by their negative sl. With
    // 24 moved and 5 taken back at the till, 19 are left.
    Query& tillReturns = db.query("select coalesce(sum(abs(Unit_SL)), 0) from StockChange where bz = ? and Zt = ? and P_ID = ? and sl < 0");
    tillReturns.bindAll("退货;" + returnSourceRemark(id), source.stockKind, productId);
    if (tillReturns.step()) left -= tillReturns.real(0);
    tillReturns.run();
    return std::max(0.0, left);
}

std::string quantityShown(double q)
{
    // std::to_string gives six decimals, so 2.500000 becomes "2.5" and 12.000000 becomes "12". The
    // loop stops once the point is gone, which keeps the zero of "10".
    std::string shown = std::to_string(q);
    while (shown.find('.') != std::string::npos && (shown.back() == '0' || shown.back() == '.')) shown.pop_back();
    return shown;
}

} // namespace

void requireWithinSource(Connection& db, const ReturnSource& source, const std::string& id, const std::vector<MovementLine>& lines)
{
    if (id.empty()) return;
    std::map<std::string, double> taking; // main units per product, by its code as the lines spell it first
    std::map<std::string, std::string> spelling;
    for (const MovementLine& m : lines) {
        // Lines are added up per product before comparing, so a product split over several lines
        // cannot exceed the source. Codes differing only in ASCII case share one key. Two boxes of
        // 12 and 3 single pieces count as 27.
        const std::string key = lowerAscii(m.productId);
        spelling.emplace(key, m.productId);
        taking[key] += m.quantity * returnProduct(db, m.productId).factor(m.unit);
    }
    for (const auto& [key, quantity] : taking) {
        const std::string& product = spelling[key];
        const double left = leftInSource(db, source, id, product);
        if (quantity > left + kReturnLeftEpsilon)
            throw PostingRefused("商品[" + product + "]的退货数量超过原单[" + id + "]可退的数量（" + quantityShown(left) +
                                 returnProduct(db, product).mainUnit + "），不能保存！");
    }
}

std::string returnedDocument(Connection& db, const std::string& named, const std::string& oldId)
{
    // The id a return names wins over the one behind its temporary sheet, which is looked up only
    // when no id was named.
    if (!named.empty() || oldId.empty()) return named;
    return findTempDocument(db, oldId).sourceId;
}

void requireReturnable(Connection& db, const ReturnSource& source, const std::string& id)
{
    if (id.empty()) return;
    const std::string notSource = "单据[" + id + "]不是" + source.documentWord + "，不能退货！";
    // The excluded prefix needs a check of its own, because those documents are also of kind 1 and
    // would pass the test below.
    if (source.excludedPrefix && beginsWithPrefix(id, source.excludedPrefix)) throw PostingRefused(notSource);
    Query& q = db.query(std::string("select Dj_zt, coalesce(") + source.flag + ", 0) from " + source.table + " where id = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused(std::string(source.documentWord) + "[" + id + "]不存在，不能退货！");
    // Both values are taken and the statement is ended before a refusal can be thrown, so no read
    // stays open on that path.
    const long long kind = q.integer(0), flag = q.integer(1);
    q.run();
    if (kind != 1) throw PostingRefused(notSource);
    if (flag == 1) throw PostingRefused(std::string("该") + source.documentWord + "[" + id + "]已经做过退货，不能重复退货！");
}

// The return's ledger row must already be written, otherwise the second update matches no row and
// clearReturnMark cannot find the source later.
void markReturned(Connection& db, const ReturnSource& source, const std::string& id, const std::string& returnId)
{
    if (id.empty()) return;
    Query& mark = db.query(std::string("update ") + source.table + " set " + source.flag + " = 1 where id = ?");
    mark.bind(1, id);
    mark.run();
    Query& remember = db.query(std::string("update ") + source.table + " set TH_ID = ? where id = ?");
    remember.bind(1, id).bind(2, returnId);
    remember.run();
}

// Gives an empty id both when the row does not exist and when it remembers no source.
std::string rememberedSource(Connection& db, const ReturnSource& source, const std::string& returnId)
{
    Query& q = db.query(std::string("select coalesce(TH_ID, '') from ") + source.table + " where id = ?");
    q.bind(1, returnId);
    std::string id = q.step() ? q.text(0) : std::string();
    q.run();
    return id;
}

// Call it while the return's ledger row still exists, since the source's id is read from there.
// Setting the flag to 0 lets requireReturnable accept the source again; TH_ID on the return's row
// is left as it is.
void clearReturnMark(Connection& db, const ReturnSource& source, const std::string& returnId)
{
    const std::string id = rememberedSource(db, source, returnId);
    if (id.empty()) return;
    Query& clear = db.query(std::string("update ") + source.table + " set " + source.flag + " = 0 where id = ?");
    clear.bind(1, id);
    clear.run();
}

} // namespace engine::posting
