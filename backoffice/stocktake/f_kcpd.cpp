/*
 * Runs the stocktake screen: a tab that counts in three steps and a tab that queries earlier
 * stocktakes. CDS_Pd holds the whole count, and its zt mark tells counted rows from uncounted
 * ones; the lists of steps 2 and 3 are copies split off by that mark on each move forward.
 * Warehouse, Date and Number identify the stocktake in hand: a new count or an opened draft sets
 * them, and ClearStocktake empties them. Saving and posting both build their packets from CDS_Pd
 * and clear the screen only after the server call succeeds.
 */
#include "backoffice/stocktake/f_kcpd.h"

#include "backoffice/core/dm.h"
#include "backoffice/core/popedom.h"
#include "backoffice/core/rights.h"
#include "backoffice/stocktake/f_kcpd_in.h"
#include "backoffice/stocktake/f_openpd.h"
#include "backoffice/stocktake/f_pdnew.h"
#include "backoffice/stocktake/stocktake_counts.h"
#include "common/core/public_globals.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TF_KcPd* F_KcPd = nullptr;

namespace {

// The module and right that PostStocktake asks HasRight for before it does anything else.
constexpr int kStocktakeModule = 4;   // U_Kc
constexpr int kStocktakePostRight = 5;

// Draws a step's rows in the colour the screen gives each of them; editing stays the grid's own.
class TStocktakeRowDelegate : public QStyledItemDelegate {
public:
    // Takes over the delegate the grid has at this moment, so it must be built before it is
    // installed on the grid; otherwise base_ would be this object and paint would call itself
    // without end. The grid is the parent and deletes it.
    TStocktakeRowDelegate(TDBGridEh* grid, const TF_KcPd* screen) : QStyledItemDelegate(grid), grid_(grid), screen_(screen), base_(grid->itemDelegate()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QColor colour = screen_->RowColour(grid_, index.row());
        // An invalid colour means the screen has no wish for this row, and the grid's own drawing
        // is used unchanged.
        if (!colour.isValid()) return base_->paint(painter, option, index);
        QStyleOptionViewItem coloured(option);
        // Both roles are set so that the row keeps its colour while it is selected.
        coloured.palette.setColor(QPalette::Text, colour);
        coloured.palette.setColor(QPalette::HighlightedText, colour);
        base_->paint(painter, coloured, index);
    }
    // Creating, filling and reading the editor all go to the same delegate, since the editor made
    // by one call is the one the other two work on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return base_->createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override { base_->setEditorData(editor, index); }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        base_->setModelData(editor, model, index);
    }

private:
    TDBGridEh* grid_;
    const TF_KcPd* screen_;
    QAbstractItemDelegate* base_;
};

struct TStocktakeColumn {
    const char* field;
    const char* title;
    int width;
};

// Every column starts read-only, and a caller opens single columns afterwards. The first column
// gets the row count as its footer.
TDBGridEh* StocktakeGrid(QWidget* parent, const char* name, TClientDataSet* data, std::initializer_list<TStocktakeColumn> columns)
{
    auto* grid = Named(new TDBGridEh(parent), name);
    grid->SetDataSet(data);
    bool first = true;
    for (const TStocktakeColumn& c : columns) {
        auto column = grid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width).SetReadOnly();
        if (first) column.SetFooter(TFooterKind::Count);
        first = false;
    }
    return grid;
}

// The rows of the count list whose counted mark is `counted`, as a data set of their own.
void TakeCountRows(const TClientDataSet& list, bool counted, TClientDataSet& into)
{
    // Works on a copy of the packet, so the count list keeps all its rows and later changes to it
    // don't reach the split-off list. The list must have a zt field, as its index is used
    // unchecked.
    engine::Packet all = list.data();
    const int mark = list.FieldIndex(QStringLiteral("zt"));
    std::erase_if(all.rows, [&](const engine::Row& r) {
        // A mark that holds no boolean, such as a null, counts as not counted.
        const auto* on = std::get_if<bool>(&r[static_cast<std::size_t>(mark)]);
        return (on && *on) != counted;
    });
    into.setData(std::move(all));
}

