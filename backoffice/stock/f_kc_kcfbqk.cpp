/*
 * Shows how stock is spread over the warehouses, on two pages with a data set each. On the first
 * page QueryTotals fills CDS_Ck, which feeds both the table and the pie chart; RebuildChart draws
 * from the rows already loaded, so changing the measure needs no new query. On the second page
 * QueryTable fills CDS_Fb with one product per row, using the warehouse list copied into wares_ at
 * construction. Export and print act on the grid of the page in front.
 */
#include "backoffice/stock/f_kc_kcfbqk.h"

#include "backoffice/core/chart_colours.h"
#include "backoffice/masterdata/forms/list_menus.h"
#include "backoffice/stock/stock_screens.h"
#include "backoffice/stock/ware_table.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

TF_kc_kcfbqk* F_kc_kcfbqk = nullptr;

namespace {

// The order has to match the entries of AdvComboBox3, whose index picks the field: 0 gives zsl, 1
// gives zcb and 2 gives zje.
const char* const kPieMeasureFields[3] = {"zsl", "zcb", "zje"};

// Adds a row of controls to a page. The cast relies on the page already having a QVBoxLayout,
// which the constructor gives both pages before it calls this.
QHBoxLayout* KcfbqkBand(QWidget* page)
{
    auto* band = new QHBoxLayout;
    static_cast<QVBoxLayout*>(page->layout())->addLayout(band);
    return band;
}

} // namespace

TF_kc_kcfbqk::TF_kc_kcfbqk() : TTabScreen(F_kc_kcfbqk, this)
{
    setObjectName(QStringLiteral("F_kc_kcfbqk"));
    setWindowTitle(QStringLiteral("库存分布情况"));
    wares_ = Ware_Name;
    const bool costs = ShowsStockCosts();
    auto* layout = new QVBoxLayout(this);
    ExportButton = NewButton(this, QStringLiteral("导出"), "ExportButton");
    PrintButton = NewButton(this, QStringLiteral("打印"), "PrintButton");
    CloseButton = NewButton(this, QStringLiteral("退出"), "CloseButton");
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {ExportButton, PrintButton, CloseButton}) toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    RzPageControl1 = Named(new QTabWidget(this), "RzPageControl1");
    auto* page1 = Named(new QWidget(RzPageControl1), "TabSheet1");
    auto* page2 = Named(new QWidget(RzPageControl1), "TabSheet2");
    new QVBoxLayout(page1);
    new QVBoxLayout(page2);
    RzPageControl1->addTab(page1, QStringLiteral("库存分布情况"));
    RzPageControl1->addTab(page2, QStringLiteral("库存分布明细"));
    layout->addWidget(RzPageControl1, 1);

    QHBoxLayout* band = KcfbqkBand(page1);
    AdvComboBox1 = NewStockWareCombo(page1, "AdvComboBox1");
    Button1 = NewButton(page1, QStringLiteral("查询"), "Button1");
    RadioButton1 = Named(new QRadioButton(QStringLiteral("表格显示"), page1), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(QStringLiteral("图表显示"), page1), "RadioButton2");
    // Set before the toggled signal is connected, so nothing switches yet; the stack starts on the
    // table by itself because that is added first.
    RadioButton1->setChecked(true);
    AdvComboBox3 = Named(new QComboBox(page1), "AdvComboBox3");
    AdvComboBox3->addItem(QStringLiteral("按库存数量显示"));
    // Without the cost right the values (tab 4's cost and value columns) are not shown, nor charted.
    if (costs) AdvComboBox3->addItems({QStringLiteral("按成本总值显示"), QStringLiteral("按销售总值显示")});
    band->addWidget(new QLabel(QStringLiteral("仓库名称："), page1));
    band->addWidget(AdvComboBox1);
    band->addWidget(Button1);
    band->addWidget(RadioButton1);
    band->addWidget(RadioButton2);
    band->addWidget(AdvComboBox3);
    band->addStretch();
    Display = new QStackedWidget(page1);
    DBGridEh1 = NewStockGrid(Display, "DBGridEh1", &CDS_Ck,
                             {{"w_name", "仓库名称", false, false, 140}, {"zsl", "库存数量", true}, {"zcb", "库存总成本", true, false, 100, true},
                              {"zje", "库存销售总值", true, false, 100, true}});
    Chart1 = Named(new QChartView(Display), "Chart1");
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->chart()->setTitle(QStringLiteral("库存分布情况"));
    // The order of these two calls fixes the stack positions: the table is 0 and the chart 1, as
    // the radio button handler expects.
    Display->addWidget(DBGridEh1);
    Display->addWidget(Chart1);
    page1->layout()->addWidget(Display);

    band = KcfbqkBand(page2);
    AdvComboBox2 = NewStockWareCombo(page2, "AdvComboBox2");
    AdvEdit1 = Named(new QLineEdit(page2), "AdvEdit1");
    Button2 = NewButton(page2, QStringLiteral("查询"), "Button2");
    band->addWidget(new QLabel(QStringLiteral("仓库名称："), page2));
    band->addWidget(AdvComboBox2);
    band->addWidget(new QLabel(QStringLiteral("商品编码或名称："), page2));
    band->addWidget(AdvEdit1, 1);
    band->addWidget(Button2);
    DBGridEh2 = NewStockGrid(page2, "DBGridEh2", &CDS_Fb, WareProductColumns());
    page2->layout()->addWidget(DBGridEh2);
    // An empty stock result is pivoted over the warehouse list, so the second page has its data
    // layout before the first query.
    CDS_Fb.setData(PivotWareStock({}, wares_));

    // The signals are connected only after the boxes are filled and the grids and chart exist.
    // Filling a combo box changes its index, which would otherwise start a query or a chart
    // rebuild on a half-built screen.
    connect(Button1, &QPushButton::clicked, this, &TF_kc_kcfbqk::QueryTotals);
    connect(AdvComboBox1, &QComboBox::currentIndexChanged, this, &TF_kc_kcfbqk::QueryTotals);
    connect(Button2, &QPushButton::clicked, this, &TF_kc_kcfbqk::QueryTable);
    connect(AdvComboBox2, &QComboBox::currentIndexChanged, this, &TF_kc_kcfbqk::QueryTable);
    // One handler serves both radio buttons: they share a parent and exclude each other, so
    // checking the second one unchecks the first and arrives here as false.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool table) { Display->setCurrentIndex(table ? 0 : 1); });
    connect(AdvComboBox3, &QComboBox::currentIndexChanged, this, &TF_kc_kcfbqk::RebuildChart);
    connect(ExportButton, &QPushButton::clicked, this, [this] {
        if (!CurrentGrid()->DataSet()->IsEmpty()) ExportList(CurrentGrid());
    });
    connect(PrintButton, &QPushButton::clicked, this, [this] {
        if (!CurrentGrid()->DataSet()->IsEmpty()) PrintList(CurrentGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
    });
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    Keys().onEnter(AdvEdit1, [this] { QueryTable(); });
    SetDBGrid(this);
}

