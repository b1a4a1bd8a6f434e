/*
 * Lets the user find products and gather them as lines with unit, price, quantity and discount.
 * The class branch, the search text and the open page shape an SQL query that fills one of two
 * product lists; taking from the active list goes through a quantity dialog for one product, or
 * directly when several are ticked. Both ways end in AppendLine, which posts a row to CDS_Select,
 * and posting computes the amount. Layout, menus and keys are built in that order because the
 * later steps use widgets made by the earlier ones. The dialog is accepted only when the selection
 * holds a line.
 */
#include "backoffice/masterdata/pickers/product_picker.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/parameters.h"
#include "backoffice/masterdata/products/f_select_price.h"
#include "backoffice/masterdata/forms/flag_query.h"
#include "backoffice/masterdata/pickers/f_sl.h"
#include "backoffice/masterdata/pickers/document_lines.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/grid_routines.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/latest_price.h"
#include "common/net/server_gateway.h"
#include "common/stock/f_select_yxq.h"
#include "common/stock/f_yxq.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// This one field name ties several places together: the editable grid column, the flag requested
// by Query, and the value read by TickedCount and TakeTicked.
const QString kTick = QStringLiteral("P_SelectZt");

double Round4(double v) { return engine::roundMoney(v); }

// Field names are read as Latin-1 and titles as UTF-8, so Chinese text belongs in the title alone.
struct Column {
    const char* field;
    const char* title;
};

void AddColumns(TDBGridEh* grid, std::initializer_list<Column> columns)
{
    for (const Column& c : columns) {
        TColumnEh column = grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
        const QString field = QString::fromLatin1(c.field);
        // The tick is the one column that stays editable, so the product lists can be marked but
        // their data cannot be typed over.
        if (field != kTick) column.SetReadOnly();
        // The footer is split over two columns: the caption stands under the code and the number
        // under the name.
        if (field == QStringLiteral("P_ID")) column.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        if (field == QStringLiteral("P_Name")) column.SetFooter(TFooterKind::Count);
        if (field == kTick) column.SetWidth(40);
    }
}

// The list columns of each picker, page 0 and the partner page.
void AddListColumns(TPickerKind kind, TDBGridEh* grid, bool partnerPage)
{
    // The order of the calls is the order on screen. The tick and the code have to come first in
    // each kind, because BuildLayout freezes the first two columns.
    switch (kind) {
    case TPickerKind::Purchase:
        AddColumns(grid, {{"P_SelectZt", "选择"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_Unit", "单位"}, {"P_Type", "规格"},
                          {"P_Brand", "型号"}, {"P_Tm", "条码"}, {"cx", "商品类型"}});
        // The date rq is produced by PartnerQuery alone, so its column is added on that page only;
        // the same holds for the other two kinds.
        if (partnerPage) AddColumns(grid, {{"rq", "最后供货日期"}});
        AddColumns(grid, {{"P_PurchasePrice1", "计划进价1"}, {"P_PurchasePrice2", "计划进价2"}, {"P_PurchasePrice3", "计划进价3"},
                          {"P_A_Unit", "辅助单位"}, {"P_Costing", "成本模式"}, {"hjwz", "货架位置"}, {"P_Address", "产地"},
                          {"P_StockUp", "库存上限"}, {"P_StockDown", "库存下限"}, {"P_BZ", "备注"}});
        break;
    case TPickerKind::Stock:
        AddColumns(grid, {{"P_SelectZt", "选择"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_Unit", "单位"}, {"P_Type", "规格"},
                          {"P_Brand", "型号"}, {"P_Tm", "条码"}, {"cx", "商品类型"}});
        if (partnerPage) AddColumns(grid, {{"rq", "最后进货日期"}});
        AddColumns(grid, {{"P_PurchasePrice1", "计划进价1"}, {"P_PurchasePrice2", "计划进价2"}, {"P_PurchasePrice3", "计划进价3"}});
        // The stock quantity is a column of StockQuery, which feeds the first page, so the partner
        // page goes without it.
        if (!partnerPage) AddColumns(grid, {{"Part_SL", "库存数量"}});
        break;
    case TPickerKind::Sales:
        AddColumns(grid, {{"P_SelectZt", "选择"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_Unit", "单位"}, {"P_Type", "规格"},
                          {"P_Brand", "型号"}, {"cx", "商品类型"}, {"P_Tm", "条码"}});
        if (partnerPage) AddColumns(grid, {{"rq", "最后销售日期"}});
        AddColumns(grid, {{"P_TradePrice1", "批发价格1"}, {"P_TradePrice2", "批发价格2"}, {"P_TradePrice3", "批发价格3"},
                          {"P_RetailPrice", "零售价"}});
        if (!partnerPage) AddColumns(grid, {{"Part_SL", "库存数量"}});
        AddColumns(grid, {{"hjwz", "货架位置"}, {"P_Address", "产地"}});
        grid->SetColumnVisible(grid->ColumnOfField(QStringLiteral("P_Address")), false);
        break;
    }
}

void DefineSelection(TClientDataSet& cds, bool sales)
{
    AddLineFieldDefs(cds, TLineLayout::Selection);
    // The extra field has to be defined before CreateDataSet. AppendLine writes zhj under the same
    // condition, so the two tests must stay in step.
    if (sales) cds.AddFieldDef(QStringLiteral("zhj"), engine::FieldType::Float);
    cds.CreateDataSet();
}

// The editor of the selection's 单价 cell: a box with a button at its end that opens the price list.
class TPriceCellDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and so deletes it; the callback must stay callable for as
    // long as the grid lives.
    TPriceCellDelegate(TDBGridEh* grid, std::function<void()> openPriceList)
        : QStyledItemDelegate(grid), openPriceList_(std::move(openPriceList)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QLineEdit(parent);
        box->setObjectName(QStringLiteral("PriceCellEditor"));
        QAction* list = box->addAction(box->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        list->setObjectName(QStringLiteral("PriceListButton"));
        list->setToolTip(QStringLiteral("选择价格"));
        // createEditor is const, while emitting closeEditor needs a non-const object, hence the
        // cast.
        auto* self = const_cast<TPriceCellDelegate*>(this);
        QObject::connect(list, &QAction::triggered, box, [self, box] {
            // The cell editor is closed with its text dropped before the list opens, so that a
            // half-typed price does not compete with the chosen one.
            emit self->closeEditor(box, QAbstractItemDelegate::RevertModelCache);
            // The zero timer opens the list on the next turn of the event loop, once the closing
            // editor's own click has been dealt with. With self as the context object, the call
            // lapses if the delegate is destroyed first.
            QTimer::singleShot(0, self, [self] { self->openPriceList_(); });
        });
        return box;
    }

private:
    std::function<void()> openPriceList_;
};

} // namespace

TProductPicker::TProductPicker(TPickerKind kind, const QString& formName, const QString& partnerPageName, QWidget* parent)
    : QDialog(parent), kind_(kind)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("选择商品"));
    // The fields must exist before BuildLayout attaches this data set to the lower grid.
    DefineSelection(CDS_Select, kind == TPickerKind::Sales);
    // Hooking the amount to BeforePost gives a new line and a price picked from the list the same
    // calculation, so no caller has to work out zje itself.
    CDS_Select.BeforePost = [this](TClientDataSet& cds) { RecomputeLine(cds); };
    BuildLayout(partnerPageName);
    BuildMenus();
    DeclareKeys();
    SetDBGrid(this);
    DBGridEh1->SetEditing(true);
    DBGridEh2->SetEditing(true);
    DBGridEh3->SetEditing(true);
    // The stored layouts need the columns to be there already, so this comes after BuildLayout;
    // done saves them again when the dialog ends.
    RestoreGridLayouts(this);
    // The class tree is copied from the main window. Without that window or its tree the copy is
    // skipped, and the next line then allows for a tree with no root.
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, RzTreeView1);
    if (QTreeWidgetItem* root = RzTreeView1->topLevelItem(0)) root->setExpanded(true);
    resize(900, 620);
}

