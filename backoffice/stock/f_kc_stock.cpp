/*
 * Puts five stock views on one query screen and starts the dialogs that work on the current row.
 * The constructor builds a grid and data set per tab, and QueryTab picks the load for the tab in
 * front. The three product tabs share CurrentProduct, which gives ShowDetail, ShowBatches and
 * ShowDistribution the product, its stock and the warehouse box. The text and class boxes exist
 * once, so ShowTabFilters swaps their contents on a tab change. ChangeCost and StopProduct change
 * data on the server, and only ChangeCost queries again afterwards.
 */
#include "backoffice/stock/f_kc_stock.h"

#include "backoffice/core/rights.h"
#include "backoffice/stock/f_batch.h"
#include "backoffice/stock/f_changecb.h"
#include "backoffice/stock/f_kc_fb.h"
#include "backoffice/stock/f_kc_mx.h"
#include "backoffice/stock/movement_summary.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/ware_table.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/banded_titles.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/open_image.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>

TF_KC_Stock* F_KC_Stock = nullptr;

namespace {

// The values are page positions, and their order carries meaning: the tabs with a product per row
// come first, so tab <= kMovementTab selects them. A change here has to be carried over to the
// titles in StockOverviewFrame and to the table in CurrentProduct.
enum TStockOverviewTab { kStockTab = 0, kWareTab = 1, kMovementTab = 2, kWareTotalsTab = 3, kClassTotalsTab = 4 };

// The titles stand in the order of TStockOverviewTab, because pages are addressed by those values.
// The keys F4 to F7 in the status text follow the order in which the constructor binds its four
// buttons.
const TQueryFrameOptions& StockOverviewFrame()
{
    static const TQueryFrameOptions frame{
        .formName = "F_KC_Stock",
        .caption = "库存综合查询",
        .tabs = {"库存情况", "库存分布情况", "进销存变动情况", "仓库分类汇总", "商品分类汇总"},
        .classBox = "AdvEdit_lx",
        .textLabel = "商品编码或名称：",
        .textHint = "输入商品编码、名称、拼音码、条码查询",
        .viewButton = false,
        .status = "  F2-导出 F3-打印 F4-查看明细 F5-批次查询 F6-商品分布 F7-调整均价 Esc-退出"};
    return frame;
}

// The field names are keys into CDS_Kc. P_ID, P_Name, zsl and cb are also read by name in
// CurrentProduct and ChangeCost, so renaming one here alone would part the grid from the actions.
const std::vector<TQueryColumn>& StockTabColumns()
{
    static const std::vector<TQueryColumn> columns{
        {"P_ID", "商品编码"},          {"P_Name", "商品名称", false, false, 140}, {"P_Unit", "单位", false, false, 50},
        {"P_Type", "规格"},            {"P_Brand", "型号"},                       {"NoteName", "商品类型"},
        {"P_tm", "条码"},              {"xssl", "销售数量", true},               {"zsl", "库存数量", true},
        {"cb", "成本均价", false, false, 85, true}, {"zje", "成本总值", true, false, 0, true},
        {"P_RetailPrice", "销售价"},    {"xsze", "售价总值", true},               {"P_A_Unit", "辅助单位", false, false, 60},
        {"Unit_Connec_BZ", "单位关系"}, {"Unit_SL", "辅助数量"},                 {"hjwz", "货架位置"},
        {"P_Address", "产地", false, true}};
    return columns;
}

void StockDecimals(TDBGridEh* grid, std::initializer_list<const char*> fields, int decimals)
{
    for (const char* field : fields) {
        const int column = grid->ColumnOfField(QString::fromLatin1(field));
        // A field without a column is skipped, so a caller may name fields that the grid does not
        // show.
        if (column >= 0) grid->Columns(column).SetDecimals(decimals);
    }
}

} // namespace

