/*
 * Runs the till's promotions on three pages, each with a search, a list and its actions. The page
 * builders create the widgets, bind each grid to a data set and connect the signals; the
 * constructor then declares the keys over the finished widgets. Moving the current row of CDS_Spxx
 * or CDS_cxfa refreshes the dependent list below it through Breakdown or SchemeChanged. Changes
 * are made in a modal editor or by a direct statement or server call, after which most paths query
 * the list again and return to the row by its id. SelectID carries the class chosen in the tree
 * into the price query.
 */
#include "backoffice/promotions/f_cxfa.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/products/adv_edit_btn.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/promotions/f_pltj.h"
#include "backoffice/masterdata/forms/flag_query.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/promotions/f_cxfa_set.h"
#include "backoffice/promotions/f_selectcxsp.h"
#include "backoffice/promotions/promotion_save.h"
#include "backoffice/promotions/promotion_sql.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_routines.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TF_cxfa* F_cxfa = nullptr;

namespace {

// Serves both as the text shown when no class filter applies and as the node text that ClassChosen
// compares with, so both uses must keep the same wording.
const QString kAllClasses = QStringLiteral("所有类型");

struct TColumnSpec {
    const char* field;
    const char* title;
    int width;
};

// Creates a grid whose columns are all read-only, so values change only through the editors and
// never in a cell. Titles are decoded as UTF-8 because they hold Chinese text; the field names are
// plain ASCII and must match the query's columns. The parent widget owns the grid.
TDBGridEh* ListGrid(QWidget* parent, const char* name, TClientDataSet* data, std::initializer_list<TColumnSpec> columns)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetTag(0);
    grid->SetDataSet(data);
    for (const TColumnSpec& c : columns) grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width).SetReadOnly();
    return grid;
}

QLineEdit* SearchBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(160);
    return box;
}

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #b03000;"));
    return label;
}

// The custom policy makes Qt emit the request signal instead of handling the menu itself. The
// point arrives in viewport coordinates, so it is mapped from the viewport; mapping from the grid
// would shift the menu by the header's size. The menu is the connection's context, so the handler
// goes when the menu does.
void PopupAt(QMenu* menu, TDBGridEh* grid)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [menu, grid](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

} // namespace

TF_cxfa::TF_cxfa() : TTabScreen(F_cxfa, this)
{
    setObjectName(QStringLiteral("F_cxfa"));
    setWindowTitle(QStringLiteral("促销方案"));
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The builders must run before the layout, DeclareKeys and the tree copy below, which all use
    // the pointers set in them.
    BuildPricePage();
    BuildSchemePage();
    BuildHistoryPage();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(RzPageControl1);
    SetDBGrid(this);
    // Lets Shift and Ctrl select several rows; PriceChange counts them to choose between the
    // single editor and the batch dialog.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DeclareKeys();
    RzPageControl1->setCurrentIndex(0);
    // The classes come from the main window's tree, so the copy is skipped when there is no main
    // window or it has no tree. The next line likewise tolerates a tree without nodes.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, Panel_Tree->RzTreeView1);
    if (QTreeWidgetItem* root = Panel_Tree->RzTreeView1->topLevelItem(0)) root->setExpanded(true);
    // The shown text and SelectID have to agree: this wording goes with an empty SelectID, which
    // means no class filter.
    AdvEdit4->setText(kAllClasses);
    SelectID.clear();
    // The history range starts as the single current day.
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) d->setDate(QDate::currentDate());
}

TF_cxfa::~TF_cxfa() = default;

// --- 促销价格设置 -----------------------------------------------------------------------------------