// The one date format of the screen: ten characters, used for the heading and for the bounds of
// the history query.
QString StocktakeDay(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

TF_KcPd::TF_KcPd() : TTabScreen(F_KcPd, this)
{
    setObjectName(QStringLiteral("F_KcPd"));
    setWindowTitle(QStringLiteral("库存盘点"));
    // The three lists are set up before the grids below are bound to them.
    PrepareCountList(CDS_Pd);
    PrepareCountList(CDS_Wp);
    PrepareCountList(CDS_Yk);
    // Posting a row of the count marks it as counted, so typing a quantity into the grid is enough
    // to move the product from the uncounted list to the differences. KeepCountInvariants runs
    // first, on the values just entered.
    CDS_Pd.BeforePost = [](TClientDataSet& ds) {
        KeepCountInvariants(ds);
        ds.FieldByName(QStringLiteral("zt")).SetAsBoolean(true);
    };

    // --- toolbar --------------------------------------------------------------------------------------
    Button_new = NewButton(this, QStringLiteral("新建"), "Button_new");
    Button_open = NewButton(this, QStringLiteral("打开"), "Button_open");
    Button_import = NewButton(this, QStringLiteral("导入商品"), "Button_import");
    Button_save = NewButton(this, QStringLiteral("保存"), "Button_save");
    Button_post = NewButton(this, QStringLiteral("修正库存"), "Button_post");
    Button_void = NewButton(this, QStringLiteral("作废"), "Button_void");
    Button_print = NewButton(this, QStringLiteral("打印"), "Button_print");
    Button_export = NewButton(this, QStringLiteral("导出"), "Button_export");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {Button_new, Button_open, Button_import, Button_save, Button_post, Button_void, Button_print, Button_export})
        toolbar->addWidget(b);
    toolbar->addStretch();

    // --- the count tab ------------------------------------------------------------------------------
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    auto* countTab = new QWidget(PageControl1);
    Label_ck = Named(new QLabel(countTab), "Label_ck");
    Label_rq = Named(new QLabel(countTab), "Label_rq");
    Label_dh = Named(new QLabel(countTab), "Label_dh");
    AdvComboBox_jbr = Named(new QComboBox(countTab), "AdvComboBox_jbr");
    AdvComboBox_jbr->setMinimumWidth(100);
    if (Test_Net()) Load_Ygxx(AdvComboBox_jbr, 0);
    // No one is preselected, so the operator has to choose a name before RequireStocktake or
    // NextFromCount lets the count go on. Without a connection the box isn't loaded at all.
    AdvComboBox_jbr->setCurrentIndex(-1);
    auto* heading = new QHBoxLayout;
    for (auto [caption, label] : {std::pair{"盘点仓库：", Label_ck}, std::pair{"盘点日期：", Label_rq}, std::pair{"盘点单号：", Label_dh}}) {
        heading->addWidget(new QLabel(QString::fromUtf8(caption), countTab));
        label->setMinimumWidth(110);
        heading->addWidget(label);
    }
    heading->addWidget(new QLabel(QStringLiteral("经办人："), countTab));
    heading->addWidget(AdvComboBox_jbr);
    heading->addStretch();

    Notebook1 = Named(new QStackedWidget(countTab), "Notebook1");
    // Step 1: the count.
    auto* step1 = new QWidget(Notebook1);
    Edit_cx = Named(new QLineEdit(step1), "Edit_cx");
    Edit_cx->setPlaceholderText(QStringLiteral("可以输入编号、名称、简码、条码查询"));
    Edit_sl = Named(new QLineEdit(step1), "Edit_sl");
    Edit_sl->setMaximumWidth(90);
    Button_qd = NewButton(step1, QStringLiteral("确定"), "Button_qd");
    Button_next1 = NewButton(step1, QStringLiteral("下一步"), "Button_next1");
    DBGridEh1 = StocktakeGrid(step1, "DBGridEh1", &CDS_Pd,
                              {{"spid", "商品编码", 90}, {"spmc", "商品名称", 150}, {"dw", "单位", 45}, {"lx", "商品类型", 80},
                               {"kcsl", "库存数量", 70}, {"dj", "成本价", 70}, {"pdsl", "盘点数量", 70}, {"yksl", "盈亏数量", 70},
                               {"ykje", "盈亏金额", 80}, {"tm", "条码", 100}, {"gg", "规格", 70}, {"xh", "型号", 70}});
    // Editing is on for the whole grid, but only pdsl is opened for writing; the other columns
    // keep the read-only state StocktakeGrid gave them.
    DBGridEh1->SetEditing(true);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("pdsl"))).SetReadOnly(false);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询条件："), step1));
    search->addWidget(Edit_cx, 1);
    search->addWidget(new QLabel(QStringLiteral("数量："), step1));
    search->addWidget(Edit_sl);
    search->addWidget(Button_qd);
    search->addStretch();
    search->addWidget(Button_next1);
    auto* step1Layout = new QVBoxLayout(step1);
    step1Layout->addLayout(search);
    step1Layout->addWidget(DBGridEh1, 1);
    // Step 2: the products not counted.
    auto* step2 = new QWidget(Notebook1);
    Button_prev2 = NewButton(step2, QStringLiteral("上一步"), "Button_prev2");
    Button_next2 = NewButton(step2, QStringLiteral("下一步"), "Button_next2");
    DBGridEh2 = StocktakeGrid(step2, "DBGridEh2", &CDS_Wp,
                              {{"spid", "商品编码", 90}, {"spmc", "商品名称", 150}, {"dw", "单位", 45}, {"lx", "商品类型", 80},
                               {"kcsl", "库存数量", 70}, {"dj", "成本价", 70}, {"tm", "条码", 100}, {"gg", "规格", 70}, {"xh", "型号", 70}});
    auto* step2Bar = new QHBoxLayout;
    step2Bar->addWidget(new QLabel(QStringLiteral("未盘商品明细"), step2));
    step2Bar->addStretch();
    step2Bar->addWidget(Button_prev2);
    step2Bar->addWidget(Button_next2);
    auto* step2Layout = new QVBoxLayout(step2);
    step2Layout->addLayout(step2Bar);
    step2Layout->addWidget(DBGridEh2, 1);
    // Step 3: the differences.
    auto* step3 = new QWidget(Notebook1);
    Button_prev3 = NewButton(step3, QStringLiteral("上一步"), "Button_prev3");
    Button_post3 = NewButton(step3, QStringLiteral("修正库存"), "Button_post3");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("只修正盘点的商品"), step3), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("未盘商品按0库存修正"), step3), "RadioButton2");
    // Correcting only the counted products is the default. PostStocktake reads this pair whichever
    // button started it, so the choice also holds for a posting from the toolbar in step 1 or 2.
    RadioButton1->setChecked(true);
    DBGridEh3 = StocktakeGrid(step3, "DBGridEh3", &CDS_Yk,
                              {{"spid", "商品编码", 90}, {"spmc", "商品名称", 150}, {"dw", "单位", 45}, {"lx", "商品类型", 80},
                               {"kcsl", "库存数量", 70}, {"dj", "成本价", 70}, {"pdsl", "盘点数量", 70}, {"yksl", "盈亏数量", 70},
                               {"ykje", "盈亏金额", 80}});
    DBGridEh3->Columns(DBGridEh3->ColumnOfField(QStringLiteral("yksl"))).SetFooter(TFooterKind::Sum);
    DBGridEh3->Columns(DBGridEh3->ColumnOfField(QStringLiteral("ykje"))).SetFooter(TFooterKind::Sum);
    auto* step3Bar = new QHBoxLayout;
    step3Bar->addWidget(new QLabel(QStringLiteral("盈亏明细表"), step3));
    step3Bar->addStretch();
    step3Bar->addWidget(RadioButton1);
    step3Bar->addWidget(RadioButton2);
    step3Bar->addWidget(Button_prev3);
    step3Bar->addWidget(Button_post3);
    auto* step3Layout = new QVBoxLayout(step3);
    step3Layout->addLayout(step3Bar);
    step3Layout->addWidget(DBGridEh3, 1);
    for (QWidget* step : {step1, step2, step3}) Notebook1->addWidget(step);
    // The grid of step 2 is left out because RowColour has no rule for it. The delegate is
    // constructed before setItemDelegate runs and so still finds the grid's own delegate.
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh3}) grid->setItemDelegate(new TStocktakeRowDelegate(grid, this));

    auto* countLayout = new QVBoxLayout(countTab);
    countLayout->addLayout(heading);
    countLayout->addWidget(Notebook1, 1);
    countLayout->addWidget(new QLabel(QStringLiteral("  F2-新建 F3-打开 F4-导入商品  F6-保存 F8-作废 F9-打印 Esc-退出"), countTab));
    PageControl1->addTab(countTab, QStringLiteral("商品盘点"));

    // --- the history tab ----------------------------------------------------------------------------
    auto* historyTab = new QWidget(PageControl1);
    // The period starts as the current month up to today; on 17 May it runs from 1 May to 17 May.
    const QDate today = SelectDateToday();
    DateTimePicker1 = NewDateBox(historyTab, QDate(today.year(), today.month(), 1), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(historyTab, today, "DateTimePicker2");
    Button_cx = NewButton(historyTab, QStringLiteral("查询"), "Button_cx");
    MoreButton = NewButton(historyTab, QStringLiteral("更多查询"), "MoreButton");
    MoreButton->setMenu(CreateSelectDateMenu(MoreButton, DateTimePicker1, DateTimePicker2, Button_cx));
    AdvComboBox_ck = Named(new QComboBox(historyTab), "AdvComboBox_ck");
    // Entry 0 stands for all warehouses, and QueryHistory treats only an index above 0 as a
    // filter. The operator box below follows the same rule.
    AdvComboBox_ck->addItem(QStringLiteral("所有仓库"));
    AdvComboBox_ck->addItems(Ware_Name);
    AdvComboBox_czy = Named(new QComboBox(historyTab), "AdvComboBox_czy");
    if (DM) Load_Czy(AdvComboBox_czy, DM->CDS_Czy);
    // Inserted after the names are loaded, so that it lands at index 0 whatever the list holds.
    AdvComboBox_czy->insertItem(0, QStringLiteral("所有操作员"));
    AdvComboBox_czy->setCurrentIndex(0);
    Button_export2 = NewButton(historyTab, QStringLiteral("导出"), "Button_export2");
    Button_print2 = NewButton(historyTab, QStringLiteral("打印"), "Button_print2");
    DBGridEh4 = StocktakeGrid(historyTab, "DBGridEh4", &CDS_Ls,
                              {{"PD_ID", "盘点单号", 130}, {"Date_Time", "盘点日期", 80}, {"W_Name", "盘点仓库", 80},
                               {"P_ID", "商品编码", 90}, {"P_Name", "商品名称", 150}, {"P_Unit", "单位", 45}, {"P_Type", "型号", 70},
                               {"Part_SL", "库存数量", 70}, {"Part_CB", "单价", 70}, {"kcze", "库存总额", 80}, {"PD_SL", "盘点数量", 70},
                               {"yksl", "盈亏数量", 70}, {"ykje", "盈亏金额", 80}, {"U_Name", "操作员", 70}});
    for (const char* money : {"kcze", "ykje"}) DBGridEh4->Columns(DBGridEh4->ColumnOfField(QString::fromLatin1(money))).SetDecimals(2);
    auto* historyBar = new QHBoxLayout;
    historyBar->addWidget(new QLabel(QStringLiteral("盘点日期："), historyTab));
    historyBar->addWidget(DateTimePicker1);
    historyBar->addWidget(new QLabel(QStringLiteral("至"), historyTab));
    historyBar->addWidget(DateTimePicker2);
    historyBar->addWidget(MoreButton);
    historyBar->addWidget(new QLabel(QStringLiteral("仓库名称："), historyTab));
    historyBar->addWidget(AdvComboBox_ck);
    historyBar->addWidget(new QLabel(QStringLiteral("操作员："), historyTab));
    historyBar->addWidget(AdvComboBox_czy);
    historyBar->addWidget(Button_cx);
    historyBar->addStretch();
    historyBar->addWidget(Button_export2);
    historyBar->addWidget(Button_print2);
    auto* historyLayout = new QVBoxLayout(historyTab);
    historyLayout->addLayout(historyBar);
    historyLayout->addWidget(DBGridEh4, 1);
    historyLayout->addWidget(new QLabel(QStringLiteral("  F2-导出 F3-打印 Esc-退出"), historyTab));
    PageControl1->addTab(historyTab, QStringLiteral("历史盘点单"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(PageControl1, 1);

    // --- the pop-up menu of the count ---------------------------------------------------------------
    auto* menu = new QMenu(DBGridEh1);
    menu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(StepGrid()); });
    menu->addMenu(QStringLiteral("新建"))->addAction(QStringLiteral("带商品盘点单"), this, &TF_KcPd::NewStocktake);
    menu->addAction(QStringLiteral("打开"), this, &TF_KcPd::OpenDraft);
    menu->addAction(QStringLiteral("保存"), this, &TF_KcPd::SaveDraft);
    menu->addAction(QStringLiteral("作废"), this, &TF_KcPd::VoidStocktake);
    // Deletes the current row of the count; with no row there is no question either.
    menu->addAction(QStringLiteral("删除商品"), this, [this] {
        if (!CDS_Pd.IsEmpty() && AskYesNo(QStringLiteral("是否要删除该商品信息?"))) CDS_Pd.Delete();
    });
    menu->addAction(QStringLiteral("修正库存"), this, &TF_KcPd::PostStocktake);
    menu->addAction(QStringLiteral("打印"), this, &TF_KcPd::PrintStep);
    // The three step grids share one menu, whose entries act on the current step or on the count
    // as a whole. The position arrives in viewport coordinates and is mapped from there.
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2, DBGridEh3}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    }

    // --- wiring -------------------------------------------------------------------------------------
    connect(Button_new, &QPushButton::clicked, this, &TF_KcPd::NewStocktake);
    connect(Button_open, &QPushButton::clicked, this, &TF_KcPd::OpenDraft);
    connect(Button_import, &QPushButton::clicked, this, &TF_KcPd::ImportCounts);
    connect(Button_save, &QPushButton::clicked, this, &TF_KcPd::SaveDraft);
    connect(Button_post, &QPushButton::clicked, this, &TF_KcPd::PostStocktake);
    connect(Button_post3, &QPushButton::clicked, this, &TF_KcPd::PostStocktake);
    connect(Button_void, &QPushButton::clicked, this, &TF_KcPd::VoidStocktake);
    connect(Button_print, &QPushButton::clicked, this, &TF_KcPd::PrintStep);
    connect(Button_export, &QPushButton::clicked, this, &TF_KcPd::ExportStep);
    connect(Button_next1, &QPushButton::clicked, this, &TF_KcPd::NextFromCount);
    connect(Button_prev2, &QPushButton::clicked, this, [this] { ShowStep(0); });
    connect(Button_next2, &QPushButton::clicked, this, &TF_KcPd::NextFromUncounted);
    connect(Button_prev3, &QPushButton::clicked, this, [this] { ShowStep(1); });
    connect(Button_qd, &QPushButton::clicked, this, &TF_KcPd::TakeQuantity);
    connect(Button_cx, &QPushButton::clicked, this, &TF_KcPd::QueryHistory);
    connect(Button_export2, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh4); });
    connect(Button_print2, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh4, QStringLiteral("历史盘点查询")); });
    // Connected only after both boxes are filled, so filling them starts no query.
    for (QComboBox* box : {AdvComboBox_ck, AdvComboBox_czy}) connect(box, &QComboBox::currentIndexChanged, this, &TF_KcPd::QueryHistory);
    // The filter reads the search box each time it is asked, so new text needs no new filter, only
    // a Refilter. An empty box switches filtering off and shows every row again.
    CDS_Pd.SetFilter([this](const TClientDataSet& ds) { return CountRowMatches(ds, Edit_cx->text()); });
    connect(Edit_cx, &QLineEdit::textChanged, this, [this](const QString& text) {
        CDS_Pd.SetFiltered(!text.isEmpty());
        CDS_Pd.Refilter();
    });
    // Lets eventFilter see the arrow keys before the search box does.
    Edit_cx->installEventFilter(this);

    // Evaluated at each key press, because F2 and F3 do different work on the two tabs and the
    // other function keys act on the count tab only.
    const auto onCountTab = [this] { return PageControl1->currentIndex() == 0; };
    Keys()
        .on(Qt::Key_F2, [this, onCountTab] { onCountTab() ? NewStocktake() : SaveExcel(DBGridEh4); })
        .on(Qt::Key_F3, [this, onCountTab] { onCountTab() ? OpenDraft() : PrintGrid(DBGridEh4, QStringLiteral("历史盘点查询")); })
        .on(Qt::Key_F4, [this, onCountTab] { if (onCountTab()) ImportCounts(); })
        .on(Qt::Key_F6, [this, onCountTab] { if (onCountTab()) SaveDraft(); })
        .on(Qt::Key_F7, [this, onCountTab] { if (onCountTab()) PostStocktake(); })
        .on(Qt::Key_F8, [this, onCountTab] { if (onCountTab()) VoidStocktake(); })
        .on(Qt::Key_F9, [this, onCountTab] { if (onCountTab()) PrintStep(); })
        .onEnter(Edit_cx, [this] {
            // Enter in the search box offers the stock quantity of the current row as the count.
            // With 12 in stock the box shows 12, selected: a second Enter confirms it through
            // Button_qd, and typing replaces it.
            if (!CDS_Pd.IsEmpty()) Edit_sl->setText(CDS_Pd.FieldByName(QStringLiteral("kcsl")).AsString());
            Edit_sl->setFocus();
            Edit_sl->selectAll();
        })
        .onEnter(Edit_sl, Button_qd);
    // Comes last because it uses the labels, the search box and the step pages built above.
    ClearStocktake();
}

