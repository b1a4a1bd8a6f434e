/*
 * Shows the logged-in operator's till sales of a period in three tabs and lets them be searched,
 * filtered by product class, exported, printed and, offline, uploaded singly. Nearly every control
 * ends in Query, which takes the period, the search text and the class codes as a TShiftFilter,
 * has the matching statement built and loads the result into the active tab's dataset; the other
 * tabs keep their old rows until they are opened. The period lives in RQ1 and RQ2 and the class
 * choice in classCodes_, so the methods that change them do so first and query last.
 */
#include "pos/shift/f_xsjl.h"

#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "pos/local/sale_upload.h"
#include "pos/sale/grid_routines.h"
#include "pos/till_period_controls.h"
#include "pos/till_globals.h"
#include "pos/till_screen.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor, so it is null while no such dialog exists.
TF_xsjl* F_xsjl = nullptr;

namespace {

// Writes RQ1 and RQ2 and also reads them back into the pickers, so both directions must share it.
// Every part has a fixed width with leading zeros and the hours run from 00 to 23, so comparing
// the texts orders the times: 09:05:00 sorts before 10:00:00, while 9:05:00 would sort after it.
const QString kShiftTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// ChooseClass recognises the node that removes the filter by this text, so it must equal that
// node's caption in the tree.
const QString kAllClasses = QStringLiteral("所有类型");
const QString kClassBoxCaption = QStringLiteral("商品类型");

// The class code of the node and of every node below it.
void CollectClassCodes(const QTreeWidgetItem* node, QStringList& codes)
{
    // Appends the parent before its children, depth first: a node A with children B and C, where B
    // has a child D, gives A, B, D, C. The list is not cleared here; the caller does that.
    codes << node->data(0, Qt::UserRole).toString();
    for (int i = 0; i < node->childCount(); ++i) CollectClassCodes(node->child(i), codes);
}

// The grid owns the action and lists it in its context menu, in the order in which the actions are
// added.
QAction* AddGridAction(TDBGridEh* grid, const QString& caption, const char* name)
{
    auto* action = new QAction(caption, grid);
    action->setObjectName(QString::fromLatin1(name));
    grid->addAction(action);
    return action;
}

} // namespace