void TF_cxfa::BuildPricePage()
{
    TabSheet1 = new QWidget(RzPageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("促销价格设置"));
    AdvEdit4 = new TAdvEditBtn(TabSheet1);
    AdvEdit4->setObjectName(QStringLiteral("AdvEdit4"));
    // Typing is blocked because the query filters by SelectID, not by this text; a typed class
    // name would show a filter that is not applied.
    AdvEdit4->setReadOnly(true);
    AdvEdit4->setMinimumWidth(150);
    AdvEdit1 = SearchBox(TabSheet1, "AdvEdit1");
    // Sends the box's key presses through eventFilter first, which turns Up and Down into moves in
    // the product list.
    AdvEdit1->installEventFilter(this);
    Button1 = NewButton(TabSheet1, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(TabSheet1, QStringLiteral("调价"), "Button2");
    Button3 = NewButton(TabSheet1, QStringLiteral("打印"), "Button3");
    Button4 = NewButton(TabSheet1, QStringLiteral("退出"), "Button4");
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品类型："), TabSheet1));
    bar->addWidget(AdvEdit4);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), TabSheet1));
    bar->addWidget(AdvEdit1);
    for (QPushButton* b : {Button1, Button2, Button3, Button4}) bar->addWidget(b);
    bar->addStretch();
    auto* hints = new QHBoxLayout;
    hints->addWidget(Note(QStringLiteral("本价格设置只针对POS销售。"), TabSheet1));
    hints->addWidget(Note(QStringLiteral("可以使用Shift或Ctrl键选择多个商品。"), TabSheet1));
    hints->addStretch();

    DBGridEh1 = ListGrid(TabSheet1, "DBGridEh1", &CDS_Spxx,
                         {{"P_ID", "商品编码", 90}, {"P_Name", "商品名称", 160}, {"P_Unit", "单位", 50}, {"P_Type", "规格", 70},
                          {"P_Brand", "型号", 70}, {"cx", "商品类型", 80}, {"P_tm", "条码", 110}, {"P_TradePrice1", "批发价格1", 70},
                          {"P_TradePrice2", "批发价格2", 70}, {"P_TradePrice3", "批发价格3", 70}, {"P_RetailPrice", "零售价", 70},
                          {"P_Member_Price", "会员价", 70}, {"dzl", "零售折扣", 70}, {"sptj", "是否特价", 60},
                          {"tjje", "普通特价", 70}, {"hytjje", "会员特价", 70}});
    // These two footers go by position, while the settings below look their columns up by field.
    // Inserting a column at the front would therefore move the footers but not the formats.
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("P_TradePrice3"))).SetVisible(false);
    // A discount rate can need a third decimal: 0.885 shown with two would no longer explain the
    // resulting price.
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("dzl"))).SetDecimals(3);
    // Computed columns come without the money type; they show as the prices they are.
    for (const char* price : {"P_Member_Price", "tjje", "hytjje"})
        DBGridEh1->Columns(DBGridEh1->ColumnOfField(QString::fromLatin1(price))).SetDecimals(2);
    // Filled by Breakdown for the current product, so its rows are steps of one product's price
    // per member type and not a product list.
    DBGridEh2 = ListGrid(TabSheet1, "DBGridEh2", &CDS_sptjmx,
                         {{"hylx", "会员类型名称", 100}, {"spmc", "商品名称", 150}, {"lsj", "零售价", 70}, {"hyj", "会员价", 70},
                          {"lszk", "零售折扣", 70}, {"hyzk", "会员折扣", 70}, {"hyzkfa", "会员折扣方案", 120},
                          {"hydjzk", "会员等级分类折扣", 110}, {"sptj", "特价商品", 60}, {"pttj", "普通特价", 70},
                          {"hytj", "会员特价", 70}, {"zzzk", "最终折扣", 70}, {"zzsj", "最终售价", 70}});
    for (const char* rate : {"lszk", "hyzk", "zzzk"}) DBGridEh2->Columns(DBGridEh2->ColumnOfField(QString::fromLatin1(rate))).SetDecimals(3);
    auto* splitter = new QSplitter(Qt::Vertical, TabSheet1);
    splitter->addWidget(DBGridEh1);
    splitter->addWidget(DBGridEh2);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(TabSheet1);
    layout->addLayout(bar);
    layout->addLayout(hints);
    layout->addWidget(splitter, 1);
    layout->addWidget(Note(QStringLiteral("非特价商品时非会员最终售价=零售价*零售折扣；特价商品时非会员最终售价=普通特价，会员的最终售价=会员特价"),
                           TabSheet1));

    Panel_Tree = new TClassChooserPanel(TabSheet1, AdvEdit4, classCode_);
    // The screen takes the node itself: the filter is the node's whole branch, and the root means all.
    disconnect(Panel_Tree->BitBtn1, &QPushButton::clicked, Panel_Tree, nullptr);
    // A null slot drops every connection from this signal to the panel. If the panel's own handler
    // stayed, it would run beside ClassChosen on the same double click.
    disconnect(Panel_Tree->RzTreeView1, &QTreeWidget::itemDoubleClicked, Panel_Tree, nullptr);
    connect(Panel_Tree->BitBtn1, &QPushButton::clicked, this, &TF_cxfa::ClassChosen);
    connect(Panel_Tree->RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_cxfa::ClassChosen);
    connect(AdvEdit4, &TAdvEditBtn::ClickBtn, Panel_Tree, &TClassChooserPanel::Open);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu1->addAction(QStringLiteral("调整价格"), this, &TF_cxfa::PriceChange);
    // Goes through the button's click, so the print title is given in one place only.
    PopupMenu1->addAction(QStringLiteral("打印"), Button3, &QPushButton::click);
    PopupMenu1->addAction(QStringLiteral("退出"), this, &QWidget::close);
    PopupAt(PopupMenu1, DBGridEh1);

    connect(Button1, &QPushButton::clicked, this, &TF_cxfa::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_cxfa::PriceChange);
    connect(Button3, &QPushButton::clicked, this, [this] { PrintList(DBGridEh1, QStringLiteral("商品促销价格表")); });
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_cxfa::PriceChange);
    // Each change of the current product asks for its breakdown, whether it comes from the mouse,
    // the arrow keys in the search box or a new query.
    connect(&CDS_Spxx, &TClientDataSet::currentChanged, this, &TF_cxfa::Breakdown);
}

