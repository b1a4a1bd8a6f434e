/*
 * Lays out the sales report screen and runs its queries, with side_ making it the daily or the
 * monthly one. BuildReport creates the controls during construction and must finish before a
 * query, which uses the operator list, the radios and the chart. A query reads the pickers, loads
 * two grouped results and merges them into ClientDataSet1, which feeds both the upper grid and the
 * chart. A click on a period then fills CDS_Mx for the lower grid.
 */
#include "backoffice/reports/period_report_screen.h"

#include "backoffice/core/dm.h"
#include "backoffice/reports/report_chart.h"
#include "backoffice/reports/report_layouts.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/select_date.h"
#include "common/grid/set_db_grid.h"
#include "common/lists/combo_fillers.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TQueryFrameOptions PeriodFrame(const char* formName, const char* caption, const char* tab, bool quickDates)
{
    // Designated initialisers must follow the order in which TQueryFrameOptions declares its
    // members.
    return {.formName = formName,
            .caption = caption,
            .tabs = {tab},
            .textBox = nullptr,
            .viewButton = false,
            .quickDates = quickDates,
            .status = "  F2-导出 F3-打印 Esc-退出"};
}

// Field names must match those LayPeriodRows creates. rq stays first, because BuildReport puts the
// record count under column 0 and freezes that column.
const std::vector<TQueryColumn> kPeriodColumns{
    {"rq", "日期"},           {"xssl", "销售数量", true}, {"xsje", "销售金额", true},  {"xscb", "销售成本", true},
    {"xslr", "销售利润", true}, {"ysje", "应收金额", true}, {"ssje", "实收金额", true},  {"yhje", "优惠金额", true},
    {"qkje", "欠款金额", true}, {"yfkje", "预付款支付", true}, {"xj", "现金支付", true}, {"czk", "储值卡支付", true},
    {"xyk", "银行卡支付", true}, {"djq", "代金券支付", true}, {"jf", "积分支付", true}};

// A selection from the columns of PeriodDetailSql, which also computes zje.
const std::vector<TQueryColumn> kPeriodDetailColumns{
    {"id", "单据号"},       {"Date_Time", "日期"},  {"DW_Name", "客户名称"}, {"W_Name", "仓库名称"},
    {"P_ID", "商品编码"},   {"P_Name", "商品名称"}, {"T_P_Unit", "单位"},    {"dj", "单价"},
    {"dzl", "折扣率"},      {"sl", "销售数量", true}, {"zje", "总金额", true}, {"bz", "备注"}};

// Qt makes radio buttons with the same parent exclusive, so the table/chart pair and the
// amount/profit pair need different parents to stay independent.
QRadioButton* PeriodRadio(QWidget* parent, const QString& caption, const char* name)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

} // namespace

const TPeriodSide& DailySalesSide()
{
    // Static because the screen keeps a reference to it, not a copy.
    static const TPeriodSide side{PeriodFrame("F_s_xsrb", "销售日报", "销售日报", true), TPeriodKind::Day, "销售日报图表"};
    return side;
}

const TPeriodSide& MonthlySalesSide()
{
    // Quick dates are off here; BuildMonthPicks supplies choices in whole months instead.
    static const TPeriodSide side{PeriodFrame("F_s_xsyb", "销售月报", "销售月报", false), TPeriodKind::Month, "销售月报图表"};
    return side;
}

TPeriodReportScreen::~TPeriodReportScreen() = default;

