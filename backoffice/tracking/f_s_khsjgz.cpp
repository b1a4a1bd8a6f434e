/*
 * Describes the sales side of the event screen as data, from the partner box and ledger fields to
 * the grid columns and the documents to open. The constructor hands the record of
 * CustomerEventsSide to TEventTracking, which builds the window and runs the queries from it.
 */
#include "backoffice/tracking/f_s_khsjgz.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "common/print/document_print.h"

TF_s_khsjgz* F_s_khsjgz = nullptr;

const TEventTrackingSide& CustomerEventsSide()
{
    // Built on the first call and kept until the program ends. The base class holds only a
    // reference to it, so it has to outlive the window.
    static const TEventTrackingSide side{
        {.formName = "F_s_khsjgz",
         .caption = "客户事件跟踪",
         .tabs = {"客户事件跟踪"},
         .partnerBox = "AdvEditBtn2",
         .partnerLabel = "客户名称：",
         .partnerHint = "可以输入客户编号、名称、简码查询",
         .partnerSide = &CustomerQuickSide(),
         .textBox = nullptr,
         .functionKeys = false,
         .status = "  F2-导出 F3-打印 Esc-退出"},
        {"PJ_CK", "C_id", "C_Name", "YS_je", "SS_je", {"销售出库", "销售退货", "客户付款"}},
        "CDS",
        {"销售事件", "退货事件", "收款事件"},
        {{"id", "单据号"}, {"sjlx", "事件类型"}, {"Date_Time", "发生日期"}, {"C_Name", "客户名称"},
         {"Personnel_Name", "经办人"}, {"Ys_je", "应收金额", true}, {"Ss_je", "实收金额", true}, {"YH_je", "优惠金额", true},
         {"YFK_JE", "预付款扣除", true}, {"qk", "欠款金额", true}, {"Settlement", "付款方式"}, {"sm", "备注"}},
        [](int kind, const QString& id) {
            // The numbers follow the order of the event names: 1 a sale, 2 a sales return. The
            // last branch takes everything else as a receipt, so other numbers must be kept out
            // before the call.
            if (kind == 1) Print_Xsck_Cx(id, true);
            else if (kind == 2) Print_Xsth_Cx(id, true);
            else Print_Khskd_Cx(id);
        }};
    return side;
}

TF_s_khsjgz::TF_s_khsjgz() : TEventTracking(F_s_khsjgz, this, CustomerEventsSide()) {}

TF_s_khsjgz::~TF_s_khsjgz() = default;
