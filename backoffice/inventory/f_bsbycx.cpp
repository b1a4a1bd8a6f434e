/*
 * Runs the two query screens for posted stock documents, one for losses and overflows and one for
 * transfers, from a single class steered by a constant side description. The constructor builds
 * the filters, the document grid and the line grid, and then starts the first query. A query fills
 * Documents, and the current row of Documents decides which lines are loaded into Lines and which
 * number the band between the grids shows. The transfers flag picks the filters, the statements
 * and the print routine, so a change to one branch usually has a counterpart in the other.
 */
#include "backoffice/inventory/f_bsbycx.h"

#include "backoffice/inventory/stock_query_sql.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "common/grid/set_db_grid.h"
#include "common/print/document_print.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_BsByCX* F_BsByCX = nullptr;
TF_KC_ChangeCX* F_KC_ChangeCX = nullptr;

namespace {

// Both captions end just before the number, which LoadLines appends.
const char* const kStockQueryBand = "该单据的商品明细  单据号：";
const char* const kTransferQueryBand = "该调拨单的商品明细  单据号：";

// The two screens share these columns; only the caption of Dj differs, "售价" for losses and
// overflows and "单价" for transfers.
std::vector<TQueryColumn> StockQueryLineColumns(const char* priceTitle)
{
    return {{"id", "单据号"},       {"Date_Time", "日期"},     {"W_Name", "仓库名称"}, {"P_ID", "商品编码"},
            {"P_Name", "商品名称"}, {"T_P_Unit", "单位"},      {"T_P_Tm", "条码"},     {"P_Type", "规格"},
            {"P_Brand", "型号"},    {"Useful_Life", "有效期", false, true}, {"P_Address", "地产", false, true},
            {"Dj", priceTitle},    {"sl", "数量", true},      {"zje", "总金额", true}, {"bz", "备注"}};
}

TStockQuerySide StockQuerySideOf(TQueryFrameOptions frame, bool transfers, std::vector<TQueryColumn> documents,
                                 std::vector<TQueryColumn> lines)
{
    // The arguments are taken by value and moved on, so the column lists built in the call are not
    // copied again.
    TStockQuerySide side;
    side.frame = std::move(frame);
    side.transfers = transfers;
    side.documents = std::move(documents);
    side.lines = std::move(lines);
    return side;
}

const TStockQuerySide& LossOverflowQuerySide()
{
    // The screen keeps a reference to its side, not a copy, so the side has to outlive it; a
    // function static does.
    static const TStockQuerySide side = StockQuerySideOf(
        {.formName = "F_BsByCX", .caption = "报损报溢查询", .tabs = {"报损报溢查询"}, .warehouseCombo = "AdvComboBox_ck",
         .clerkCombo = "AdvComboBox_jbr", .textLabel = "单据号：", .textHint = "可以输入单据号查询"},
        false,
        {{"id", "单据号"}, {"Date_Time", "日期"}, {"ztsm", "说明"}, {"W_Name", "仓库名称"}, {"Personnel_Name", "经办人"},
         {"zsl", "数量", true}, {"zje", "总金额", true}, {"InvoiceNO", "备注"}},
        StockQueryLineColumns("售价"));
    return side;
}

const TStockQuerySide& TransferQuerySide()
{
    // No warehouseCombo is named here, because a transfer has two warehouses and Build adds a
    // filter for each. The documents also have no total amount column.
    static const TStockQuerySide side = StockQuerySideOf(
        {.formName = "F_KC_ChangeCX", .caption = "库存调拔查询", .tabs = {"库存调拔查询"}, .clerkCombo = "AdvComboBox_jbr",
         .textLabel = "单据号：", .textHint = "可以输入单据号查询"},
        true,
        {{"id", "单据号"}, {"Date_Time", "调拔日期"}, {"W_Name", "调出仓库"}, {"w_name_kcdb", "调入仓库"},
         {"Personnel_Name", "经办人"}, {"zsl", "调拔数量", true}, {"InvoiceNO", "备注"}},
        StockQueryLineColumns("单价"));
    return side;
}

} // namespace

TStockDocumentQuery::~TStockDocumentQuery() = default;

QComboBox* TStockDocumentQuery::NewWarehouseFilter(const char* name, const QString& label)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(110);
    // Entry 0 means no restriction, and QueryTab relies on that by testing for an index above 0.
    // The list is filled before QueryOnChange is called, so filling it is not a change the user
    // made.
    combo->addItem(QStringLiteral("所有仓库"));
    combo->addItems(Ware_Name);
    AddFilter(label, combo);
    QueryOnChange(combo);
    return combo;
}

