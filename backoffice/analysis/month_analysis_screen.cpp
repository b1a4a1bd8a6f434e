/*
 * Shows one year's figures per product and month, for sales or purchases depending on the side
 * object the screen is constructed with. Construction builds the grid first and then the menus
 * that hang on it. Each query loads the grouped rows into a temporary set and pivots them into
 * ClientDataSet1, which feeds both the grid and the chart. The year is read at each query, while
 * the visible months are settled when the grid is built.
 */
#include "backoffice/analysis/month_analysis_screen.h"

#include "backoffice/analysis/f_p_jjfx_tb.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/grid/title_bands.h"
#include "common/ui/form_builder.h"

#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// These names and the amounts below must match the fields FillMonthPivot creates, since columns
// and title bands refer to them by name.
const char* const kMonthQuantityFields[12] = {"sl1", "sl2", "sl3", "sl4", "sl5", "sl6", "sl7", "sl8", "sl9", "sl10", "sl11", "sl12"};
const char* const kMonthAmountFields[12] = {"je1", "je2", "je3", "je4", "je5", "je6", "je7", "je8", "je9", "je10", "je11", "je12"};

// The two sides differ in their form, caption and partner.
TQueryFrameOptions MonthAnalysisFrame(const char* form, const char* caption, const char* partnerLabel, const char* partnerHint,
                                      const TQuickPickerSide& partners)
{
    // The caption also names the single tab. The frame keeps the address of `partners`, so that
    // object must outlive the frame.
    return {.formName = form,
            .caption = caption,
            .tabs = {caption},
            .warehouseCombo = "AdvComboBox1",
            .partnerBox = "AdvEditBtn2",
            .partnerLabel = partnerLabel,
            .partnerHint = partnerHint,
            .partnerSide = &partners,
            .classBox = "AdvEditBtn1",
            .textBox = "AdvEdit1",
            .textLabel = "商品信息：",
            .textHint = "也可以输入相关信息进行查询",
            .viewButton = false,
            .dateRange = false,
            .status = "  F2-导出 F3-打印 Esc-退出"};
}

} // namespace

const TMonthAnalysisSide& SalesMonthSide()
{
    // Screens keep a reference to the side instead of a copy, so it has to outlive them, which a
    // local static does.
    static const TMonthAnalysisSide side{
        MonthAnalysisFrame("F_s_xsyfx", "商品销售月分析", "客户名称：", "可以输入客户编号、名称、简码查询", CustomerQuickSideWithoutKind()), SalesMonthKinds(),
        true};
    return side;
}

const TMonthAnalysisSide& PurchaseMonthSide()
{
    static const TMonthAnalysisSide side{
        MonthAnalysisFrame("F_p_jhyfx", "商品进货月分析", "供货商名称：", "可以输入供货商编号、名称、简码查询", SupplierQuickSideWithFlags()),
        PurchaseMonthKinds(), false};
    return side;
}

TMonthAnalysisScreen::~TMonthAnalysisScreen() = default;

// Runs inside the constructor template, before the body of a derived constructor. BuildMenus uses
// DBGridEh2, so BuildGrid has to come first, and SetDBGrid gets the screen once its grid exists.
void TMonthAnalysisScreen::BuildAnalysis()
{
    // There is only one tab, so its bar would offer no choice.
    RzPageControl1->tabBar()->hide();
    ClassBox->setText(QStringLiteral("商品类型"));
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    // The list stays closed until the first query: a grid given an open data set before its columns
    // would place them by the data set's field order.
    BuildGrid();
    BuildMenus();
    // side_ is read when a partner is taken, so one handler serves both sides.
    connect(PartnerPicker, &TPartnerQuickPicker::Taken, this, [this] {
        if (side_.focusTextAfterPartner) TextBox->setFocus();
        else PartnerBox->setFocus();
    });
    SetDBGrid(this);
}

