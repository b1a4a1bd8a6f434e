/*
 * Books opening stock in two passes over the entries. The first loads each product and checks its
 * entry; the second replaces the earlier opening row, sets the stock and inserts the new row. A
 * refusal by these checks therefore comes before the first write. The products loaded in the first
 * pass are matched to the entries by index in the second.
 */
#include "engine/posting/opening_stock.h"

#include "engine/common/money.h"
#include "engine/posting/document_amounts.h"
#include "engine/posting/document_codes.h"
#include "engine/posting/ledger_credit.h"
#include "engine/posting/stock_posting.h"
#include "engine/stock/stock_readers.h"

#include <cmath>

namespace engine::posting {

namespace {

// Fallbacks for the ledger row's unit and barcode, and the shelf life that decides whether an
// expiry date is required.
struct OpeningProduct {
    std::string mainUnit, barcode;
    long long shelfLife = 0;
};

OpeningProduct openingProduct(Connection& db, const std::string& id)
{
    Query& q = db.query("select coalesce(P_Unit, ''), coalesce(P_Tm, ''), coalesce(P_Useful_Life, 0) from PartBasic where P_ID = ?");
    q.bind(1, id);
    if (!q.step()) throw PostingRefused("商品[" + id + "]不存在，不能保存！");
    OpeningProduct p{q.text(0), q.text(1), q.integer(2)};
    q.run();
    return p;
}

void requireOpeningEntry(Connection& db, const OpeningStockEntry& e, const OpeningProduct& p, const OpeningStockRules& rules)
{
    // The finite test is needed because NaN is not below 0 and would pass the comparison alone.
    if (!std::isfinite(e.quantity) || e.quantity < 0) throw PostingRefused("期初库存不能为负数！");
    if (!std::isfinite(e.cost) || e.cost < 0) throw PostingRefused("成本单价不能为负数！");
    // The product is checked too, since two acceptable factors can multiply to an unacceptable
    // amount.
    requireMoneyAmounts({e.quantity, e.cost, e.quantity * e.cost});
    if (e.warehouse.empty()) throw PostingRefused("请选择期初建账的商品存放的仓库！");
    if (!keyExists(db, "select 1 from WareBasic where W_Name = ?", e.warehouse)) throw PostingRefused("仓库不存在：" + e.warehouse);
    // An entry of 0 needs no expiry date, as it brings in no batch.
    if (rules.requireExpiry && p.shelfLife > 0 && e.quantity > 0 && e.expiry.empty())
        throw PostingRefused("该商品有保质期，期初库存必须有有效期！");
    // Rows of the opening kind do not count as movement, which is what lets opening stock be
    // entered again. Other warehouses do not matter either. The text is built once and reused,
    // with its values bound by number.
    static const std::string movedSql = "select " + engine::stock::sqlProductHasLedgerRows("?1", " and W_Name = ?2 and Zt <> ?3");
    Query& moved = db.query(movedSql);
    moved.bindAll(e.productId, e.warehouse, code(StockChangeKind::OpeningStock));
    const bool hasMoved = moved.step() && moved.integer(0) != 0;
    moved.run();
    if (hasMoved) throw PostingRefused("该商品已经发生过业务，不能期初建帐！");
}

void removeEarlierOpening(Connection& db, const OpeningStockEntry& e)
{
    // "Zt <> 4" reaches the product's index of the kinds other than sales.
    Query& q = db.query("delete from StockChange where P_ID = ? and W_Name = ? and Zt = ? and Zt <> 4");
    q.bindAll(e.productId, e.warehouse, code(StockChangeKind::OpeningStock));
    q.run();
}

// A product that never had stock in the warehouse gets no row for an opening quantity of 0.
void setOpeningStockRow(Connection& db, const OpeningStockEntry& e)
{
    if (e.quantity <= 0) {
        // Only the quantity is cleared; the row's other columns stay as they were.
        Query& q = db.query("update Stock set Part_SL = 0 where P_ID = ? and W_Name = ?");
        q.bindAll(e.productId, e.warehouse);
        q.run();
        return;
    }
    // The quantity is set, not added: entering 12 over an earlier opening of 10 must leave 12, not
    // 22.
    const StockLevel level = findOrCreateStock(db, e.productId, e.warehouse, e.cost);
    writeStock(db, level, e.quantity, e.cost, 0.0);
}

// Only a batch has a quantity left to draw (T_SL); opening stock without an expiry date has none,
// as any other incoming row without a batch.
void insertOpeningRow(Connection& db, const std::string& number, const OpeningStockEntry& e, const OpeningProduct& p,
                      const PostingTime& at)
{
    // The values bind by position, and dzl and bz are literals that take no place in the bound
    // list. With dzl at 1, Sl and Unit_SL hold the same quantity. KC_sl equals it too, because
    // nothing else has moved this stock.
    Query& q = db.query("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, "
                        "T_P_Tm, Useful_Life, Date_Time, jrrq, U_Name, Chain_ID, bz) "
                        "values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')");
    const double cost = roundMoney(e.cost);
    q.bindAll(number, code(StockChangeKind::OpeningStock), kindText(StockChangeKind::OpeningStock), e.productId, e.warehouse, cost,
              e.quantity, e.quantity, e.expiry.empty() ? 0.0 : e.quantity, cost, e.quantity, e.unit.empty() ? p.mainUnit : e.unit,
              e.barcode.empty() ? p.barcode : e.barcode, e.expiry, at.dateTime, at.dateTime, e.operatorName, e.chainId);
    q.run();
}

} // namespace

std::string bookOpeningStock(Connection& db, const std::vector<OpeningStockEntry>& entries, const OpeningStockRules& rules,
                             const PostingTime& at)
{
    if (entries.empty()) throw PostingRefused("没有期初建账的商品！");
    std::vector<OpeningProduct> products;
    for (const OpeningStockEntry& e : entries) {
        if (e.productId.empty()) throw PostingRefused("商品编码不能为空！");
        products.push_back(openingProduct(db, e.productId));
        requireOpeningEntry(db, e, products.back(), rules);
    }
    std::string number;
    // If one product and warehouse appear twice, the later entry wins, since its turn deletes the
    // row the earlier one inserted and sets the stock anew.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OpeningStockEntry& e = entries[i];
        removeEarlierOpening(db, e);
        setOpeningStockRow(db, e);
        if (e.quantity <= 0) continue;
        // The number is drawn at the first entry with a quantity, so a list that only clears stock
        // uses none and returns empty text.
        if (number.empty()) number = nextDocumentNumber(db, DocIdPrefix::Opening, at.day, "StockChange");
        insertOpeningRow(db, number, e, products[i], at);
    }
    return number;
}

} // namespace engine::posting