TF_KcPd::~TF_KcPd() = default;

// Up and Down in the search box move the current row of the count while the focus stays in the
// box, so a product can be picked from the matches without leaving the keyboard. Returning true
// keeps the key from the box itself.
bool TF_KcPd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_cx && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            key == Qt::Key_Up ? CDS_Pd.Prior() : CDS_Pd.Next();
            return true;
        }
    }
    return TTabScreen::eventFilter(watched, event);
}

// In step 1 a row not yet counted is blue. In step 3 a shortage is red and a surplus blue, so a
// product with 10 in stock and 8 counted, a difference of -2, shows red. Everything else, a
// difference of 0 included, gets an invalid colour, which the delegate takes as no change.
QColor TF_KcPd::RowColour(const TDBGridEh* grid, int row) const
{
    // The row is compared with the record count before it is read, so a row beyond the list just
    // gets no colour.
    if (grid == DBGridEh1 && row < CDS_Pd.RecordCount())
        return CDS_Pd.BooleanAt(row, CDS_Pd.FieldIndex(QStringLiteral("zt"))) ? QColor() : QColor(Qt::blue);
    if (grid == DBGridEh3 && row < CDS_Yk.RecordCount()) {
        const double difference = CDS_Yk.FloatAt(row, CDS_Yk.FieldIndex(QStringLiteral("yksl")));
        if (difference < 0) return QColor(Qt::red);
        if (difference > 0) return QColor(Qt::blue);
    }
    return {};
}

