/*
 * Builds one page per tab of the report's side and carries the filters through to the grids and
 * the chart. BuildReport sets up the kind combo and the table/chart switch, then the tabs; every
 * tab owns a view holding its two data sets and the widgets that show them. A query folds the
 * grouped rows into the list, sorts it, then draws the chart and loads the detail from that order,
 * so these steps must keep their sequence. The list's and the detail's statements both read the
 * filters when they run.
 */
#include "backoffice/reports/summary_report_screen.h"

#include "backoffice/reports/report_chart.h"
#include "backoffice/reports/report_layouts.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString SummaryText(const char* text) { return QString::fromUtf8(text); }

QRadioButton* SummaryRadio(QWidget* parent, const char* caption, const char* name)
{
    auto* radio = new QRadioButton(SummaryText(caption), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

} // namespace

TSummaryReportScreen::~TSummaryReportScreen() = default;

void TSummaryReportScreen::BuildReport()
{
    KindCombo = new QComboBox(this);
    KindCombo->setObjectName(QString::fromLatin1(side_.kindCombo));
    // The order of the items matters: the combo's index is handed on as kindChoice (0 both kinds,
    // 1 the main kind, 2 returns).
    for (const char* kind : side_.kinds) KindCombo->addItem(SummaryText(kind));
    KindCombo->setCurrentIndex(0);
    QueryOnChange(KindCombo);
    AddFilter(QStringLiteral("单据类型："), KindCombo);
    ClassBox->setText(SummaryText(side_.classBoxText));

    auto* display = new QWidget(this);
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = SummaryRadio(display, "表格显示", "RadioButton1");
    RadioButton2 = SummaryRadio(display, "图表显示", "RadioButton2");
    RadioButton1->setChecked(true);
    displayLayout->addWidget(RadioButton1);
    displayLayout->addWidget(RadioButton2);
    AddToolWidget(display);
    // The two radios share a parent and so exclude each other. This one signal therefore reports
    // both directions: true when the charts are chosen, false when RadioButton1 takes over.
    connect(RadioButton2, &QRadioButton::toggled, this, &TSummaryReportScreen::ShowCharts);

    for (int tab = 0; tab < static_cast<int>(side_.tabs.size()); ++tab) BuildTab(tab);
    SetDBGrid(this);
}

void TSummaryReportScreen::BuildTab(int tab)
{
    const TSummaryTab& t = side_.tabs[static_cast<std::size_t>(tab)];
    auto view = std::make_unique<TSummaryTabView>();
    TSummaryTabView& v = *view;
    // The view lives on the heap, so growth of the vector moves only its pointer; `v` and the data
    // set addresses given to the grids below stay valid.
    views_.push_back(std::move(view));
    v.list.setObjectName(QStringLiteral("ClientDataSet%1").arg(tab + 1));
    v.detail.setObjectName(QString::fromLatin1(t.detailName));

    QWidget* page = Page(tab);
    v.pages = new QStackedWidget(page);
    page->layout()->addWidget(v.pages);

    auto* lists = new QWidget(v.pages);
    new QVBoxLayout(lists);
    v.grid = NewGrid(lists, t.grid, &v.list, t.columns);
    auto* bar = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("该商品进退明细"), lists);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    v.current = new QLabel(SummaryText(t.currentCaption), lists);
    v.current->setObjectName(QStringLiteral("CurrentLabel%1").arg(tab + 1));
    bar->addWidget(caption);
    bar->addWidget(v.current);
    bar->addStretch();
    static_cast<QVBoxLayout*>(lists->layout())->addLayout(bar);
    v.detailGrid = NewGrid(lists, t.detailGrid, &v.detail, side_.detailColumns);
    // Stretch goes by layout position: the list at 0, the caption bar at 1, the detail at 2. A
    // widget inserted above them would shift these numbers.
    static_cast<QVBoxLayout*>(lists->layout())->setStretch(0, 3);
    static_cast<QVBoxLayout*>(lists->layout())->setStretch(2, 2);
    // Added before the chart page, which makes it index 0; ShowCharts relies on that.
    v.pages->addWidget(lists);

    const TReportChartPage charts = NewReportChartPage(v.pages, SummaryText(t.chartTitle), QStringLiteral("Chart%1").arg(tab + 1));
    v.chart = charts.chart;
    v.byAmount = charts.byAmount;
    v.byQuantity = charts.byQuantity;
    v.pages->addWidget(charts.page);
    // `clicked` comes from the button the user presses, so one choice draws once; `toggled` would
    // fire for both buttons.
    for (QRadioButton* radio : {v.byAmount, v.byQuantity})
        connect(radio, &QRadioButton::clicked, this, [this, tab] { DrawChart(tab); });

    QMenu* menu = GridMenu(v.grid);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    connect(v.grid, &QAbstractItemView::clicked, this, [this, tab](const QModelIndex& at) { LoadDetail(tab, at.row()); });
}

