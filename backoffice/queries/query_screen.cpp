/*
 * Builds the frame that the query screens share and carries a filter change through to the active
 * tab's query. The controls are made once, inside the base constructor, from the screen's options;
 * a combo, partner box or class box that the options leave out stays a null pointer, which the
 * later code tests for. Query hands the current tab to the screen's QueryTab, and Filters gives
 * the controls' state as plain values. Export and print first have the tab load the rest of its
 * list, then act on the grid MainGrid returns. Combo signals are connected after the start values
 * are set, so building runs no query.
 */
#include "backoffice/queries/query_screen.h"
#include "common/core/text_conversions.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/get_selectck.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


QComboBox* NewCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(110);
    return combo;
}

} // namespace

TQueryScreen::~TQueryScreen() = default;

// Runs inside the base constructor, before the derived screen exists, so nothing here may reach
// QueryTab or MainGrid; the slots call them later, when the user acts. RzPageControl1 has no start
// value and is set after the filters, so a query fired while the filters are built would use a
// stray pointer.
void TQueryScreen::BuildFrame()
{
    setObjectName(QString::fromLatin1(options_.formName));
    setWindowTitle(U8(options_.caption));
    auto* layout = new QVBoxLayout(this);
    toolbar_ = new QHBoxLayout;
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    ExportButton->setToolTip(QStringLiteral("快捷键是：F2"));
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    PrintButton->setToolTip(QStringLiteral("快捷键是：F3"));
    toolbar_->addWidget(ExportButton);
    toolbar_->addWidget(PrintButton);
    // The header gives this pointer no start value, and DeclareKeys tests it, so it must be null
    // on a screen that views nothing.
    ViewButton = nullptr;
    if (options_.viewButton) {
        ViewButton = NewButton(this, QStringLiteral("查看单据"), "ViewButton");
        ViewButton->setToolTip(QStringLiteral("快捷键是：F4"));
        toolbar_->addWidget(ViewButton);
        connect(ViewButton, &QPushButton::clicked, this, [this] { ViewDocument(); });
    }
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    CloseButton->setToolTip(QStringLiteral("快捷键是：Esc"));
    toolbar_->addWidget(CloseButton);
    toolbar_->addStretch();
    connect(ExportButton, &QPushButton::clicked, this, &TQueryScreen::ExportList);
    connect(PrintButton, &QPushButton::clicked, this, &TQueryScreen::PrintList);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(toolbar_);

    // Two rows: the dates and the combos, then the boxes and 查询, so that the bar fits a small screen.
    filterBar_ = new QHBoxLayout;
    secondBar_ = new QHBoxLayout;
    BuildFilters();
    filterBar_->addStretch();
    layout->addLayout(filterBar_);
    layout->addLayout(secondBar_);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    for (std::size_t i = 0; i < options_.tabs.size(); ++i) {
        auto* page = new QWidget(RzPageControl1);
        // Names count from 1 and tab indexes from 0: tab 0 is TabSheet1.
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        new QVBoxLayout(page);
        RzPageControl1->addTab(page, U8(options_.tabs[i]));
    }
    // Connected after the pages are in, because the first addTab makes tab 0 current and would
    // already emit currentChanged.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int tab) { TabChanged(tab); });
    layout->addWidget(RzPageControl1, 1);
    StatusLine = new QLabel(U8(options_.status), this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    layout->addWidget(StatusLine);
    // Comes last, since the keys are bound to the buttons and boxes made above.
    DeclareKeys();
}

// The date boxes, the text box and the query button are made on every screen, shown or not, so
// Filters and ChooseClass use them without a null test.
void TQueryScreen::BuildFilters()
{
    const QDate today = QDate::currentDate();
    // The range starts as the current month up to today: opened on 2026-03-10, it is 2026-03-01 to
    // 2026-03-10.
    DateTimePicker1 = NewDateBox(this, QDate(today.year(), today.month(), 1), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(this, today, "DateTimePicker2");
    MoreDates = NewButton(this, QStringLiteral("更多查询"), "MoreDates");
    MoreDates->setToolTip(QStringLiteral("更多查询"));
    // Placed last on the second bar but made here, because the date menu below takes it as an
    // argument.
    QueryButton = NewButton(this, QStringLiteral("查询"), "QueryButton");
    if (options_.quickDates) {
        QMenu* dates = CreateSelectDateMenu(this, DateTimePicker1, DateTimePicker2, QueryButton);
        connect(MoreDates, &QPushButton::clicked, this, [this, dates] { dates->popup(MoreDates->mapToGlobal(QPoint(0, MoreDates->height()))); });
    }
    connect(QueryButton, &QPushButton::clicked, this, &TQueryScreen::Query);

    auto* bar = filterBar_;
    if (options_.dateRange) {
        bar->addWidget(new QLabel(U8(options_.dateLabel), this));
        bar->addWidget(DateTimePicker1);
        bar->addWidget(new QLabel(QStringLiteral("至"), this));
        bar->addWidget(DateTimePicker2);
        bar->addWidget(MoreDates);
    } else {
        // The hidden boxes keep their month-to-today range, so Filters fills from and to even on a
        // screen without a date range.
        for (QWidget* unused : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(DateTimePicker2),
                                static_cast<QWidget*>(MoreDates)})
            unused->hide();
    }

    // Tested once for both combos below; offline, the branch and clerk combos hold just their
    // "all" entry.
    const bool online = Test_Net();
    if (options_.branchCombo) {
        BranchCombo = NewCombo(this, options_.branchCombo);
        if (online) Load_Chain(BranchCombo, FD_id);
        BranchCombo->insertItem(0, QStringLiteral("所有分店"));
        // Must go in together with the combo's first entry: Filters looks the Chain_ID up by combo
        // index, and one missing entry would shift every branch to its neighbour's id.
        FD_id.insert(0, QString());
        bar->addWidget(new QLabel(QString::fromUtf8(options_.branchLabel), this));
        bar->addWidget(BranchCombo);
    }
    if (options_.warehouseCombo) {
        WarehouseCombo = NewCombo(this, options_.warehouseCombo);
        WarehouseCombo->addItems(Ware_Name);
        WarehouseCombo->insertItem(0, QStringLiteral("所有仓库"));
        bar->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
        bar->addWidget(WarehouseCombo);
    }
    if (options_.clerkCombo) {
        ClerkCombo = NewCombo(this, options_.clerkCombo);
        if (online) Load_Ygxx(ClerkCombo, 1);
        ClerkCombo->insertItem(0, QStringLiteral("所有员工"));
        bar->addWidget(new QLabel(QStringLiteral("经办人："), this));
        bar->addWidget(ClerkCombo);
    }
    for (QComboBox* combo : {BranchCombo, WarehouseCombo, ClerkCombo})
        if (combo) {
            // Inserting the "all" entry in front of a filled combo moves its current index along,
            // so it is set back to 0, and only then is the signal connected.
            combo->setCurrentIndex(0);
            QueryOnChange(combo);
        }
    bar = secondBar_;
    if (options_.partnerBox) {
        PartnerBox = new QLineEdit(this);
        PartnerBox->setObjectName(QString::fromLatin1(options_.partnerBox));
        PartnerBox->setToolTip(U8(options_.partnerHint));
        PartnerBox->setMinimumWidth(140);
        PartnerButton = NewButton(this, QStringLiteral(">"), "PartnerButton");
        PartnerButton->setFixedWidth(28);
        PartnerButton->setAccessibleName(U8(options_.partnerLabel));
        // The side is dereferenced here, so options that name a partnerBox must also set
        // partnerSide.
        PartnerPicker = new TPartnerQuickPicker(this, PartnerBox, *options_.partnerSide);
        connect(PartnerButton, &QPushButton::clicked, PartnerPicker, &TPartnerQuickPicker::ShowAll);
        connect(PartnerPicker, &TPartnerQuickPicker::Taken, this, &TQueryScreen::Query);
        connect(PartnerPicker, &TPartnerQuickPicker::EmptyEnter, this, &TQueryScreen::Query);
        bar->addWidget(new QLabel(U8(options_.partnerLabel), this));
        bar->addWidget(PartnerBox, 1);
        bar->addWidget(PartnerButton);
    }
    if (options_.classBox) BuildClassBox(bar);
    // An empty layout keeps the place between the class box and the text box, so that a derived
    // constructor, which runs later, can still put its filters there.
    ownFilters_ = new QHBoxLayout;
    bar->addLayout(ownFilters_);
    TextBox = new QLineEdit(this);
    if (options_.textBox) {
        TextBox->setObjectName(QString::fromLatin1(options_.textBox));
        TextBox->setToolTip(U8(options_.textHint));
        TextBox->setMinimumWidth(120);
        bar->addWidget(new QLabel(U8(options_.textLabel), this));
        bar->addWidget(TextBox, 1);
    } else {
        TextBox->hide();
        bar->addStretch();
    }
    bar->addWidget(QueryButton);
}

// The tree is copied from the main window when that has one, which spares a call to the server;
// otherwise it is loaded if the server can be reached. The box is read-only so that its text
// cannot be typed out of step with SelectID.
void TQueryScreen::BuildClassBox(QHBoxLayout* bar)
{
    ClassBox = new QLineEdit(QStringLiteral("所有类型"), this);
    ClassBox->setObjectName(QString::fromLatin1(options_.classBox));
    ClassBox->setReadOnly(true);
    ClassBox->setMinimumWidth(100);
    ClassButton = NewButton(this, QStringLiteral(">"), "ClassButton");
    ClassButton->setFixedWidth(28);
    ClassButton->setAccessibleName(QStringLiteral("商品类型"));
    ClassPanel = new TClassChooserPanel(this, ClassBox, classCode_);
    if (Form1 && Form1->RzTreeView1) CopyTreeView(Form1->RzTreeView1, ClassPanel->RzTreeView1);
    else if (Test_Net()) LoadTree_Splx(ClassPanel->RzTreeView1);
    if (QTreeWidgetItem* first = ClassPanel->RzTreeView1->topLevelItem(0)) first->setExpanded(true);
    // The root "所有类型" is a choice here: it removes the class filter.
    disconnect(ClassPanel->BitBtn1, nullptr, ClassPanel, nullptr);
    disconnect(ClassPanel->RzTreeView1, &QTreeWidget::itemDoubleClicked, ClassPanel, nullptr);
    // With the panel's own handlers removed, a choice runs ChooseClass alone, which also starts
    // the query.
    connect(ClassPanel->BitBtn1, &QPushButton::clicked, this, &TQueryScreen::ChooseClass);
    connect(ClassPanel->RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TQueryScreen::ChooseClass);
    connect(ClassButton, &QPushButton::clicked, ClassPanel, &TClassChooserPanel::Open);
    bar->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    bar->addWidget(ClassBox);
    bar->addWidget(ClassButton);
}

// Turns the current tree node into SelectID. The filter is emptied first, so the root, which adds
// nothing to it, stands for all classes.
void TQueryScreen::ChooseClass()
{
    QTreeWidgetItem* node = ClassPanel->RzTreeView1->currentItem();
    SelectID.clear();
    // Without a chosen node "确定" only clears the class filter.
    if (!node) return;
    ClassBox->setText(node->text(0));
    if (node->text(0) != QStringLiteral("所有类型") && !IsRootClass(node))
        SelectID = QStringLiteral(",") + QuotedStr(NodeCode(node)) + GetString(node);
    ClassPanel->hide();
    // SelectID has to be final by now, since the query reads it through Filters.
    Query();
    TextBox->setFocus();
}

void TQueryScreen::DeclareKeys()
{
    if (options_.functionKeys) {
        Keys().on(Qt::Key_F2, ExportButton).on(Qt::Key_F3, PrintButton);
        if (ViewButton) Keys().on(Qt::Key_F4, ViewButton);
    }
    Keys().onEnter(TextBox, [this] { Query(); });
    if (PartnerBox) {
        // Enter goes to the picker and not straight to Query; the query follows from the picker's
        // Taken or EmptyEnter signal.
        Keys().onEnter(PartnerBox, [this] { PartnerPicker->EnterInBox(); });
        PartnerPicker->BindKeys(Keys());
    }
    if (ClassPanel) Keys().onEnter(ClassPanel->RzTreeView1, [this] { ChooseClass(); });
}

// The signal also fires when code changes the index, so a screen fills its combo and sets the
// start entry before calling this.
void TQueryScreen::QueryOnChange(QComboBox* combo)
{
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Query(); });
}

