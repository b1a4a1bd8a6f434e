/*
 * Builds the account screen and runs its queries, reading whatever differs between receivables and
 * payables from the TAccountSide. Query runs the SQL of the active tab into that tab's dataset. In
 * the first two tabs the current row then loads a second grid, after a query and again whenever
 * the row changes. Open amounts are computed in SQL from the ledger columns, where a positive
 * result is debt and a negative one is credit. The build steps depend on their order, because
 * menus and keys use the grids, boxes and picker made before them.
 */
#include "backoffice/settlement/partner_account.h"
#include "common/core/text_conversions.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/rights.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/settlement/settlement_procedure.h"
#include "backoffice/settlement/settlement_voucher.h"
#include "common/core/date_format.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/net/server_gateway.h"
#include "common/print/document_print.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/dialogs.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"
#include "engine/posting/settlement_posting.h"

#include <QCheckBox>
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

#include <memory>

namespace {


// The open amount of a ledger row and its debt and credit parts, rounded so that a settled row is 0.
QString OpenAmount(const engine::posting::SettlementSide& side, const QString& table)
{
    // The prefix carries its own dot, so an empty table name gives bare column names for
    // single-table queries. With 100 due, 60 paid, YH_je 5 and yfk_je 10 the result is 25; with
    // nothing due and 30 paid it is -30.
    const QString t = table.isEmpty() ? QString() : table + QStringLiteral(".");
    return QStringLiteral("round(%1%2 - %1%3 - %1YH_je - %1yfk_je, 4)").arg(t, U8(side.ledger.due), U8(side.ledger.paid));
}
// An open amount of 25 gives 25 here and 0 in CreditPart; -30 gives 0 here and 30 there. Summing
// the two parts separately keeps one document's credit from hiding another's debt.
QString DebtPart(const QString& open) { return QStringLiteral("(case when %1 > 0 then %1 else 0 end)").arg(open); }
QString CreditPart(const QString& open) { return QStringLiteral("(case when %1 < 0 then -(%1) else 0 end)").arg(open); }

void AddColumns(TDBGridEh* grid, const std::vector<TGridColumnSpec>& columns)
{
    bool first = true;
    for (const TGridColumnSpec& c : columns) {
        // The QByteArray makes == compare the characters; two plain const char* would compare
        // addresses.
        const bool date = QByteArray(c.field) == "Date_Time";
        TColumnEh column = grid->AddColumn(U8(c.field), U8(c.title), c.sum ? 85 : date ? 130 : 110);
        // The first column holds the caption and the second the count itself. columns[1] is looked
        // at only from the second pass on, so a list of one column never indexes past its end.
        if (first) column.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        else if (&c == &columns[1]) column.SetFooter(TFooterKind::Count);
        // This comes after the two count footers, so a summed column in first or second place has
        // its sum set last.
        if (c.sum) column.SetDecimals(2).SetFooter(TFooterKind::Sum);
        if (c.hidden) column.SetVisible(false);
        first = false;
    }
}

TDBGridEh* NewGrid(QWidget* parent, const char* name, TClientDataSet* data, const std::vector<TGridColumnSpec>& columns)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(data);
    AddColumns(grid, columns);
    return grid;
}

