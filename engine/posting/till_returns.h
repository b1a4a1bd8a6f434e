#pragma once
// Goods taken back at the till from an earlier till sale: the return line carries the sale it comes
// from in its remark (spbz "原单:" + number, stored in StockChange.bz as "退货;原单:" + number), so the
// returns of a sale can be found again. A sale gives back at most what it sold of a product in a unit,
// less what earlier returns of it took back; the posting of a till sale refuses more. A sale the
// database does not hold (an offline return of an offline sale, uploaded) is not checked.
#include "engine/posting/posting_connection.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::posting {

struct TillSaleLine;

inline constexpr const char* kReturnSourcePrefix = "原单:";

std::string returnSourceRemark(const std::string& saleId);
// The sale named by a line note (bz + ";" + spbz), when its remark names one.
std::optional<std::string> returnSourceOf(const std::string& note);

// What the sale sold of the product in the unit, and what earlier returns of it took back (positive).
struct ReturnableQuantity {
    bool saleKnown = false;
    double sold = 0;
    double returned = 0;
    double left() const { return sold - returned; }
};
ReturnableQuantity returnableQuantity(Connection& db, const std::string& saleId, const std::string& productId,
                                      const std::string& unit);

// Return lines that take back more of a sale than it has left, one text a sale, product and unit:
// "商品[P001]的退货数量超过原单[LS…]可退的数量（2）".
std::vector<std::string> returnsBeyondSales(Connection& db, const std::vector<TillSaleLine>& lines);
// Refuses (PostingRefused) return lines that take back more of a sale than it has left.
void checkReturnsFromSales(Connection& db, const std::vector<TillSaleLine>& lines);

} // namespace engine::posting