// An unopened data set counts as having no product, so callers can test this before reading a
// field or the record count.
bool TF_cxfa::HasProduct() const { return CDS_Spxx.Active() && !CDS_Spxx.IsEmpty(); }

// Reads SelectID and the search text as they stand, so any caller that changes the class has to
// set SelectID first. The button, F3, Enter, the class tree and the editors all refresh the list
// through here.
void TF_cxfa::Query()
{
    TCursorGuard cursor;
    SelectWithFlags(PromotionPriceQuery(SelectID, AdvEdit1->text()), CDS_Spxx, {QStringLiteral("sptj"), QStringLiteral("dxzk")});
}

// Makes Enter act on the number of hits. None leaves the text selected, so that the next input
// replaces it; one opens the price editor at once; several move the focus to the list, where Enter
// calls PriceChange on the current row.
void TF_cxfa::SearchEntered()
{
    Query();
    // The record count is read only from an open, filled data set; a failed or empty query counts
    // as 0.
    const int found = HasProduct() ? CDS_Spxx.RecordCount() : 0;
    if (found == 0) {
        AdvEdit1->setFocus();
        AdvEdit1->selectAll();
    } else if (found == 1) {
        // With a single row in the list at most one can be selected, so PriceChange ends in
        // EditPrice and not in the batch dialog.
        PriceChange();
    } else {
        DBGridEh1->setFocus();
    }
}

void TF_cxfa::ClassChosen()
{
    QTreeWidgetItem* node = Panel_Tree->RzTreeView1->currentItem();
    SelectID.clear();
    if (!node) return;
    // The root keeps SelectID empty, as cleared above, instead of listing the codes of every
    // class.
    if (IsRootClass(node) || node->text(0) == kAllClasses) {
        AdvEdit4->setText(kAllClasses);
    } else {
        AdvEdit4->setText(node->text(0));
        // The whole branch is taken, so products filed under a subclass are found too: a class
        // with two subclasses gives three codes.
        SelectID = BranchCodeList(node);
    }
    Panel_Tree->hide();
    Query();
    // Puts the cursor in the search box, ready to narrow the chosen class by code or name.
    AdvEdit1->setFocus();
}

