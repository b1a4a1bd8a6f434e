/*
 * Configures the shared settlement voucher as a payment to a supplier: captions, messages and the
 * pieces of SQL that load the supplier and the open purchase documents.
 */
#include "backoffice/settlement/f_fk_fkd.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "engine/posting/settlement_posting.h"

TF_FK_FKD* F_FK_FKD = nullptr;

namespace {

// The open-documents statement stops at "Provide_id=", so the supplier id must follow directly,
// then the kind condition. With 1000 due, 600 paid, 50 discount and 100 prepayment used, 250 stays
// open. Testing <>0 also keeps negative balances.
const TVoucherSide kPaymentVoucher{
    engine::posting::kPaymentSide,
    "F_FK_FKD",
    "付款单",
    "供货商信息",
    "供货商名称：",
    {"AdvEdit4", "AdvEdit5", "AdvEdit6", "AdvEdit13", "AdvEdit7"},
    {"应付金额：", "实付金额：", "优惠金额：", "预付款扣除："},
    "我方欠款：",
    "我方预付：",
    "付款单内容",
    "付款日期：",
    "AdvEdit_fkje",
    "付款金额：",
    "对该供货商有欠款的单据",
    "设计付款单",
    "fkd",
    "付款的金额大于选中单据的欠款总额，多余的金额将做为预付款，是否继续保存？",
    "请确认保存本次付款，保存后单据将不能修改？",
    "元",
    "select Provide_Name, Provide_ID, Provide_Linkman, Provide_Tel from ProvideBasic where Provide_id = ",
    " select id,Date_Time,Provide_id,Provide_Name,W_Name,InvoiceNO,YF_je-SF_je-YH_je-yfk_je as T_QK_je,YH_je as T_YH_je,"
    "SF_je as T_SF_je, YF_je,SF_je,YH_je,YF_je-SF_je-YH_je-yfk_je as qk,yfk_je,Personnel_Name,Settlement,bz,Dj_zt,fk_zt "
    "from PJ_RK where YF_je-SF_je-YH_je-yfk_je<>0 and Provide_id=",
    " and Dj_zt in (1, 2, 3)",
    "T_SF_je",
    "T_YH_je",
    0,
    true,
    true,
    SupplierQuickSide,
};

} // namespace

TF_FK_FKD::TF_FK_FKD(QWidget* parent) : TSettlementVoucher(kPaymentVoucher, parent) { F_FK_FKD = this; }

TF_FK_FKD::~TF_FK_FKD()
{
    // An older voucher destroyed after a newer one was created must not clear the newer one's
    // pointer.
    if (F_FK_FKD == this) F_FK_FKD = nullptr;
}