TF_kc_kcfbqk::~TF_kc_kcfbqk() = default;

TDBGridEh* TF_kc_kcfbqk::CurrentGrid() const { return RzPageControl1->currentIndex() == 0 ? DBGridEh1 : DBGridEh2; }

// Null until the first rebuild. Each rebuild deletes the old series, so a caller must not keep the
// pointer across one.
QPieSeries* TF_kc_kcfbqk::PieSeries() const { return series_; }

void TF_kc_kcfbqk::QueryTotals()
{
    TCursorGuard hourglass;
    // The chart is redrawn only after a successful load; when the query fails, the previous slices
    // stay.
    if (Select_SQL(WarehouseTotalsSql(StockPlaceOf(AdvComboBox1)), CDS_Ck)) RebuildChart();
}

void TF_kc_kcfbqk::RebuildChart()
{
    QChart* chart = Chart1->chart();
    // This also deletes the series that series_ points to, so the pointer is replaced straight
    // away.
    chart->removeAllSeries();
    series_ = new QPieSeries(chart);
    // The clamp turns -1, a box with no selection, into 0. A user without the cost right has only
    // the first entry and so stays on zsl.
    const QString field = QString::fromLatin1(kPieMeasureFields[std::clamp(AdvComboBox3->currentIndex(), 0, 2)]);
    int n = 0;
    for (CDS_Ck.First(); !CDS_Ck.Eof(); CDS_Ck.Next(), ++n) {
        // A warehouse in debt of stock takes no room in the pie, but keeps its slice and colour.
        const double value = std::max(0.0, CDS_Ck.FieldByName(field).AsFloat());
        // The value is cut off at zero while n still counts the row: stocks of 12, -3 and 5 give
        // slices of 12, 0 and 5 with colours 0, 1 and 2.
        QPieSlice* slice = series_->append(CDS_Ck.FieldByName(QStringLiteral("w_name")).AsString(), value);
        slice->setColor(SeriesColour(n));
        slice->setLabelVisible(true);
    }
    // The loop leaves the cursor behind the last row, and the table works on the same data set, so
    // it is put back to the first.
    CDS_Ck.First();
    chart->addSeries(series_);
}

void TF_kc_kcfbqk::QueryTable()
{
    TCursorGuard hourglass;
    QueryWareTable(DBGridEh2, CDS_Fb, wares_, AdvComboBox2, AdvEdit1->text());
}
