/*
 * Shows how one product is spread over warehouses, next to a table of sales and stock totals. The
 * constructor creates all cells with captions and colours, and OpenDate later fills only the
 * second column. P_ID must be set before OpenDate, because both queries use it; Label1 is not
 * touched by OpenDate and has to be set separately. Figures that reveal costs stay blank when
 * ShowsStockCosts says no.
 */
#include "backoffice/stock/f_kc_fb.h"

#include "backoffice/stock/stock_screens.h"
#include "common/core/public_globals.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>
#include <QVBoxLayout>

TF_KC_FB* F_KC_FB = nullptr;

namespace {

// The order is fixed by OpenDate, which addresses rows by number: three rows each for day, month
// and year, then the two stock totals in rows 9 and 10.
const char* const kDistributionRows[11] = {"本日销售数量：", "本日销售总额：", "本日销售利润：", "本月销售数量：", "本月销售总额：", "本月销售利润：",
                                           "本年销售数量：", "本年销售总额：", "本年销售利润：", "库存总数量：",   "库存总金额："};

QString DistributionMoney(double value) { return QStringLiteral("￥") + QString::number(value, 'f', 2); }
// Rounds to four decimals and drops trailing zeros, so 2.50004 shows as 2.5.
QString DistributionQuantity(double value) { return QString::number(std::round(value * 10000.0) / 10000.0, 'g', 15); }

// Colours follow the same grouping as the captions: rows 0 to 2, 3 to 5, 6 to 8, and the totals.
QColor DistributionRowColour(int row)
{
    if (row < 3) return QApplication::palette().color(QPalette::ToolTipBase);
    if (row < 6) return QColor(0xFF, 0xEF, 0xDF);
    if (row < 9) return QApplication::palette().color(QPalette::Inactive, QPalette::WindowText).lighter(250);
    return QColor(0xC0, 0xDC, 0xC0); // money green
}

} // namespace

TF_KC_FB::TF_KC_FB(QWidget* parent) : QDialog(parent)
{
    F_KC_FB = this;
    setObjectName(QStringLiteral("F_KC_FB"));
    setWindowTitle(QStringLiteral("商品分布"));
    resize(720, 420);
    Label1 = Named(new QLabel(this), "Label1");
    DBGridEh1 = NewStockGrid(this, "DBGridEh1", &CDS_Kc,
                             {{"w_name", "库存名称", false, false, 120}, {"Part_SL", "库存数量", true}, {"Part_CB", "成本价", false, false, 0, true},
                              {"zje", "库存总额", true, false, 0, true}});
    StringGrid1 = Named(new QTableWidget(11, 2, this), "StringGrid1");
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("统计信息"), QString()});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setColumnWidth(0, 110);
    for (int row = 0; row < 11; ++row) {
        for (int column = 0; column < 2; ++column) {
            // Each cell needs an item now, including the empty ones, because item() returns null
            // for a cell without one and OpenDate calls setText on the result directly.
            auto* item = new QTableWidgetItem(column == 0 ? QString::fromUtf8(kDistributionRows[row]) : QString());
            item->setBackground(DistributionRowColour(row));
            StringGrid1->setItem(row, column, item);
        }
    }
    auto* body = new QHBoxLayout;
    body->addWidget(DBGridEh1, 3);
    body->addWidget(StringGrid1, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    top->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    SetDBGrid(this);
}

TF_KC_FB::~TF_KC_FB()
{
    if (F_KC_FB == this) F_KC_FB = nullptr;
}

void TF_KC_FB::OpenDate(const QDate& today)
{
    Select_SQL(DistributionStockSql(P_ID, OperatorWareList()), CDS_Kc);
    const bool costs = ShowsStockCosts();
    // Each period ends today. For 17 March they start on 17 March, 1 March and 1 January.
    const QDate periods[3][2] = {{today, today}, {QDate(today.year(), today.month(), 1), today}, {QDate(today.year(), 1, 1), today}};
    for (int p = 0; p < 3; ++p) {
        TClientDataSet sales;
        // A period whose query fails or returns no row is skipped, and its three cells keep the
        // text they had.
        if (!Select_SQL(DistributionSalesSql(P_ID, periods[p][0], periods[p][1]), sales) || sales.IsEmpty()) continue;
        // Period p fills rows 3p to 3p + 2, so the month, p = 1, goes to rows 3, 4 and 5. Only the
        // profit row depends on the cost permission; quantity and sales amount are shown
        // regardless.
        StringGrid1->item(p * 3, 1)->setText(DistributionQuantity(sales.FieldByName(QStringLiteral("sl")).AsFloat()));
        StringGrid1->item(p * 3 + 1, 1)->setText(DistributionMoney(sales.FieldByName(QStringLiteral("je")).AsFloat()));
        StringGrid1->item(p * 3 + 2, 1)->setText(costs ? DistributionMoney(sales.FieldByName(QStringLiteral("lr")).AsFloat()) : QString());
    }
    double quantity = 0, value = 0;
    // The totals are summed from the rows already loaded for the grid, so they agree with the
    // warehouses listed there and need no further query.
    for (CDS_Kc.First(); !CDS_Kc.Eof(); CDS_Kc.Next()) {
        quantity += CDS_Kc.FieldByName(QStringLiteral("Part_SL")).AsFloat();
        value += CDS_Kc.FieldByName(QStringLiteral("zje")).AsFloat();
    }
    // The loop ends past the last row, so the dataset is put back on its first one.
    CDS_Kc.First();
    StringGrid1->item(9, 1)->setText(DistributionQuantity(quantity));
    StringGrid1->item(10, 1)->setText(costs ? DistributionMoney(value) : QString());
}