TF_KC_Stock::TF_KC_Stock() : TQueryScreen(F_KC_Stock, this, StockOverviewFrame())
{
    wares_ = Ware_Name;
    DetailButton = AddToolButton(QStringLiteral("查看明细"), "DetailButton");
    BatchButton = AddToolButton(QStringLiteral("批次查询"), "BatchButton");
    DistributionButton = AddToolButton(QStringLiteral("商品分布"), "DistributionButton");
    CostButton = AddToolButton(QStringLiteral("调整均价"), "CostButton");
    int key = Qt::Key_F4;
    for (QPushButton* button : {DetailButton, BatchButton, DistributionButton, CostButton}) {
        // Qt numbers the function keys in sequence, so the distance from F1 plus 1 is the printed
        // number: F4 gives 3 + 1 = 4. The text is made before key++ moves on to the next button's
        // key.
        button->setToolTip(QStringLiteral("快捷键是：F%1").arg(key - Qt::Key_F1 + 1));
        Keys().on(key++, button);
    }
    connect(DetailButton, &QPushButton::clicked, this, &TF_KC_Stock::ShowDetail);
    connect(BatchButton, &QPushButton::clicked, this, &TF_KC_Stock::ShowBatches);
    connect(DistributionButton, &QPushButton::clicked, this, &TF_KC_Stock::ShowDistribution);
    connect(CostButton, &QPushButton::clicked, this, &TF_KC_Stock::ChangeCost);
    // Export and print of stock information need their own right.
    disconnect(ExportButton, &QPushButton::clicked, this, &TQueryScreen::ExportList);
    // The inherited connection has to go, as for export above. Left in place, one click would also
    // print directly, past the right check in the new handler.
    disconnect(PrintButton, &QPushButton::clicked, this, &TQueryScreen::PrintList);
    connect(ExportButton, &QPushButton::clicked, this, [this] { if (CheckRight(qxOther, 4)) ExportList(); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { if (CheckRight(qxOther, 4)) PrintList(); });

    BuildStockTab();
    BuildWareTab();
    BuildMovementTab();
    BuildTotalsTabs();
    SetDBGrid(this);
    // Called by hand so that the first tab gets the same set-up as after a tab change: boxes
    // enabled, cost button on and focus in the text box. The widgets it touches have to exist by
    // now.
    TabChanged(kStockTab);
}

TF_KC_Stock::~TF_KC_Stock() = default;

// Puts a row with a warehouse box at the top of a page and returns the box. Layout position 0
// places it above what the page already holds, and the cast relies on the page having a
// QVBoxLayout. A null extra is left out; otherwise it stands to the right of the box. Through
// QueryOnChange a new selection starts a query.
QComboBox* TF_KC_Stock::AddWareBand(int tab, const char* name, QCheckBox* extra)
{
    QWidget* page = Page(tab);
    QComboBox* combo = NewStockWareCombo(page, name);
    auto* band = new QHBoxLayout;
    band->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    band->addWidget(combo);
    if (extra) band->addWidget(extra);
    band->addStretch();
    static_cast<QVBoxLayout*>(page->layout())->insertLayout(0, band);
    QueryOnChange(combo);
    return combo;
}

void TF_KC_Stock::BuildStockTab()
{
    // Made before the band, because AddWareBand takes the finished check box and places it beside
    // the warehouse box.
    CheckBox1 = new QCheckBox(QStringLiteral("隐藏0库存商品"), Page(kStockTab));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The clicked signal comes from the user's action only; setting the box in code would not
    // start a query.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Query(); });
    AdvComboBox1 = AddWareBand(kStockTab, "AdvComboBox1", CheckBox1);
    DBGridEh1 = NewGrid(Page(kStockTab), "DBGridEh1", &CDS_Kc, StockTabColumns(), ShowsStockCosts());
    StockDecimals(DBGridEh1, {"cb", "zsl", "xssl"}, 4);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_KC_Stock::ShowDetail);
    QMenu* menu = AddProductMenu(DBGridEh1);
    // The menu handlers hold a copy of this helper, since the local one is gone by the time an
    // entry is chosen. With no rows the clipboard keeps its old content.
    auto copyField = [this](const char* field) {
        if (!CDS_Kc.IsEmpty()) QGuiApplication::clipboard()->setText(CDS_Kc.FieldByName(QString::fromLatin1(field)).AsString());
    };
    connect(menu->addAction(QStringLiteral("复制编号")), &QAction::triggered, this, [copyField] { copyField("P_ID"); });
    connect(menu->addAction(QStringLiteral("复制名称")), &QAction::triggered, this, [copyField] { copyField("P_Name"); });
    connect(menu->addAction(QStringLiteral("查看商品图片")), &QAction::triggered, this, [this] {
        if (!CDS_Kc.IsEmpty()) Open_Image(CDS_Kc.FieldByName(QStringLiteral("P_ID")).AsString());
    });
    connect(menu->addAction(QStringLiteral("禁用该商品")), &QAction::triggered, this, &TF_KC_Stock::StopProduct);
}