void TStockDocumentQuery::Build()
{
    // Only the combos of the current side are created; the others stay null, so code that uses
    // them must test side_.transfers first, as QueryTab does.
    if (side_.transfers) {
        SendingCombo = NewWarehouseFilter("AdvComboBox_dcck", QStringLiteral("调出仓库："));
        ReceivingCombo = NewWarehouseFilter("AdvComboBox_drck", QStringLiteral("调入仓库："));
    } else {
        TypeCombo = new QComboBox(this);
        TypeCombo->setObjectName(QStringLiteral("AdvComboBox_lx"));
        // QueryTab hands the index itself to the SQL builder: 0 all, 1 losses, 2 overflows.
        // Reordering the entries would change what is queried.
        TypeCombo->addItems({QStringLiteral("所有"), QStringLiteral("报损单"), QStringLiteral("报溢单")});
        AddFilter(QStringLiteral("类型："), TypeCombo);
        QueryOnChange(TypeCombo);
    }
    QWidget* page = Page(0);
    DBGridEh1 = NewGrid(page, "DBGridEh1", &Documents, side_.documents);
    NumberLabel = new QLabel(page);
    NumberLabel->setObjectName(QStringLiteral("NumberLabel"));
    LinesExportButton = NewButton(page, QStringLiteral("导出"), "LinesExportButton");
    auto* band = new QHBoxLayout;
    // The stretch of 1 gives the label the spare width and keeps the export button at the right
    // edge.
    band->addWidget(NumberLabel, 1);
    band->addWidget(LinesExportButton);
    // The cast is unchecked and relies on the page having a vertical box layout. The band is added
    // between the two grids, so the order of these calls is the order on screen.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(band);
    DBGridEh2 = NewGrid(page, "DBGridEh2", &Lines, side_.lines);
    // The grids share the height 3 to 2, so 500 pixels would be split into 300 for the documents
    // and 200 for the lines.
    static_cast<QVBoxLayout*>(page->layout())->setStretchFactor(DBGridEh1, 3);
    static_cast<QVBoxLayout*>(page->layout())->setStretchFactor(DBGridEh2, 2);
    // The leading "::" selects the free function that takes a grid; without it the name would mean
    // the screen's own ExportList, which the upper menu uses.
    connect(LinesExportButton, &QPushButton::clicked, this, [this] {
        if (!Lines.IsEmpty()) ::ExportList(DBGridEh2);
    });
    // Moving to another document reloads the lower grid and the number.
    connect(&Documents, &TClientDataSet::currentChanged, this, [this] { LoadLines(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { ViewDocument(); });
    QMenu* menu = GridMenu(DBGridEh1);
    connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TStockDocumentQuery::ViewDocument);
    GridMenu(DBGridEh2);
    SetDBGrid(this);
    // Set before the query so that the band has its caption even when the load fails and LoadLines
    // is not reached.
    NumberLabel->setText(QString::fromUtf8(side_.transfers ? kTransferQueryBand : kStockQueryBand));
    // Comes last because the query reads the filters and fills the data sets behind both grids.
    Query();
}

void TStockDocumentQuery::QueryTab(int)
{
    // Filters() returns the frame's common filters; the branches add what only one side has. The
    // tab number is ignored because each side has a single tab.
    TQueryFilters f = Filters();
    QString sql;
    if (side_.transfers) {
        if (SendingCombo->currentIndex() > 0) f.warehouse = SendingCombo->currentText();
        f.warehouseList = Get_Selectck(SendingCombo);
        // The receiving warehouse has no place in the filters and goes in as its own argument,
        // empty when all are wanted.
        sql = TransferDocumentsSql(f, ReceivingCombo->currentIndex() > 0 ? ReceivingCombo->currentText() : QString());
    } else {
        sql = LossOverflowDocumentsSql(f, TypeCombo->currentIndex());
    }
    // After a failed load the lines are left alone. After a good one they are refreshed, an empty
    // result included.
    if (Load(sql, Documents)) LoadLines();
}

void TStockDocumentQuery::LoadLines()
{
    const QString band = QString::fromUtf8(side_.transfers ? kTransferQueryBand : kStockQueryBand);
    // With no document the band falls back to its bare caption and Lines is closed, so lines of an
    // earlier document do not stay on screen.
    if (Documents.IsEmpty()) {
        NumberLabel->setText(band);
        Lines.Close();
        return;
    }
    const QString id = Documents.FieldByName(QStringLiteral("id")).AsString();
    NumberLabel->setText(band + id);
    TCursorGuard hourglass;
    Load(side_.transfers ? TransferLinesSql(id) : LossOverflowLinesSql(id), Lines);
}

void TStockDocumentQuery::ViewDocument()
{
    // The double click and the menu item can both arrive with an empty list.
    if (Documents.IsEmpty()) return;
    const QString id = Documents.FieldByName(QStringLiteral("id")).AsString();
    // Kind 9 is a loss and any other kind on this side prints as an overflow. The documents query
    // must therefore return zt although no grid column shows it.
    if (side_.transfers) Print_Kcdb_Cx(id, true);
    else if (Documents.FieldByName(QStringLiteral("zt")).AsInteger() == 9) Print_Kcbs_Cx(id, true);
    else Print_Kcby_Cx(id, true);
}

// The side is a function static, so it is ready before the base constructor uses it to build the
// whole screen.
TF_BsByCX::TF_BsByCX() : TStockDocumentQuery(F_BsByCX, this, LossOverflowQuerySide()) {}
TF_BsByCX::~TF_BsByCX() = default;

TF_KC_ChangeCX::TF_KC_ChangeCX() : TStockDocumentQuery(F_KC_ChangeCX, this, TransferQuerySide()) {}
TF_KC_ChangeCX::~TF_KC_ChangeCX() = default;