void TF_KcPd::ShowHeading()
{
    Label_ck->setText(Warehouse);
    Label_rq->setText(Date);
    Label_dh->setText(Number);
}

// Sets only the heading: today's date and a new number for the given warehouse. The rows are the
// caller's business; NewStocktake fills them before this call.
void TF_KcPd::StartStocktake(const QString& warehouse)
{
    Warehouse = warehouse;
    Date = StocktakeDay(QDate::currentDate());
    Number = NewStocktakeNumber();
    ShowHeading();
}

// Brings the screen back to a state without a stocktake. The search box is cleared first, which
// switches the filter off before the list is emptied. The chosen AdvComboBox_jbr stays for the
// next count.
void TF_KcPd::ClearStocktake()
{
    Edit_cx->clear();
    CDS_Pd.EmptyDataSet();
    CDS_Wp.EmptyDataSet();
    CDS_Yk.EmptyDataSet();
    Warehouse.clear();
    Date.clear();
    Number.clear();
    ShowHeading();
    ShowStep(0);
}

int TF_KcPd::Step() const { return Notebook1->currentIndex(); }

// Step 1 puts the focus into the search box so that counting can go on at once. A caller that
// wants it elsewhere must set it after this call.
void TF_KcPd::ShowStep(int step)
{
    Notebook1->setCurrentIndex(step);
    if (step == 0) Edit_cx->setFocus();
}

