/*
 * Supplies the receipt's texts, queries, column names and switches to the shared voucher dialog,
 * and keeps the global pointer on the dialog created last.
 */
#include "backoffice/settlement/f_sk_skd.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "engine/posting/settlement_posting.h"

TF_SK_SKD* F_SK_SKD = nullptr;

namespace {

// The values are matched to the members of TVoucherSide by position, so inserting or moving one
// shifts those that follow.
const TVoucherSide kReceiptVoucher{
    engine::posting::kReceiptSide,
    "F_SK_SKD",
    "收款单",
    "客户信息",
    "客户名称：",
    {"AdvEdit_ys", "AdvEdit_ss", "AdvEdit_yh", "AdvEdit_yfk", "AdvEdit_qk"},
    {"应收金额：", "实收金额：", "优惠金额：", "预付款扣除："},
    "客户欠款：",
    "客户预付：",
    "收款单内容",
    "收款日期：",
    "AdvEdit_skje",
    "收款金额：",
    "该客户有欠款的单据",
    "设计收款单",
    "skd",
    "收款的金额大于选中单据的欠款总额，多余的金额将做为预付款，是否继续保存？",
    "请确认保存本次收款，保存后单据将不能修改？",
    "",
    "select C_Name, C_ID, C_Linkman, C_Tel from CustomerBasic where C_ID = ",
    " select id,Date_Time,C_id,C_Name,W_Name,InvoiceNO,YS_je-SS_je-YH_je-yfk_je as T_QK_je,T_YH_je,T_SS_je, "
    "YS_je,SS_je,YH_je,yfk_je,YS_je-SS_je-YH_je-yfk_je as qk,Personnel_Name,Settlement,bz,Dj_zt,fk_zt from PJ_CK "
    "where YS_je-SS_je-YH_je-yfk_je<>0 and C_id=",
    " and Dj_zt in (1, 2, 3)",
    "SS_je",
    "YH_je",
    1,
    false,
    false,
    CustomerQuickSide,
};

} // namespace

TF_SK_SKD::TF_SK_SKD(QWidget* parent) : TSettlementVoucher(kReceiptVoucher, parent) { F_SK_SKD = this; }

TF_SK_SKD::~TF_SK_SKD()
{
    // A dialog created later may have taken over the pointer, and an older one must not clear it
    // then.
    if (F_SK_SKD == this) F_SK_SKD = nullptr;
}