// Two or more selected rows go to the batch dialog. With one or none selected, the current row of
// the data set is edited, so a double click or Enter works without a multiple selection.
void TF_cxfa::PriceChange()
{
    if (!HasProduct()) return;
    QList<int> rows;
    for (const QModelIndex& index : DBGridEh1->selectionModel()->selectedRows()) rows << index.row();
    if (rows.size() >= 2) {
        // The selection model does not promise list order. Rows picked as 7, 2, 5 are handled as
        // 2, 5, 7, which is also the order of the records sent to the server.
        std::sort(rows.begin(), rows.end());
        BatchPrice(rows);
    } else {
        EditPrice();
    }
}

// Edits the current product in a modal editor and reloads the list only when it was accepted;
// leaving it otherwise keeps the list as it is.
void TF_cxfa::EditPrice()
{
    // Taken before the query below replaces the rows, since the row number may differ afterwards.
    // If the product no longer meets the filter, Locate has nothing to return to.
    const QString id = CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString();
    TF_selectcxsp editor(this);
    editor.ShowProduct(CDS_Spxx);
    if (ShowModal(editor) != QDialog::Accepted) return;
    Query();
    CDS_Spxx.Locate(QStringLiteral("P_ID"), id);
}

// Applies one set of rates from the dialog to all chosen products. It builds one price rule per
// product in a temporary data set and sends them together in a single server call. The row numbers
// refer to the present list, so CDS_Spxx must not be queried again before the loop has finished.
void TF_cxfa::BatchPrice(const QList<int>& rows)
{
    TF_pltj dialog(this);
    dialog.GroupBox1->setTitle(QStringLiteral("批量调价(共选择了") + QString::number(rows.size()) + QStringLiteral("个商品)"));
    if (ShowModal(dialog) != QDialog::Accepted) return;
    TCursorGuard cursor;
    const bool special = dialog.CheckBox1->isChecked();
    // A weekday mask belongs only to a special price in date mode 2; in every other case the rule
    // is stored with an empty text.
    const QString mask = special && dialog.DateMode() == 2 ? dialog.WeekdayMask() : QString();
    const QString day = QStringLiteral("yyyy-MM-dd");
    TClientDataSet prices;
    Create_CDS_Pltj(prices);
    // Gives access to a field of the current record, so each round has to Append before the first
    // set and Post after the last.
    const auto set = [&](const char* field) { return prices.FieldByName(QString::fromLatin1(field)); };
    // The loop walks the visible list's own data set, so the user's row is remembered here and
    // restored afterwards.
    const int current = CDS_Spxx.CurrentRow();
    // Also keeps Breakdown quiet, as it returns while controls are disabled. Without this, a batch
    // of 20 products could cause 20 server calls for breakdowns nobody sees.
    CDS_Spxx.DisableControls();
    for (int row : rows) {
        CDS_Spxx.MoveTo(row);
        // Special prices are set as a rate of each product's own retail price: retail 20.00 with a
        // special rate of 0.8 and a member rate of 0.75 gives 16.00 and 15.00. The same rates on a
        // retail price of 50.00 give 40.00 and 37.50.
        const double retail = CDS_Spxx.FieldByName(QStringLiteral("P_RetailPrice")).AsFloat();
        prices.Append();
        set("dzl").SetAsFloat(dialog.RetailRate());
        set("sptj").SetAsBoolean(special);
        set("tjje").SetAsMoney(engine::Money::fromDouble(dialog.SpecialRate() * retail));
        set("hytjje").SetAsMoney(engine::Money::fromDouble(dialog.MemberSpecialRate() * retail));
        set("rq_zt").SetAsInteger(dialog.DateMode());
        set("rq1").SetAsString(dialog.DateTimePicker1->date().toString(day));
        set("rq2").SetAsString(dialog.DateTimePicker2->date().toString(day));
        set("rq3").SetAsString(mask);
        set("dxzk").SetAsBoolean(false);
        set("Chain_ID").SetAsString(Chain_ID);
        set("u_name").SetAsString(U_Name);
        set("zsz_zt").SetAsInteger(0);
        set("p_id").SetAsString(CDS_Spxx.FieldByName(QStringLiteral("P_ID")).AsString());
        prices.Post();
    }
    // The position is restored while controls are still disabled, so the grid comes back on the
    // user's row.
    CDS_Spxx.MoveTo(current);
    CDS_Spxx.EnableControls();
    const OleVariant packet = OleVariant::ofPacket(prices.data());
    cursor.restore();
    // The list is queried again only after a successful save.
    if (SaveThroughServer([&](TServerMethods1Client& server, QString& message) {
            return server.Update_Pltj(Client_Database, message, packet);
        }))
        Query();
}

