/*
 * Builds the sales page in its constructor: three sections of buttons for the sales flow, returns
 * with queries, and base data, then a longer list of links to analyses and reports. Each control
 * is tied to a TEntryId through the inherited helpers, and FinishPanels closes the construction.
 */
#include "backoffice/core/home/f_sale.h"

using E = TEntryId;

// run is moved into the base class, so the constructor's body must not use it.
TF_Sale::TF_Sale(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_Sale1"), QStringLiteral("商品销售"), QColor(0xd9, 0x82, 0x2b), 4, true, std::move(run),
                parent)
{
    Section(0, "销售流程");
    AdvShapeButton11 = Button("AdvShapeButton11", "销售订单", "订", 0, 0, E::SalesOrder);
    AdvShapeButton1 = Button("AdvShapeButton1", "商品销售", "销", 0, 1, E::Sale);
    AdvShapeButton4 = Button("AdvShapeButton4", "收款分析", "收", 0, 2, E::CustomerAccount);
    // The arrows take the button pointers as they are now, so they must follow the three
    // assignments; they draw order to sale to payment analysis.
    Arrow(AdvShapeButton11, AdvShapeButton1);
    Arrow(AdvShapeButton1, AdvShapeButton4);

    Section(1, "退换货与查询");
    AdvShapeButton2 = Button("AdvShapeButton2", "销售退货", "退", 1, 0, E::SalesReturn);
    AdvShapeButton5 = Button("AdvShapeButton5", "销售换货", "换", 1, 1, E::Exchange);
    AdvShapeButton3 = Button("AdvShapeButton3", "销售查询", "查", 1, 2, E::SalesQuery);
    // The same StockOverview entry is offered on the purchasing and inventory pages, so its
    // behaviour is not specific to sales.
    AdvShapeButton12 = Button("AdvShapeButton12", "库存查询", "库", 1, 3, E::StockOverview);

    Section(2, "基础资料");
    AdvShapeButton8 = Button("AdvShapeButton8", "商品设置", "商", 2, 0, E::Products);
    AdvShapeButton9 = Button("AdvShapeButton9", "客户设置", "客", 2, 1, E::Customers);
    AdvShapeButton7 = Button("AdvShapeButton7", "促销方案", "促", 2, 2, E::Promotions);

    Label1 = Link("Label1", "商品销售跟踪分析", E::ProductSalesAnalysis);
    Label2 = Link("Label2", "客户销售跟踪分析", E::CustomerSalesAnalysis);
    Label3 = Link("Label3", "会员销售跟踪分析", E::MemberSalesTracking);
    Label4 = Link("Label4", "客户事件跟踪", E::CustomerEvents);
    Label5 = Link("Label5", "客户销售能力分析", E::CustomerRanking);
    Label6 = Link("Label6", "员工销售能力和提成", E::StaffSales);
    Label7 = Link("Label7", "经营历程", E::BusinessHistory);
    Label8 = Link("Label8", "滞销商品查询", E::SlowMovers);
    Label9 = Link("Label9", "销售日报", E::SalesDaily);
    Label10 = Link("Label10", "销售月报", E::SalesMonthly);
    Label11 = Link("Label11", "商品销售月分析", E::ProductSalesMonth);
    Label12 = Link("Label12", "销售汇总报表", E::SalesSummary);
    Label13 = Link("Label13", "前台POS销售", E::TillSalesQuery);
    Label14 = Link("Label14", "临时保存记录", E::SaleTempDocuments);
    FinishPanels();
}
