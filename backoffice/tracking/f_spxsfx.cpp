/*
 * Lists products that have not sold since they were received, by merging four queries on the
 * client. QueryTab first settles the rule and the days from the filter row, then loads receipts,
 * last sales, first sales after receipt and stock into local datasets. MergeUnsoldProducts applies
 * the rule to them and fills ClientDataSet1, which the grid shows.
 */
#include "backoffice/tracking/f_spxsfx.h"

#include "backoffice/tracking/condition_panel.h"
#include "backoffice/tracking/tracking_sql.h"
#include "backoffice/tracking/unsold_products.h"
#include "backoffice/tracking/tracking_services.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/ui/key_map.h"
#include "common/ui/number_boxes.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

TF_spxsfx* F_spxsfx = nullptr;

namespace {

const TQueryFrameOptions kUnsoldFrame{.formName = "F_spxsfx",
                                      .caption = "商品销售分析",
                                      .tabs = {"商品销售分析"},
                                      .textBox = nullptr,
                                      .functionKeys = false,
                                      .viewButton = false,
                                      .dateRange = false,
                                      .status = "  F2-导出 F3-打印 Esc-退出"};

} // namespace

TF_spxsfx::TF_spxsfx() : TQueryScreen(F_spxsfx, this, kUnsoldFrame)
{
    // The two radio buttons get this widget as their common parent, which is what makes them
    // exclude each other.
    auto* filter = new QWidget(this);
    auto* row = new QHBoxLayout(filter);
    row->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("显示最后一次进货后"), filter);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    AdvEdit2 = NewNumberBox(filter, "AdvEdit2", 0, QStringLiteral("0"));
    AdvEdit2->setMaximumWidth(70);
    RadioButton2 = new QRadioButton(QStringLiteral("进货后一直未销售的商品"), filter);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    row->addWidget(RadioButton1);
    row->addWidget(AdvEdit2);
    row->addWidget(ConditionText(filter, "天内未销售的商品"));
    row->addSpacing(16);
    row->addWidget(RadioButton2);
    AddFilter(QString(), filter);
    Keys().onEnter(AdvEdit2, [this] { Query(); });

    RzPageControl1->tabBar()->hide();
    ClientDataSet1.setObjectName(QStringLiteral("ClientDataSet1"));
    // No query opens this dataset, so its fields are defined by hand before the grid is bound to
    // it.
    DefineUnsoldList(ClientDataSet1);
    DBGridEh1 = NewGrid(Page(0), "DBGridEh1", &ClientDataSet1,
                        {{"p_id", "商品编号"}, {"p_name", "商品名称", false, false, 150}, {"dw", "单位", false, false, 50},
                         {"gg", "规格", false, false, 70}, {"kcsl", "库存数量", true}, {"jhrq", "最后进货日期", false, false, 130},
                         {"xsrq", "最后销售日期", false, false, 130}, {"dwname", "最后进货单位", false, false, 150},
                         {"bz", "备注", false, false, 150}});
    QMenu* menu = GridMenu(DBGridEh1);
    AddExportAndPrint(menu, this);
    SetDBGrid(this);
}

TF_spxsfx::~TF_spxsfx() = default;

TDBGridEh* TF_spxsfx::MainGrid(int) const { return DBGridEh1; }

void TF_spxsfx::QueryTab(int)
{
    // With the first button on and 30 typed, the merge gets NotSoldWithin and 30; with the second
    // it gets NeverSold and 0.
    const TUnsoldRule rule = RadioButton2->isChecked() ? TUnsoldRule::NeverSold : TUnsoldRule::NotSoldWithin;
    int days = 0;
    // The box is read only for the rule that needs days, so an empty box does not stop a search
    // for products never sold.
    if (rule == TUnsoldRule::NotSoldWithin) {
        const std::optional<int> typed = ReadTrackedDays(AdvEdit2);
        // Leaves before the first query, so the list keeps its rows when no number could be read.
        if (!typed) return;
        days = *typed;
    }
    TClientDataSet receipts, lastSales, firstSalesAfter, stock;
    // The days are in none of the four statements; they count only in the merge. A changed number
    // still loads all four again. If one load fails, the rest are skipped and the list is not
    // touched.
    if (!Load(LastReceiptsSql(), receipts) || !Load(LastSalesSql(), lastSales) ||
        !Load(FirstSalesAfterReceiptSql(), firstSalesAfter) || !Load(UnsoldStockSql(), stock))
        return;
    // The four datasets have the same type, so the compiler does not notice a wrong order in the
    // braces; it must match the fields of the parameter.
    MergeUnsoldProducts(ClientDataSet1, {receipts, lastSales, firstSalesAfter, stock}, rule, days);
}
