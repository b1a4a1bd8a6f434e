/*
 * Builds the purchasing page in its constructor: three sections of buttons followed by the links,
 * each tied to a TEntryId, with FinishPanels called once everything has been added.
 */
#include "backoffice/core/home/f_purchase.h"

#include "backoffice/core/appearance.h"

using E = TEntryId;

TF_Purchase::TF_Purchase(TEntryRunner run, QWidget* parent)
    : THomePage(QStringLiteral("F_Purchase1"), QStringLiteral("商品进货"), Look::Accent, 3, true, std::move(run), parent)
{
    Section(0, "采购流程");
    // The first number repeats the section's index and the second counts from 0 within it, so
    // order, receipt and payment analysis sit at 0, 1 and 2 despite their names' numbers.
    AdvShapeButton9 = Button("AdvShapeButton9", "采购订单", "订", 0, 0, E::PurchaseOrder);
    AdvShapeButton1 = Button("AdvShapeButton1", "采购入库", "入", 0, 1, E::PurchaseReceipt);
    AdvShapeButton4 = Button("AdvShapeButton4", "付款分析", "付", 0, 2, E::SupplierAccount);
    Arrow(AdvShapeButton9, AdvShapeButton1);
    Arrow(AdvShapeButton1, AdvShapeButton4);

    Section(1, "退货与查询");
    AdvShapeButton2 = Button("AdvShapeButton2", "采购退货", "退", 1, 0, E::PurchaseReturn);
    // PurchaseQuery also serves Label3, just as SupplierAccount serves both AdvShapeButton4 and
    // Label4; a change to either entry shows in two places.
    AdvShapeButton3 = Button("AdvShapeButton3", "进退货查询", "查", 1, 1, E::PurchaseQuery);
    AdvShapeButton10 = Button("AdvShapeButton10", "库存查询", "库", 1, 2, E::StockOverview);

    Section(2, "基础资料");
    AdvShapeButton6 = Button("AdvShapeButton6", "商品设置", "商", 2, 0, E::Products);
    AdvShapeButton7 = Button("AdvShapeButton7", "供货商设置", "供", 2, 1, E::Suppliers);
    AdvShapeButton8 = Button("AdvShapeButton8", "员工设置", "员", 2, 2, E::Staff);

    Label1 = Link("Label1", "采购汇总报表", E::PurchaseSummary);
    Label2 = Link("Label2", "供货商商品销售查询", E::SupplierProductSales);
    Label3 = Link("Label3", "采购或退货查询", E::PurchaseQuery);
    Label4 = Link("Label4", "供货商往来账务", E::SupplierAccount);
    Label5 = Link("Label5", "供货商事件跟踪", E::SupplierEvents);
    Label6 = Link("Label6", "商品进价分析", E::PurchasePriceAnalysis);
    Label7 = Link("Label7", "商品进货月分析", E::PurchaseMonthAnalysis);
    Label8 = Link("Label8", "经营历程", E::BusinessHistory);
    Label9 = Link("Label9", "临时保存记录", E::PurchaseTempDocuments);
    FinishPanels();
}