void TPeriodReportScreen::BuildReport()
{
    RzPageControl1->tabBar()->hide();
    OperatorCombo = new QComboBox(this);
    OperatorCombo->setObjectName(QStringLiteral("AdvComboBox1"));
    OperatorCombo->setMinimumWidth(110);
    // Without DM the list holds just the entry for all operators added below.
    if (DM) Load_Czy(OperatorCombo, DM->CDS_Czy);
    // Must stay at index 0, which QueryTab reads as no operator filter.
    OperatorCombo->insertItem(0, QStringLiteral("所有操作员"));
    OperatorCombo->setCurrentIndex(0);
    // Comes after filling and preselecting, so that those index changes cannot start a query while
    // the chart and its radios do not exist yet.
    QueryOnChange(OperatorCombo);
    AddFilter(QStringLiteral("操作员："), OperatorCombo);
    auto* display = new QWidget(this);
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = PeriodRadio(display, QStringLiteral("表格显示"), "RadioButton1");
    RadioButton2 = PeriodRadio(display, QStringLiteral("图表显示"), "RadioButton2");
    RadioButton1->setChecked(true);
    displayLayout->addWidget(RadioButton1);
    displayLayout->addWidget(RadioButton2);
    AddFilter(QString(), display);

    QWidget* page = Page(0);
    // The table is added first and the chart second; the switch below relies on the indexes 0 and
    // 1.
    Pages = new QStackedWidget(page);
    page->layout()->addWidget(Pages);
    auto* table = new QWidget(Pages);
    new QVBoxLayout(table);
    DBGridEh1 = NewGrid(table, "DBGridEh1", &ClientDataSet1, kPeriodColumns);
    DBGridEh1->Columns(0).SetFooter(TFooterKind::Count, QStringLiteral("记录数："));
    DBGridEh1->SetFrozenCols(1);
    DateLabel = new QLabel(QStringLiteral("当前日期："), table);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    table->layout()->addWidget(DateLabel);
    DBGridEh4 = NewGrid(table, "DBGridEh4", &CDS_Mx, kPeriodDetailColumns);
    // Layout item 1 is the date label, so 0 and 2 are the grids, sharing the height 3 to 2. A
    // widget inserted between them would shift these indexes.
    static_cast<QVBoxLayout*>(table->layout())->setStretch(0, 3);
    static_cast<QVBoxLayout*>(table->layout())->setStretch(2, 2);
    Pages->addWidget(table);

    auto* charts = new QWidget(Pages);
    auto* chartLayout = new QVBoxLayout(charts);
    auto* choice = new QHBoxLayout;
    AmountRadio = PeriodRadio(charts, QStringLiteral("按销售总额显示"), "AmountRadio");
    ProfitRadio = PeriodRadio(charts, QStringLiteral("按销售利润显示"), "ProfitRadio");
    AmountRadio->setChecked(true);
    choice->addWidget(AmountRadio);
    choice->addWidget(ProfitRadio);
    choice->addStretch();
    chartLayout->addLayout(choice);
    Chart = new TReportChart(charts, QString::fromUtf8(side_.chartTitle), TReportChart::Line);
    Chart->setObjectName(QStringLiteral("Chart1"));
    chartLayout->addWidget(Chart, 1);
    Pages->addWidget(charts);

    // One connection covers both directions, since choosing the table unchecks RadioButton2 and
    // toggles it too.
    connect(RadioButton2, &QRadioButton::toggled, Pages, [this](bool chart) { Pages->setCurrentIndex(chart ? 1 : 0); });
    // clicked fires once per choice, whereas toggled would fire for both radios and draw twice.
    // The figures are already loaded, so no query runs.
    for (QRadioButton* radio : {AmountRadio, ProfitRadio}) connect(radio, &QRadioButton::clicked, this, &TPeriodReportScreen::DrawChart);
    QMenu* menu = GridMenu(DBGridEh1);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this](const QModelIndex& at) { LoadDetail(at.row()); });
    if (side_.kind == TPeriodKind::Month) BuildMonthPicks();
    SetDBGrid(this);
}

