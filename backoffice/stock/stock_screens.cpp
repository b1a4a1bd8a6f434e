/*
 * Holds the parts the stock screens build on: the cost right, the warehouse box and its
 * translation into a TStockPlace, list grids with footers and a menu, the per-warehouse table and
 * the jump from a ledger row to its document. Item 0 of a warehouse box stands for all warehouses,
 * and the other functions depend on that position. Grids ask ShowsStockCosts while their columns
 * are being built, so a grid already standing does not follow a changed right.
 */
#include "backoffice/stock/stock_screens.h"

#include "backoffice/core/rights.h"
#include "backoffice/stock/ware_table.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/banded_titles.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "common/print/document_print.h"

#include "common/grid/column_chooser.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

bool ShowsStockCosts() { return HasRight(qxStock, 14); }

QComboBox* NewStockWareCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(110);
    combo->addItem(QStringLiteral("所有仓库"));
    // Kept in the order of Ware_Name, because QueryWareTable turns the box index into a position
    // in its warehouse list.
    combo->addItems(Ware_Name);
    combo->setCurrentIndex(0);
    return combo;
}

TStockPlace StockPlaceOf(const QComboBox* combo)
{
    TStockPlace place;
    if (combo->currentIndex() > 0) place.warehouse = combo->currentText();
    // Set even when one warehouse is chosen; StockPlaceFilter looks at the list only if the name
    // is empty.
    place.warehouseList = Get_Selectck(combo);
    return place;
}

QString OperatorWareList()
{
    // An operator without warehouses still gets a list with one name, so a condition built from it
    // narrows the rows instead of falling away.
    if (Ware_Name.isEmpty()) return QStringLiteral("'无'");
    QStringList quoted;
    for (const QString& ware : Ware_Name) quoted << QuotedStr(ware);
    return quoted.join(QLatin1Char(','));
}

bool ViewStockDocument(int kind, const QString& id, bool receiptsOnly)
{
    if (id.isEmpty()) return false;
    // Stands before the switch because kind 1 has a preview there but is no batch receipt for this
    // purpose.
    if (receiptsOnly && kind != 2 && kind != 5) return false;
    switch (kind) {
    case 1:
    case 2: Print_Cgjh_Cx(id, true); return true;
    case 3: Print_Cgth_Cx(id, true); return true;
    case 4: Print_Xsck_Cx(id, true); return true;
    case 5: Print_Xsth_Cx(id, true); return true;
    case 7:
    case 8: Print_Kcdb_Cx(id, true); return true;
    case 9: Print_Kcbs_Cx(id, true); return true;
    case 10: Print_Kcby_Cx(id, true); return true;
    // Kinds such as 6 or 11 to 14 end here. True above means that a preview was called, not that
    // it succeeded.
    default: return false;
    }
}

TDBGridEh* NewStockGrid(QWidget* parent, const char* name, TClientDataSet* data, const std::vector<TQueryColumn>& columns)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(data);
    const bool costs = ShowsStockCosts();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TQueryColumn& c = columns[i];
        // A width of 0 means that the column asks for none and gets 90.
        TColumnEh column = grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width ? c.width : 90);
        if (i == 0) column.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        if (i == 1) column.SetFooter(TFooterKind::Count);
        if (c.sum) column.SetFooter(TFooterKind::Sum);
        column.SetDecimals(4);
        // A cost column without the right is added but invisible, so the column positions are the
        // same for every operator.
        column.SetVisible(!c.hidden && (costs || !c.cost));
    }
    return grid;
}

std::vector<TQueryColumn> WareProductColumns()
{
    return {{"P_ID", "商品信息|商品编码", false, false, 90}, {"P_Name", "商品信息|商品名称", false, false, 140},
            {"P_Unit", "商品信息|单位", false, false, 50}};
}

bool QueryWareTable(TDBGridEh* grid, TClientDataSet& table, const QStringList& warehouses, const QComboBox* warehouse,
                    const QString& text)
{
    // The columns are rebuilt before the select runs, so after a failed query the new columns
    // stand over the table's earlier rows.
    grid->SetColumns({});
    grid->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品信息|商品编码"), 90).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    grid->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品信息|商品名称"), 140).SetFooter(TFooterKind::Count);
    grid->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("商品信息|单位"), 50);
    // The box index less 1 is the position in `warehouses`: item 3 gives 2, and "所有仓库" gives -1.
    // Quantities, whose fields end in "_sl", get four decimals, the others two.
    for (const TWareColumn& c : WareColumns(warehouses, warehouse->currentIndex() - 1, ShowsStockCosts()))
        grid->AddColumn(c.field, c.title, 60).SetFooter(TFooterKind::Sum).SetDecimals(c.field.endsWith(QStringLiteral("_sl")) ? 4 : 2);
    // The columns stand in the order they were added, whatever order the last query's columns had.
    for (int c = 0; c < grid->ColumnCount(); ++c) grid->SetColumnIndex(c, c);
    // Must equal the number of product columns added above.
    grid->SetFrozenCols(3);
    UseBandedTitles(grid);
    TClientDataSet rows;
    if (!Select_SQL(WarehouseStockSql(StockPlaceOf(warehouse), text), rows)) return false;
    // The select gives one row per product and warehouse; the pivot lays a product's warehouses
    // side by side to match the columns.
    table.setData(PivotWareStock(rows.data(), warehouses));
    return true;
}

QMenu* StockGridMenu(TDBGridEh* grid, const std::vector<TStockMenuItem>& items)
{
    // Owned by the grid and deleted with it, so the caller need not free the returned menu.
    auto* menu = new QMenu(grid);
    menu->setObjectName(grid->objectName() + QStringLiteral("Menu"));
    QObject::connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, grid, [grid] { SeTtitle(grid); });
    for (const TStockMenuItem& item : items) QObject::connect(menu->addAction(item.caption), &QAction::triggered, grid, item.action);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report the position in viewport coordinates, so it is mapped from the viewport;
    // mapping from the grid itself would be off by its headers.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}