// Fetches how the current product's price comes about for each member type. The calculation is
// done by the server; this method only sends the product's data and shows the answer.
void TF_cxfa::Breakdown()
{
    if (!HasProduct()) {
        // Closing the set empties the lower grid, so the breakdown of an earlier product does not
        // remain under an empty list.
        CDS_sptjmx.Close();
        return;
    }
    // Stands after the empty check, so an emptied list still clears its breakdown even when
    // controls are disabled.
    if (CDS_Spxx.ControlsDisabled()) return;
    TClientDataSet product;
    // The server is given the product's data as a packet, not just its code, so the copy is made
    // from the list as loaded.
    CDS_Copy(CDS_Spxx, product);
    const OleVariant row = OleVariant::ofPacket(product.data());
    OleVariant answer;
    if (!CallServer([&](TServerMethods1Client& server, QString& message) {
            return server.Select_sptjmx(Client_Database, message, row, answer);
        }))
        return;
    // The answer may carry no packet even after a successful call, so it is tested before being
    // dereferenced.
    if (answer.packet) CDS_sptjmx.setData(*answer.packet);
}

// --- 买一送一设置 -----------------------------------------------------------------------------------

void TF_cxfa::BuildSchemePage()
{
    TabSheet2 = new QWidget(RzPageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("买一送一设置"));
    AdvEdit2 = SearchBox(TabSheet2, "AdvEdit2");
    CheckBox1 = new QCheckBox(QStringLiteral("显示禁用设置"), TabSheet2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button5 = NewButton(TabSheet2, QStringLiteral("查询"), "Button5");
    Button6 = NewButton(TabSheet2, QStringLiteral("添加"), "Button6");
    Button7 = NewButton(TabSheet2, QStringLiteral("修改"), "Button7");
    Button8 = NewButton(TabSheet2, QStringLiteral("删除"), "Button8");
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品编号或名称："), TabSheet2));
    bar->addWidget(AdvEdit2);
    bar->addWidget(CheckBox1);
    for (QPushButton* b : {Button5, Button6, Button7, Button8}) bar->addWidget(b);
    bar->addStretch();

    DBGridEh3 = ListGrid(TabSheet2, "DBGridEh3", &CDS_cxfa,
                         {{"rq", "设置日期", 150}, {"p_id", "商品编号", 90}, {"p_name", "商品名称", 160}, {"P_Unit", "单位", 50},
                          {"P_RetailPrice", "零售价", 70}, {"ksrq", "开始日期", 80}, {"jzrq", "截止日期", 80},
                          {"zt", "是否启用", 60}, {"zsfs", "赠送方式", 90}, {"u_name", "操作员", 70}, {"bz", "备注", 160}});
    DBGridEh3->Columns(0).SetFooter(TFooterKind::Count);
    DBGridEh4 = ListGrid(TabSheet2, "DBGridEh4", &CDS_cxfamx,
                         {{"p_id", "商品编号", 90}, {"p_name", "商品名称", 160}, {"P_Unit", "单位", 50},
                          {"P_RetailPrice", "零售价", 70}, {"zssl", "赠送数量", 70}, {"bz", "备注", 160}});
    // Gift quantities may be fractions, as with goods sold by weight, so they show three decimals;
    // the footer adds them up for the scheme.
    DBGridEh4->Columns(DBGridEh4->ColumnOfField(QStringLiteral("zssl"))).SetDecimals(3).SetFooter(TFooterKind::Sum);
    Label_SchemeName = new QLabel(TabSheet2);
    Label_SchemeName->setObjectName(QStringLiteral("Label_SchemeName"));
    Label_SchemeGift = new QLabel(TabSheet2);
    Label_SchemeGift->setObjectName(QStringLiteral("Label_SchemeGift"));
    auto* details = new QGroupBox(QStringLiteral("该商品赠送明细"), TabSheet2);
    auto* detailHead = new QHBoxLayout;
    detailHead->addWidget(new QLabel(QStringLiteral("商品名称："), details));
    detailHead->addWidget(Label_SchemeName);
    detailHead->addSpacing(24);
    detailHead->addWidget(new QLabel(QStringLiteral("赠送方式："), details));
    detailHead->addWidget(Label_SchemeGift);
    detailHead->addStretch();
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->addLayout(detailHead);
    detailLayout->addWidget(DBGridEh4);
    auto* splitter = new QSplitter(Qt::Vertical, TabSheet2);
    splitter->addWidget(DBGridEh3);
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(TabSheet2);
    layout->addLayout(bar);
    layout->addWidget(Note(QStringLiteral("该功能只针对前台POS端"), TabSheet2));
    layout->addWidget(splitter, 1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh3); });
    PopupMenu2->addAction(QStringLiteral("添加"), this, &TF_cxfa::AddScheme);
    PopupMenu2->addAction(QStringLiteral("修改"), this, &TF_cxfa::ChangeScheme);
    PopupMenu2->addAction(QStringLiteral("删除"), this, &TF_cxfa::DeleteScheme);
    QMenu* enabled = PopupMenu2->addMenu(QStringLiteral("是否启用"));
    // An action group is exclusive by default, so checking one of the two entries unchecks the
    // other.
    auto* group = new QActionGroup(enabled);
    N_Enable = enabled->addAction(QStringLiteral("启用"), this, [this] { EnableScheme(true); });
    N_Disable = enabled->addAction(QStringLiteral("禁用"), this, [this] { EnableScheme(false); });
    for (QAction* a : {N_Enable, N_Disable}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    PopupMenu2->addAction(QStringLiteral("导出"), this, [this] { ExportList(DBGridEh3); });
    PopupMenu2->addAction(QStringLiteral("打印"), this, [this] { PrintList(DBGridEh3, QStringLiteral("买一送一设置")); });
    // The marks are set each time the menu opens, because the current scheme may have changed
    // since. Without a scheme both stay unmarked. setChecked does not emit triggered, so setting a
    // mark here does not run EnableScheme.
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] {
        const bool on = HasScheme() && CDS_cxfa.FieldByName(QStringLiteral("zt")).AsBoolean();
        N_Enable->setChecked(HasScheme() && on);
        N_Disable->setChecked(HasScheme() && !on);
    });
    PopupAt(PopupMenu2, DBGridEh3);

    connect(Button5, &QPushButton::clicked, this, &TF_cxfa::QuerySchemes);
    // Switching the box queries at once, without a click on the query button.
    connect(CheckBox1, &QCheckBox::toggled, this, &TF_cxfa::QuerySchemes);
    connect(Button6, &QPushButton::clicked, this, &TF_cxfa::AddScheme);
    connect(Button7, &QPushButton::clicked, this, &TF_cxfa::ChangeScheme);
    connect(Button8, &QPushButton::clicked, this, &TF_cxfa::DeleteScheme);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_cxfa::ChangeScheme);
    // Keeps the labels and the gift lines in step with the current scheme.
    connect(&CDS_cxfa, &TClientDataSet::currentChanged, this, &TF_cxfa::SchemeChanged);
}

