/*
 * Shows a list of events with a filter by kind and opens the document behind a row. What differs
 * between uses comes from side_: the event kinds, the columns, the ledger and the function that
 * views a document. Build sets up the filter and the grid, QueryTab loads Events from the current
 * filters, and ViewDocument works on its current row.
 */
#include "backoffice/tracking/event_tracking.h"

#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"

#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QTabBar>

TEventTracking::~TEventTracking() = default;

void TEventTracking::Build()
{
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName(QStringLiteral("AdvComboBox1"));
    AdvComboBox1->addItem(QStringLiteral("所有事件"));
    // These follow the "all" item, so the first kind has index 1. The index itself goes to
    // EventsSql, so the order of eventItems carries meaning.
    for (const char* item : side_.eventItems) AdvComboBox1->addItem(QString::fromUtf8(item));
    AdvComboBox1->setCurrentIndex(0);
    QueryOnChange(AdvComboBox1);
    AddFilter(QStringLiteral("事件类型："), AdvComboBox1);

    // The list uses page 0 alone, so the tabs are hidden; QueryTab and MainGrid ignore their tab
    // number for the same reason.
    RzPageControl1->tabBar()->hide();
    Events.setObjectName(QString::fromLatin1(side_.dataSetName));
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &Events, side_.columns);
    // The count stands under the date of the events, not under their kind.
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("sjlx"))).SetFooter(TFooterKind::None);
    DBGridEh1->Columns(DBGridEh1->ColumnOfField(QStringLiteral("Date_Time"))).SetFooter(TFooterKind::Count);
    QMenu* menu = GridMenu(DBGridEh1);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TEventTracking::ViewDocument);
    AddExportAndPrint(menu, this);
    // A double click does the same as the menu entry.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TEventTracking::ViewDocument);
    SetDBGrid(this);
}

TDBGridEh* TEventTracking::MainGrid(int) const { return DBGridEh1; }

void TEventTracking::QueryTab(int)
{
    Load(EventsSql(side_.ledger, Filters(), AdvComboBox1->currentIndex()), Events);
}

void TEventTracking::ViewDocument()
{
    // The menu and a double click can come before the first query or on an empty result, when
    // there is no row to read.
    if (!Events.Active() || Events.IsEmpty()) return;
    const int kind = Events.FieldByName(QStringLiteral("Dj_zt")).AsInteger();
    // Kinds outside 1 to 3 open nothing, so side_.view needs to handle just these three.
    if (kind < 1 || kind > 3) return;
    side_.view(kind, Events.FieldByName(QStringLiteral("id")).AsString());
}