void TPeriodReportScreen::BuildMonthPicks()
{
    auto* picks = new QMenu(this);
    picks->setObjectName(QStringLiteral("MonthPicks"));
    // Each range rule is a lambda of its own type, hence the auto parameter. The connection holds
    // a copy, which outlives this method.
    const auto add = [this, picks](const QString& caption, auto range) {
        connect(picks->addAction(caption), &QAction::triggered, this, [this, range] {
            // Read at the click, not when the menu is built, so a screen left open past midnight
            // uses the new day.
            const QDate today = SelectDateToday();
            QDate from, to;
            range(today, from, to);
            PickMonths(from, to);
        });
    };
    // One day is enough to name a month: 2024-03-15 as both ends gives the single key "2024-03"
    // and reads 2024-03-01 to 2024-03-31.
    add(QStringLiteral("本月"), [](const QDate& today, QDate& from, QDate& to) { from = to = today; });
    // addMonths shortens to the last valid day, so 2024-03-31 becomes 2024-02-29 and not a day in
    // March.
    add(QStringLiteral("上月"), [](const QDate& today, QDate& from, QDate& to) { from = to = today.addMonths(-1); });
    add(QStringLiteral("本年"), [](const QDate& today, QDate& from, QDate& to) {
        from = QDate(today.year(), 1, 1);
        to = today;
    });
    // Each month since January 2000 gets a row, sales or not: up to March 2024 that is 24 * 12 + 3
    // = 291, past the 60 points the chart still captions.
    add(QStringLiteral("所有"), [](const QDate& today, QDate& from, QDate& to) {
        from = QDate(2000, 1, 1);
        to = today;
    });
    connect(MoreDates, &QPushButton::clicked, this, [this, picks] { picks->popup(MoreDates->mapToGlobal(QPoint(0, MoreDates->height()))); });
}

void TPeriodReportScreen::PickMonths(const QDate& from, const QDate& to)
{
    // Both pickers must be set before the query, because QueryTab takes its range from them.
    DateTimePicker1->setDate(from);
    DateTimePicker2->setDate(to);
    Query();
}

TDBGridEh* TPeriodReportScreen::MainGrid(int) const { return DBGridEh1; }

void TPeriodReportScreen::QueryTab(int)
{
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    // Equal dates pass and give one period.
    if (to < from) {
        InfoBox(QStringLiteral("开始日期不能大于截止日期！"));
        return;
    }
    const QString operatorName = OperatorCombo->currentIndex() > 0 ? OperatorCombo->currentText() : QString();
    // Both results load into locals before ClientDataSet1 is touched, so a failure in either
    // leaves the shown periods intact.
    TClientDataSet stock, ledger;
    if (!Load(PeriodStockSql(side_.kind, from, to, operatorName), stock)) return;
    if (!Load(PeriodLedgerSql(side_.kind, from, to, operatorName), ledger)) return;
    LayPeriodRows(ClientDataSet1, PeriodKeys(side_.kind, from, to), stock, ledger);
    DrawChart();
}

void TPeriodReportScreen::DrawChart()
{
    // Collecting the points leaves a filled ClientDataSet1 on its last row, so code after this
    // must not count on the current record. A hidden chart keeps the points and renders them when
    // shown.
    Chart->Draw(ChartPointsOf(ClientDataSet1, QStringLiteral("rq"), ProfitRadio->isChecked() ? QStringLiteral("xslr") : QStringLiteral("xsje")));
}

void TPeriodReportScreen::LoadDetail(int row)
{
    // With no period to show, the label and the lines are both reset, so old lines do not stay
    // under an empty date.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty() || row < 0) {
        DateLabel->setText(QStringLiteral("当前日期："));
        CDS_Mx.Close();
        return;
    }
    // Positions by the clicked row, as drawing the chart moves the current record.
    ClientDataSet1.MoveTo(row);
    const QString rq = ClientDataSet1.FieldByName(QStringLiteral("rq")).AsString();
    DateLabel->setText(QStringLiteral("当前日期：") + rq);
    // The key carries its own kind: "2024-03" lists the whole month, "2024-03-15" one day.
    Load(PeriodDetailSql(rq), CDS_Mx);
}

// Covers the period grid alone; the save below must name the same grids.
void TPeriodReportScreen::RestoreGridLayouts() { RestoreReportGridLayouts(this, {DBGridEh1}); }

void TPeriodReportScreen::SaveGridLayouts() { SaveReportGridLayouts(this, {DBGridEh1}); }