// Each button goes in directly before CloseButton, so the buttons stand in the order of the calls.
QPushButton* TQueryScreen::AddToolButton(const QString& caption, const char* name)
{
    QPushButton* button = NewButton(this, caption, name);
    toolbar_->insertWidget(toolbar_->indexOf(CloseButton), button);
    return button;
}

// Each control goes in directly after CloseButton and pushes the earlier ones to the right: adding
// A, then B, shows B before A.
void TQueryScreen::AddToolWidget(QWidget* control) { toolbar_->insertWidget(toolbar_->indexOf(CloseButton) + 1, control); }

// Only places the control; a combo that is to query when it changes also needs QueryOnChange.
void TQueryScreen::AddFilter(const QString& label, QWidget* control)
{
    ownFilters_->addWidget(new QLabel(label, this));
    ownFilters_->addWidget(control);
}

// Index 0 is the "all" entry of each combo. It leaves the field empty, just as a missing combo or
// one without a selection does.
TQueryFilters TQueryScreen::Filters() const
{
    TQueryFilters f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    if (PartnerBox) f.partner = PartnerBox->text();
    f.text = TextBox->text();
    if (BranchCombo && BranchCombo->currentIndex() > 0) f.chainId = FD_id.value(BranchCombo->currentIndex());
    if (ClerkCombo && ClerkCombo->currentIndex() > 0) f.clerk = ClerkCombo->currentText();
    if (WarehouseCombo) {
        if (WarehouseCombo->currentIndex() > 0) f.warehouse = WarehouseCombo->currentText();
        // Set whatever the choice, because an empty warehouse means all of the operator's own
        // warehouses, and this list names them.
        f.warehouseList = Get_Selectck(WarehouseCombo);
    }
    f.selectId = SelectID;
    return f;
}