void TMonthAnalysisScreen::BuildGrid()
{
    std::vector<TQueryColumn> columns{{"spid", "商品编码"}, {"spmc", "商品名称", false, false, 150}, {"dw", "单位", false, false, 50},
                                      {"gg", "规格", false, false, 70}, {"zsl", "数量", true}, {"zje", "金额", true}};
    // Quantity and amount alternate here (sl1, je1, sl2, je2), although the pivot stores all
    // quantities first. Each month's pair must be adjacent so that one title band can span it.
    for (int m = 0; m < 12; ++m) {
        columns.push_back({kMonthQuantityFields[m], "数量", true, false, 70});
        columns.push_back({kMonthAmountFields[m], "金额", true, false, 85});
    }
    DBGridEh2 = NewGrid(Page(0), "DBGridEh2", &ClientDataSet1, columns);
    // A band over the first columns would be cut where the frozen part ends: nothing is frozen here.
    DBGridEh2->SetFrozenCols(0);
    QList<TTitleBand> bands{{QStringLiteral("商品信息"), {"spid", "spmc", "dw", "gg"}}, {QStringLiteral("本年总额"), {"zsl", "zje"}}};
    // Read once, while the grid is built; QueryTab does not change the visibility. In March the
    // columns of months 1 to 3 show and the 18 columns of April to December are hidden.
    const int shown = TrackingToday().month();
    for (int m = 1; m <= 12; ++m) {
        const QString quantity = QString::fromLatin1(kMonthQuantityFields[m - 1]), amount = QString::fromLatin1(kMonthAmountFields[m - 1]);
        // Hidden months get their band too, so the band list covers every month column whatever
        // the current month is.
        bands.push_back({MonthGroupTitle(m), {quantity, amount}});
        for (const QString& field : {quantity, amount}) DBGridEh2->SetColumnVisible(DBGridEh2->ColumnOfField(field), m <= shown);
    }
    SetTitleBands(DBGridEh2, bands);
}

// The button's menu and the grid's context menu both end in ShowMonthChart, where false means
// amounts and true quantities. Each menu is a child of its button or grid and is deleted with it.
void TMonthAnalysisScreen::BuildMenus()
{
    ChartButton = NewButton(this, QStringLiteral("图表分析"), "ChartButton");
    AddToolWidget(ChartButton);
    ChartMenu = new QMenu(ChartButton);
    ChartMenu->setObjectName(QStringLiteral("ChartMenu"));
    connect(ChartMenu->addAction(QStringLiteral("按金额显示")), &QAction::triggered, this, [this] { ShowMonthChart(false); });
    connect(ChartMenu->addAction(QStringLiteral("按数量显示")), &QAction::triggered, this, [this] { ShowMonthChart(true); });
    // The point (0, height) is the button's lower left corner, so the menu opens directly beneath
    // it.
    connect(ChartButton, &QPushButton::clicked, this, [this] { ChartMenu->popup(ChartButton->mapToGlobal(QPoint(0, ChartButton->height()))); });

    auto* menu = new QMenu(DBGridEh2);
    menu->setObjectName(QStringLiteral("DBGridEh2Menu"));
    connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
    menu->addSeparator();
    QMenu* charts = menu->addMenu(QStringLiteral("图表分析"));
    connect(charts->addAction(QStringLiteral("按金额")), &QAction::triggered, this, [this] { ShowMonthChart(false); });
    connect(charts->addAction(QStringLiteral("按数量")), &QAction::triggered, this, [this] { ShowMonthChart(true); });
    // Without this policy Qt does not emit customContextMenuRequested, and the menu would not
    // open.
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position is given in viewport coordinates, so it is mapped from the
    // viewport. Mapping from the grid would shift the menu by the size of the headers.
    connect(DBGridEh2, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(DBGridEh2->viewport()->mapToGlobal(at)); });
    // A double click charts amounts, like the first entry of either menu.
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { ShowMonthChart(false); });
}

TDBGridEh* TMonthAnalysisScreen::MainGrid(int) const { return DBGridEh2; }

void TMonthAnalysisScreen::QueryTab(int)
{
    TClientDataSet grouped;
    // The grouped rows are needed only until the pivot is built, so they live in a local set. The
    // grid's own data set is not touched before FillMonthPivot.
    Load(MonthAnalysisSql(side_.kinds, TrackingToday().year(), Filters()), grouped);
    // A failed statement leaves `grouped` empty: the list is emptied all the same.
    FillMonthPivot(grouped, ClientDataSet1);
}

void TMonthAnalysisScreen::ShowMonthChart(bool quantities)
{
    // The menus can be used before the first query, when the list is still closed; no window opens
    // then.
    if (!ClientDataSet1.Active() || ClientDataSet1.IsEmpty()) return;
    // Taken from the current row, the same row MonthChartPoints reads, so title and points belong
    // to one product.
    const QString name = ClientDataSet1.FieldByName(QStringLiteral("spmc")).AsString();
    ShowTrendChart(this, QStringLiteral("商品月分析图(商品名称：") + name + QStringLiteral(")"), MonthChartPoints(ClientDataSet1, quantities));
}
