#include "backoffice/sales/f_s_dd.h"
#include "backoffice/core/rights.h"

#include "backoffice/sales/f_s_xs.h"

TF_S_DD* F_S_DD = nullptr;

namespace {


const TDocumentSide kSalesOrderDocument = {
    // No price right: an order's prices are the clerk's, in the grid and the line dialog alike.
    "F_s_DD", "销售订单", qxSale, 0, 32, 15, 0, 0, 0, 44, 1, 0,
    /*salesSide*/ true, /*rateColumn*/ true, /*autoTickPrepayment*/ false, /*refuseDiscountAboveDue*/ false,
    /*warehouseFirstInHeader*/ false, /*lockWarehouseWithLines*/ false,
    "客户名称：", "AdvEdit_khmc", "AdvEdit_khqk", "Label_khqk", "客户欠款：", "客户预付：",
    "AdvEdit_ysje", "应收金额：", "AdvEdit_ssje", "实收金额：", "仓库：",
    "请选择客户！", "请选择仓库！", "有商品正在订单中是否确认要退出?", "",
    /*hintTakesScreenLabels*/ false,
    "售价：", "P_RetailPrice", "P_A_RetailPrice",
    {{"批发价格1：", "P_TradePrice1"}, {"批发价格2：", "P_TradePrice2"}, {"批发价格3：", "P_TradePrice3"}, {"零售价格：", "P_RetailPrice"}},
    {{"批发价格1", "P_TradePrice1"}, {"批发价格2", "P_TradePrice2"}, {"批发价格3", "P_TradePrice3"}, {"零售价格", "P_RetailPrice"},
     {"最近售价", nullptr}},
};

std::unique_ptr<TDocumentScreen> NewSale() { return std::make_unique<TF_S_XS>(); }

const TOrderSide kSalesOrder = {
    kSalesOrderDocument, "C_Name", "客户名称", "出货仓库", "销售状态", "客户名称或电话：", "显示已销售过订单", "订单出库",
    "AdvEdit_yfje", "单据日期：", "该订单已经销售，不能再修改了！", "该订单已经销售，不能再销售了！", "销售订单",
    /*saveRight*/ 15, /*changeRight*/ 16, /*queryRight*/ 18, /*deliverRights*/ {1, 0}, /*resetDeliveryDate*/ false, &NewSale,
};

} // namespace

TF_S_DD::TF_S_DD() : TOrderScreen(F_S_DD, this, kSalesOrder) {}

TF_S_DD::~TF_S_DD() = default;
