#pragma once
// The statements of the stock screens, as plain functions of their filters: the overview's stock per
// product, per product and warehouse, per warehouse and per class; a product's ledger, batches and
// distribution; the stock-limit alerts and the expiring batches. The figures follow the ledger rules
// of engine/stock/stock_readers.h.
//
// Typed text enters only as quoted literals; a warehouse list is an in-list as Get_Selectck gives it.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// Where the stock is looked at: one warehouse, or (empty) every warehouse of `warehouseList`.
struct TStockPlace {
    QString warehouse;
    QString warehouseList; // "'A','B'"; "'无'" for an operator without warehouses
};

// Tab 1 "库存情况": one row per product with its stock, cost and values over the place.
struct TStockOverviewFilter {
    TStockPlace place;
    QString text;     // product code, name, initials or barcode contains it
    QString selectId; // class codes ",'a','b'" or empty
    bool hideZero = false;
};
QString StockOverviewSql(const TStockOverviewFilter& f);

// Tab 2 "库存分布情况": the Stock rows of the place with their products, one row per product and warehouse.
QString WarehouseStockSql(const TStockPlace& place, const QString& text);
// Tab 4 "仓库分类汇总": stock, cost and retail value per warehouse.
QString WarehouseTotalsSql(const TStockPlace& place);
// Tab 5 "商品分类汇总": the same per product class over all warehouses.
QString ClassTotalsSql(const QString& selectId);

// The kinds the ledger's "单据类型：" item `item` (0 "所有单据" .. 10 "捆绑单") selects; empty for all.
// A split moves kinds 11 and 12, a bundle kinds 13 and 14, a transfer 7 and 8.
std::vector<int> LedgerKinds(int item);
extern const char* const kLedgerKindItems[11];

struct TLedgerFilter {
    QDate from, to;
    TStockPlace place;
    int kindItem = 0;
    QString product;    // the product box
    bool exact = true;  // opened for one product (modal): its code; as a tab: a text search
};
// The product ledger: every movement with its quantity in and out, prices, amounts and the balance.
QString ProductLedgerSql(const TLedgerFilter& f);

// The incoming batches of a product at the place, oldest first.
QString BatchSql(const QString& productId, const TStockPlace& place);

// The product's stock in each of the operator's warehouses.
QString DistributionStockSql(const QString& productId, const QString& warehouseList);
// Its sales (kinds 4 and 5, every warehouse) from `from` to `to`: quantity, amount, cost, profit.
QString DistributionSalesSql(const QString& productId, const QDate& from, const QDate& to);

// The stock-limit alerts: kind 0 both (upper first), 1 upper, 2 lower.
QString StockAlertSql(const QString& text, int kind);

// The batches in stock that expire within `days` days after today (expiredOnly: on or before today).
QString ExpirySql(const QString& warehouse, const QDate& today, int days, bool expiredOnly);
