/*
 * Ranks customers and customer types by net amount, as a grid or a chart, and lists the lines
 * behind them. For a ranking, QueryTab loads grouped rows, FoldSummary turns them into the tab's
 * data set, and DrawChart plots that same data set; the line tab is loaded directly. ChooseType
 * sets TypeCodes, which narrows all three statements, and then queries again. The two rankings
 * share their code and are told apart by the tab number, so the pairing of tab, TRanking and data
 * set must agree in the constructor, QueryTab and DrawChart.
 */
#include "backoffice/analysis/f_s_khxfnl.h"

#include "backoffice/analysis/sales_analysis.h"
#include "backoffice/core/class_trees.h"
#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/reports/report_chart.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TF_s_khxfnl* F_s_khxfnl = nullptr;

namespace {

// The position in tabs is the number that MainGrid, QueryTab, DrawChart and TabChanged switch on,
// so reordering the captions means changing those methods too.
const TQueryFrameOptions kCustomerRankingFrame{.formName = "F_s_khxfnl",
                                               .caption = "客户消费能力排行",
                                               .tabs = {"按客户排行", "按客户类型排行", "客户消费明细"},
                                               .partnerBox = "AdvEditBtn2",
                                               .partnerLabel = "客户信息：",
                                               .partnerHint = "可以输入客户编号、名称、简码查询",
                                               .partnerSide = &CustomerQuickSide(),
                                               .textBox = nullptr,
                                               .viewButton = false,
                                               .status = "  F2-导出 F3-打印 Esc-退出"};

QRadioButton* RankingRadio(QWidget* parent, const char* caption, const char* name)
{
    auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

// Only the name column differs between the two rankings. The field names zsl and zje are also used
// as text in QueryTab and DrawChart, for sorting and as chart values.
std::vector<TQueryColumn> RankingColumns(const char* nameField, const char* nameTitle)
{
    return {{nameField, nameTitle, false, false, 150}, {"xssl", "销售数量", true}, {"xsje", "销售总额", true},
            {"thsl", "退货数量", true},                 {"thje", "退货总额", true}, {"zsl", "数量合计", true},
            {"zje", "金额合计", true},                  {"cb", "销售成本", true},   {"lr", "销售利润", true}};
}

} // namespace

TF_s_khxfnl::TF_s_khxfnl() : TQueryScreen(F_s_khxfnl, this, kCustomerRankingFrame)
{
    ClientDataSet3.setObjectName(QStringLiteral("ClientDataSet3"));
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    CDS_Mx.setObjectName(QStringLiteral("CDS_Mx"));
    BuildTypeBox();
    // The customers alone: no type tree beside the list.
    PartnerPicker->RzTreeView1->hide();
    // Once a customer is taken from the picker, typing goes on in the customer box.
    connect(PartnerPicker, &TPartnerQuickPicker::Taken, this, [this] { PartnerBox->setFocus(); });

    auto* display = new QWidget(this);
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = RankingRadio(display, "表格显示", "RadioButton1");
    RadioButton2 = RankingRadio(display, "图表显示", "RadioButton2");
    RadioButton1->setChecked(true);
    displayLayout->addWidget(RadioButton1);
    displayLayout->addWidget(RadioButton2);
    AddToolWidget(display);
    // One connection covers both directions, since toggled also fires when RadioButton2 is
    // switched off by RadioButton1. It switches both rankings at once, so the chosen display holds
    // when the user changes between their tabs.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool charts) {
        for (TRanking* r : {&ByCustomer, &ByType}) r->pages->setCurrentIndex(charts ? 1 : 0);
    });

    // ClientDataSet3 belongs to tab 0 and ClientDataSet1 to tab 1; QueryTab and DrawChart choose
    // them by the same rule.
    BuildRanking(0, ByCustomer, ClientDataSet3, "DBGridEh3", "khmc", "客户名称");
    BuildRanking(1, ByType, ClientDataSet1, "DBGridEh1", "khlx", "客户类型");
    DBGridEh2 = NewGrid(Page(2), "DBGridEh2", &CDS_Mx, SalesLineColumns(false));
    SetDBGrid(this);
}

TF_s_khxfnl::~TF_s_khxfnl() = default;

void TF_s_khxfnl::BuildTypeBox()
{
    TypeBox = new QLineEdit(QStringLiteral("所有客户"), this);
    TypeBox->setObjectName(QStringLiteral("AdvEditBtn1"));
    TypeBox->setReadOnly(true);
    TypeBox->setMinimumWidth(100);
    TypeButton = NewButton(this, QStringLiteral(">"), "TypeButton");
    TypeButton->setFixedWidth(28);
    TypeButton->setAccessibleName(QStringLiteral("客户类型"));
    TypePanel = new TClassChooserPanel(this, TypeBox, typeCode_);
    // The main window's tree is copied when it exists, which spares a load. Otherwise the types
    // are loaded if the connection test succeeds; failing both, the tree stays empty.
    if (Form1 && Form1->RzTreeView2) CopyTreeView(Form1->RzTreeView2, TypePanel->RzTreeView1);
    else if (Test_Net()) LoadTree_Khlx(TypePanel->RzTreeView1);
    // An empty tree has no first item to expand.
    if (QTreeWidgetItem* first = TypePanel->RzTreeView1->topLevelItem(0)) first->setExpanded(true);
    // The panel's own reactions to the button and the double click are removed, so that ChooseType
    // takes their place instead of running in addition to them.
    disconnect(TypePanel->BitBtn1, nullptr, TypePanel, nullptr);
    disconnect(TypePanel->RzTreeView1, &QTreeWidget::itemDoubleClicked, TypePanel, nullptr);
    connect(TypePanel->BitBtn1, &QPushButton::clicked, this, &TF_s_khxfnl::ChooseType);
    connect(TypePanel->RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_s_khxfnl::ChooseType);
    connect(TypeButton, &QPushButton::clicked, TypePanel, &TClassChooserPanel::Open);
    Keys().onEnter(TypePanel->RzTreeView1, [this] { ChooseType(); });
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TypeBox);
    layout->addWidget(TypeButton);
    AddFilter(QStringLiteral("客户类型："), box);
}