void TF_KC_Stock::BuildWareTab()
{
    AdvComboBox2 = AddWareBand(kWareTab, "AdvComboBox2");
    // An empty stock result is pivoted over wares_, so the data set has its layout before the grid
    // is bound and before the first query.
    CDS_Fb.setData(PivotWareStock({}, wares_));
    DBGridEh2 = NewGrid(Page(kWareTab), "DBGridEh2", &CDS_Fb, WareProductColumns());
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_KC_Stock::ShowDetail);
    QMenu* menu = AddProductMenu(DBGridEh2);
    menu->actions().first()->setEnabled(false); // the columns come with every query
}

void TF_KC_Stock::BuildMovementTab()
{
    AdvComboBox3 = AddWareBand(kMovementTab, "AdvComboBox3");
    DefineMovementSummary(CDS_Bd);
    DBGridEh3 = NewGrid(Page(kMovementTab), "DBGridEh3", &CDS_Bd, MovementSummaryColumns());
    DBGridEh3->SetFrozenCols(3);
    UseBandedTitles(DBGridEh3);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_KC_Stock::ShowDetail);
    AddProductMenu(DBGridEh3);
}

void TF_KC_Stock::BuildTotalsTabs()
{
    AdvComboBox4 = AddWareBand(kWareTotalsTab, "AdvComboBox4");
    // Asked once and passed to both grids, so the warehouse totals and the class totals treat
    // their cost columns alike.
    const bool costs = ShowsStockCosts();
    DBGridEh4 = NewGrid(Page(kWareTotalsTab), "DBGridEh4", &CDS_Ck,
                        {{"w_name", "仓库名称", false, false, 140}, {"zsl", "库存数量", true}, {"zcb", "库存成本", true, false, 0, true},
                         {"zje", "库存总值", true, false, 0, true}},
                        costs);
    DBGridEh5 = NewGrid(Page(kClassTotalsTab), "DBGridEh5", &CDS_Lx,
                        {{"P_Specifications", "类别编号"}, {"NoteName", "类别名称", false, false, 140}, {"zsl", "库存数量", true},
                         {"zcb", "库存成本", true, false, 0, true}, {"zje", "库存总值", true, false, 0, true}},
                        costs);
    // Rows here are totals of a warehouse or a class, not products. The menu therefore offers
    // export and print but none of the product actions that AddProductMenu adds.
    for (TDBGridEh* grid : {DBGridEh4, DBGridEh5}) {
        StockDecimals(grid, {"zsl"}, 4);
        QMenu* menu = GridMenu(grid);
        connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, ExportButton, &QPushButton::click);
        connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, PrintButton, &QPushButton::click);
    }
}

