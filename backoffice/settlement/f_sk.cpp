/*
 * Sets up the customers' account screen as the mirror of the payables screen: TPartnerAccount does
 * the work, and the table here supplies the sales-side captions, columns, ledger kinds and
 * callbacks. A chosen document goes to the view callback with its kind and number, and a new
 * receipt is created through the other callback.
 */
#include "backoffice/settlement/f_sk.h"

#include "backoffice/settlement/f_sk_skd.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/print/document_print.h"
#include "engine/posting/settlement_posting.h"

TF_SK* F_SK = nullptr;

namespace {

// The kinds follow the order 销售单, 退货单, 收款单 in the table below, so kind 3 opens a receipt. An
// unknown kind does nothing.
void ViewSalesDocument(int kind, const QString& id)
{
    if (kind == 1) Print_Xsck_Cx(id, true);
    else if (kind == 2) Print_Xsth_Cx(id, true);
    else if (kind == 3) Print_Khskd_Cx(id);
}

// Returns the base type, so the shared screen handles the receipt without including its class.
TSettlementVoucher* NewReceipt(QWidget* parent) { return new TF_SK_SKD(parent); }

// Used twice in the table below, so an edit here changes both grids; the payables side writes its
// two lists out separately because they differ. It must stay above kReceivables: objects at
// namespace level in one file are initialised in order, and the table reads this vector while it
// is being built.
const std::vector<TGridColumnSpec> kLedgerColumns = {
    {"id", "单据号", false, false},           {"Date_Time", "单据日期", false, false}, {"Sm", "单据说明", false, false},
    {"Personnel_Name", "经办人", false, false}, {"YS_je", "应收金额", true, false},     {"SS_je", "实收金额", true, false},
    {"YH_je", "优惠金额", true, false},        {"yfk_je", "预付款扣除", true, false},  {"qk", "欠款金额", true, false},
    {"yf", "客户预付", true, false},           {"HK_Date_Time", "还款日期", false, false}, {"ck_jrrq", "制单日期", false, false},
    {"BZ", "备注", false, false},
};

// Filled by position like the payables table, so the two must keep the same sequence of entries.
// The pair {4, 5} equals the StockChange kinds that the sales queries select, where the payables
// table has {2, 3}. Line grids here also show the rate dzl, which the purchase grids do not have;
// its total flag is off, as it is for the price dj, while sl and zje have it on.
const TAccountSide kReceivables{
    engine::posting::kReceiptSide,
    "F_SK",
    "收款账务",
    {"应收款统计", "应收实收明细账", "应收单明细", "应收款对账"},
    "  F2-收款 F3-导出 F4-打印 F5-查看单据 Esc-退出",
    "收款(F2)",
    "客户名称：",
    "显示所有账务是统计出客户所有的应收、实收、优惠、欠款金额，与查询条件中的日期无关。应收余额=欠款金额-客户预付+预付款扣除。",
    true,
    3,
    {
        {{"C_id", "客户编号", false, false}, {"C_Name", "客户名称", false, false}, {"YS", "应收金额", true, false},
         {"SS", "实收金额", true, false}, {"YH", "优惠金额", true, false}, {"yfk", "预付款扣除", true, false},
         {"qk", "欠款金额", true, false}, {"t_yf", "客户预付", true, false}, {"je", "应收余额", true, false}},
        kLedgerColumns,
        {{"id", "单据号", false, false}, {"Date_Time", "单据日期", false, false}, {"DW_Name", "客户名称", false, false},
         {"Ztsm", "单据类型", false, false}, {"P_ID", "商品编码", false, false}, {"P_Name", "商品名称", false, false},
         {"T_P_Unit", "单位", false, false}, {"dj", "单价", false, false}, {"dzl", "折扣率", false, false},
         {"sl", "销售数量", true, false}, {"zje", "总金额", true, false}, {"jrrq", "制单日期", false, false}},
        {{"ID", "单据号", false, false}, {"Date_Time", "单据日期", false, false}, {"C_Name", "客户名称", false, false},
         {"Personnel_Name", "经办人", false, false}, {"ss", "付款金额", true, false}, {"yh", "优惠金额", true, false},
         {"Settlement", "付款方式", false, false}, {"ck_jrrq", "制单日期", false, false}},
        kLedgerColumns,
        {{"id", "单据号", false, false}, {"Date_Time", "日期", false, false}, {"W_Name", "仓库名称", false, false},
         {"P_ID", "商品编码", false, false}, {"P_Name", "商品名称", false, false}, {"T_P_Unit", "单位", false, false},
         {"T_P_Tm", "条码", false, false}, {"P_Type", "规格", false, false}, {"P_Brand", "型号", false, false},
         {"Useful_Life", "有效期", false, true}, {"P_Address", "地产", false, true}, {"dj", "售价", false, false},
         {"dzl", "折扣率", false, false}, {"sl", "销售数量", true, false}, {"zje", "总金额", true, false}, {"bz", "备注", false, false}},
    },
    "查看应收单明细",
    {"销售单", "退货单", "收款单"},
    "收款过程",
    "F_SK_Procedure",
    {{"客户名称：", "C_Name"}, {"单据日期：", "Date_Time"}, {"单据号：", "id"}, {"备注信息：", "bz"},
     {"应收金额：", "YS_je"}, {"实收金额：", "SS_je"}, {"优惠金额：", "YH_je"}, {"欠款金额：", "qk"}},
    {{"Fk_ID", "收款单号", false, false}, {"Date_Time", "收款日期", false, false}, {"Fk_je", "收款金额", true, false},
     {"Yh_je", "优惠金额", true, false}, {"Settlement", "付款方式", false, false}},
    ViewSalesDocument,
    {4, 5},
    true,
    NewReceipt,
    CustomerQuickSide,
};

} // namespace

// The aliases declared in the header are bound only after this base constructor returns, so they
// cannot be used while it runs.
TF_SK::TF_SK() : TPartnerAccount(F_SK, this, kReceivables) {}

TF_SK::~TF_SK() = default;