TDBGridEh* TF_KcPd::StepGrid() const
{
    // Same order as the pages were added to Notebook1, since the page index picks the grid.
    // PrintStep's titles follow it too.
    TDBGridEh* const grids[] = {DBGridEh1, DBGridEh2, DBGridEh3};
    return grids[Step()];
}

// True means go ahead: without rows nothing would be lost, so no question is asked.
bool TF_KcPd::AskBeforeReplacing(const QString& question) { return CDS_Pd.data().rows.empty() || AskYesNo(question); }

// The present count is touched only after the question is answered with yes and the dialog
// accepted; leaving either one keeps it as it was.
void TF_KcPd::NewStocktake()
{
    if (!AskBeforeReplacing(QStringLiteral("有商品正在盘点是否要生成新的盘点单吗？"))) return;
    TF_PdNew dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Search text left from the previous count would otherwise filter the new list.
    Edit_cx->clear();
    FillCountList(CDS_Pd, dialog.Snapshot, dialog.RadioButton2->isChecked());
    // The lists of steps 2 and 3 were split from the previous count and are emptied with it;
    // moving forward fills them again.
    CDS_Wp.EmptyDataSet();
    CDS_Yk.EmptyDataSet();
    StartStocktake(dialog.AdvComboBox1->currentText());
    ShowStep(0);
}

