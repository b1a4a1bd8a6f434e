/*
 * Describes the query over receipts and purchase returns, and leaves the running of it to
 * TDocumentQuery. The description joins the filter controls, the SQL builders for the four tabs,
 * the column lists and the server calls that act on a document. The purchase return opens the same
 * screen and reads the chosen receipt from its documents dataset.
 */
#include "backoffice/purchasing/f_p_rkth.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/purchasing/receipt_query_sql.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"

TF_P_RKTH* F_P_RKTH = nullptr;

// Built on the first call and kept for the rest of the run, so the reference may be held. Building
// it late also means SupplierQuickSide is not called during static initialisation, when the order
// between source files is not fixed.
const TDocumentQuerySide& ReceiptQuerySide()
{
    // The column lists follow the order documents, document lines, summary, flow, classes. Field
    // names must match what the SQL builders select. The third value is set for amounts and
    // quantities and left out for prices such as dj and rkje. The print function chooses by
    // isReturn: a return goes to Print_Cgth_Cx, a receipt to Print_Cgjh_Cx. The lambdas capture
    // nothing, and the last two hand back the server's answer unchanged.
    static const TDocumentQuerySide side{
        {.formName = "F_P_RKTH",
         .caption = "进退货查询",
         .tabs = {"进退货单查询", "进退货汇总查询", "进退货流水查询", "进货分类查询"},
         .dateLabel = "单据日期：",
         .branchCombo = "AdvComboBox_Fd",
         .warehouseCombo = "AdvComboBox_ck",
         .clerkCombo = "AdvComboBox_jbr",
         .partnerBox = "AdvEditBtn_ghs",
         .partnerLabel = "供货商名称：",
         .partnerHint = "可以输入供货商编号、名称、简码查询",
         .partnerSide = &SupplierQuickSide(),
         .classBox = "AdvEditBtn_splx",
         .textBox = "AdvEdit_cx"},
        2, 16, 17, 0,
        ReceiptDocumentsSql, ReceiptSummarySql, ReceiptFlowSql, ReceiptClassSql, kReceiptClassTotals,
        true, 2, "TH_Zt", "Provide_Name", "YF_je", "供货商名称：",
        [](const QString& id, bool isReturn) { isReturn ? Print_Cgth_Cx(id, true) : Print_Cgjh_Cx(id, true); },
        {{{"id", "单据号"}, {"Date_Time", "单据日期"}, {"Provide_Name", "供货商名称"}, {"W_Name", "仓库名称"},
          {"Personnel_Name", "经办人"}, {"YF_je", "应付金额", true}, {"SF_je", "实付金额", true}, {"YH_je", "优惠金额", true},
          {"yfk_je", "预付款扣除", true}, {"qk", "欠款金额", true}, {"Settlement", "付款方式"}, {"u_name", "操作员"},
          {"InvoiceNO", "发票号"}, {"rk_jrrq", "制单日期"}, {"BZ", "备注"}},
         {{"id", "单据号"}, {"Date_Time", "日期"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"},
          {"T_P_Unit", "单位"}, {"T_P_Tm", "条码"}, {"P_Type", "规格"}, {"P_Brand", "型号"}, {"Useful_Life", "有效期", false, true},
          {"P_Address", "地产", false, true}, {"dj", "进价"}, {"sl", "进货数量", true}, {"zje", "总金额", true}, {"bz", "备注"}},
         {{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"P_Type", "规格"}, {"NoteName", "商品类型"},
          {"rksl", "进货数量", true}, {"rkje", "平均进价"}, {"zje", "总金额", true}},
         {{"id", "单据号"}, {"Date_Time", "单据日期"}, {"DW_Name", "供货商名称"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"},
          {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"P_Type", "规格"}, {"P_Brand", "型号"}, {"T_P_Tm", "条码", false, true},
          {"Useful_Life", "有效期", false, true}, {"P_Address", "产地", false, true}, {"dj", "进价"}, {"sl", "进货数量", true},
          {"zje", "总金额", true}, {"jrrq", "制单时间"}, {"u_name", "操作员"}},
         {{"splx", "商品类型"}, {"jhsl", "进货数量", true}, {"jhje", "进货总额", true}, {"thsl", "退货数量", true},
          {"thje", "退货总额", true}, {"zsl", "数量合计", true}, {"zje", "金额合计", true}}},
        "该入库单已经做过退货，不能重复选择！", "非入库单不能选中！", false, false,
        [](TServerMethods1Client& s, QString& m, const engine::Variant& v) { return s.Update_Fjz_Rkd(Client_Database, m, v); },
        [](TServerMethods1Client& s, QString& m, const engine::Variant& v) { return s.Update_Delete_Rkd(Client_Database, m, v); }};
    return side;
}

TF_P_RKTH::TF_P_RKTH() : TDocumentQuery(F_P_RKTH, this, ReceiptQuerySide()) {}

TF_P_RKTH::~TF_P_RKTH() = default;