void TQueryScreen::Query()
{
    TCursorGuard hourglass;
    QueryTab(RzPageControl1->currentIndex());
}

bool TQueryScreen::Load(const QString& sql, TClientDataSet& data) { return Select_SQL(sql, data); }

namespace {
// A missing grid, a grid without a data set and an empty list all count as no rows, and export and
// print then do nothing.
bool HasRows(const TDBGridEh* grid) { return grid && grid->DataSet() && !grid->DataSet()->IsEmpty(); }
} // namespace

// Works on the rows already queried and does not run Query. LoadWholeList comes first so that a
// list read in pages is complete before the grid is tested and exported.
void TQueryScreen::ExportList()
{
    LoadWholeList(RzPageControl1->currentIndex());
    TDBGridEh* grid = MainGrid(RzPageControl1->currentIndex());
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // grid.
    if (HasRows(grid)) ::ExportList(grid);
}

void TQueryScreen::PrintList()
{
    const int tab = RzPageControl1->currentIndex();
    LoadWholeList(tab);
    TDBGridEh* grid = MainGrid(tab);
    if (HasRows(grid)) ::PrintList(grid, RzPageControl1->tabText(tab));
}

QWidget* TQueryScreen::Page(int tab) const { return RzPageControl1->widget(tab); }

// The page must already have a layout, as the tabs made by BuildFrame do, because the grid is
// added to it without a test.
TDBGridEh* TQueryScreen::NewGrid(QWidget* page, const char* name, TClientDataSet* data, const std::vector<TQueryColumn>& columns,
                                 bool showCost)
{
    auto* grid = new TDBGridEh(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(data);
    int i = 0;
    for (const TQueryColumn& c : columns) {
        // Skipped before i is raised, so the two count footers land on the first two columns
        // really added. A hidden column is added and does count.
        if (c.cost && !showCost) continue;
        // Dates and document numbers ("CK202612160001") are shown whole.
        const bool wide = QByteArray(c.field).contains("Date_Time") || QByteArray(c.field).contains("jrrq") ||
                          QByteArray(c.field).toLower() == "id";
        // A stated width wins, then 85 for a summed column, 130 for a wide one and 100 for the
        // rest. The id test takes the whole name in either case: "ID" gets 130, "P_ID" gets 100.
        TColumnEh column = grid->AddColumn(QString::fromLatin1(c.field), U8(c.title), c.width ? c.width : c.sum ? 85 : wide ? 130 : 100);
        if (i == 0) column.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        else if (i == 1) column.SetFooter(TFooterKind::Count);
        if (c.sum) column.SetDecimals(2).SetFooter(TFooterKind::Sum);
        if (c.hidden) column.SetVisible(false);
        ++i;
    }
    page->layout()->addWidget(grid);
    grid->SetFrozenCols(2);
    return grid;
}

// The menu belongs to the grid and goes with it; it is returned so that a screen can append its
// own actions.
QMenu* TQueryScreen::GridMenu(TDBGridEh* grid)
{
    auto* menu = new QMenu(grid);
    menu->setObjectName(grid->objectName() + QStringLiteral("Menu"));
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, grid, [grid] { SeTtitle(grid); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so it is mapped from there and
    // not from the grid's outer corner.
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}
