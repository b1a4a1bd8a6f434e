/*
 * Sets up the suppliers' account screen by configuration: the behaviour lives in TPartnerAccount,
 * and this code hands it a table of captions, grid columns, ledger kinds and callbacks. Through
 * those callbacks the shared screen opens the right document view and creates a payment voucher
 * without knowing the purchase side. The receivables screen is built the same way with its own
 * table, so a change to the table's layout affects both.
 */
#include "backoffice/settlement/f_fk.h"

#include "backoffice/settlement/f_fk_fkd.h"
#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/print/document_print.h"
#include "engine/posting/settlement_posting.h"

TF_FK* F_FK = nullptr;

namespace {

// The kinds follow the order of the names 进货单, 退货单, 付款单 in the table below: kind 2, for example,
// opens the purchase return. Another kind is ignored without a message.
void ViewPurchaseDocument(int kind, const QString& id)
{
    if (kind == 1) Print_Cgjh_Cx(id, true);
    else if (kind == 2) Print_Cgth_Cx(id, true);
    else if (kind == 3) Print_Ghsfkd_Cx(id);
}

// A plain function, so that the table can hold its address. It returns the base type, which is how
// the shared screen can work with a payment or a receipt alike. Creating the voucher also points
// F_FK_FKD at it.
TSettlementVoucher* NewPayment(QWidget* parent) { return new TF_FK_FKD(parent); }

// The values are matched to the fields of TAccountSide by position, so inserting, dropping or
// swapping an entry shifts the meaning of those after it. In a column entry the field name must
// match what the query returns, followed by the heading and two flags. The first flag is set on
// amounts and quantities but not on unit prices such as dj; the second is set just on ys, pz,
// Useful_Life and P_Address.
const TAccountSide kPayables{
    engine::posting::kPaymentSide,
    "F_FK",
    "付款账务",
    {"应付款统计", "应付实付款明细账", "付款单明细", "应付款对账"},
    "  F2-付款 F3-导出 F4-打印 F5-查看单据 Esc-退出",
    "付款(F2)",
    "供货商名称：",
    "显示所有账务是统计出供货商所有的应付、实付、优惠、欠款金额，与查询条件中的日期、经办人无关。应付余额=欠款金额-我方预付+预付款扣除。",
    false,
    2,
    {
        {{"Provide_id", "供货商编号", false, false}, {"Provide_Name", "供货商名称", false, false}, {"YF", "应付金额", true, false},
         {"SF", "实付金额", true, false}, {"YH", "优惠金额", true, false}, {"yfk", "预付款扣除", true, false},
         {"qk", "欠款金额", true, false}, {"t_yf", "我方预付", true, false}, {"je", "应付金额", true, false}},
        {{"id", "单据号", false, false}, {"Date_Time", "单据日期", false, false}, {"Sm", "单据说明", false, false},
         {"Personnel_Name", "经办人", false, false}, {"YF_je", "应付金额", true, false}, {"SF_je", "实付金额", true, false},
         {"YH_je", "优惠金额", true, false}, {"yfk_je", "预付款扣除", true, false}, {"qk", "欠款金额", true, false},
         {"yf", "我方预付", true, false}, {"rk_jrrq", "制单日期", false, false}, {"BZ", "备注", false, false}},
        {{"id", "单据号", false, false}, {"Date_Time", "单据日期", false, false}, {"DW_Name", "供货商名称", false, false},
         {"Ztsm", "单据类型", false, false}, {"P_ID", "商品编码", false, false}, {"P_Name", "商品名称", false, false},
         {"T_P_Unit", "单位", false, false}, {"P_Type", "规格", false, false}, {"dj", "进价", false, false},
         {"sl", "进货数量", true, false}, {"zje", "总金额", true, false}, {"jrrq", "制单日期", false, false},
         {"ys", "颜色", false, true}, {"pz", "配置", false, true}},
        {{"ID", "单据号", false, false}, {"Date_Time", "单据日期", false, false}, {"Provide_Name", "供货商名称", false, false},
         {"Personnel_Name", "经办人", false, false}, {"sf", "付款金额", true, false}, {"yh", "优惠金额", true, false},
         {"Settlement", "付款方式", false, false}, {"rk_jrrq", "制单日期", false, false}},
        {{"id", "单据号", false, false}, {"Date_Time", "日期", false, false}, {"Sm", "单据说明", false, false},
         {"Personnel_Name", "经办人", false, false}, {"YF_je", "应付金额", true, false}, {"SF_je", "实付金额", true, false},
         {"YH_je", "优惠金额", true, false}, {"yfk_je", "预付款扣除", true, false}, {"qk", "欠款金额", true, false},
         {"yf", "我方预付", true, false}, {"BZ", "备注", false, false}},
        {{"id", "单据号", false, false}, {"Date_Time", "日期", false, false}, {"W_Name", "仓库名称", false, false},
         {"P_ID", "商品编码", false, false}, {"P_Name", "商品名称", false, false}, {"T_P_Unit", "单位", false, false},
         {"T_P_Tm", "条码", false, false}, {"P_Type", "规格", false, false}, {"P_Brand", "型号", false, false},
         {"Useful_Life", "有效期", false, true}, {"P_Address", "地产", false, true}, {"dj", "进价", false, false},
         {"sl", "进货数量", true, false}, {"zje", "总金额", true, false}, {"bz", "备注", false, false}},
    },
    "查看付款单明细",
    {"进货单", "退货单", "付款单"},
    "付款过程",
    "F_FK_Procedure",
    {{"供货商名称：", "Provide_Name"}, {"单据日期：", "Date_Time"}, {"单据号：", "id"}, {"备注信息：", "bz"},
     {"经办人：", "Personnel_Name"}, {"应付金额：", "YF_je"}, {"实付金额：", "SF_je"}, {"优惠金额：", "YH_je"},
     {"欠款金额：", "qk"}, {"预付款扣除：", "yfk_je"}},
    {{"Fk_ID", "付款单号", false, false}, {"Date_Time", "付款日期", false, false}, {"Fk_je", "付款金额", true, false},
     {"YH_JE", "优惠金额", true, false}, {"Settlement", "付款方式", false, false}},
    ViewPurchaseDocument,
    {2, 3},
    false,
    NewPayment,
    SupplierQuickSide,
};

} // namespace

// The base constructor runs before the CDS_ references of this class are bound, so code reached
// from it must use the base names, such as Statistics, and not the aliases.
TF_FK::TF_FK() : TPartnerAccount(F_FK, this, kPayables) {}

// Nothing extra to release: the members added by this class are references to datasets, not
// datasets of its own.
TF_FK::~TF_FK() = default;
