/*
 * Describes the purchase side of the event screen as data: the frame, the ledger's table and
 * fields, the kinds, the columns and the call that opens a document. SupplierEventsSide builds
 * that record once and the constructor passes it to TEventTracking, which does the work.
 */
#include "backoffice/tracking/f_p_ghssjgz.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/print/document_print.h"

TF_p_ghssjgz* F_p_ghssjgz = nullptr;

const TEventTrackingSide& SupplierEventsSide()
{
    // Must stay static: TEventTracking keeps a reference to the record for the life of the window,
    // and a plain local would be gone when this function returns.
    static const TEventTrackingSide side{
        {.formName = "F_p_ghssjgz",
         .caption = "供货商事件跟踪",
         .tabs = {"供货商事件跟踪"},
         .partnerBox = "AdvEditBtn_ghs",
         .partnerLabel = "供货商名称：",
         .partnerHint = "可以输入供货商编号、名称、简码查询",
         .partnerSide = &SupplierQuickSideWithFlags(),
         .textBox = nullptr,
         .functionKeys = false,
         .status = "  F2-导出 F3-打印 Esc-退出"},
        {"PJ_RK", "Provide_id", "Provide_Name", "YF_je", "SF_je", {"采购进货", "采购退货", "我方付款"}},
        "CDS_DJ",
        {"进货事件", "退货事件", "付款事件"},
        {{"id", "单据号"}, {"sjlx", "事件类型"}, {"Date_Time", "发生日期"}, {"Provide_Name", "供货商名称"},
         {"Personnel_Name", "经办人"}, {"YF_je", "应付金额", true}, {"SF_je", "实付金额", true}, {"YH_je", "优惠金额", true},
         {"YFK_JE", "预付款扣除", true}, {"qk", "欠款金额", true}, {"Settlement", "付款方式"}, {"sm", "备注"}},
        [](int kind, const QString& id) {
            // Kinds count from 1 in the order of the event names above: 1 a receipt, 2 a return.
            // Whatever else arrives opens a payment voucher, so the caller has to pass only 1, 2
            // or 3.
            if (kind == 1) Print_Cgjh_Cx(id, true);
            else if (kind == 2) Print_Cgth_Cx(id, true);
            else Print_Ghsfkd_Cx(id);
        }};
    return side;
}

TF_p_ghssjgz::TF_p_ghssjgz() : TEventTracking(F_p_ghssjgz, this, SupplierEventsSide()) {}

TF_p_ghssjgz::~TF_p_ghssjgz() = default;