TProductPicker::~TProductPicker() = default;

void TProductPicker::BuildLayout(const QString& partnerPageName)
{
    const bool purchase = kind_ == TPickerKind::Purchase;
    SpeedButton1 = NewButton(this, QStringLiteral("查询"), "SpeedButton1");
    SpeedButton2 = NewButton(this, QStringLiteral("选中"), "SpeedButton2");
    SpeedButton3 = NewButton(this, QStringLiteral("保存"), "SpeedButton3");
    SpeedButton4 = NewButton(this, QStringLiteral("退出"), "SpeedButton4");
    SpeedButton5 = NewButton(this, QStringLiteral("新增"), "SpeedButton5");
    SpeedButton5->setVisible(purchase);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(purchase ? QStringLiteral("可以输入商品编码、名称、条码、拼音简码查询。快捷键是：F2")
                                  : QStringLiteral("可以输入商品编码、名称、拼音简码查询。快捷键是：F2"));
    CheckBox1 = new QCheckBox(QStringLiteral("隐藏0库存商品"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(!purchase);
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton3, SpeedButton4}) top->addWidget(b);
    top->addWidget(new QLabel(QStringLiteral("用↑、↓箭头移动数据，回车选中数据。"), this));
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    top->addWidget(AdvEdit1);
    top->addWidget(CheckBox1);

    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget(RzPageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PartnerPage = new QWidget(RzPageControl1);
    PartnerPage->setObjectName(partnerPageName);
    DBGridEh1 = new TDBGridEh(TabSheet1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh2 = new TDBGridEh(PartnerPage);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // Both product pages are wired alike, each grid to its own data set, so the two lists keep
    // their rows independently.
    for (auto [grid, page, list] : {std::tuple{DBGridEh1, TabSheet1, &CDS_Spxx}, std::tuple{DBGridEh2, PartnerPage, &CDS_Partner}}) {
        grid->SetTag(2);
        grid->SetDataSet(list);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(grid);
        connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            // A double click on the tick cell is left out, because there it is meant for the mark;
            // on any other column it takes the product.
            if (ActiveGrid()->ColumnFieldName(index.column()).compare(kTick, Qt::CaseInsensitive) != 0) Select_Spxx();
        });
    }
    AddListColumns(kind_, DBGridEh1, false);
    AddListColumns(kind_, DBGridEh2, true);
    // The tick and the code stay in sight while the other columns scroll.
    DBGridEh1->SetFrozenCols(2);
    DBGridEh2->SetFrozenCols(2);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("所有商品"));
    RzPageControl1->addTab(PartnerPage, kind_ == TPickerKind::Sales ? QStringLiteral("该客户销售过的商品") : QStringLiteral("该供货商供过货的商品"));

    DBGridEh3 = new TDBGridEh(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    DBGridEh3->SetTag(2);
    DBGridEh3->SetDataSet(&CDS_Select);
    DBGridEh3->AddColumn(QStringLiteral("P_ID"), QStringLiteral("商品编号")).SetReadOnly().SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh3->AddColumn(QStringLiteral("P_Name"), QStringLiteral("商品名称"), 160).SetReadOnly().SetFooter(TFooterKind::Count);
    DBGridEh3->AddColumn(QStringLiteral("T_P_Unit"), QStringLiteral("单位")).SetReadOnly();
    DBGridEh3->AddColumn(QStringLiteral("P_Type"), QStringLiteral("规格")).SetReadOnly();
    DBGridEh3->AddColumn(QStringLiteral("P_Brand"), QStringLiteral("型号")).SetReadOnly();
    DBGridEh3->AddColumn(QStringLiteral("Useful_Life"), QStringLiteral("有效期")).SetReadOnly().SetVisible(false);
    DBGridEh3->AddColumn(QStringLiteral("P_Address"), QStringLiteral("产地")).SetReadOnly().SetVisible(false);
    DBGridEh3->AddColumn(QStringLiteral("dj"), QStringLiteral("单价")).SetDecimals(htxsw);
    // The discount columns exist in the sales picker alone. The other kinds still store dzl in the
    // selection, with the value 1.0.
    if (kind_ == TPickerKind::Sales) {
        DBGridEh3->AddColumn(QStringLiteral("dzl"), QStringLiteral("折扣率")).SetDecimals(3);
        DBGridEh3->AddColumn(QStringLiteral("zhj"), QStringLiteral("折后单价")).SetReadOnly().SetVisible(false);
    }
    DBGridEh3->AddColumn(QStringLiteral("sl"), QStringLiteral("数量")).SetDecimals(3).SetFooter(TFooterKind::Sum);
    DBGridEh3->AddColumn(QStringLiteral("zje"), QStringLiteral("总金额")).SetReadOnly().SetDecimals(htxsw).SetFooter(TFooterKind::Sum);
    DBGridEh3->AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 160);
    DBGridEh3->AddButtonColumn(QStringLiteral("Btn_Delete"), QStringLiteral("删除"), [this](int row) {
        // DeleteSelectionRow works on the current row, so the data set is first moved to the row
        // whose button was pressed.
        CDS_Select.MoveTo(row);
        DeleteSelectionRow();
    }, QString(), 40);
    // The delegate is set by column index, so the dj column has to be added before this lookup.
    DBGridEh3->setItemDelegateForColumn(DBGridEh3->ColumnOfField(QStringLiteral("dj")),
                                        new TPriceCellDelegate(DBGridEh3, [this] { ChoosePrice(); }));
    SpeedButton6 = new QToolButton(this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setText(QStringLiteral("选择价格"));
    // Without a focus policy, a click on this button leaves the keyboard focus where it was.
    SpeedButton6->setFocusPolicy(Qt::NoFocus);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(RzPageControl1, 3);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("下表中为已选中的商品，可以直接在表格中修改价格或数量。"), this));
    caption->addStretch();
    caption->addWidget(SpeedButton6);
    rightLayout->addLayout(caption);
    rightLayout->addWidget(DBGridEh3, 2);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(RzTreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 720});

    StatusBar1 = new QLabel(purchase ? QStringLiteral("  F2-输入商品编码 F3-查询 F8-选中 F9-新增 F5-保存 Esc-退出")
                                     : QStringLiteral("  F2-输入商品编码 F3-查询 F8-选中 F5-保存 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addWidget(StatusBar1);

    connect(SpeedButton1, &QPushButton::clicked, this, &TProductPicker::Query);
    connect(SpeedButton2, &QPushButton::clicked, this, &TProductPicker::Select_Spxx);
    connect(SpeedButton3, &QPushButton::clicked, this, &TProductPicker::SaveSelection);
    connect(SpeedButton4, &QPushButton::clicked, this, &TProductPicker::Leave);
    connect(SpeedButton6, &QToolButton::clicked, this, &TProductPicker::ChoosePrice);
    // The clicked signal reacts to the user alone; setting the box from code does not run the
    // query.
    connect(CheckBox1, &QCheckBox::clicked, this, &TProductPicker::Query);
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        TCursorGuard cursor;
        // The class codes are stored before Query runs, because FilterConditions reads them from
        // the member.
        classCodes_ = BranchCodeList(node);
        Query();
    });
}