// The order matters: the grids get their columns before the saved layouts are restored, the tab
// signal is connected only once the tabs exist, and the period is set before the first query,
// which runs near the end.
TF_xsjl::TF_xsjl(QWidget* parent) : QDialog(parent)
{
    F_xsjl = this;
    setObjectName("F_xsjl");
    setWindowTitle(QStringLiteral("当班销售记录"));

    Button_Export = NewButton(this, QStringLiteral("导出"), "Button_Export");
    Button_Print = NewButton(this, QStringLiteral("打印"), "Button_Print");
    Button_Close = NewButton(this, QStringLiteral("退出"), "Button_Close");
    auto* top = new QHBoxLayout;
    top->addWidget(Button_Export);
    top->addWidget(Button_Print);
    top->addWidget(Button_Close);
    top->addStretch();

    Label_Period = Named(new QLabel(this), "Label_Period");
    SpeedButton1 = NewTillQuickButton(this, QStringLiteral("选择查询时间"), [this](TTillQuick quick) { QuickPick(static_cast<int>(quick)); });
    QMenu* periods = SpeedButton1->menu();
    // Starts the pickers at the period in force. RQ1 and RQ2 change only when the panel is
    // confirmed, so a cancel just hides it and leaves the period alone.
    periods->addAction(QStringLiteral("自定义"), this, [this] {
        DateTimePicker1->setDateTime(QDateTime::fromString(RQ1, kShiftTimeFormat));
        DateTimePicker2->setDateTime(QDateTime::fromString(RQ2, kShiftTimeFormat));
        Panel_Custom->setVisible(true);
    });
    Edit_Class = Named(new QLineEdit(kClassBoxCaption, this), "Edit_Class");
    Edit_Class->setReadOnly(true);
    Button_Class = Named(new QToolButton(this), "Button_Class");
    Button_Class->setText(QStringLiteral("..."));
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setPlaceholderText(QStringLiteral("也可以输入其它的相关信息进行查询"));
    Edit1->setToolTip(Edit1->placeholderText());
    Button_Query = NewButton(this, QStringLiteral("查询"), "Button_Query");
    // The search on the row of the buttons, the period and the class below: both fit 800 pixels.
    auto* searchCaption = new QLabel(QStringLiteral("单据号/商品/会员："), this);
    searchCaption->setBuddy(Edit1);
    top->addWidget(searchCaption);
    top->addWidget(Edit1, 1);
    top->addWidget(Button_Query);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("当班时间："), this));
    filters->addWidget(Label_Period);
    filters->addWidget(SpeedButton1);
    filters->addSpacing(12);
    auto* classCaption = new QLabel(QStringLiteral("商品类型："), this);
    classCaption->setBuddy(Edit_Class);
    filters->addWidget(classCaption);
    filters->addWidget(Edit_Class);
    filters->addWidget(Button_Class);
    filters->addStretch();

    // The custom period.
    Panel_Custom = Named(new QFrame(this), "Panel_Custom");
    Panel_Custom->setFrameShape(QFrame::StyledPanel);
    DateTimePicker1 = NewTillTimePicker(Panel_Custom, "DateTimePicker1");
    DateTimePicker2 = NewTillTimePicker(Panel_Custom, "DateTimePicker2");
    auto* customOk = NewButton(Panel_Custom, QStringLiteral("确定"), "Button_CustomOk");
    auto* customCancel = NewButton(Panel_Custom, QStringLiteral("取消"), "Button_CustomCancel");
    auto* custom = new QHBoxLayout(Panel_Custom);
    custom->addWidget(DateTimePicker1);
    custom->addWidget(new QLabel(QStringLiteral("至"), Panel_Custom));
    custom->addWidget(DateTimePicker2);
    custom->addWidget(customOk);
    custom->addWidget(customCancel);
    custom->addStretch();
    Panel_Custom->setVisible(false);
    connect(customOk, &QPushButton::clicked, this, [this] {
        Panel_Custom->setVisible(false);
        SetPeriod(DateTimePicker1->dateTime().toString(kShiftTimeFormat), DateTimePicker2->dateTime().toString(kShiftTimeFormat));
    });
    connect(customCancel, &QPushButton::clicked, Panel_Custom, &QWidget::hide);

    // The class tree.
    Panel_Tree = Named(new QFrame(this), "Panel_Tree");
    Panel_Tree->setFrameShape(QFrame::StyledPanel);
    RzTreeView1 = Named(new QTreeWidget(Panel_Tree), "RzTreeView1");
    RzTreeView1->setHeaderHidden(true);
    auto* treeOk = NewButton(Panel_Tree, QStringLiteral("确定"), "Button_TreeOk");
    auto* treeCancel = NewButton(Panel_Tree, QStringLiteral("取消"), "Button_TreeCancel");
    auto* tree = new QVBoxLayout(Panel_Tree);
    tree->addWidget(RzTreeView1, 1);
    tree->addLayout(ButtonRow({treeOk, treeCancel}));
    Panel_Tree->setVisible(false);
    connect(Button_Class, &QToolButton::clicked, this, [this] {
        // Maps the bottom left corner of Edit_Class into the dialog's coordinates, so the tree
        // drops down right under the field wherever the layout has put it. The raise that follows
        // keeps it above the tabs.
        Panel_Tree->setGeometry(Edit_Class->mapTo(this, QPoint(0, Edit_Class->height())).x(),
                                Edit_Class->mapTo(this, QPoint(0, Edit_Class->height())).y(), 260, 320);
        Panel_Tree->raise();
        Panel_Tree->setVisible(true);
        RzTreeView1->setFocus();
    });
    // currentItem is null when no node is current; ChooseClass then does nothing and the tree
    // stays open.
    connect(treeOk, &QPushButton::clicked, this, [this] { ChooseClass(RzTreeView1->currentItem()); });
    connect(treeCancel, &QPushButton::clicked, Panel_Tree, &QWidget::hide);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { ChooseClass(node); });

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    DBGridEh1 = Named(new TDBGridEh(PageControl1), "DBGridEh1");
    DBGridEh1->SetColumns({{"id", "单据号"}, {"Date_Time", "销售日期"}, {"C_id", "会员编号"}, {"C_Name", "会员姓名"}, {"W_Name", "仓库名称"},
                           {"Personnel_Name", "经办人"}, {"YS_je", "应收金额"}, {"SS_je", "实收金额"}, {"YH_je", "优惠金额"},
                           {"FK_Xj", "现金"}, {"FK_Czk", "储值卡"}, {"FK_Xyk", "信用卡"}, {"FK_Djq", "代金券"}, {"fk_jf", "积分消费"},
                           {"FK_Zfb", "支付宝"}, {"FK_Wx", "微信"}, {"FK_Qt1", "其它1"}, {"FK_Qt2", "其它2"}, {"bz", "备注"}});
    DBGridEh1->Columns(1).SetFooter(TFooterKind::Count);
    // Counted from 0, columns 6 to 17 run from YS_je to FK_Qt2, the amounts of the sale. A column
    // inserted before them shifts these bounds, and likewise the fixed indexes used for the other
    // two grids.
    for (int c = 6; c <= 17; ++c) DBGridEh1->Columns(c).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh1->SetDataSet(&CDS1);
    DBGridEh2 = Named(new TDBGridEh(PageControl1), "DBGridEh2");
    DBGridEh2->SetColumns({{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"t_p_unit", "单位"}, {"NoteName", "商品类型"}, {"xssl", "销售数量"},
                           {"xsje", "销售总额"}});
    DBGridEh2->Columns(1).SetFooter(TFooterKind::Count);
    // The quantity is summed without a fixed number of decimals; only the money column after it is
    // set to two.
    DBGridEh2->Columns(4).SetFooter(TFooterKind::Sum);
    DBGridEh2->Columns(5).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh2->SetDataSet(&CDS2);
    DBGridEh3 = Named(new TDBGridEh(PageControl1), "DBGridEh3");
    DBGridEh3->SetColumns({{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_id", "会员编号"}, {"DW_Name", "会员姓名"}, {"W_Name", "仓库名称"},
                           {"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"t_p_unit", "单位"}, {"Dj", "单价"}, {"dzl", "折扣率"},
                           {"zhj", "售价"}, {"sl", "销售数量"}, {"zje", "总金额"}});
    DBGridEh3->Columns(8).SetDecimals(2);
    DBGridEh3->Columns(10).SetDecimals(2);
    // The footers sum quantity and total only. A sum of the prices in columns 8 and 10 or of the
    // rate in 9 would mean nothing.
    DBGridEh3->Columns(11).SetFooter(TFooterKind::Sum);
    DBGridEh3->Columns(12).SetDecimals(2).SetFooter(TFooterKind::Sum);
    DBGridEh3->SetDataSet(&CDS3);
    PageControl1->addTab(DBGridEh1, QStringLiteral("销售单查询"));
    PageControl1->addTab(DBGridEh2, QStringLiteral("销售商品汇总"));
    PageControl1->addTab(DBGridEh3, QStringLiteral("销售商品流水表"));

    connect(AddGridAction(DBGridEh1, QStringLiteral("查看本单明细"), "N_Detail1"), &QAction::triggered, this, &TF_xsjl::DrillDown);
    connect(AddGridAction(DBGridEh2, QStringLiteral("查看该商品明细"), "N_Detail2"), &QAction::triggered, this, &TF_xsjl::DrillDown);
    // Offline the sales are the local ones, and one of them can be sent up on its own.
    if (Net_zt == kNetOffline) {
        connect(AddGridAction(DBGridEh1, QStringLiteral("上传本条数据"), "N_Upload"), &QAction::triggered, this, &TF_xsjl::UploadCurrentSale);
        DBGridEh1->AddColumn(QStringLiteral("sczt"), QStringLiteral("上传状态"));
        DBGridEh1->AddColumn(QStringLiteral("Upload_Note"), QStringLiteral("上传说明"));
        try {
            EnsureUploadColumns(); // a file not downloaded since the columns came
        } catch (const std::exception&) {
            // The list's query reports a file that cannot be read.
        }
    }
    // These entries come after the special ones above, so the special ones stay on top of each
    // menu. The grid is captured by value, so each menu works on its own grid, while the buttons
    // at the top ask ActiveGrid when they are clicked.
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2, DBGridEh3}) {
        grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        connect(AddGridAction(grid, QStringLiteral("导    出"), "N_Export"), &QAction::triggered, this, [grid] { SaveExcel(grid); });
        connect(AddGridAction(grid, QStringLiteral("打    印"), "N_Print"), &QAction::triggered, this,
                [this, grid] { PrintGrid(grid, PageControl1->tabText(PageControl1->indexOf(grid))); });
        connect(AddGridAction(grid, QStringLiteral("设置显示列"), "N_Columns"), &QAction::triggered, this, [grid] { SeTtitle(grid); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(filters);
    layout->addWidget(Panel_Custom);
    layout->addWidget(PageControl1, 1);
    FitToTillScreen(this, {1100, 620});

    pos::SetDBGrid(this);
    // Runs after the offline columns were added, so a saved layout meets the full set of columns.
    // The counterpart is SaveGridLayouts in done.
    RestoreGridLayouts(this);
    pos::LoadTree_Splx(RzTreeView1);

    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(ActiveGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(ActiveGrid(), PageControl1->tabText(PageControl1->currentIndex())); });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Query, &QPushButton::clicked, this, &TF_xsjl::Query);
    // Connected only now because adding the first tab already emits currentChanged, which would
    // have run a query before RQ1 and RQ2 had values.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_xsjl::TabChanged);
    auto* keys = new TKeyMap(this);
    keys->onEnter(Edit1, [this] { Query(); });
    // Escape closes one thing at a time: the class tree first, then the custom period, and the
    // dialog only when neither is open.
    keys->on(Qt::Key_Escape, [this] {
        if (Panel_Tree->isVisible()) Panel_Tree->hide();
        else if (Panel_Custom->isVisible()) Panel_Custom->hide();
        else reject();
    });

    // The period starts at the login time held in DLsj; without one it starts where the till's
    // opening range does.
    RQ1 = DLsj.isEmpty() ? TillOpeningRange().from.toString(kShiftTimeFormat) : DLsj;
    // The end is fixed once, when the dialog opens. Querying again does not move it; only
    // SetPeriod does.
    RQ2 = TillNow().toString(kShiftTimeFormat);
    Label_Period->setText(RQ1 + QStringLiteral(" 至 ") + RQ2);
    // Tab 0 is already current, so no signal comes for it. The direct call switches the class
    // filter off for the sales list and runs the first query.
    TabChanged(0);
    Edit1->setFocus();
}

