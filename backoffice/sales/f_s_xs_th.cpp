/*
 * Describes the sales and sales return query as data and leaves the running of it to
 * TDocumentQuery. The description names the controls and captions, supplies the functions that
 * build the SQL for the four tabs, lists the grid columns and gives the calls for printing and for
 * the two server updates. A change to what the query shows or fetches is therefore made in this
 * table, while the class itself adds only its constructor and destructor. The same description can
 * be had by other code through SalesQuerySide.
 */
#include "backoffice/sales/f_s_xs_th.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/sales/sales_query_sql.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/print/document_print.h"

TF_S_XS_TH* F_S_XS_TH = nullptr;

const TDocumentQuerySide& SalesQuerySide()
{
    // Built on the first call and kept until the program ends, so CustomerMemberQuickSide is
    // called then and not during static initialisation, when the order between source files is not
    // fixed. The inner block uses named members, which must keep their declared order; what
    // follows is matched by position alone. The five column lists go in the order documents,
    // document lines, product summary, flow and classes, and their field names must match the
    // columns the SQL functions return.
    static const TDocumentQuerySide side{
        {.formName = "F_S_XS_TH",
         .caption = "销售及退货查询",
         .tabs = {"销退货单查询", "销退货汇总查询", "销退货流水查询", "销售分类查询"},
         .branchCombo = "AdvComboBox_fd",
         .warehouseCombo = "AdvComboBox_ck",
         .clerkCombo = "AdvComboBox_jbr",
         .partnerBox = "AdvEditBtn2",
         .partnerLabel = "客户/会员：",
         .partnerHint = "可以输入客户或会员编号、名称、简码查询",
         .partnerSide = &CustomerMemberQuickSide(),
         .classBox = "AdvEditBtn1"},
        3, 19, 21, 34,
        [](const TQueryFilters& f, bool) { return SalesDocumentsSql(f); }, SalesSummarySql, SalesFlowSql, SalesClassSql,
        kSalesClassTotals,
        false, 4, "th_zt", "C_Name", "YS_je", "客户名称：",
        // An exchange prints as a sale-side document whatever its kind.
        [](const QString& id, bool isReturn) {
            // A number starting with HH, in either case, takes the sale printout even when
            // isReturn is true: "hh0012" with isReturn set goes to Print_Xsck_Cx, while a return
            // with another prefix goes to Print_Xsth_Cx. Documents that are not returns use the
            // sale printout whatever their number.
            isReturn && !id.startsWith(QStringLiteral("HH"), Qt::CaseInsensitive) ? Print_Xsth_Cx(id, true) : Print_Xsck_Cx(id, true);
        },
        {{{"id", "单据号"}, {"Date_Time", "单据日期"}, {"C_Name", "客户/会员"}, {"W_Name", "仓库名称"},
          {"Personnel_Name", "经办人"}, {"YS_je", "应收金额", true}, {"SS_je", "实收金额", true}, {"YH_je", "优惠金额", true},
          {"yfk_je", "预付款扣除", true}, {"qk", "欠款金额", true}, {"FK_Xj", "现金", true}, {"FK_Czk", "储值卡", true},
          {"FK_Xyk", "信用卡", true}, {"FK_Djq", "代金券", true}, {"FK_Zfb", "支付宝", true, true}, {"FK_Wx", "微信", true, true},
          {"FK_Qt1", "其它1", true, true}, {"FK_Qt2", "其它2", true, true}, {"XS_CB", "销售成本", true, false, 0, true},
          {"lr", "利润", true, false, 0, true}, {"Settlement", "付款方式"}, {"InvoiceNO", "发票号"}, {"ck_jrrq", "制单日期"},
          {"u_name", "操作员"}, {"BZ", "备注"}, {"ZfbWx_ID", "支付备注", false, true}},
         {{"id", "单据号"}, {"Date_Time", "日期"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"}, {"P_Name", "商品名称"},
          {"T_P_Unit", "单位"}, {"T_P_Tm", "条码"}, {"P_Type", "规格"}, {"P_Brand", "型号"}, {"Useful_Life", "有效期", false, true},
          {"P_Address", "地产", false, true}, {"dj", "售价"}, {"dzl", "折扣率"}, {"sl", "销售数量", true}, {"zje", "总金额", true},
          {"bz", "备注"}},
         {{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"P_Unit", "单位"}, {"P_Type", "规格"}, {"NoteName", "商品类型"},
          {"xssl", "销售数量", true}, {"xscb", "销售成本", true, false, 0, true}, {"xsje", "销售总额", true},
          {"lr", "利润", true, false, 0, true}},
         {{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_Name", "客户名称"}, {"W_Name", "仓库名称"}, {"P_ID", "商品编码"},
          {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"p_tm", "条码", false, true}, {"P_Type", "规格", false, true},
          {"P_Brand", "型号", false, true}, {"dj", "单价"}, {"dzl", "折扣率"}, {"sl", "销售数量", true}, {"zje", "总金额", true},
          {"zcb", "成本", true, true, 0, true}, {"lr", "利润", true, false, 0, true}, {"bz", "备注"}, {"u_name", "操作员"},
          {"P_Address", "产地", false, true}},
         {{"splx", "商品类型"}, {"xssl", "销售数量", true}, {"xsje", "销售总额", true}, {"thsl", "退货数量", true},
          {"thje", "退货总额", true}, {"zsl", "数量合计", true}, {"zje", "金额合计", true}}},
        "该销售单已经做过退货，不能重复选择！", "非销售单不能选中！", true, true,
        [](TServerMethods1Client& s, QString& m, const engine::Variant& v) { return s.Update_Fjz_Ckd(Client_Database, m, v); },
        [](TServerMethods1Client& s, QString& m, const engine::Variant& v) { return s.Update_Delete_Ckd(Client_Database, m, v); }};
    // Returning a reference is sound because the object is static and outlives the screens that
    // use it.
    return side;
}

TF_S_XS_TH::TF_S_XS_TH() : TDocumentQuery(F_S_XS_TH, this, SalesQuerySide()) {}

TF_S_XS_TH::~TF_S_XS_TH() = default;