TDBGridEh* TSummaryReportScreen::MainGrid(int tab) const { return views_[static_cast<std::size_t>(tab)]->grid; }

void TSummaryReportScreen::QueryTab(int tab)
{
    const TSummaryTab& t = side_.tabs[static_cast<std::size_t>(tab)];
    TSummaryTabView& v = View(tab);
    {
        TClientDataSet grouped;
        Load(SummarySql(side_, t, Filters(), KindCombo->currentIndex()), grouped);
        // A failed statement leaves `grouped` empty: the list is emptied all the same.
        FoldSummary(side_, t, grouped, v.list);
    }
    // FoldSummary recreates the list without an index, so the order is set anew after each query.
    if (!v.list.IsEmpty()) v.list.SetIndexFieldNames(QStringLiteral("zje"), QStringLiteral("zje"));
    DrawChart(tab);
    // Follows the sort because a row number is a position in the shown order. An empty list is
    // handled there by clearing the detail.
    LoadDetail(tab, v.list.CurrentRow());
}

void TSummaryReportScreen::DrawChart(int tab)
{
    const TSummaryTab& t = side_.tabs[static_cast<std::size_t>(tab)];
    TSummaryTabView& v = View(tab);
    const QString value = v.byQuantity->isChecked() ? QStringLiteral("zsl") : QStringLiteral("zje");
    v.chart->Draw(ChartPointsOf(v.list, QString::fromLatin1(t.labelField), value));
}

void TSummaryReportScreen::LoadDetail(int tab, int row)
{
    const TSummaryTab& t = side_.tabs[static_cast<std::size_t>(tab)];
    TSummaryTabView& v = View(tab);
    const QString caption = SummaryText(t.currentCaption);
    // No data yet, an empty list or a negative row leaves the bare caption and a closed detail, so
    // no lines of an earlier row remain.
    if (!v.list.Active() || v.list.IsEmpty() || row < 0) {
        v.current->setText(caption);
        v.detail.Close();
        return;
    }
    // The fields below are read from the current record, so the move comes first; a click on the
    // third line arrives as row 2.
    v.list.MoveTo(row);
    const QString key = v.list.FieldByName(QString::fromLatin1(t.keyField)).AsString();
    v.current->setText(caption + v.list.FieldByName(QString::fromLatin1(t.currentField)).AsString());
    Load(SummaryDetailSql(side_, t, key, Filters(), KindCombo->currentIndex()), v.detail);
}

void TSummaryReportScreen::ShowCharts(bool charts)
{
    // Needs no redraw: QueryTab fills the chart even while the lists are in front.
    for (auto& v : views_) v->pages->setCurrentIndex(charts ? 1 : 0);
}

QList<TDBGridEh*> TSummaryReportScreen::KeptGrids() const
{
    QList<TDBGridEh*> grids;
    // BuildTab adds one view per tab in order, so index i means the same tab in both vectors.
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (side_.tabs[i].keepLayout) grids << views_[i]->grid;
    return grids;
}

void TSummaryReportScreen::RestoreGridLayouts() { RestoreReportGridLayouts(this, KeptGrids()); }

void TSummaryReportScreen::SaveGridLayouts() { SaveReportGridLayouts(this, KeptGrids()); }