// Replaces the count with a saved draft under the draft's own warehouse, date and number, instead
// of the fresh ones StartStocktake would give.
void TF_KcPd::OpenDraft()
{
    if (!AskBeforeReplacing(QStringLiteral("有商品正在盘点是否要打开旧盘点单吗？"))) return;
    TF_OpenPD dialog(this);
    if (ShowModal(dialog) != QDialog::Accepted) return;
    // Reads the draft's heading from the current row of the dialog's list, so the dialog has to
    // live until the last field is taken.
    const auto field = [&](const char* name) { return dialog.CDS_Open.FieldByName(QString::fromLatin1(name)).AsString(); };
    // Fetched into a local set first, so a failed query leaves the count on screen intact.
    TClientDataSet rows;
    if (!Select_SQL(DraftRowsSql(field("PD_ID")), rows)) return;
    Edit_cx->clear();
    FillCountList(CDS_Pd, rows, false);
    CDS_Wp.EmptyDataSet();
    CDS_Yk.EmptyDataSet();
    Warehouse = field("W_Name");
    // Cuts the text to ten characters, the length of yyyy-MM-dd, so that any time part is dropped.
    Date = field("Date_Time").left(10);
    Number = field("PD_ID");
    ShowHeading();
    // A name that isn't in the box gives index -1, and the operator then has to choose one before
    // saving or posting.
    AdvComboBox_jbr->setCurrentIndex(AdvComboBox_jbr->findText(field("Personnel_Name")));
    ShowStep(0);
}

