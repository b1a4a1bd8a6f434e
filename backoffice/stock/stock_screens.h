#pragma once
// What the stock screens share: the cost right, the warehouse boxes, the place a box names, the
// document view of a ledger row, and banded column titles on their grids.
#include "backoffice/stock/stock_sql.h"

#include "backoffice/queries/query_screen.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QMenu;
class QWidget;
class TClientDataSet;
class TDBGridEh;

// Costs (average cost, cost values) are shown with right 14 of U_Kc (as every right, given by its
// "1"; admin always sees them). Every stock screen asks this one rule.
bool ShowsStockCosts();

// A warehouse box: "所有仓库", then the operator's warehouses; the first item chosen.
QComboBox* NewStockWareCombo(QWidget* parent, const char* name);
// The warehouse a box names (empty for "所有仓库") with the in-list of its warehouses.
TStockPlace StockPlaceOf(const QComboBox* combo);

// The operator's warehouses as an in-list ("'无'" when there are none).
QString OperatorWareList();

// The print preview of a ledger row's document by its kind: 1 and 2 the goods receipt, 3 the purchase
// return, 4 the sale, 5 the sales return, 7 and 8 the transfer, 9 the loss, 10 the overflow. With
// `receiptsOnly` (batches, expiry) only 2 and 5 are viewed. False when the kind has no view.
bool ViewStockDocument(int kind, const QString& id, bool receiptsOnly = false);

// A read-only list grid of a stock dialog: the first column's footer "记录数：", the second's the row
// count, sums where a column asks, quantities and costs with four decimals. A cost column is hidden
// when costs are not shown.
TDBGridEh* NewStockGrid(QWidget* parent, const char* name, TClientDataSet* data, const std::vector<TQueryColumn>& columns);

// The per-warehouse table of the distribution: rebuilds the grid's columns for the box's warehouse
// (every warehouse for "所有仓库"), the three product columns frozen, then fills the table from the
// Stock rows. False when the query failed.
// The product columns the per-warehouse grid shows before its first query.
std::vector<TQueryColumn> WareProductColumns();
bool QueryWareTable(TDBGridEh* grid, TClientDataSet& table, const QStringList& warehouses, const QComboBox* warehouse,
                    const QString& text);

// The pop-up menu of a stock grid: "设置显示列", then the items in their order.
struct TStockMenuItem {
    QString caption;
    std::function<void()> action;
};
QMenu* StockGridMenu(TDBGridEh* grid, const std::vector<TStockMenuItem>& items);