TF_xsjl::~TF_xsjl()
{
    // A dialog created later may have taken the pointer over; then it must stay with that one.
    if (F_xsjl == this) F_xsjl = nullptr;
}

void TF_xsjl::done(int result)
{
    // QDialog sends accept, reject and the window's close button through done, so the layouts are
    // saved whichever way the dialog ends.
    SaveGridLayouts(this);
    QDialog::done(result);
}

TShiftFilter TF_xsjl::Filter() const
{
    TShiftFilter f;
    f.operatorName = U_Name;
    f.from = RQ1;
    f.to = RQ2;
    f.search = Edit1->text();
    f.classCodes = classCodes_;
    // Evaluated for each query. It adds the upload fields to the sales list and switches the
    // second number that the search looks at.
    f.localFile = Net_zt == kNetOffline;
    return f;
}

TDBGridEh* TF_xsjl::ActiveGrid() const
{
    TDBGridEh* grids[] = {DBGridEh1, DBGridEh2, DBGridEh3};
    // currentIndex is -1 for a tab widget without pages; the clamp keeps the array index within 0
    // to 2 in any case.
    return grids[std::clamp(PageControl1->currentIndex(), 0, 2)];
}

void TF_xsjl::Query()
{
    // A snapshot of the fields, taken before the tab decides the statement. Edit1 is read here, so
    // typed text takes effect at the next query from any source, not only from the search button.
    const TShiftFilter f = Filter();
    TCursorGuard cursor;
    switch (PageControl1->currentIndex()) {
    case 1: Select_SQL(ShiftProductSummarySql(f), CDS2); break;
    case 2: Select_SQL(ShiftSoldLinesSql(f), CDS3); break;
    default: {
        TShiftFilter sales = f;
        sales.classCodes.clear(); // the class filter is not the sales list's
        Select_SQL(ShiftSalesSql(sales), CDS1);
    }
    }
}