// Like HasProduct, treats an unopened data set as empty; the scheme actions test it before reading
// the current row.
bool TF_cxfa::HasScheme() const { return CDS_cxfa.Active() && !CDS_cxfa.IsEmpty(); }

void TF_cxfa::QuerySchemes()
{
    TCursorGuard cursor;
    SelectWithFlags(GiftSchemeQuery(AdvEdit2->text(), CheckBox1->isChecked()), CDS_cxfa, {QStringLiteral("zt")});
}

// Fills the lower half for the current scheme: the two labels from its row, the gift lines by a
// query of their own. Each row change therefore costs one query.
void TF_cxfa::SchemeChanged()
{
    if (!HasScheme()) {
        Label_SchemeName->clear();
        Label_SchemeGift->clear();
        // Without a scheme the gift lines are closed as well, so that none remain from the scheme
        // shown before.
        CDS_cxfamx.Close();
        return;
    }
    Label_SchemeName->setText(CDS_cxfa.FieldByName(QStringLiteral("p_name")).AsString());
    Label_SchemeGift->setText(CDS_cxfa.FieldByName(QStringLiteral("zsfs")).AsString());
    Select_SQL(GiftLinesQuery(CDS_cxfa.FieldByName(QStringLiteral("id")).AsString()), CDS_cxfamx);
}