void TProductPicker::BuildMenus()
{
    PopupMenu1 = new QMenu(this);
    // The active grid is looked up when the entry is chosen, not when the menu is built, so one
    // menu serves both product pages.
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(ActiveGrid()); });
    PopupMenu1->addAction(QStringLiteral("全部选择"), this, [this] { TickAll(true); });
    PopupMenu1->addAction(QStringLiteral("取消选择"), this, [this] { TickAll(false); });
    PopupMenu1->addAction(QStringLiteral("选    中"), this, &TProductPicker::Select_Spxx);
    QAction* add = PopupMenu1->addAction(QStringLiteral("新    增"));
    if (kind_ == TPickerKind::Purchase) {
        // The entry presses the button instead of calling a method, so whatever is connected to
        // the button runs for both.
        connect(add, &QAction::triggered, SpeedButton5, &QPushButton::click);
        PopupMenu1->addAction(QStringLiteral("保    存"), this, &TProductPicker::SaveSelection);
        PopupMenu1->addAction(QStringLiteral("退    出"), this, [this] { QDialog::reject(); });
    } else {
        if (kind_ == TPickerKind::Stock) connect(add, &QAction::triggered, this, &TProductPicker::SaveSelection);
        else add->setVisible(false);
        PopupMenu1->addAction(QStringLiteral("退    出"), this, &TProductPicker::Leave);
    }
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area such as a grid, Qt reports the menu position in viewport coordinates.
        // Mapping from the grid itself would shift the menu by the header and the frame.
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) { PopupMenu1->popup(grid->viewport()->mapToGlobal(at)); });
    }
    PopupMenu2 = new QMenu(this);
    QAction* columns = PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh3); });
    columns->setVisible(kind_ != TPickerKind::Purchase);
    PopupMenu2->addAction(QStringLiteral("选择价格"), this, &TProductPicker::ChoosePrice);
    PopupMenu2->addAction(QStringLiteral("删除该商品"), this, &TProductPicker::DeleteSelectionRow);
    DBGridEh3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh3, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopupMenu2->popup(DBGridEh3->viewport()->mapToGlobal(at)); });
}