void TF_xsjl::UploadCurrentSale()
{
    if (CDS1.IsEmpty()) return;
    // Kept in a variable because Query reloads CDS1 and the current row is lost; Locate needs the
    // number afterwards to return to the same sale.
    const QString id = CDS1.FieldByName(QStringLiteral("id")).AsString();
    const QStringList lines = UploadLocalSale(id);
    ShowMessage(lines.join(QLatin1Char('\n')));
    Query(); // the sale's state and reason as they are now, on the same sale
    CDS1.Locate(QStringLiteral("id"), id);
}

// Every change of period passes through here, so the label and the rows cannot show different
// periods. The texts must be in kShiftTimeFormat, since the statements compare them as text.
void TF_xsjl::SetPeriod(const QString& from, const QString& to)
{
    RQ1 = from;
    RQ2 = to;
    Label_Period->setText(RQ1 + QStringLiteral("至") + RQ2);
    Query();
}

void TF_xsjl::QuickPick(int quick)
{
    // The menu hands the choice over as an int and it is cast back here. The year choice counts
    // from the first of January.
    const TTillRange range = TillQuickRange(static_cast<TTillQuick>(quick), TTillYear::FromFirstOfJanuary);
    SetPeriod(range.from.toString(kShiftTimeFormat), range.to.toString(kShiftTimeFormat));
}