void TF_s_khxfnl::ChooseType()
{
    QTreeWidgetItem* node = TypePanel->RzTreeView1->currentItem();
    // Cleared first, because an empty list means all customers; choosing the entry 所有客户 leaves it
    // that way.
    TypeCodes.clear();
    if (node) {
        TypeBox->setText(node->text(0));
        if (node->text(0) != QStringLiteral("所有客户")) TypeCodes = BranchCodeList(node);
    }
    TypePanel->hide();
    // Reads TypeCodes through QueryTab, so it has to follow the choice above.
    Query();
    TypeBox->setFocus();
}

void TF_s_khxfnl::BuildRanking(int tab, TRanking& r, TClientDataSet& list, const char* grid, const char* nameField, const char* nameTitle)
{
    QWidget* page = Page(tab);
    r.pages = new QStackedWidget(page);
    page->layout()->addWidget(r.pages);
    auto* lists = new QWidget(r.pages);
    new QVBoxLayout(lists);
    lists->layout()->setContentsMargins(0, 0, 0, 0);
    r.grid = NewGrid(lists, grid, &list, RankingColumns(nameField, nameTitle));
    // Added before the chart page and so index 0, which is what the display radio buttons count
    // on: 0 for the list, 1 for the chart.
    r.pages->addWidget(lists);

    // Tab 0 names its chart Chart1, tab 1 names it Chart2.
    const TReportChartPage charts = NewReportChartPage(r.pages, QStringLiteral("客户汇总图表"), QStringLiteral("Chart%1").arg(tab + 1));
    r.chart = charts.chart;
    r.byAmount = charts.byAmount;
    r.byQuantity = charts.byQuantity;
    r.pages->addWidget(charts.page);
    // Switching between amount and quantity redraws from the rows already held, without a new
    // query.
    for (QRadioButton* radio : {r.byAmount, r.byQuantity}) connect(radio, &QRadioButton::clicked, this, [this, tab] { DrawChart(tab); });

    QMenu* menu = GridMenu(r.grid);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("导出")), &QAction::triggered, this, &TQueryScreen::ExportList);
    connect(menu->addAction(QStringLiteral("打印")), &QAction::triggered, this, &TQueryScreen::PrintList);
}

TDBGridEh* TF_s_khxfnl::MainGrid(int tab) const { return tab == 0 ? ByCustomer.grid : tab == 1 ? ByType.grid : DBGridEh2; }

void TF_s_khxfnl::QueryTab(int tab)
{
    const TQueryFilters f = Filters();
    if (tab == 2) {
        // After a failed load the lines are closed, so that rows of earlier filters do not stay
        // under the new ones.
        if (!Load(CustomerLinesSql(f, TypeCodes), CDS_Mx)) CDS_Mx.Close();
        return;
    }
    TClientDataSet& list = tab == 0 ? ClientDataSet3 : ClientDataSet1;
    {
        // Lives only in this block: the grouped rows are freed as soon as they are folded into the
        // list.
        TClientDataSet grouped;
        Load(CustomerRankingSql(f, TypeCodes, tab == 1), grouped);
        // A failed statement leaves `grouped` empty: the ranking is emptied all the same.
        FoldSummary(SalesSummarySide(), tab == 0 ? CustomerRankingTab() : CustomerTypeRankingTab(), grouped, list);
    }
    // Sorted before the chart is drawn, so that the chart is built from the ranked rows.
    if (!list.IsEmpty()) list.SetIndexFieldNames(QStringLiteral("zje"), QStringLiteral("zje"));
    // Drawn even while the grid is showing, because the display radio buttons only turn the page
    // and do not draw. An empty list is drawn too, which replaces the chart of the previous query.
    DrawChart(tab);
}

void TF_s_khxfnl::DrawChart(int tab)
{
    TRanking& r = tab == 0 ? ByCustomer : ByType;
    TClientDataSet& list = tab == 0 ? ClientDataSet3 : ClientDataSet1;
    // The amount is the fallback: it is plotted whenever the quantity button is not checked.
    const QString value = r.byQuantity->isChecked() ? QStringLiteral("zsl") : QStringLiteral("zje");
    r.chart->Draw(ChartPointsOf(list, tab == 0 ? QStringLiteral("khmc") : QStringLiteral("khlx"), value));
}

void TF_s_khxfnl::TabChanged(int tab)
{
    // The line tab has no chart. The buttons are only hidden, so the chosen display is still there
    // on return to a ranking.
    RadioButton1->setVisible(tab != 2);
    RadioButton2->setVisible(tab != 2);
}