// Returns to a scheme after the list has been reloaded. An empty id, which EditScheme passes after
// adding, leaves the row where the query put it.
void TF_cxfa::LocateScheme(const QString& id)
{
    if (!id.isEmpty() && HasScheme()) CDS_cxfa.Locate(QStringLiteral("id"), id);
}

void TF_cxfa::AddScheme() { EditScheme(false); }

void TF_cxfa::ChangeScheme()
{
    if (HasScheme()) EditScheme(true);
}

// Serves both adding and changing. ChangeScheme makes sure there is a current row before passing
// true, because the id is read from it here.
void TF_cxfa::EditScheme(bool change)
{
    TF_cxfa_set editor(this);
    const QString id = change ? CDS_cxfa.FieldByName(QStringLiteral("id")).AsString() : QString();
    // Hands over the scheme's row together with its gift lines. These belong together because
    // SchemeChanged reloads CDS_cxfamx whenever the current scheme changes.
    if (change) editor.ShowScheme(CDS_cxfa, CDS_cxfamx);
    // The dialog's result is not used: the list is reloaded however the editor was closed.
    ShowModal(editor);
    // Schemes saved with "保存后继续添加" are stored even when the editor is left with Esc.
    QuerySchemes();
    LocateScheme(id);
}

void TF_cxfa::DeleteScheme()
{
    if (!HasScheme()) return;
    if (!AskYesNo(QStringLiteral("是否要删除该设置"))) return;
    const QString id = CDS_cxfa.FieldByName(QStringLiteral("id")).AsString();
    // The row leaves the list only after the server has confirmed the deletion, so a failed call
    // keeps it visible. Removing it locally saves a new query and leaves the other rows in place.
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Delete_M1s1(Client_Database, message, id); }))
        CDS_cxfa.Delete();
}

// Switches the current scheme on or off by writing zt directly, 1 for enabled and 0 for disabled,
// without opening the editor.
void TF_cxfa::EnableScheme(bool enabled)
{
    if (!HasScheme()) return;
    const QString id = CDS_cxfa.FieldByName(QStringLiteral("id")).AsString();
    // A failed statement ends here, leaving the list and its current row untouched.
    if (!Exec_SQL(QStringLiteral("update cxfa set zt=") + SqlNumber(enabled ? 1 : 0) + QStringLiteral(" where id=") + QuotedStr(id)))
        return;
    QuerySchemes();
    // A scheme just disabled may be missing from the new list when CheckBox1 is off; the search
    // then finds no row.
    LocateScheme(id);
}

// --- 促销查询 -----------------------------------------------------------------------------------------

