#include "backoffice/analysis/f_p_jjfx.h"

#include "backoffice/analysis/f_p_jjfx_tb.h"
#include "backoffice/core/chart_colours.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

TF_p_jjfx* F_p_jjfx = nullptr;

namespace {

const TQueryFrameOptions kPurchasePriceFrame{.formName = "F_p_jjfx",
                                             .caption = "商品进价分析",
                                             .tabs = {"商品进价分析"},
                                             .classBox = "AdvEditBtn1",
                                             .textBox = "AdvEdit1",
                                             .textLabel = "查询条件：",
                                             .textHint = "也可以输入相关信息进行查询",
                                             .viewButton = false,
                                             .status = "  F2-导出 F3-打印 Esc-退出"};

} // namespace

QString PurchasePriceSql(const TQueryFilters& f)
{
    return QStringLiteral("select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                          "StockChange.T_P_Unit, StockChange.Dj, StockChange.sl, StockChange.dj * StockChange.sl as zje, "
                          "StockChange.Date_Time, StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.T_P_TM, "
                          "PartBasic.P_Address, StockChange.Personnel_Name, PartBasic.P_tm, PartBasic.P_Unit, PartBasic.P_Type, "
                          "PartBasic.P_Brand, PartBasic.P_RetailPrice, PartBasic.P_Member_Price") +
           StockLineTables() + QStringLiteral(" where StockChange.Zt = 2") +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("PartBasic.P_TM")},
                          f.text) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId);
}

TChartPoints PriceTrendPoints(const TClientDataSet& lines, const QString& productId)
{
    struct Receipt {
        QString day;
        double price;
    };
    std::vector<Receipt> receipts;
    if (!lines.Active()) return {};
    const int id = lines.FieldIndex(QStringLiteral("P_ID")), date = lines.FieldIndex(QStringLiteral("Date_Time")),
              dj = lines.FieldIndex(QStringLiteral("Dj"));
    for (int r = 0; r < lines.RecordCount(); ++r)
        if (lines.StringAt(r, id) == productId) receipts.push_back({lines.StringAt(r, date), lines.FloatAt(r, dj)});
    // Dates are text "yyyy-mm-dd hh:mm": ordered as text.
    std::stable_sort(receipts.begin(), receipts.end(), [](const Receipt& a, const Receipt& b) { return a.day < b.day; });
    TChartPoints points;
    for (std::size_t k = 0; k < receipts.size(); ++k)
        points.push_back({receipts[k].day.left(10), receipts[k].price, SeriesColour(static_cast<int>(k))});
    return points;
}

TF_p_jjfx::TF_p_jjfx() : TQueryScreen(F_p_jjfx, this, kPurchasePriceFrame)
{
    RzPageControl1->tabBar()->hide();
    CDS_DJ.setObjectName(QStringLiteral("CDS_DJ"));
    DBGridEh3 = NewGrid(Page(0), "DBGridEh3", &CDS_DJ,
                        {{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_Name", "供货商名称", false, false, 150}, {"W_Name", "仓库名称"},
                         {"P_ID", "商品编码"}, {"P_Name", "商品名称", false, false, 150}, {"T_P_Unit", "单位", false, false, 50},
                         {"dj", "进价"}, {"sl", "进货数量", true}, {"zje", "总金额", true}});
    TrendButton = AddToolButton(QStringLiteral("价格走势"), "TrendButton");
    connect(TrendButton, &QPushButton::clicked, this, &TF_p_jjfx::ShowPriceTrend);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_p_jjfx::ShowPriceTrend);
    SetDBGrid(this);
}

TF_p_jjfx::~TF_p_jjfx() = default;

TDBGridEh* TF_p_jjfx::MainGrid(int) const { return DBGridEh3; }

void TF_p_jjfx::QueryTab(int) { Load(PurchasePriceSql(Filters()), CDS_DJ); }

void TF_p_jjfx::ShowPriceTrend()
{
    if (!CDS_DJ.Active() || CDS_DJ.IsEmpty()) return;
    const QString name = CDS_DJ.FieldByName(QStringLiteral("P_Name")).AsString();
    const TChartPoints points = PriceTrendPoints(CDS_DJ, CDS_DJ.FieldByName(QStringLiteral("P_ID")).AsString());
    ShowTrendChart(this, QStringLiteral("进价走势图(商品名称：") + name + QStringLiteral(")"), points);
}
