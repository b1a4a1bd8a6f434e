/*
 * Sets up the order screen for orders to suppliers. Its behaviour comes from TOrderScreen, which
 * is given one constant table with texts, rights, price fields and the function that makes the
 * receipt for a delivery. That table uses the document table and NewReceipt, so both must be
 * declared before it. The receipt form in turn creates this screen as its order picker, so the two
 * classes depend on each other.
 */
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/core/rights.h"

#include "backoffice/purchasing/f_p_purchase.h"

#include <QLineEdit>

TF_p_DD* F_p_DD = nullptr;

namespace {


// Unnamed values are matched to fields by position, so a value added or dropped shifts those after
// it.
const TDocumentSide kPurchaseOrderDocument = {
    // No price right: an order's prices are the clerk's, in the grid and the line dialog alike.
    "F_p_DD", "采购订单", qxPurchase, 0, 23, 12, 0, 0, 0, 22, 0, 0,
    /*salesSide*/ false, /*rateColumn*/ false, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ false, /*lockWarehouseWithLines*/ false,
    "供货商名称：", "AdvEdit_ghsmc", "AdvEdit_qk", "Label_qk", "我方欠款：", "我方预付：",
    "AdvEdit_yfje", "应付金额：", "AdvEdit_sfje", "实付金额：", "仓库：",
    "请选择供货商！", "请选择仓库！", "有商品正在订单中是否确认要退出?", "",
    /*hintTakesScreenLabels*/ false,
    "进价：", "Lately_PurchasePrice", "P_A_Purchase_Price",
    {{"计划进价1：", "P_PurchasePrice1"}, {"计划进价2：", "P_PurchasePrice2"}, {"计划进价3：", "P_PurchasePrice3"},
     {"最近进价：", "Lately_PurchasePrice"}},
    {{"计划进价1", "P_PurchasePrice1"}, {"计划进价2", "P_PurchasePrice2"}, {"计划进价3", "P_PurchasePrice3"},
     {"最近进价", "Lately_PurchasePrice"}, {nullptr, nullptr}},
};

// The caller owns the new receipt.
std::unique_ptr<TDocumentScreen> NewReceipt() { return std::make_unique<TF_P_Purchase>(); }

const TOrderSide kPurchaseOrder = {
    kPurchaseOrderDocument, "Provide_Name", "供货商名称", "收货仓库", "入库状态", "供货商名称或电话：", "显示已入库订单", "订单入库",
    "AdvEdit_yddj", "日期：", "该订单已经入库，不能再修改了！", "该订单已经入库，不能再入库了！", "订单查询",
    /*saveRight*/ 0, /*changeRight*/ 13, /*queryRight*/ 15, /*deliverRights*/ {14, 1}, /*resetDeliveryDate*/ true, &NewReceipt,
};

} // namespace

TF_p_DD::TF_p_DD() : TOrderScreen(F_p_DD, this, kPurchaseOrder)
{
    PartnerBox->setToolTip(QStringLiteral("可以输入供货商编号、名称或名称简拼查询"));
}

TF_p_DD::~TF_p_DD() = default;