// Adds the entries shared by the three product grids and returns the menu, so that a tab can add
// its own. Export and print click the toolbar buttons instead of calling the list functions, which
// keeps the right check in one place.
QMenu* TF_KC_Stock::AddProductMenu(TDBGridEh* grid)
{
    QMenu* menu = GridMenu(grid);
    connect(menu->addAction(QStringLiteral("导    出")), &QAction::triggered, ExportButton, &QPushButton::click);
    connect(menu->addAction(QStringLiteral("打    印")), &QAction::triggered, PrintButton, &QPushButton::click);
    connect(menu->addAction(QStringLiteral("批次查询")), &QAction::triggered, this, &TF_KC_Stock::ShowBatches);
    connect(menu->addAction(QStringLiteral("查看明细")), &QAction::triggered, this, &TF_KC_Stock::ShowDetail);
    connect(menu->addAction(QStringLiteral("商品分布")), &QAction::triggered, this, &TF_KC_Stock::ShowDistribution);
    return menu;
}

// Maps a tab to its grid; a position without a case of its own, tab 0 included, gives the stock
// grid.
TDBGridEh* TF_KC_Stock::MainGrid(int tab) const
{
    switch (tab) {
    case kWareTab: return DBGridEh2;
    case kMovementTab: return DBGridEh3;
    case kWareTotalsTab: return DBGridEh4;
    case kClassTotalsTab: return DBGridEh5;
    default: return DBGridEh1;
    }
}

// Stores the boxes under the tab being left, then fills them from the tab being entered. Going
// from tab 0 to tab 2 writes entry 0, reads entry 2 and sets filtersTab_ to 2. The store has to
// come first, or the old tab's input would be lost. Calling it again for the same tab writes and
// reads one entry and so changes nothing.
void TF_KC_Stock::ShowTabFilters(int tab)
{
    tabFilters_[filtersTab_] = {TextBox->text(), SelectID, ClassBox->text()};
    const TTabFilter& shown = tabFilters_[tab];
    TextBox->setText(shown.text);
    SelectID = shown.classCodes;
    ClassBox->setText(shown.className);
    filtersTab_ = tab;
    // The boxes are enabled where the queries use them: tabs 0, 2 and 4 pass SelectID, and tabs 0
    // to 2 pass the text.
    const bool hasClass = tab == kStockTab || tab == kMovementTab || tab == kClassTotalsTab;
    TextBox->setEnabled(tab <= kMovementTab);
    ClassBox->setEnabled(hasClass);
    ClassButton->setEnabled(hasClass);
}

void TF_KC_Stock::TabChanged(int tab)
{
    ShowTabFilters(tab);
    CostButton->setEnabled(tab == kStockTab);
    // The totals tabs have the text box disabled, and a disabled widget cannot take the focus.
    if (tab <= kMovementTab) TextBox->setFocus();
}

void TF_KC_Stock::QueryTab(int tab)
{
    switch (tab) {
    case kStockTab: QueryStock(); break;
    case kWareTab: QueryDistributionTab(); break;
    case kMovementTab:
        // The right is asked at each query, not when the tab is opened. A refusal leaves the rows
        // from an earlier query in place.
        if (!CheckRight(qxStock, 13)) return;
        LoadMovementSummary(CDS_Bd, DateTimePicker1->date(), DateTimePicker2->date(), AdvComboBox3, TextBox->text(), SelectID);
        break;
    case kWareTotalsTab: Load(WarehouseTotalsSql(StockPlaceOf(AdvComboBox4)), CDS_Ck); break;
    case kClassTotalsTab: Load(ClassTotalsSql(SelectID), CDS_Lx); break;
    default: break;
    }
}

// Loads the stock tab from its warehouse box, the text, the class codes and the hide-zero check
// box. ChangeCost also calls it to show the new cost.
void TF_KC_Stock::QueryStock()
{
    TStockOverviewFilter f;
    f.place = StockPlaceOf(AdvComboBox1);
    f.text = TextBox->text();
    f.selectId = SelectID;
    f.hideZero = CheckBox1->isChecked();
    Load(StockOverviewSql(f), CDS_Kc);
    // The text stays selected, so the next code typed replaces it without being deleted first.
    TextBox->selectAll();
}