// The dialog receives the screen itself and not just a parent widget. Its result isn't looked at,
// since the count page is shown next in either case.
void TF_KcPd::ImportCounts()
{
    if (!AskBeforeReplacing(QStringLiteral("有商品正在盘是否要导入数据?"))) return;
    Edit_cx->clear();
    TF_KcPd_in dialog(this, this);
    ShowModal(dialog);
    ShowStep(0);
}

// Checks warehouse, number, person and rows in that order and reports the first gap. With
// forPosting, a gap in the last two also leads back to step 1, because posting can start from step
// 3; saving leaves the step as it is.
bool TF_KcPd::RequireStocktake(bool forPosting)
{
    const auto refuse = [&](const char* text, QWidget* focus, bool toFirstStep) {
        InfoBox(QString::fromUtf8(text));
        // ShowStep(0) moves the focus to the search box, so it has to run before the focus is set
        // on the field at fault.
        if (toFirstStep) ShowStep(0);
        if (focus) focus->setFocus();
        return false;
    };
    if (Warehouse.isEmpty()) return refuse("盘点仓库不能为空，请先新建盘点单！", nullptr, false);
    if (Number.isEmpty()) return refuse("请先新建盘点单！", nullptr, false);
    if (AdvComboBox_jbr->currentText().isEmpty()) return refuse("请选择经办人！", AdvComboBox_jbr, forPosting);
    if (CDS_Pd.data().rows.empty()) return refuse("请选择要盘点的商品信息！", nullptr, forPosting);
    return true;
}

// Sends the count as a draft, lines and heading as separate packets. The screen is cleared only
// when the call succeeds; after a failure the count is still there to be saved again.
void TF_KcPd::SaveDraft()
{
    if (!RequireStocktake(false)) return;
    const TStocktakeHeading heading{Warehouse, Date, Number, AdvComboBox_jbr->currentText()};
    const OleVariant lines = OleVariant::ofPacket(DraftLinesPacket(CDS_Pd));
    const OleVariant header = OleVariant::ofPacket(DraftHeaderPacket(heading));
    if (CallServer([&](TServerMethods1Client& server, QString& message) { return server.Update_Kcpd_Temp(Client_Database, message, lines, header); },
                   TServerErrorText::Colon))
        ClearStocktake();
}

