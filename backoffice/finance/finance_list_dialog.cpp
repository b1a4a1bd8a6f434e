/*
 * Provides the common frame of the finance lists: filters, toolbar, two grids bound to CDS_Hz and
 * CDS_Mx, and their menus. The base constructor creates the controls but places only the grids;
 * the derived constructor then adds its buttons, columns and filter items and ends with
 * FinishLayout, which arranges everything. The query button calls the derived Query, which reads
 * the two dates and Chosen. Closing the dialog by any result passes through done, where the grid
 * layouts are saved.
 */
#include "backoffice/finance/finance_list_dialog.h"

#include "common/grid/column_chooser.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/print_grid.h"
#include "common/grid/save_excel.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns an empty menu that belongs to the grid, and the screens add their own actions to it. For
// a scrolling view Qt reports the click position relative to the viewport, so the viewport does
// the mapping to the screen.
QMenu* financeGridMenu(TDBGridEh* grid)
{
    auto* menu = new QMenu(grid);
    menu->setObjectName(grid->objectName() + QStringLiteral("Menu"));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

} // namespace

TFinanceListDialog::TFinanceListDialog(const QString& formName, const QString& caption, const QString& filterLabel,
                                       const QString& summaryTab, const QString& detailTab, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    const QDate today = SelectDateToday();
    // On the 17th of a month the range starts as the 1st to the 17th.
    DateTimePicker1 = NewDateBox(this, QDate(today.year(), today.month(), 1), "DateTimePicker1");
    DateTimePicker2 = NewDateBox(this, today, "DateTimePicker2");
    MoreDates = NewButton(this, QStringLiteral("更多查询"), "MoreDates");
    QueryButton = NewButton(this, QStringLiteral("查询"), "QueryButton");
    // The date menu is handed the query button, so that button has to exist before this line.
    MoreDates->setMenu(CreateSelectDateMenu(this, DateTimePicker1, DateTimePicker2, QueryButton));
    AdvComboBox1 = Named(new QComboBox(this), "AdvComboBox1");
    AdvComboBox1->setMinimumWidth(150);
    AdvComboBox1->addItem(QStringLiteral("所有"));
    filterLabel_ = new QLabel(filterLabel, this);
    filterLabel_->setBuddy(AdvComboBox1);
    RzPageControl1 = Named(new QTabWidget(this), "RzPageControl1");
    DBGridEh1 = Named(new TDBGridEh(this), "DBGridEh1");
    DBGridEh2 = Named(new TDBGridEh(this), "DBGridEh2");
    DBGridEh1->SetDataSet(&CDS_Hz);
    DBGridEh2->SetDataSet(&CDS_Mx);
    for (TDBGridEh* grid : {DBGridEh1, DBGridEh2}) grid->SetTag(0);
    RzPageControl1->addTab(DBGridEh1, summaryTab);
    RzPageControl1->addTab(DBGridEh2, detailTab);
    summaryMenu_ = financeGridMenu(DBGridEh1);
    detailMenu_ = financeGridMenu(DBGridEh2);
    connect(detailMenu_->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGridEh2); });
    StatusLine = Named(new QLabel(this), "StatusBar1");
    toolbar_ = new QHBoxLayout;
    keys_ = new TKeyMap(this);
    // Query is pure virtual in this class, so it is reached only through a later click and must
    // not be called from this constructor.
    connect(QueryButton, &QPushButton::clicked, this, [this] { Query(); });
}

TFinanceListDialog::~TFinanceListDialog() = default;

QPushButton* TFinanceListDialog::AddToolButton(const QString& caption, const char* name, int key, std::function<void()> action)
{
    QPushButton* button = NewButton(this, caption, name);
    toolbar_->addWidget(button);
    connect(button, &QPushButton::clicked, this, std::move(action));
    // A key of 0 means the button has no shortcut.
    if (key) keys_->on(key, button);
    return button;
}

void TFinanceListDialog::SetColumns(TDBGridEh* grid, const std::vector<TFinanceColumn>& columns)
{
    bool first = true;
    for (const TFinanceColumn& c : columns) {
        TColumnEh column = grid->AddColumn(QString::fromLatin1(c.field), c.title, c.width);
        // Sums and unions come back as whole numbers when every amount is whole: money shows two decimals.
        if (c.sum || c.money) column.SetDecimals(2);
        // The first column's footer is taken by the record count label, so a sum flag on that
        // column would set its decimals but give it no total. Of the others only a sum column gets
        // a total; a money column gets just the two decimals.
        if (first)
            column.SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
        else if (c.sum)
            column.SetFooter(TFooterKind::Sum);
        first = false;
    }
}

void TFinanceListDialog::FinishLayout(const QString& status)
{
    StatusLine->setText(status);
    // The stretch pushes the buttons to the left, so a button added after this call would land at
    // the far right.
    toolbar_->addStretch();
    auto* filters = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("查询日期："), this);
    dateLabel->setBuddy(DateTimePicker1);
    filters->addWidget(dateLabel);
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(MoreDates);
    filters->addWidget(filterLabel_);
    filters->addWidget(AdvComboBox1);
    filters->addWidget(QueryButton);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar_);
    layout->addLayout(filters);
    layout->addWidget(RzPageControl1, 1);
    layout->addWidget(StatusLine);
    resize(900, 560);
    SetDBGrid(this);
    // The saved layouts are applied last, when the columns exist and the general grid look has
    // been set.
    RestoreGridLayouts(this);
}

// The choice is judged by position: index 0 is "所有" and -1 is no choice, and both give an empty
// string.
QString TFinanceListDialog::Chosen() const { return AdvComboBox1->currentIndex() > 0 ? AdvComboBox1->currentText() : QString(); }

void TFinanceListDialog::RefillFilter(const QStringList& items)
{
    const QString shown = AdvComboBox1->currentText();
    // Clearing and refilling would otherwise send out index changes for passing states. The refill
    // does not query; callers that need new rows call Query themselves.
    const QSignalBlocker quiet(AdvComboBox1);
    AdvComboBox1->clear();
    AdvComboBox1->addItem(QStringLiteral("所有"));
    AdvComboBox1->addItems(items);
    // If the filter showed 房租 and the new items lack it, findText gives -1 and max makes it 0,
    // which is "所有".
    AdvComboBox1->setCurrentIndex(std::max(0, AdvComboBox1->findText(shown)));
}

TDBGridEh* TFinanceListDialog::ActiveGrid() const { return RzPageControl1->currentIndex() == 0 ? DBGridEh1 : DBGridEh2; }

void TFinanceListDialog::ExportList() { SaveExcel(ActiveGrid()); }

// The caption of the active tab serves as the title of the printout.
void TFinanceListDialog::PrintList() { PrintGrid(ActiveGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); }

// QDialog's accept and reject both end here, so the layouts are saved whichever way the dialog is
// closed.
void TFinanceListDialog::done(int result)
{
    SaveGridLayouts(this);
    QDialog::done(result);
}