void TF_KC_Stock::QueryDistributionTab()
{
    if (!CheckRight(qxStock, 12)) return;
    // Position 0 stands for no particular warehouse, as ChangeCost also treats it. A box with one
    // entry or none therefore names no warehouse to show stock for.
    if (AdvComboBox2->count() <= 1) return;
    QueryWareTable(DBGridEh2, CDS_Fb, wares_, AdvComboBox2, TextBox->text());
}

// Reads the product of the current row on whichever product tab is in front. It returns false on
// the two totals tabs and on an empty data set, and then leaves the output arguments untouched, so
// callers must test the result before using them. The warehouse comes back as the tab's own box,
// because one caller needs its index and another its text.
bool TF_KC_Stock::CurrentProduct(QString& id, QString& name, double& stock, QComboBox*& warehouse) const
{
    struct TProductFields {
        const TClientDataSet* data;
        const char *id, *name, *stock;
        QComboBox* warehouse;
    };
    const int tab = RzPageControl1->currentIndex();
    // Also protects the table lookup below, which has entries for tabs 0 to 2 only.
    if (tab > kMovementTab) return false;
    // Indexed by tab, so the rows follow TStockOverviewTab. The names differ per data set: on tab
    // 2 the code is spid, the name spmc and the stock qmsl, taken from CDS_Bd with AdvComboBox3.
    const TProductFields fields[] = {{&CDS_Kc, "P_ID", "P_Name", "zsl", AdvComboBox1},
                                     {&CDS_Fb, "P_ID", "P_Name", "sl", AdvComboBox2},
                                     {&CDS_Bd, "spid", "spmc", "qmsl", AdvComboBox3}};
    const TProductFields& f = fields[tab];
    if (f.data->IsEmpty()) return false;
    id = f.data->FieldByName(QString::fromLatin1(f.id)).AsString();
    name = f.data->FieldByName(QString::fromLatin1(f.name)).AsString();
    stock = f.data->FieldByName(QString::fromLatin1(f.stock)).AsFloat();
    warehouse = f.warehouse;
    return true;
}

void TF_KC_Stock::ShowDetail()
{
    QString id, name;
    double stock = 0;
    QComboBox* warehouse = nullptr;
    if (!CurrentProduct(id, name, stock, warehouse)) return;
    ShowProductLedger(this, id, warehouse->currentIndex(), name, stock);
}

// Opens the batches of the current product, in the warehouse chosen on the tab. The costing method
// is read from PartBasic first, because only products costed first in, first out are let through.
void TF_KC_Stock::ShowBatches()
{
    QString id, name;
    double stock = 0;
    QComboBox* warehouse = nullptr;
    if (!CurrentProduct(id, name, stock, warehouse)) return;
    TClientDataSet costing;
    if (!Select_SQL(QStringLiteral("select P_Costing from PartBasic where P_ID = ") + QuotedStr(id), costing)) return;
    // A product with no PartBasic record gets the same message as one with another costing method.
    // The emptiness test comes first, so the field is read only when there is a row.
    if (costing.IsEmpty() || costing.FieldByName(QStringLiteral("P_Costing")).AsString() != QStringLiteral("先进先出法")) {
        InfoBox(QStringLiteral("该商品不是采用的先进先出法，不能查询批次！"));
        return;
    }
    TF_Batch batches(this);
    {
        // The inner block ends the wait cursor once the batches are loaded; otherwise it would
        // stay on while the user works in the dialog.
        TCursorGuard hourglass;
        batches.OpenFor(id, name, StockPlaceOf(warehouse), warehouse->currentText());
    }
    ShowModal(batches);
}