void TF_xsjl::ChooseClass(QTreeWidgetItem* node)
{
    if (!node) return;
    // Cleared before either branch: CollectClassCodes only appends, and an empty list is what
    // means no filter.
    classCodes_.clear();
    // "所有类型", or the root of every class, removes the filter.
    if (node->text(0) == kAllClasses || !node->parent()) {
        Edit_Class->setText(kClassBoxCaption);
    } else {
        Edit_Class->setText(node->text(0));
        // Products may hang on any level below the node, so the codes of the whole branch are
        // collected; the node's own code alone would miss the products of its subclasses.
        CollectClassCodes(node, classCodes_);
    }
    Panel_Tree->setVisible(false);
    Query();
}

void TF_xsjl::DrillDown()
{
    const bool sale = PageControl1->currentIndex() == 0;
    TClientDataSet& rows = sale ? CDS1 : CDS2;
    if (rows.IsEmpty()) return;
    // Puts the sale number or the product code into the search field, replacing what was typed.
    // The third tab's statement searches both StockChange.id and StockChange.P_ID, so the same
    // field serves both ways in. The period and the class filter stay in force.
    Edit1->setText(rows.FieldByName(sale ? QStringLiteral("id") : QStringLiteral("P_ID")).AsString());
    if (PageControl1->currentIndex() == 2) Query();
    else PageControl1->setCurrentIndex(2); // queries the third tab
}

void TF_xsjl::TabChanged(int index)
{
    // The class filter works on tabs 1 and 2 only. Its choice is kept while tab 0 is shown and
    // applies again on return.
    const bool classes = index > 0;
    Edit_Class->setEnabled(classes);
    Button_Class->setEnabled(classes);
    Query();
}