void TF_cxfa::BuildHistoryPage()
{
    TabSheet3 = new QWidget(RzPageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    RzPageControl1->addTab(TabSheet3, QStringLiteral("促销查询"));
    DateTimePicker1 = new QDateEdit(TabSheet3);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(TabSheet3);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    AdvEdit3 = SearchBox(TabSheet3, "AdvEdit3");
    Button13 = NewButton(TabSheet3, QStringLiteral("更多查询"), "Button13");
    Button9 = NewButton(TabSheet3, QStringLiteral("查询"), "Button9");
    Button10 = NewButton(TabSheet3, QStringLiteral("导出"), "Button10");
    Button11 = NewButton(TabSheet3, QStringLiteral("打印"), "Button11");
    Button12 = NewButton(TabSheet3, QStringLiteral("退出"), "Button12");
    // The menu is given both date boxes and the query button, so these three must be created
    // before it.
    PopupMenu_Date = CreateSelectDateMenu(this, DateTimePicker1, DateTimePicker2, Button9);
    // A button with a menu opens it when pressed, which is why Button13 has no clicked handler
    // below.
    Button13->setMenu(PopupMenu_Date);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), TabSheet3));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), TabSheet3));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(Button13);
    bar->addWidget(new QLabel(QStringLiteral("商品编号或名称："), TabSheet3));
    bar->addWidget(AdvEdit3);
    for (QPushButton* b : {Button9, Button10, Button11, Button12}) bar->addWidget(b);
    bar->addStretch();
    DBGridEh5 = ListGrid(TabSheet3, "DBGridEh5", &CDS_mx,
                         {{"rq", "调价日期", 150}, {"p_id", "商品编号", 90}, {"p_name", "商品名称", 160}, {"u_name", "操作员", 70},
                          {"bz", "备注", 420}});
    DBGridEh5->Columns(0).SetFooter(TFooterKind::Count);
    auto* layout = new QVBoxLayout(TabSheet3);
    layout->addLayout(bar);
    layout->addWidget(DBGridEh5, 1);

    connect(Button9, &QPushButton::clicked, this, &TF_cxfa::QueryHistory);
    connect(Button10, &QPushButton::clicked, this, [this] { ExportList(DBGridEh5); });
    connect(Button11, &QPushButton::clicked, this, [this] { PrintList(DBGridEh5, QStringLiteral("商品促销记录表")); });
    connect(Button12, &QPushButton::clicked, this, &QWidget::close);
}

// Loads the price-rule changes for the chosen days and search text; the button and Enter in
// AdvEdit3 both end here.
void TF_cxfa::QueryHistory()
{
    TCursorGuard cursor;
    Select_SQL(PriceHistoryQuery(DateTimePicker1->date(), DateTimePicker2->date(), AdvEdit3->text()), CDS_mx);
}

// --- keys ---------------------------------------------------------------------------------------------

void TF_cxfa::DeclareKeys()
{
    // F2 brings the price page forward before setting the focus, since a box on a hidden page
    // cannot take it. F3 queries the products whichever page is open, while Enter depends on the
    // focused widget, so each search box starts its own page's query.
    Keys().on(Qt::Key_F2, [this] {
              RzPageControl1->setCurrentWidget(TabSheet1);
              AdvEdit1->setFocus();
          })
        .on(Qt::Key_F3, [this] { Query(); })
        .onEnter(AdvEdit1, [this] { SearchEntered(); })
        .onEnter(DBGridEh1, [this] { PriceChange(); })
        .onEnter(Panel_Tree->RzTreeView1, [this] { ClassChosen(); })
        .onEnter(AdvEdit2, [this] { QuerySchemes(); })
        .onEnter(AdvEdit3, [this] { QueryHistory(); });
}

// The arrow keys in the price page's search box move through the list.
bool TF_cxfa::eventFilter(QObject* watched, QEvent* event)
{
    // Without products the arrow keys are left to the box itself.
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress && HasProduct()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Next and Prior move the data set's current row, which also refreshes the breakdown,
            // while the focus and the typed text stay in the box.
            if (key == Qt::Key_Down) CDS_Spxx.Next();
            else CDS_Spxx.Prior();
            // Reports the key as handled, so the box does not react to it as well.
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}