// The right is checked first, then the stocktake's completeness, and only then comes the question,
// so nobody confirms a posting that would be refused anyway.
void TF_KcPd::PostStocktake()
{
    if (!HasRight(kStocktakeModule, kStocktakePostRight)) {
        ShowPopedom();
        return;
    }
    if (!RequireStocktake(true)) return;
    const QString cr(QChar(13));
    if (!AskYesNo(QStringLiteral("是否确认要修正库存?") + cr + QStringLiteral("建议修正库存前先备份数据库！") + cr +
                  QStringLiteral("修正库存后系统会自动产生报损报溢单，可以到报损报溢查询中查看。")))
        return;
    const TStocktakeHeading heading{Warehouse, Date, Number, AdvComboBox_jbr->currentText()};
    // The flag says whether uncounted products go in as a count of 0. With RadioButton1 chosen it
    // is false, and the posting is limited to what was counted.
    const OleVariant lines = OleVariant::ofPacket(PostingLinesPacket(CDS_Pd, RadioButton2->isChecked()));
    const OleVariant header = OleVariant::ofPacket(PostingHeaderPacket(heading));
    QString number;
    // After a failed call the count, heading and step stay as they are, so the posting can be
    // tried again.
    if (!CallServer([&](TServerMethods1Client& server, QString& message) { return server.Save_KcPd(Client_Database, message, number, lines, header); },
                    TServerErrorText::Colon))
        return;
    InfoBox(QStringLiteral("修正库存完成！"));
    ClearStocktake();
}

// Clears the count on screen after a yes; no server call is made here.
void TF_KcPd::VoidStocktake()
{
    if (AskYesNo(QStringLiteral("是否在作废本盘点单？"))) ClearStocktake();
}

void TF_KcPd::PrintStep()
{
    const char* const titles[] = {"库存盘点", "未盘商品明细", "盈亏明细表"};
    PrintGrid(StepGrid(), QString::fromUtf8(titles[Step()]));
}

// The toolbar sits above both tabs, so the tab decides whether the grid of the current step or the
// history is exported.
void TF_KcPd::ExportStep() { SaveExcel(PageControl1->currentIndex() == 0 ? StepGrid() : DBGridEh4); }

// Moves to step 2 only with rows in the count and a person chosen.
void TF_KcPd::NextFromCount()
{
    if (CDS_Pd.data().rows.empty()) {
        InfoBox(QStringLiteral("没有盘点商品，不能下一步操作！"));
        return;
    }
    if (AdvComboBox_jbr->currentText().isEmpty()) {
        InfoBox(QStringLiteral("经办人不能为空，请选择经办人！"));
        AdvComboBox_jbr->setFocus();
        return;
    }
    Edit_cx->clear(); // the search filter off
    // Split anew on each pass. Going back, counting two more products and coming forward again
    // makes this list two rows shorter.
    TakeCountRows(CDS_Pd, false, CDS_Wp);
    ShowStep(1);
}

void TF_KcPd::NextFromUncounted()
{
    // Takes every counted row, including those without a difference. Of 10 products with 7
    // counted, step 2 lists 3 and this step 7.
    TakeCountRows(CDS_Pd, true, CDS_Yk);
    ShowStep(2);
}

// Writes the typed quantity to the current row of the count and returns to the search box for the
// next product. If the search found no row, the quantity isn't checked and nothing is written.
void TF_KcPd::TakeQuantity()
{
    bool ok = false;
    const double counted = Edit_sl->text().trimmed().toDouble(&ok);
    if (!CDS_Pd.IsEmpty() && (!ok || !std::isfinite(counted) || counted < 0)) {
        InfoBox(QStringLiteral("请输入正确的盘点数量！"));
        Edit_sl->setFocus();
        Edit_sl->selectAll();
        return;
    }
    Edit_cx->selectAll();
    Edit_cx->setFocus();
    // Must come before the search box is cleared: clearing it refilters the list, and the count
    // belongs to the row that is current now.
    if (!CDS_Pd.IsEmpty()) SetCounted(CDS_Pd, counted);
    Edit_cx->clear();
}

// Runs from the query button and on each change of the warehouse or operator box. Entry 0 of a box
// is passed as an empty text, which stands for all.
void TF_KcPd::QueryHistory()
{
    Select_SQL(HistorySql(StocktakeDay(DateTimePicker1->date()), StocktakeDay(DateTimePicker2->date()),
                          AdvComboBox_ck->currentIndex() > 0 ? AdvComboBox_ck->currentText() : QString(),
                          AdvComboBox_czy->currentIndex() > 0 ? AdvComboBox_czy->currentText() : QString()),
               CDS_Ls);
}

// Called to ask whether the screen may close: true without a question when there are no rows,
// otherwise the operator's answer. The count isn't saved here, so a yes gives up whatever was not
// stored as a draft.
bool TF_KcPd::CloseQuery() { return CDS_Pd.data().rows.empty() || AskYesNo(QStringLiteral("有商品正在盘点是否确认要退出?")); }