void TF_KC_Stock::ShowDistribution()
{
    QString id, name;
    double stock = 0;
    QComboBox* warehouse = nullptr;
    if (!CurrentProduct(id, name, stock, warehouse)) return;
    TF_KC_FB distribution(this);
    distribution.Label1->setText(name);
    // The product is set before OpenDate runs, and the wait cursor again covers the loading only,
    // not the dialog.
    distribution.P_ID = id;
    {
        TCursorGuard hourglass;
        distribution.OpenDate();
    }
    ShowModal(distribution);
}

// Changes the average cost of the current product in one warehouse. The checks run in order: stock
// tab with a row, right, chosen warehouse, then the dialog; each one can end the method before
// anything is sent. After a successful update the list is queried again.
void TF_KC_Stock::ChangeCost()
{
    if (RzPageControl1->currentIndex() != kStockTab || !CostButton->isEnabled() || CDS_Kc.IsEmpty()) return;
    if (!CheckRight(qxOther, 5)) return;
    // The update is sent with one warehouse name, so position 0 is turned down and the focus goes
    // to the box that needs a choice.
    if (AdvComboBox1->currentIndex() <= 0) {
        InfoBox(QStringLiteral("请先选择仓库名称！"));
        AdvComboBox1->setFocus();
        return;
    }
    // The row's values are copied before the dialog opens, so the packet carries the cost and
    // stock that the user started from.
    const QString id = CDS_Kc.FieldByName(QStringLiteral("P_ID")).AsString();
    const QString warehouse = AdvComboBox1->currentText();
    const double oldCost = CDS_Kc.FieldByName(QStringLiteral("cb")).AsFloat();
    const double stock = CDS_Kc.FieldByName(QStringLiteral("zsl")).AsFloat();
    TF_ChangeCB dialog(this);
    dialog.ShowCost(id, CDS_Kc.FieldByName(QStringLiteral("P_Name")).AsString(), warehouse, oldCost);
    if (ShowModal(dialog) != QDialog::Accepted) return;

    using engine::FieldType;
    engine::Packet packet;
    // Row values are matched to these fields by position, so both lists must change together. With
    // an old cost of 10.5, a new one of 11 and a stock of 20, the row ends in 10.5, 11, 20 for
    // y_cb, cb and sl.
    packet.fields = {{"p_id", FieldType::String, 50}, {"U_Name", FieldType::String, 50}, {"W_Name", FieldType::String, 50},
                     {"y_cb", FieldType::Money, 0},   {"cb", FieldType::Money, 0},        {"sl", FieldType::Money, 0}};
    packet.rows.push_back({id.toStdString(), U_Name.toStdString(), warehouse.toStdString(), engine::Money::fromDouble(oldCost),
                           engine::Money::fromDouble(dialog.NewCost()), engine::Money::fromDouble(stock)});
    const OleVariant v1 = OleVariant::ofPacket(std::move(packet));
    const bool changed = CallServer([&](TServerMethods1Client& server, QString& message) {
        return server.Update_ChangeCB(Client_Database, message, v1);
    }, TServerErrorText::Colon);
    // After a failed call the list is left as it was, with no new query.
    if (!changed) return;
    // Noted before QueryStock replaces the rows. The cursor then returns to the same position, not
    // to a product looked up by its code: row 7 before is row 7 after.
    const int row = CDS_Kc.RecNo();
    QueryStock();
    CDS_Kc.SetRecNo(row);
}

// Sets P_StopUse on the current product once the user has confirmed. The list is not queried again
// here, so the row stays in view until the next query.
void TF_KC_Stock::StopProduct()
{
    if (CDS_Kc.IsEmpty()) return;
    if (!AskYesNo(QStringLiteral("是否要禁用该商品信息?\r禁用后的商品可以在商品设置中修改。"))) return;
    Exec_SQL(QStringLiteral("update PartBasic set P_StopUse = 1 where P_ID = ") + QuotedStr(CDS_Kc.FieldByName(QStringLiteral("P_ID")).AsString()));
}