void TProductPicker::DeclareKeys()
{
    keys_ = new TKeyMap(this);
    // Most keys are bound to buttons and so share the buttons' connections; Enter depends on the
    // widget in focus, searching from the box and taking the product from a list.
    keys_->on(Qt::Key_F2, [this] { AdvEdit1->setFocus(); AdvEdit1->selectAll(); })
        .on(Qt::Key_F3, SpeedButton1)
        .on(Qt::Key_F8, SpeedButton2)
        .on(Qt::Key_F5, SpeedButton3)
        .on(Qt::Key_Escape, [this] { Leave(); })
        .onEnter(AdvEdit1, [this] { SearchEntered(); })
        .onEnter(DBGridEh1, [this] { Select_Spxx(); })
        .onEnter(DBGridEh2, [this] { Select_Spxx(); });
    // F9 goes with the button for new products, which is visible in the purchase picker alone.
    if (kind_ == TPickerKind::Purchase) keys_->on(Qt::Key_F9, SpeedButton5);
    // Space takes the product and the arrows move the list while the focus stays in the search box.
    AdvEdit1->installEventFilter(this);
    AdvEdit1->setFocus();   // the picker opens in its search box
}

// This and ActiveGrid must use the same page test, otherwise a command would act on a list other
// than the one in view. Page 1 is the partner page; any other index means the full list.
TClientDataSet& TProductPicker::ActiveList() { return RzPageControl1->currentIndex() == 1 ? CDS_Partner : CDS_Spxx; }
TDBGridEh* TProductPicker::ActiveGrid() { return RzPageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

// Hiding a tab keeps its index, so the page tests against 1 hold whether or not the partner page
// is shown.
void TProductPicker::ShowPartnerPage(bool shown) { RzPageControl1->setTabVisible(1, shown); }

int TProductPicker::TickedCount(TClientDataSet& list) const
{
    const int field = list.FieldIndex(kTick);
    // A list that has no tick field counts as having no ticks, which sends Select_Spxx to the
    // single path.
    if (field < 0) return 0;
    int ticked = 0;
    for (int row = 0; row < list.RecordCount(); ++row) {
        // Values are read by row index, so counting does not move the list's current row.
        const engine::Value& v = list.value(row, field);
        // Only a real boolean counts, adding 1 for true and 0 for false; a null or a value of
        // another type is passed over.
        if (const bool* b = std::get_if<bool>(&v)) ticked += *b;
    }
    return ticked;
}

void TProductPicker::TickAll(bool on) { Select_SpxxZt(ActiveList(), on); }

// --- queries ---------------------------------------------------------------------------------------

QString TProductPicker::FilterConditions(bool withSearch) const
{
    // The result is empty or begins with " and ", so it can be appended only to a statement that
    // already has a where clause.
    QString sql;
    // The codes go between the brackets as they stand, so classCodes_ has to hold a complete list
    // for SQL. An empty one means no class restriction.
    if (!classCodes_.isEmpty()) sql += QStringLiteral(" and P_Specifications in(") + classCodes_ + QLatin1Char(')');
    const QString typed = AdvEdit1->text();
    // Trimming serves the test for emptiness alone. The pattern keeps the text as typed, so " ab"
    // searches for '% ab%', including the space.
    if (withSearch && !typed.trimmed().isEmpty()) {
        const QString like = QuotedStr(QLatin1Char('%') + typed + QLatin1Char('%'));
        QStringList tests;
        // P_ID carries its table name because Stock and the grouped subquery of PartnerQuery have
        // a column of the same name. The tests are joined by "or" inside brackets, so they narrow
        // the class condition instead of escaping it.
        for (const char* column : {"PartBasic.P_ID", "P_Name", "P_NameShort", "P_Type", "P_Tm"})
            tests << QString::fromLatin1(column) + QStringLiteral(" like ") + like;
        if (kind_ == TPickerKind::Sales) tests << QStringLiteral("P_Brand like ") + like;
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return sql;
}

QString TProductPicker::CatalogueQuery() const
{
    // The left join keeps products whose class has no row in Part_Class; they appear with an empty
    // cx. StockQuery and PartnerQuery join the class table strictly and leave such products out.
    return QStringLiteral("select P_SelectZt, PartBasic.P_ID, P_Name, P_Unit, P_Type, P_Brand, P_Tm, P_Tm1, P_A_Unit, Unit_Connec_BZ, "
                          "P_Useful_Life, P_Address, Kc_SP, P_NameShort, P_Specifications, P_Costing, P_StockUp, P_StockDown, P_BZ, "
                          "P_StopUse, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, P_TradePrice1, P_TradePrice2, "
                          "P_TradePrice3, P_RetailPrice, P_MinimumPrice, P_Member_Price, Lately_PurchasePrice, P_A_Purchase_Price, "
                          "P_A_RetailPrice, P_Useful_Life_bz, P_Useful_Life_zt, NoteName as cx, tc, Tc_Money, hjwz, Unit_Connec "
                          "from PartBasic left join Part_Class on PartBasic.P_Specifications = Part_Class.Child_Num where P_StopUse = 0")
        + FilterConditions(true);
}

QString TProductPicker::StockQuery(bool salesColumns) const
{
    // One column list serves both halves of the union, with %1 standing for the stock figures. The
    // halves must agree in number and order of columns, so a new column belongs in this text.
    const QString columns = QStringLiteral(
        "P_SelectZt, PartBasic.P_ID, P_Name, P_Unit, P_Type, P_Brand, P_Tm, P_Tm1, P_A_Unit, Unit_Connec_BZ, P_Useful_Life, "
        "P_Address, Kc_SP, P_Specifications, %1, NoteName as cx, P_RetailPrice, P_PurchasePrice1, P_PurchasePrice2, "
        "P_PurchasePrice3, P_TradePrice1, P_TradePrice2, P_TradePrice3, Lately_PurchasePrice, P_A_Purchase_Price, P_A_RetailPrice, "
        "P_BZ, hjwz, Unit_Connec");
    // The marker is filled in before the filter is appended, so percent signs in a search pattern
    // cannot be mistaken for markers.
    QString sql = QStringLiteral("select ") + columns.arg(QStringLiteral("Part_SL, Part_CB"))
        + QStringLiteral(" from PartBasic, Stock, Part_Class where PartBasic.P_ID = Stock.P_ID and "
                         "PartBasic.P_Specifications = Part_Class.Child_Num and P_StopUse = 0 and Kc_SP = 0 and W_Name = ")
        + QuotedStr(Warehouse()) + FilterConditions(true);
    // This condition is added before the union and so binds the first half alone. Products with
    // Kc_SP = 1, listed with a quantity of 0, stay visible when the box is checked.
    if (CheckBox1->isChecked()) sql += QStringLiteral(" and Part_SL <> 0");
    // The first half takes Kc_SP = 0 and this one Kc_SP = 1, so no product comes from both and
    // "union all" needs no removal of duplicates. A where clause covers one select, hence the
    // filter is added a second time.
    if (salesColumns)
        sql += QStringLiteral(" union all select ") + columns.arg(QStringLiteral("0 as Part_SL, 0 as Part_CB"))
            + QStringLiteral(" from PartBasic, Part_Class where PartBasic.P_Specifications = Part_Class.Child_Num and "
                             "P_StopUse = 0 and Kc_SP = 1")
            + FilterConditions(true);
    return sql;
}

QString TProductPicker::PartnerQuery() const
{
    const int movementKind = kind_ == TPickerKind::Sales ? 4 : 2; // sales, purchase receipts
    // The subquery yields one row per product with its latest date, so a product moved ten times
    // for this partner is listed once. The filter must be added after the arg calls: a search for
    // 1 gives '%1%', whose %1 would otherwise be replaced by the movement kind.
    return QStringLiteral("select PartBasic.*, NoteName as cx, rq from PartBasic, (select max(Date_Time) as rq, P_ID from StockChange "
                          "where zt = %1 and DW_ID = %2 group by P_ID) as t, Part_Class where PartBasic.P_ID = t.P_ID and "
                          "PartBasic.P_Specifications = Part_Class.Child_Num and P_StopUse = 0")
               .arg(movementKind)
               .arg(QuotedStr(Partner()))
        + FilterConditions(true);
}

QString TProductPicker::PageQuery(int page) const
{
    if (page == 1) return PartnerQuery();
    switch (kind_) {
    case TPickerKind::Purchase: return CatalogueQuery();
    case TPickerKind::Stock: return StockQuery(false);
    // With no warehouse, as when goods are taken back, the sales picker lists the whole catalogue,
    // since there is no stock to restrict it to.
    case TPickerKind::Sales: return Warehouse().isEmpty() ? CatalogueQuery() : StockQuery(true);
    }
    return QString();
}

void TProductPicker::Query()
{
    TCursorGuard cursor;
    const int page = RzPageControl1->currentIndex();
    // Only the page in front is loaded; the other list keeps its rows. CDS_Select is not touched,
    // so lines already taken outlast a new search.
    SelectWithFlags(PageQuery(page), page == 1 ? CDS_Partner : CDS_Spxx, {kTick}, TFlagValues::Cleared);
    // With the text selected, the next search typed in the box replaces the old one.
    if (kind_ == TPickerKind::Sales) AdvEdit1->selectAll();
}

void TProductPicker::SearchEntered()
{
    Query();
    TClientDataSet& list = ActiveList();
    // The number of hits decides where the user goes on: none returns to the search text, a single
    // one is taken at once, as with a full barcode, and several move the focus to the list for a
    // choice by arrows and Enter.
    if (list.IsEmpty()) {
        AdvEdit1->setFocus();
        AdvEdit1->selectAll();
    } else if (list.RecordCount() == 1) {
        Select_Spxx();
    } else {
        ActiveGrid()->setFocus();
    }
}

bool TProductPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space is swallowed here and never reaches the text; with a modifier such as Shift it is
        // still typed as usual.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            Select_Spxx();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The arrows move the data set's current row, which is the row Space then takes.
            // Returning true keeps the search box from handling the key as well.
            TClientDataSet& list = ActiveList();
            if (key->key() == Qt::Key_Up) list.Prior();
            else list.Next();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- taking products -------------------------------------------------------------------------------

TLatestPrice TProductPicker::LatestPrice(const QString& productId) const
{
    // An empty result means there is no latest price to use, which LinePrices tells apart from a
    // price of 0. Without a customer nothing is looked up.
    if (kind_ != TPickerKind::Sales || Partner().isEmpty()) return std::nullopt;
    return Get_khxsje(Partner(), productId, 1);
}

bool TProductPicker::ChooseBatch(TClientDataSet& list, QString& expiry)
{
    // Stock documents, whatever their tag, and sales from a warehouse choose a batch in that
    // warehouse. Purchases and goods taken back go the other way, without a warehouse. The caller
    // adds no line when the answer is false.
    const bool outgoing = kind_ == TPickerKind::Stock || (kind_ == TPickerKind::Sales && !Warehouse().isEmpty());
    return outgoing ? Select_Yxq(list, expiry, Warehouse()) : Get_Yxq(list, expiry);
}

bool TProductPicker::PriceColumnLocked() const
{
    const int column = DBGridEh3->ColumnOfField(QStringLiteral("dj"));
    // The read-only state of the grid column also rules the price box of the quantity dialog, so
    // one setting covers both. A column that is not found counts as unlocked.
    return column >= 0 && DBGridEh3->Model()->Columns()[column].ReadOnly;
}

bool TProductPicker::DiscountColumnLocked() const
{
    const int column = DBGridEh3->ColumnOfField(QStringLiteral("dzl"));
    return column >= 0 && DBGridEh3->Model()->Columns()[column].ReadOnly;
}

void TProductPicker::Select_Spxx()
{
    TClientDataSet& list = ActiveList();
    if (list.IsEmpty() || list.FieldByName(QStringLiteral("P_ID")).AsString().isEmpty()) return;
    // Bulk taking starts at two ticks. With one tick or none, the current row is taken: if row 3
    // is ticked and row 5 is current, row 5 goes to the dialog.
    if (TickedCount(list) >= 2) TakeTicked();
    else TakeCurrent();
}

void TProductPicker::TakeCurrent()
{
    TClientDataSet& list = ActiveList();
    const TPickerContext context = Context();
    const QString productId = list.FieldByName(QStringLiteral("P_ID")).AsString();
    const TLatestPrice latest = LatestPrice(productId);
    const TLinePrices prices = LinePrices(context, list, latest);

    std::unique_ptr<TQuantityDialog> dialog;
    // The sales dialog has a discount box as well; the code below touches that box, and asks for
    // the discount, under the same test of the kind.
    if (kind_ == TPickerKind::Sales) dialog = std::make_unique<TF_Temp_Sl>(this);
    else dialog = std::make_unique<TF_sl>(this);
    dialog->ShowLine(list);
    // The starting values are written after ShowLine, so they stand whatever it has put in the
    // same boxes.
    dialog->AdvEdit3->setText(QStringLiteral("1"));
    dialog->PurchasePrice = prices.mainUnit;
    dialog->A_PurchasePrice = prices.auxiliaryUnit;
    dialog->Label_Price->setText(prices.label);
    if (kind_ == TPickerKind::Sales) dialog->AdvEdit1->setText(QString::fromStdString(prices.discount.toString(3)));
    dialog->AdvEdit2->setText(QString::fromStdString(prices.mainUnit.toString(htxsw)));
    if (OffersOtherPrices(context))
        for (const TOtherPrice& other : OtherPrices(context, list, latest)) dialog->AddOtherPrice(other.label, other.price);
    else
        dialog->SpeedButton10->hide();
    dialog->AdvEdit2->setEnabled(!PriceColumnLocked());
    if (kind_ == TPickerKind::Sales) dialog->AdvEdit1->setEnabled(!DiscountColumnLocked());

    if (ShowModal(*dialog) == QDialog::Accepted) {
        QString expiry;
        // The batch is asked for after the quantity dialog is accepted. If none is chosen, no line
        // is added and the ticks stay as they are.
        if (ChooseBatch(list, expiry)) {
            // Entry 1 of the unit box is the auxiliary unit, which has its own barcode, P_Tm1; any
            // other entry takes the main unit's code.
            const bool auxiliary = dialog->ColumnComboBox1->currentIndex() == 1;
            const QString barcode = list.FieldByName(auxiliary ? QStringLiteral("P_Tm1") : QStringLiteral("P_Tm")).AsString();
            AppendLine(list, dialog->ColumnComboBox1->currentText(), barcode, expiry, dialog->Price(), dialog->Quantity(),
                       kind_ == TPickerKind::Sales ? dialog->Discount() : 1.0, dialog->AdvEdit5->text());
            TickAll(false);
        }
    }
    // The dialog is destroyed before the focus is set, so the search box has the last word and is
    // ready for the next product.
    dialog.reset();
    AdvEdit1->setFocus();
}

void TProductPicker::TakeTicked()
{
    TCursorGuard cursor;
    TClientDataSet& list = ActiveList();
    const TPickerContext context = Context();
    const int tick = list.FieldIndex(kTick);
    // The loop moves the current row, so its number is kept and restored below, before the grid
    // follows the list again.
    const int recNo = list.RecNo();
    list.DisableControls();
    for (int row = 0; row < list.RecordCount(); ++row) {
        const engine::Value& v = list.value(row, tick);
        // The type is tested first because std::get would throw on a null or on a value of another
        // type.
        if (!std::holds_alternative<bool>(v) || !std::get<bool>(v)) continue;
        // The batch choice, the prices and AppendLine all read the list's current row, so the move
        // has to come before them.
        list.MoveTo(row);
        QString expiry;
        if (!ChooseBatch(list, expiry)) continue; // only this product is skipped
        const TLinePrices prices = LinePrices(context, list, LatestPrice(list.FieldByName(QStringLiteral("P_ID")).AsString()));
        // The bulk path has no quantity dialog: each line gets the main unit, its barcode,
        // quantity 1 and an empty note, to be corrected later in the lower grid.
        AppendLine(list, list.FieldByName(QStringLiteral("P_Unit")).AsString(), list.FieldByName(QStringLiteral("P_Tm")).AsString(),
                   expiry, prices.mainUnit.toDouble(), 1.0, kind_ == TPickerKind::Sales ? prices.discount.toDouble() : 1.0, QString());
    }
    list.SetRecNo(recNo);
    list.EnableControls();
    // The ticks of skipped products are cleared too: with three ticked and one batch refused, two
    // lines are added and no tick is left.
    TickAll(false);
}

void TProductPicker::AppendLine(TClientDataSet& list, const QString& unit, const QString& barcode, const QString& expiry,
                                double price, double quantity, double discount, const QString& note)
{
    // The product data come from the current row of the list passed in, so the caller has to place
    // it on the right product first.
    auto from = [&](const char* field) { return list.FieldByName(QString::fromLatin1(field)).AsString(); };
    CDS_Select.Append();
    auto set = [&](const char* field, const QString& value) { CDS_Select.FieldByName(QString::fromLatin1(field)).SetAsString(value); };
    set("P_ID", from("P_ID"));
    set("P_Name", from("P_Name"));
    set("T_P_Unit", unit);
    set("T_P_Tm", barcode);
    set("P_Type", from("P_Type"));
    set("P_Brand", from("P_Brand"));
    set("Useful_Life", expiry);
    set("P_Address", from("P_Address"));
    CDS_Select.FieldByName(QStringLiteral("dj")).SetAsFloat(price);
    CDS_Select.FieldByName(QStringLiteral("sl")).SetAsFloat(quantity);
    CDS_Select.FieldByName(QStringLiteral("dzl")).SetAsFloat(discount);
    set("bz", note);
    CDS_Select.FieldByName(QStringLiteral("Kc_SP")).SetAsInteger(list.FieldByName(QStringLiteral("Kc_SP")).AsInteger());
    // This is the price after discount, for example 20 at 0.85 gives 17. The discount is a factor,
    // not a percentage taken off.
    if (kind_ == TPickerKind::Sales) CDS_Select.FieldByName(QStringLiteral("zhj")).SetAsFloat(Round4(price * discount));
    // The amount zje is not set above, because the Post triggers RecomputeLine, which derives it
    // from dj, sl and dzl. Those three must therefore be set before this call.
    CDS_Select.Post();
}

// Every posted selection row: the amount from price, quantity and discount (the sales picker holds
// them to four decimals).
void TProductPicker::RecomputeLine(TClientDataSet& selection)
{
    const double quantity = selection.FieldByName(QStringLiteral("sl")).AsFloat();
    const TField dzl = selection.FieldByName(QStringLiteral("dzl"));
    // A line without a discount counts as undiscounted; reading the null as 0 would wipe out its
    // amount.
    const double discount = dzl.IsNull() ? 1.0 : dzl.AsFloat();
    double price = selection.FieldByName(QStringLiteral("dj")).AsFloat();
    if (kind_ == TPickerKind::Sales) {
        // The factors are rounded before they are multiplied, and the rounded price is stored, so
        // the amount matches the figures held in the line. A price of 9.99996 becomes 10, and with
        // quantity 3 and discount 0.85 the amount is 25.5.
        price = Round4(price);
        selection.FieldByName(QStringLiteral("dj")).SetAsFloat(price);
        selection.FieldByName(QStringLiteral("zje")).SetAsFloat(Round4(price * Round4(quantity) * Round4(discount)));
    } else {
        // The other pickers multiply the values unrounded, so 2.5 times 3 at discount 1 gives 7.5.
        // The hook just sets fields: posting from here would call it again.
        selection.FieldByName(QStringLiteral("zje")).SetAsFloat(price * quantity * discount);
    }
}

// --- the selection ---------------------------------------------------------------------------------

void TProductPicker::ChoosePrice()
{
    if (CDS_Select.IsEmpty()) return;
    const QString id = CDS_Select.FieldByName(QStringLiteral("P_ID")).AsString();
    QList<TOtherPrice> prices;
    {
        // The inner block ends the cursor guard before the price list opens, so the user does not
        // choose under a wait cursor.
        TCursorGuard cursor;
        const TLatestPrice latest = LatestPrice(id);
        // The selection row holds none of these prices, so they are read afresh by product code.
        // The columns selected must match the fields OtherPrices reads for the kind, because a
        // column left out would turn up as a default price instead of an error.
        TClientDataSet product;
        const QString columns = kind_ == TPickerKind::Sales ? QStringLiteral("P_TradePrice1, P_TradePrice2, P_TradePrice3, P_RetailPrice")
                                                             : QStringLiteral("P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, Lately_PurchasePrice");
        if (!Select_SQL(QStringLiteral("select %1 from PartBasic where P_ID = %2").arg(columns, QuotedStr(id)), product) || product.IsEmpty())
            return;
        TPickerContext context = Context();
        // As a purchase context, the stock picker's list also gets the latest purchase price,
        // which OtherPrices leaves out for stock. The change is made to a local copy.
        if (context.kind == TPickerKind::Stock) context.kind = TPickerKind::Purchase; // the purchase prices' list
        prices = OtherPrices(context, product, latest);
    }
    TF_SelectPrice dialog(this);
    QList<QPair<QString, QString>> rows;
    // The labels end in a full-width colon, a single character, which is cut off for the table:
    // "零售价格：" becomes "零售价格".
    for (const TOtherPrice& p : prices) rows.append({p.label.chopped(1), QString::fromStdString(p.price.toString(2))});
    dialog.SetPrices(rows);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    const int row = dialog.Row();
    // Rows are counted from 1, hence the index row - 1 below; anything outside the list leaves the
    // line unchanged.
    if (row < 1 || row > prices.size()) return;
    CDS_Select.Edit();
    // The price is taken from the list and not from the text shown: 3.4567 appears with two
    // decimals but is stored with four. The Post that follows renews the amount.
    CDS_Select.FieldByName(QStringLiteral("dj")).SetAsFloat(Round4(prices[row - 1].price.toDouble()));
    CDS_Select.Post();
}

void TProductPicker::DeleteSelectionRow()
{
    if (CDS_Select.IsEmpty()) return;
    if (AskYesNo(QStringLiteral("是否要删除该商品信息?"))) CDS_Select.Delete();
}

void TProductPicker::SaveSelection()
{
    if (kind_ == TPickerKind::Sales) {
        try {
            CDS_Select.CheckBrowseMode();
        } catch (...) {
        }
    }
    // An empty selection is not handed over: the dialog stays open with a message, and the focus
    // returns to the search box.
    if (!CDS_Select.IsEmpty()) {
        accept();
        return;
    }
    InfoBox(QStringLiteral("还没有选择商品，请先选择商品再保存！"));
    AdvEdit1->setFocus();
}

void TProductPicker::Leave()
{
    // The question comes only when there are lines to lose. The base class is named on purpose,
    // because this class's own reject calls Leave and would recurse without end.
    if (CDS_Select.IsEmpty() || AskYesNo(QStringLiteral("已经选择了商品，是否要退出?"))) QDialog::reject();
}

// Qt also calls reject when the window is closed by its title bar, so that way out asks the same
// question.
void TProductPicker::reject() { Leave(); }

void TProductPicker::done(int result)
{
    // QDialog's accept and reject both end in done, so the column layouts are kept whether the
    // selection is saved or dropped.
    SaveGridLayouts(this);
    QDialog::done(result);
}