// Call this once per grid: a second call would connect a second menu to the same right click. The
// menu belongs to the grid and is returned so that the caller can append entries below the column
// chooser.
QMenu* GridMenu(TDBGridEh* grid)
{
    auto* menu = new QMenu(grid);
    menu->setObjectName(grid->objectName() + QStringLiteral("Menu"));
    QObject::connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, grid, [grid] { SeTtitle(grid); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the click in viewport coordinates, hence the mapping through viewport()
    // and not the grid, whose header would shift the menu.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

} // namespace

TPartnerAccount::~TPartnerAccount() = default;

// Runs in the base constructor's body, before the members of the derived class are initialised, so
// nothing called from here may use them. side_ is already bound, and typePanel_ is already null.
void TPartnerAccount::Build()
{
    setObjectName(U8(side_.formName));
    setWindowTitle(U8(side_.caption));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    VoucherButton = NewButton(this, U8(side_.voucherCaption), "VoucherButton");
    ExportButton = NewButton(this, QStringLiteral("导出(F3)"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印(F4)"), "PrintButton");
    ViewButton = NewButton(this, QStringLiteral("查看单据(F5)"), "ViewButton");
    CloseButton = NewButton(this, QStringLiteral("退出(Esc)"), "CloseButton");
    for (QPushButton* b : {VoucherButton, ExportButton, PrintButton, ViewButton, CloseButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    connect(VoucherButton, &QPushButton::clicked, this, &TPartnerAccount::RecordVoucher);
    connect(ExportButton, &QPushButton::clicked, this, &TPartnerAccount::ExportList);
    connect(PrintButton, &QPushButton::clicked, this, &TPartnerAccount::PrintList);
    connect(ViewButton, &QPushButton::clicked, this, &TPartnerAccount::ViewDocument);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(toolbar);
    BuildFilters(layout);
    BuildTabs();
    layout->addWidget(RzPageControl1, 1);
    StatusLine = new QLabel(U8(side_.status), this);
    StatusLine->setObjectName("StatusLine");
    layout->addWidget(StatusLine);
    BuildMenus();
    DeclareKeys();
    SetDBGrid(this);
}

void TPartnerAccount::BuildFilters(QBoxLayout* layout)
{
    auto* bar = new QHBoxLayout;
    // The period starts as the first of the current month up to today.
    DateTimePicker1 = NewDateBox(this, QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(this, QDate::currentDate(), "DateTimePicker2");
    MoreDates = NewButton(this, QStringLiteral("更多查询"), "MoreDates");
    QueryButton = NewButton(this, QStringLiteral("查询"), "QueryButton");
    // The menu receives the pointers to both date boxes and the query button, so these must have
    // been created by now.
    QMenu* dates = CreateSelectDateMenu(this, DateTimePicker1, DateTimePicker2, QueryButton);
    connect(MoreDates, &QPushButton::clicked, this, [this, dates] { dates->popup(MoreDates->mapToGlobal(QPoint(0, MoreDates->height()))); });
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName("AdvComboBox1");
    // Tested once and used for both the staff list and the type tree. Without a connection the
    // clerk box holds just the entry for all staff.
    const bool online = Test_Net();
    if (online) Load_Ygxx(AdvComboBox1, 1);
    // Inserted after the staff have been loaded so that it lands at index 0, which Filters reads
    // as no restriction on the clerk.
    AdvComboBox1->insertItem(0, QStringLiteral("所有员工"));
    AdvComboBox1->setCurrentIndex(0);
    // activated fires on a choice by the user and not on setCurrentIndex, so setting the box from
    // code starts no query.
    connect(AdvComboBox1, &QComboBox::activated, this, [this] { Query(); });
    PartnerBox = new QLineEdit(this);
    PartnerBox->setObjectName("PartnerBox");
    PartnerBox->setMinimumWidth(160);
    PartnerButton = NewButton(this, QStringLiteral(">"), "PartnerButton");
    PartnerButton->setFixedWidth(28);
    PartnerPicker = new TPartnerQuickPicker(this, PartnerBox, side_.quickPicker());
    connect(PartnerButton, &QPushButton::clicked, PartnerPicker, &TPartnerQuickPicker::ShowAll);
    connect(PartnerPicker, &TPartnerQuickPicker::Taken, this, &TPartnerAccount::Query);
    connect(PartnerPicker, &TPartnerQuickPicker::EmptyEnter, this, &TPartnerAccount::Query);
    connect(QueryButton, &QPushButton::clicked, this, &TPartnerAccount::Query);

    // The dates and the handler on a row of their own, the partner below, so that the filters fit the
    // smallest screens.
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(new QLabel(QStringLiteral("至"), this));
    dateRow->addWidget(DateTimePicker2);
    dateRow->addWidget(MoreDates);
    dateRow->addWidget(new QLabel(QStringLiteral("经办人："), this));
    dateRow->addWidget(AdvComboBox1);
    dateRow->addStretch();
    // The pointer has no initialiser in the class, so payables need this explicit null: Filters
    // and DeclareKeys test it to tell whether customer types exist.
    TypeBox = nullptr;
    if (side_.receivables) {
        TypeBox = new QLineEdit(QStringLiteral("所有客户"), this);
        TypeBox->setObjectName("TypeBox");
        TypeBox->setReadOnly(true);
        TypeBox->setMinimumWidth(110);
        auto* typeButton = NewButton(this, QStringLiteral(">"), "TypeButton");
        typeButton->setFixedWidth(28);
        connect(typeButton, &QPushButton::clicked, this, &TPartnerAccount::ChooseType);
        bar->addWidget(new QLabel(QStringLiteral("客户类型："), this));
        bar->addWidget(TypeBox);
        bar->addWidget(typeButton);
        // The panel is given typeCode_, which no method of this class assigns; the Chosen handler
        // below reads it back as the chosen code.
        typePanel_ = new TClassChooserPanel(this, TypeBox, typeCode_);
        typePanel_->setObjectName("TypePanel");
        // A tree already present in the main window is copied; otherwise it is loaded from the
        // server, and offline it stays as the panel made it.
        if (Form1 && Form1->RzTreeView2) CopyTreeView(Form1->RzTreeView2, typePanel_->RzTreeView1);
        else if (online) LoadTree_Khlx(typePanel_->RzTreeView1);
        // Collects the codes for the "in" condition in Filters. If type A has A1 below it, the
        // text becomes ",'A1','A'", and Filters cuts the leading comma. A code not found in the
        // tree leaves the text empty, which means no type condition. Choosing a type starts no
        // query; it counts from the next one on.
        connect(typePanel_, &TClassChooserPanel::Chosen, this, [this] {
            SelectKHID.clear();
            if (QTreeWidgetItem* node = FindNodeByCode(typePanel_->RzTreeView1, typeCode_))
                SelectKHID = GetString(node) + QStringLiteral(",") + QuotedStr(typeCode_);
            PartnerBox->setFocus();
        });
    }
    bar->addWidget(new QLabel(U8(side_.partnerLabel), this));
    bar->addWidget(PartnerBox, 1);
    bar->addWidget(PartnerButton);
    bar->addWidget(QueryButton);
    layout->addLayout(dateRow);
    layout->addLayout(bar);
}

void TPartnerAccount::BuildTabs()
{
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName("RzPageControl1");
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(RzPageControl1);
        pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        RzPageControl1->addTab(pages[i], U8(side_.tabCaptions[i]));
    }
    // Grid numbers do not follow the tabs: grid 4 is on the third page, grid 3 on the fourth, and
    // grids 5 and 6 are the details of the first two. The column lists are indexed by grid number
    // less one.
    DBGridEh1 = NewGrid(pages[0], "DBGridEh1", &Statistics, side_.grids[0]);
    DBGridEh5 = NewGrid(pages[0], "DBGridEh5", &StatisticsDetail, side_.grids[4]);
    DBGridEh2 = NewGrid(pages[1], "DBGridEh2", &Ledger, side_.grids[1]);
    DBGridEh6 = NewGrid(pages[1], "DBGridEh6", &LedgerLines, side_.grids[5]);
    DBGridEh4 = NewGrid(pages[2], "DBGridEh4", &Documents, side_.grids[3]);
    DBGridEh3 = NewGrid(pages[3], "DBGridEh3", &Reconciliation, side_.grids[2]);
    if (!side_.receivables) DBGridEh1->SetTag(99);

    CheckBox1 = new QCheckBox(QStringLiteral("显示所有账务"), pages[0]);
    CheckBox1->setObjectName("CheckBox1");
    // Null for payables, as is CheckBox3, so each use of either box has to test the pointer first.
    CheckBox2 = side_.receivables ? new QCheckBox(QStringLiteral("显示所有欠款客户"), pages[0]) : nullptr;
    CheckBox3 = side_.receivables ? new QCheckBox(QStringLiteral("显示所有欠款单据"), pages[1]) : nullptr;
    DetailLabel = new QLabel(pages[0]);
    DetailLabel->setObjectName("DetailLabel");
    NumberLabel = new QLabel(QStringLiteral("单据号码："), pages[1]);
    NumberLabel->setObjectName("NumberLabel");

    auto* p0 = new QVBoxLayout(pages[0]);
    auto* options0 = new QHBoxLayout;
    options0->addWidget(CheckBox1);
    if (CheckBox2) {
        CheckBox2->setObjectName("CheckBox2");
        options0->addWidget(CheckBox2);
    }
    auto* note0 = new QLabel(U8(side_.allAccountsNote), pages[0]);
    note0->setStyleSheet(QStringLiteral("color: blue;"));
    note0->setWordWrap(true);
    options0->addWidget(note0, 1);
    p0->addLayout(options0);
    p0->addWidget(DBGridEh1, 3);
    p0->addWidget(DetailLabel);
    p0->addWidget(DBGridEh5, 2);
    auto* p1 = new QVBoxLayout(pages[1]);
    if (CheckBox3) {
        CheckBox3->setObjectName("CheckBox3");
        auto* options1 = new QHBoxLayout;
        options1->addWidget(CheckBox3);
        auto* note1 = new QLabel(QStringLiteral("显示所有欠款单据是统计出所有的有欠款的单据，与查询条件中的日期无关。"), pages[1]);
        note1->setStyleSheet(QStringLiteral("color: blue;"));
        note1->setWordWrap(true);
        options1->addWidget(note1, 1);
        p1->addLayout(options1);
    }
    p1->addWidget(DBGridEh2, 3);
    p1->addWidget(NumberLabel);
    p1->addWidget(DBGridEh6, 2);
    (new QVBoxLayout(pages[2]))->addWidget(DBGridEh4);
    (new QVBoxLayout(pages[3]))->addWidget(DBGridEh3);
    // Each box sits on the page whose query reads it, so Query on the active tab is the right one.
    // clicked, unlike toggled, stays silent when code changes the box.
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        if (box) connect(box, &QCheckBox::clicked, this, [this] { Query(); });

    // The detail grids follow the cursor of their list through these two signals.
    connect(&Statistics, &TClientDataSet::currentChanged, this, [this] { LoadStatisticsDetail(); });
    connect(&Ledger, &TClientDataSet::currentChanged, this, [this] { LoadLedgerLines(); });
    // Statistics rows are partners and not documents, so a double click goes on to the ledger
    // instead of opening a viewer.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { DrillDown(1); });
    for (TDBGridEh* g : {DBGridEh2, DBGridEh4, DBGridEh3}) connect(g, &QAbstractItemView::doubleClicked, this, [this] { ViewDocument(); });
}

void TPartnerAccount::BuildMenus()
{
    // Adds the entries shared by the four main grids. The tab number serves only to disable
    // viewing on the statistics tab, where ViewDocument would return at once anyway.
    auto common = [this](QMenu* menu, int tab) {
        connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, [this] { ExportList(); });
        connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, [this] { PrintList(); });
        QAction* view = menu->addAction(QStringLiteral("查看单据"));
        view->setEnabled(tab != 0);
        connect(view, &QAction::triggered, this, [this] { ViewDocument(); });
    };
    QMenu* m1 = GridMenu(DBGridEh1);
    common(m1, 0);
    connect(m1->addAction(QStringLiteral("查看应收实收明细")), &QAction::triggered, this, [this] { DrillDown(1); });
    // Renames the entry added just above, so this has to run before the next one is appended.
    if (!side_.receivables) m1->actions().last()->setText(QStringLiteral("查看应付实付明细"));
    connect(m1->addAction(U8(side_.documentsDrillCaption)), &QAction::triggered, this, [this] { DrillDown(2); });

    LedgerMenu = GridMenu(DBGridEh2);
    common(LedgerMenu, 1);
    ProcedureAction = LedgerMenu->addAction(U8(side_.procedureCaption));
    connect(ProcedureAction, &QAction::triggered, this, &TPartnerAccount::ShowProcedure);
    QMenu* filter = LedgerMenu->addMenu(QStringLiteral("单据过滤"));
    connect(filter->addAction(QStringLiteral("所有单据")), &QAction::triggered, this, [this] { FilterLedger(0); });
    // Kinds 1 to 3 are the Dj_zt values, while their captions are stored from index 0. kind is
    // captured by value because the loop variable is gone when the entry is clicked.
    for (int kind = 1; kind <= 3; ++kind)
        connect(filter->addAction(U8(side_.ledgerKinds[kind - 1])), &QAction::triggered, this, [this, kind] { FilterLedger(kind); });
    // Decided each time the menu opens, since it depends on the current row. For payables a row of
    // kind 3 is itself a voucher and has no settling vouchers to show; ShowProcedure applies the
    // same test.
    connect(LedgerMenu, &QMenu::aboutToShow, this, [this] {
        ProcedureAction->setEnabled(!Ledger.IsEmpty() &&
                                    (side_.receivables || Ledger.FieldByName(QStringLiteral("Dj_zt")).AsInteger() != 3));
    });

    QMenu* m4 = GridMenu(DBGridEh4);
    common(m4, 2);
    connect(m4->addAction(QStringLiteral("删除") + U8(side_.posting.voucherWord)), &QAction::triggered, this, &TPartnerAccount::DeleteVoucher);
    common(GridMenu(DBGridEh3), 3);
    // The detail grids offer nothing but the column chooser.
    GridMenu(DBGridEh5);
    GridMenu(DBGridEh6);
}

void TPartnerAccount::DeclareKeys()
{
    // Enter in the clerk or type box moves on to the partner box, and Enter there is left to the
    // picker, whose signals start the query.
    Keys().on(Qt::Key_F2, VoucherButton)
        .on(Qt::Key_F3, ExportButton)
        .on(Qt::Key_F4, PrintButton)
        .on(Qt::Key_F5, ViewButton)
        .onEnter(PartnerBox, [this] { PartnerPicker->EnterInBox(); })
        .onEnter(AdvComboBox1, [this] { PartnerBox->setFocus(); });
    PartnerPicker->BindKeys(Keys());
    if (TypeBox) Keys().onEnter(TypeBox, [this] { PartnerBox->setFocus(); });
    if (typePanel_) typePanel_->BindKeys(Keys());
}

TDBGridEh* TPartnerAccount::MainGrid(int tab) const
{
    switch (tab) {
    case 0: return DBGridEh1;
    case 1: return DBGridEh2;
    case 2: return DBGridEh4;
    default: return DBGridEh3;
    }
}

// Returns conditions that each begin with " and ", so the caller's query must already have a where
// clause. The flags switch conditions on; the partner name applies whenever its box is filled, and
// must match exactly.
QString TPartnerAccount::Filters(const QString& nameColumn, bool dates, bool clerk, bool types) const
{
    QString where;
    const QString name = PartnerBox->text().trimmed();
    if (!name.isEmpty()) where += QStringLiteral(" and %1 = %2").arg(nameColumn, QuotedStr(name));
    // The table the name column is taken from also gives the date and the clerk.
    const QString prefix = nameColumn.contains(QLatin1Char('.')) ? nameColumn.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".") : QString();
    // Only the first ten characters, the day, are compared, so a document timed 17:20 on the last
    // day is still included. A start later than the end finds nothing.
    if (dates)
        where += QStringLiteral(" and substr(%1Date_Time, 1, 10) between %2 and %3")
                     .arg(prefix, QuotedStr(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                          QuotedStr(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"))));
    if (clerk && AdvComboBox1->currentIndex() > 0)
        where += QStringLiteral(" and %1Personnel_Name = %2").arg(prefix, QuotedStr(AdvComboBox1->currentText()));
    // C_Type stands without a table name, so a query that asks for types must join the customer
    // table. mid(1) drops the comma that SelectKHID starts with.
    if (types && !SelectKHID.isEmpty() && TypeBox && TypeBox->text() != QStringLiteral("所有客户"))
        where += QStringLiteral(" and C_Type in (%1)").arg(SelectKHID.mid(1));
    return where;
}

void TPartnerAccount::Query() { QueryTab(RzPageControl1->currentIndex()); }

void TPartnerAccount::QueryTab(int tab)
{
    TCursorGuard hourglass;
    const auto& l = side_.posting.ledger;
    const QString table = U8(l.table);
    const QString partnerTable = U8(side_.posting.partnerTable);
    // "where 1 = 1" gives the fragments from Filters something to attach to, even when there are
    // none. The inner join leaves out ledger rows whose partner has no master record.
    const QString join = QStringLiteral(" from %1 join %2 on %1.%3 = %2.%4 where 1 = 1")
                             .arg(table, partnerTable, U8(l.partner), U8(side_.posting.partnerKey));
    const QString open = OpenAmount(side_.posting, table);
    // The name is the one stored in the ledger row, not the one in the partner table. Its table
    // prefix also makes Filters qualify the date and clerk columns, which the join might otherwise
    // make ambiguous.
    const QString nameColumn = table + QStringLiteral(".") + U8(side_.posting.partnerName);
    const QString ledgerColumns =
        QStringLiteral("%1.id, %1.Date_Time, %1.%2, %3, %1.W_Name, %1.InvoiceNO, %1.sm, %1.%4, %1.%5, %1.%6, %1.YH_je, %1.yfk_je, "
                       "%7 as qk, %8 as yf, %1.Personnel_Name, %1.Settlement, %1.bz, %1.Dj_zt")
            .arg(table, U8(l.partner), nameColumn, U8(side_.posting.entryTime), U8(l.due), U8(l.paid), DebtPart(open), CreditPart(open)) +
        (side_.receivables ? QStringLiteral(", %1.HK_Date_Time").arg(table) : QString());
    const bool allAccounts = CheckBox1->isChecked();
    switch (tab) {
    // Showing all accounts drops the period. For payables it drops the clerk as well, while for
    // receivables the clerk still applies.
    case 0: {
        // je is the debt less the credit not yet used up. Take one document open at 100, one of 50
        // with yfk_je 20 and so open at 30, and a payment of 30 with nothing due: qk is 130, t_yf
        // 30 and yfk 20, so je is 130 - (30 - 20) = 120.
        const QString sql =
            QStringLiteral("select %1.%2, %3, sum(%1.%4) as %5, sum(%1.%6) as %7, sum(%1.YH_je) as YH, sum(%1.yfk_je) as yfk, "
                           "sum(%8) as qk, sum(%9) as t_yf, sum(%8) - (sum(%9) - sum(%1.yfk_je)) as je")
                .arg(table, U8(l.partner), nameColumn, U8(l.due), side_.receivables ? QStringLiteral("YS") : QStringLiteral("YF"),
                     U8(l.paid), side_.receivables ? QStringLiteral("SS") : QStringLiteral("SF"), DebtPart(open), CreditPart(open)) +
            join + Filters(nameColumn, !allAccounts, side_.receivables || !allAccounts, true) +
            QStringLiteral(" group by %1.%2, %3").arg(table, U8(l.partner), nameColumn);
        // A filter left from the previous query is lifted before the new rows arrive.
        Statistics.SetFiltered(false);
        if (!Select_SQL(sql, Statistics)) return;
        // Called directly so that the detail is refreshed, or cleared for an empty result, without
        // relying on a change of row.
        LoadStatisticsDetail();
        Statistics.SetFiltered(false);
        if (CheckBox2 && CheckBox2->isChecked()) {
            // Applied to the loaded rows, not in the SQL: a partner with je 120 stays, while 0 and
            // negative balances disappear.
            Statistics.SetFilter([](const TClientDataSet& ds) { return ds.FieldByName(QStringLiteral("je")).AsMoney() > engine::Money(); });
            Statistics.SetFiltered(true);
        }
        return;
    }
    case 1: {
        // This option lifts the period only; partner, clerk and type still restrict the list.
        const bool allDebts = CheckBox3 && CheckBox3->isChecked();
        QString sql = QStringLiteral("select ") + ledgerColumns + join + Filters(nameColumn, !allDebts, true, true);
        // The whole expression is repeated because standard SQL does not let a where clause use
        // the alias qk.
        if (allDebts) sql += QStringLiteral(" and %1 > 0").arg(open);
        // Ends any choice made through FilterLedger, so a new query starts with all kinds of
        // document.
        Ledger.SetFiltered(false);
        if (!Select_SQL(sql + QStringLiteral(" order by %1.Date_Time desc").arg(table), Ledger)) return;
        LoadLedgerLines();
        return;
    }
    case 2: {
        // Receivables need the join for the customer's type and contact columns. Payables read the
        // ledger alone, so the name below is passed without a table and Filters adds no prefix.
        const QString from = side_.receivables ? QStringLiteral("select %1.*, %2.C_Type, %2.C_Tel, %2.C_Linkman").arg(table, partnerTable) + join
                                               : QStringLiteral("select * from %1 where 1 = 1").arg(table);
        const QString name = side_.receivables ? nameColumn : U8(side_.posting.partnerName);
        Select_SQL(from + Filters(name, true, true, true) + QStringLiteral(" order by %1Date_Time desc").arg(side_.receivables ? table + "." : QString()),
                   Documents);
        return;
    }
    default: {
        // Lists the goods movements of the side's two kinds; zje multiplies dj, sl and dzl, so 2,
        // 3 and 12 give 72. The left join supplies C_Type for the type condition and keeps
        // movements without a customer record while no type is chosen.
        QString sql = QStringLiteral(
                          "select StockChange.Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, P_Name, "
                          "StockChange.T_P_Unit, StockChange.dzl, StockChange.Dj, StockChange.sl, "
                          "StockChange.dj * StockChange.sl * StockChange.dzl as zje, StockChange.Date_Time, StockChange.U_Name, "
                          "StockChange.W_Name, StockChange.DW_Name, StockChange.jrrq, StockChange.Personnel_Name, "
                          "StockChange.Compare_ZW, StockChange.DW_ID, P_Type from StockChange join PartBasic on StockChange.P_ID = PartBasic.P_ID") +
                      (side_.receivables ? QStringLiteral(" left join CustomerBasic on StockChange.DW_ID = CustomerBasic.C_ID") : QString()) +
                      QStringLiteral(" where StockChange.Zt in (%1, %2)").arg(side_.reconciliationKinds[0]).arg(side_.reconciliationKinds[1]) +
                      Filters(QStringLiteral("StockChange.DW_Name"), true, true, true);
        Select_SQL(sql + QStringLiteral(" order by StockChange.Date_Time desc"), Reconciliation);
        return;
    }
    }
}

// Loads the documents of the current statistics row, under the same choice between the period and
// all accounts, and puts that choice in the label. Without a row the detail and the label are
// emptied, so nothing remains from an earlier partner.
void TPartnerAccount::LoadStatisticsDetail()
{
    if (Statistics.IsEmpty()) {
        StatisticsDetail.Close();
        DetailLabel->clear();
        return;
    }
    const bool allAccounts = CheckBox1->isChecked();
    DetailLabel->setText(FieldText(Statistics, side_.posting.partnerName) + QStringLiteral("  查询时间：") +
                         (allAccounts ? QStringLiteral("所有时间")
                                      : DateToStr(DateTimePicker1->date()) + QStringLiteral("至") + DateToStr(DateTimePicker2->date())));
    const auto& l = side_.posting.ledger;
    const QString table = U8(l.table);
    // This query reads the ledger alone, so no table prefix is needed.
    const QString open = OpenAmount(side_.posting, QString());
    // All nine values go into one arg call, which substitutes in a single pass, so a percent sign
    // inside the partner's id is not taken for a placeholder.
    QString sql = QStringLiteral("select id, Date_Time, %1, %2, W_Name, InvoiceNO, sm, %3, %4, %5, YH_je, yfk_je, %6 as qk, %7 as yf, "
                                 "Personnel_Name, Settlement, bz, Dj_zt from %8 where %1 = %9")
                      .arg(U8(l.partner), U8(side_.posting.partnerName), U8(side_.posting.entryTime), U8(l.due), U8(l.paid),
                           DebtPart(open), CreditPart(open), table, QuotedStr(FieldText(Statistics, l.partner)));
    if (!allAccounts)
        sql += QStringLiteral(" and substr(Date_Time, 1, 10) between %1 and %2")
                   .arg(QuotedStr(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))),
                        QuotedStr(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd"))));
    Select_SQL(sql + QStringLiteral(" order by Date_Time desc"), StatisticsDetail);
}

void TPartnerAccount::LoadLedgerLines()
{
    if (Ledger.IsEmpty()) {
        LedgerLines.Close();
        NumberLabel->setText(QStringLiteral("单据号码："));
        return;
    }
    const QString id = FieldText(Ledger, "id");
    NumberLabel->setText(QStringLiteral("单据号码：") + id);
    // A voucher moves money and has no goods, so the grid is closed and the number alone is shown.
    if (Ledger.FieldByName(QStringLiteral("Dj_zt")).AsInteger() == 3) {
        LedgerLines.Close();
        return;
    }
    Select_SQL(Get_SQL(id), LedgerLines);
}

void TPartnerAccount::ChooseType()
{
    if (typePanel_) typePanel_->Open();
}

// Does nothing without the required right. The dialog opens on the partner of the current row, or
// without one if the row gives no id.
void TPartnerAccount::RecordVoucher()
{
    if (!CheckRight(side_.rightsModule, 7)) return;
    const int tab = RzPageControl1->currentIndex();
    // In tab order, because the page index selects the entry. The reconciliation list keeps the
    // partner under DW_ID, the others under the ledger's own partner column.
    const TClientDataSet* lists[] = {&Statistics, &Ledger, &Documents, &Reconciliation};
    const QString id = FieldText(*lists[tab], tab == 3 ? "DW_ID" : side_.posting.ledger.partner);
    std::unique_ptr<TSettlementVoucher> voucher;
    {
        // The block ends the hourglass before the modal dialog appears. The dialog is owned by the
        // pointer outside it and is destroyed on return, although it also has this screen as
        // parent.
        TCursorGuard hourglass;
        voucher.reset(side_.newVoucher(this));
        if (!id.isEmpty()) voucher->LoadPartner(id);
    }
    if (ShowModal(*voucher) == QDialog::Accepted) Query();
}

void TPartnerAccount::DeleteVoucher()
{
    if (Documents.IsEmpty()) return;
    const QString word = U8(side_.posting.voucherWord);
    // The list mixes documents and vouchers, and only kind 3 can be deleted from here.
    if (Documents.FieldByName(QStringLiteral("Dj_zt")).AsInteger() != 3) {
        InfoBox(QStringLiteral("非%1不能删除，请选择付款单！").arg(word));
        return;
    }
    if (!AskYesNo(QStringLiteral("确定要删除该%1吗？").arg(word))) return;
    const QString id = FieldText(Documents, "ID");
    const bool receipt = side_.posting.accountSign > 0;
    // The sign of the side picks the server call. The local row is removed only when that call
    // succeeds, which saves a new query and leaves the list unchanged on failure.
    if (CallServer([&](TServerMethods1Client& server, QString& message) {
            return receipt ? server.Delete_Skd(Client_Database, message, id, U_Name) : server.Delete_Fkd(Client_Database, message, id, U_Name);
        }))
        Documents.Delete();
}

void TPartnerAccount::ViewDocument()
{
    const int tab = RzPageControl1->currentIndex();
    if (tab == 0) return;
    if (tab == 3) {
        if (Reconciliation.IsEmpty()) return;
        const int zt = Reconciliation.FieldByName(QStringLiteral("Zt")).AsInteger();
        // Translates the movement kind into a ledger kind: with kinds 4 and 5, 4 becomes 1 and 5
        // becomes 2. The query returns just these two, so the else branch is always the second.
        side_.view(zt == side_.reconciliationKinds[0] ? 1 : 2, FieldText(Reconciliation, "id"));
        return;
    }
    const TClientDataSet& list = tab == 1 ? Ledger : Documents;
    if (list.IsEmpty()) return;
    side_.view(list.FieldByName(QStringLiteral("Dj_zt")).AsInteger(), FieldText(list, "id"));
}

void TPartnerAccount::ShowProcedure()
{
    if (Ledger.IsEmpty()) return;
    // Repeated from the menu because the method is public and can be called without it.
    if (!side_.receivables && Ledger.FieldByName(QStringLiteral("Dj_zt")).AsInteger() == 3) return;
    TSettlementProcedure dialog(side_, Ledger, this);
    ShowModal(dialog);
}

// The leading :: picks the free function, which the method of the same name would otherwise hide.
void TPartnerAccount::ExportList() { ::ExportList(MainGrid(RzPageControl1->currentIndex())); }

void TPartnerAccount::PrintList()
{
    const int tab = RzPageControl1->currentIndex();
    ::PrintList(MainGrid(tab), RzPageControl1->tabText(tab));
}

// Carries the partner over by writing the name into the partner box, where Filters picks it up; it
// stays there for later queries too. Changing the page runs no query by itself, hence the call at
// the end.
void TPartnerAccount::DrillDown(int tab)
{
    if (Statistics.IsEmpty()) return;
    PartnerBox->setText(FieldText(Statistics, side_.posting.partnerName));
    RzPageControl1->setCurrentIndex(tab);
    QueryTab(tab);
}

// Narrows the rows already loaded without asking the server, and lasts until another kind is
// chosen or the ledger is queried again.
void TPartnerAccount::FilterLedger(int kind)
{
    if (kind == 0) {
        Ledger.SetFiltered(false);
        return;
    }
    Ledger.SetFilter([kind](const TClientDataSet& ds) { return ds.FieldByName(QStringLiteral("Dj_zt")).AsInteger() == kind; });
    Ledger.SetFiltered(true);
}
