/*
 * Holds the one table that ties each entry id to its caption, right, kind and the factory or text
 * behind it, and answers questions about its rows. Callers look a row up by id or walk all of
 * them, then ask whether it is built and why it may be unavailable. The adjust functions work on a
 * screen that its factory has already created. The rights and audit questions go through
 * replaceable function objects, and TScreenFactoryOverride changes the same table in place for its
 * lifetime, so every lookup sees its factories.
 */
#include "backoffice/core/screen_entries.h"

#include "backoffice/tools/f_change_password.h"
#include "backoffice/analysis/f_p_jhyfx.h"
#include "backoffice/analysis/f_p_jjfx.h"
#include "backoffice/analysis/f_s_khxfnl.h"
#include "backoffice/analysis/f_s_xsyfx.h"
#include "backoffice/analysis/f_s_ygxsfx.h"
#include "backoffice/tools/f_log.h"
#include "backoffice/tools/f_report.h"
#include "backoffice/tools/f_set_initialization.h"
#include "backoffice/core/home/f_set_other.h"
#include "backoffice/tools/set_update_db.h"
#include "backoffice/documents/f_temp_dj.h"
#include "backoffice/finance/business_report/f_yybb.h"
#include "backoffice/finance/reminders/f_remind.h"
#include "backoffice/finance/shift/f_jb.h"
#include "backoffice/finance/accounts/f_money_yh.h"
#include "backoffice/finance/expenses/f_money_out.h"
#include "backoffice/finance/history/f_zhcx.h"
#include "backoffice/finance/profit/f_money_jyqk.h"
#include "backoffice/inventory/f_bsbycx.h"
#include "backoffice/inventory/f_bsd.h"
#include "backoffice/inventory/f_kc_change.h"
#include "backoffice/inventory/f_kc_changesh.h"
#include "backoffice/inventory/f_kc_kb.h"
#include "backoffice/inventory/f_kc_spyk.h"
#include "backoffice/stocktake/f_kcpd.h"
#include "backoffice/stocktake/f_partbegin.h"
#include "backoffice/stock/f_kc_bj.h"
#include "backoffice/stock/f_kc_jxcbdqk.h"
#include "backoffice/stock/f_kc_kcfbqk.h"
#include "backoffice/stock/f_kc_mx.h"
#include "backoffice/stock/f_kc_stock.h"
#include "backoffice/stock/f_kc_yxq.h"
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/purchasing/f_p_purchase.h"
#include "backoffice/purchasing/f_p_rkth.h"
#include "backoffice/purchasing/f_p_th.h"
#include "backoffice/reports/f_p_cghz.h"
#include "backoffice/reports/f_s_xshz.h"
#include "backoffice/reports/f_s_xsrb.h"
#include "backoffice/reports/f_s_xsyb.h"
#include "backoffice/sales/f_pos_xscx.h"
#include "backoffice/sales/f_s_dd.h"
#include "backoffice/sales/f_s_xs.h"
#include "backoffice/sales/f_s_xs_th.h"
#include "backoffice/sales/f_s_hh.h"
#include "backoffice/sales/f_s_xsth.h"
#include "backoffice/settlement/f_fk.h"
#include "backoffice/settlement/f_sk.h"
#include "backoffice/masterdata/products/f_part.h"
#include "backoffice/masterdata/organisation/f_chain.h"
#include "backoffice/masterdata/organisation/f_company.h"
#include "backoffice/masterdata/labels/f_set_barcode.h"
#include "backoffice/masterdata/partners/f_set_customer.h"
#include "backoffice/masterdata/organisation/f_set_parameter.h"
#include "backoffice/masterdata/organisation/f_set_personnel.h"
#include "backoffice/masterdata/partners/f_set_provide.h"
#include "backoffice/masterdata/organisation/f_set_settlement.h"
#include "backoffice/masterdata/organisation/f_set_use.h"
#include "backoffice/masterdata/organisation/f_set_warehouse.h"
#include "backoffice/members/f_hygl_hyjc.h"
#include "backoffice/members/f_member_hycz.h"
#include "backoffice/members/f_member_hyjf.h"
#include "backoffice/members/f_member_hylx.h"
#include "backoffice/members/f_member_jffa.h"
#include "backoffice/members/cards/f_ic.h"
#include "backoffice/members/hub/f_member.h"
#include "backoffice/members/statistics/f_memberxf.h"
#include "backoffice/members/sms/f_sms.h"
#include "backoffice/promotions/f_cxfa.h"
#include "backoffice/tracking/f_hygztj.h"
#include "backoffice/tracking/f_p_ghsspxs.h"
#include "backoffice/tracking/f_p_ghssjgz.h"
#include "backoffice/tracking/f_s_khsjgz.h"
#include "backoffice/tracking/f_s_khxsfx.h"
#include "backoffice/tracking/f_s_zxsptj.h"
#include "backoffice/tracking/f_spxsfx.h"
#include "common/core/public_globals.h"
#include "common/ui/controls.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

// Allows every entry until InstallEntryRightsCheck replaces it. The installed version shows the
// rights notice on a denial, so it belongs where an entry is really about to run, not where
// controls are merely enabled or given a tip.
std::function<bool(const TScreenEntry& entry)> CheckEntryRight = [](const TScreenEntry&) { return true; };
// Answers that no audit is needed until InstallParameterHooks connects it to Setup_Kcdb. Going
// through a function object means that this code does not have to include the parameters.
std::function<bool()> TransferAuditOn = [] { return false; };
// The silent counterpart of CheckEntryRight, replaced in the same call. EntryUnavailableReason
// uses it because that function only looks for a text and must not open a dialog.
std::function<bool(const TScreenEntry& entry)> HasEntryRight = [](const TScreenEntry&) { return true; };

namespace {

// --- what some entries do to their screen ----------------------------------------------------------

// The temporary documents screen reads its public field zt when it queries; it declares
// Q_PROPERTY(int zt MEMBER zt) so that the entry can set it without knowing the class.
void PurchaseSideTempDocuments(QWidget* form) { form->setProperty("zt", 6); }
// Both temporary document entries create the same class under the same object name, so this number
// is what tells the two screens apart. The property name must match the declared one exactly: for
// an unknown name setProperty only adds a dynamic property and leaves the field as it was.
void SaleSideTempDocuments(QWidget* form) { form->setProperty("zt", 7); }

// The product detail screen shown as "商品变动情况"; the tab keeps the caption it got when created.
void ShowAsProductChanges(QWidget* form)
{
    // The two labels are found by object name and used at once, so the product detail screen must
    // keep controls with these names.
    Control<QWidget>(form, QStringLiteral("Label3"))->hide();
    Control<QWidget>(form, QStringLiteral("Label5"))->hide();
    form->setWindowTitle(QStringLiteral("商品变动情况"));
}

// The statistics links show the stored-value and points screens without their first page.
void HideFirstPage(QWidget* form)
{
    // The page is found by its object name, so the stored-value and points screens must both call
    // their first page TabSheet1.
    QWidget* page = Control<QWidget>(form, QStringLiteral("TabSheet1"));
    // The direct parent of a page in a QTabWidget is the stack inside it, not the tab widget, so
    // one step up is not enough: the path is page, stack, tab widget. The walk stops at the form
    // because the form itself may sit in the main window's page control, whose tabs must not be
    // touched.
    for (QWidget* w = page->parentWidget(); w && w != form; w = w->parentWidget()) {
        if (auto* pages = qobject_cast<QTabWidget*>(w)) {
            // The index comes from the page itself, so the right tab is hidden even if the pages
            // are put in another order. Hiding leaves the page in the widget, and the indexes of
            // the other tabs stay the same.
            pages->setTabVisible(pages->indexOf(page), false);
            return;
        }
    }
    // Reached when no tab widget lies between the page and the form; the page is then hidden like
    // an ordinary control.
    page->hide();
}

// The shift takings cover the time from the login to now.
void PrepareShiftTakings(QWidget* dialog)
{
    // The text must fit this pattern in full. A login time without its seconds, or an empty text,
    // gives an invalid QDateTime.
    QDateTime login = QDateTime::fromString(Dl_Date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Without a usable login time the span starts at the present moment, so the pickers show a
    // practically empty span and not an invalid date.
    if (!login.isValid())
        login = QDateTime::currentDateTime();
    Control<QDateTimeEdit>(dialog, QStringLiteral("AdvDateTimePicker1"))->setDateTime(login);
    // The end is taken once, while the dialog is being prepared, and does not move on while it
    // stays open.
    Control<QDateTimeEdit>(dialog, QStringLiteral("AdvDateTimePicker2"))->setDateTime(QDateTime::currentDateTime());
}

void PrepareChangePassword(QWidget* dialog)
{
    // The name is read each time the function runs, so after a change of operator the dialog shows
    // the new one.
    Control<QLineEdit>(dialog, QStringLiteral("AdvEdit1"))->setText(U_Name);
}

// --- the table -------------------------------------------------------------------------------------

using M = TRightsModule;
using K = TEntryKind;
using E = TEntryId;
// Positions count from 1, as in HasRight: R(M::U_Kc, 11) asks for the character at index 10 of the
// stock module's rights string.
constexpr TRight R(M module, int position) { return {module, position}; }
// Given to rows that ask for no right of their own, such as Reminders, Members and Help.
constexpr TRight NoRight{};

// A row may leave out its factory: it then keeps its caption and right but counts as not built.
// The braces fill TScreenEntry by position, so a field added in the middle of that type has to be
// added at the same place in all four helpers.
TScreenEntry Tab(E id, const char* caption, TRight right, const char* form, const char* cls,
                 TTabFactory factory = nullptr, TEntryAdjust adjust = nullptr)
{
    return {id, caption, right, K::Tab, form, cls, factory, nullptr, adjust, nullptr};
}

// Differs from Tab in the kind and in the slot that takes the factory. The tab slot stays null,
// which matters because IsEntryBuilt and the override look only at the slot that belongs to the
// kind.
TScreenEntry Modal(E id, const char* caption, TRight right, const char* form, const char* cls,
                   TModalFactory factory = nullptr, TEntryAdjust adjust = nullptr)
{
    return {id, caption, right, K::Modal, form, cls, nullptr, factory, adjust, nullptr};
}

// Needs no form, class or factory, since its text is all it shows. It can still carry a right:
// Backup asks for U_Setup 12 and Restore for U_Setup 13.
TScreenEntry Message(E id, const char* caption, TRight right, const char* text)
{
    return {id, caption, right, K::Message, "", "", nullptr, nullptr, nullptr, text};
}

// The row says nothing about what the action does; whoever runs it has to decide by the id. It
// also carries no right, so TransferMenu is open to everyone while the screens behind it ask for
// their own: U_Kc 1 for Transfer, 19 for TransferAudit and 6 for TransferQuery.
TScreenEntry Action(E id, const char* caption)
{
    return {id, caption, NoRight, K::Action, "", "", nullptr, nullptr, nullptr, nullptr};
}

// The table is built at the first call, so code that runs during static initialisation can use it
// whatever the order of the source files. The reference is writable for the factory override;
// ScreenEntries and ScreenEntry hand out const access only.
std::vector<TScreenEntry>& Table()
{
    // Only the id identifies a row. PurchaseTempDocuments and SaleTempDocuments share caption,
    // form name and class, and differ in their right and adjust function. Likewise TF_member_hycz
    // serves StoredValue with all its pages and StoredValueStatistics with the first one hidden.
    // An id must not be given to two rows, because a lookup stops at the first match.
    static std::vector<TScreenEntry> table = {
        // Tool bar
        Tab(E::StockOverview, "库存查询", R(M::U_Kc, 11), "F_KC_Stock", "TF_KC_Stock", &TabFactory<TF_KC_Stock>),
        Tab(E::BusinessReport, "营业报表", R(M::U_Other, 6), "F_yybb", "TF_yybb", &TabFactory<TF_yybb>),
        Modal(E::Reminders, "提醒查询", NoRight, "F_Remind", "TF_Remind", &ModalFactory<TF_Remind>),
        Modal(E::ShiftTakings, "换班操作", NoRight, "F_jb", "TF_jb", &ModalFactory<TF_jb>, PrepareShiftTakings),
        Modal(E::MassMessages, "短信群发", NoRight, "F_SMS", "TF_SMS", &ModalFactory<TF_SMS>),
        Action(E::StartTill, "前台POS"),
        Action(E::Exit, "退出系统"),

        // Purchasing
        Tab(E::PurchaseReceipt, "采购入库", R(M::U_Purchase, 1), "F_P_Purchase", "TF_P_Purchase", &TabFactory<TF_P_Purchase>),
        Tab(E::PurchaseReturn, "采购退货", R(M::U_Purchase, 3), "F_P_TH", "TF_P_TH", &TabFactory<TF_P_TH>),
        Tab(E::PurchaseQuery, "进退货查询", R(M::U_Purchase, 5), "F_P_RKTH", "TF_P_RKTH", &TabFactory<TF_P_RKTH>),
        Tab(E::SupplierAccount, "付款分析", R(M::U_Purchase, 6), "f_fk", "TF_FK", &TabFactory<TF_FK>),
        Tab(E::PurchaseOrder, "采购订单", R(M::U_Purchase, 12), "F_p_DD", "TF_p_DD", &TabFactory<TF_p_DD>),
        Tab(E::PurchaseSummary, "采购汇总报表", R(M::U_Purchase, 18), "F_P_cghz", "TF_P_cghz", &TabFactory<TF_P_cghz>),
        Tab(E::SupplierProductSales, "供货商商品销售查询", R(M::U_Purchase, 19), "F_p_ghsspxs", "TF_p_ghsspxs", &TabFactory<TF_p_ghsspxs>),
        Tab(E::SupplierEvents, "供货商事件跟踪", R(M::U_Purchase, 20), "F_p_ghssjgz", "TF_p_ghssjgz", &TabFactory<TF_p_ghssjgz>),
        Tab(E::PurchasePriceAnalysis, "商品进价分析", R(M::U_Purchase, 21), "F_p_jjfx", "TF_p_jjfx", &TabFactory<TF_p_jjfx>),
        Tab(E::PurchaseMonthAnalysis, "商品进货月分析", R(M::U_Purchase, 22), "F_p_jhyfx", "TF_p_jhyfx", &TabFactory<TF_p_jhyfx>),
        Tab(E::BusinessHistory, "经营历程", R(M::U_Other, 1), "fzhcx", "TFzhcx", &TabFactory<TFzhcx>),
        Tab(E::PurchaseTempDocuments, "临时保存记录", R(M::U_Purchase, 15), "F_Temp_dj", "TF_Temp_dj",
            &TabFactory<TF_Temp_dj>, PurchaseSideTempDocuments),

        // Sales
        Tab(E::Sale, "商品销售", R(M::U_Sale, 1), "F_S_XS", "TF_S_XS", &TabFactory<TF_S_XS>),
        Tab(E::SalesReturn, "销售退货", R(M::U_Sale, 3), "F_S_XSTH", "TF_S_XSTH", &TabFactory<TF_S_XSTH>),
        Tab(E::SalesQuery, "销售查询", R(M::U_Sale, 5), "F_S_XS_TH", "TF_S_XS_TH", &TabFactory<TF_S_XS_TH>),
        Tab(E::CustomerAccount, "收款分析", R(M::U_Sale, 6), "F_SK", "TF_SK", &TabFactory<TF_SK>),
        Tab(E::Exchange, "销售换货", R(M::U_Sale, 13), "F_S_hh", "TF_S_HH", &TabFactory<TF_S_HH>),
        Tab(E::SalesOrder, "销售订单", R(M::U_Sale, 15), "F_s_DD", "TF_S_DD", &TabFactory<TF_S_DD>),
        Tab(E::ProductSalesAnalysis, "商品销售跟踪分析", R(M::U_Sale, 23), "F_spxsfx", "TF_spxsfx", &TabFactory<TF_spxsfx>),
        Tab(E::CustomerSalesAnalysis, "客户销售跟踪分析", R(M::U_Sale, 24), "F_s_khxsfx", "TF_s_khxsfx", &TabFactory<TF_s_khxsfx>),
        Tab(E::MemberSalesTracking, "会员销售跟踪分析", R(M::U_Member, 10), "F_hygztj", "TF_hygztj", &TabFactory<TF_hygztj>),
        Tab(E::CustomerEvents, "客户事件跟踪", R(M::U_Sale, 28), "F_s_khsjgz", "TF_s_khsjgz", &TabFactory<TF_s_khsjgz>),
        Tab(E::CustomerRanking, "客户销售能力分析", R(M::U_Sale, 25), "F_s_khxfnl", "TF_s_khxfnl", &TabFactory<TF_s_khxfnl>),
        Tab(E::StaffSales, "员工销售能力和提成", R(M::U_Sale, 27), "F_s_ygxsfx", "TF_s_ygxsfx", &TabFactory<TF_s_ygxsfx>),
        Tab(E::SlowMovers, "滞销商品查询", R(M::U_Sale, 26), "F_s_zxsptj", "TF_s_zxsptj", &TabFactory<TF_s_zxsptj>),
        Tab(E::SalesDaily, "销售日报", R(M::U_Sale, 29), "F_s_xsrb", "TF_s_xsrb", &TabFactory<TF_s_xsrb>),
        Tab(E::SalesMonthly, "销售月报", R(M::U_Sale, 30), "F_s_xsyb", "TF_s_xsyb", &TabFactory<TF_s_xsyb>),
        Tab(E::ProductSalesMonth, "商品销售月分析", R(M::U_Sale, 31), "F_s_xsyfx", "TF_s_xsyfx", &TabFactory<TF_s_xsyfx>),
        Tab(E::SalesSummary, "销售汇总报表", R(M::U_Sale, 22), "F_s_xshz", "TF_s_xshz", &TabFactory<TF_s_xshz>),
        Tab(E::TillSalesQuery, "前台POS销售", R(M::U_Sale, 33), "F_POS_xscx", "TF_POS_xscx", &TabFactory<TF_POS_xscx>),
        Tab(E::SaleTempDocuments, "临时保存记录", R(M::U_Sale, 18), "F_Temp_dj", "TF_Temp_dj",
            &TabFactory<TF_Temp_dj>, SaleSideTempDocuments),

        // Inventory
        Action(E::TransferMenu, "库存调拨"),
        Tab(E::Transfer, "库存调拨", R(M::U_Kc, 1), "F_KC_Change", "TF_KC_Change", &TabFactory<TF_KC_Change>),
        Tab(E::TransferAudit, "调拨审核", R(M::U_Kc, 19), "F_Kc_ChangeSh", "TF_Kc_ChangeSh", &TabFactory<TF_Kc_ChangeSh>),
        Tab(E::TransferQuery, "调拨查询", R(M::U_Kc, 6), "F_KC_ChangeCX", "TF_KC_ChangeCX", &TabFactory<TF_KC_ChangeCX>),
        Tab(E::Loss, "商品报损", R(M::U_Kc, 2), "F_Bsd", "TF_Bsd", &TabFactory<TF_Bsd>),
        Tab(E::Overflow, "商品报溢", R(M::U_Kc, 3), "F_Byd", "TF_Byd", &TabFactory<TF_Byd>),
        Tab(E::Stocktaking, "库存盘点", R(M::U_Kc, 4), "F_KcPd", "TF_KcPd", &TabFactory<TF_KcPd>),
        Tab(E::Split, "拆分商品", R(M::U_Kc, 9), "F_KC_cf", "TF_KC_Cf", &TabFactory<TF_KC_Cf>),
        Tab(E::Bundle, "捆绑商品", R(M::U_Kc, 10), "F_KC_kb", "TF_KC_Kb", &TabFactory<TF_KC_Kb>),
        Tab(E::LossOverflowQuery, "报损报溢查询", R(M::U_Kc, 7), "F_BsByCX", "TF_BsByCX", &TabFactory<TF_BsByCX>),
        Tab(E::ExpiryQuery, "有效期查询", R(M::U_Kc, 12), "F_KC_Yxq", "TF_KC_Yxq", &TabFactory<TF_KC_Yxq>),
        Tab(E::ProductChanges, "商品变动情况", R(M::U_Kc, 16), "F_KC_MX", "TF_KC_MX", &TabFactory<TF_KC_MX>, ShowAsProductChanges),
        Tab(E::StockDistribution, "库存分布情况", R(M::U_Kc, 12), "F_kc_kcfbqk", "TF_kc_kcfbqk", &TabFactory<TF_kc_kcfbqk>),
        Tab(E::StockMovements, "进销存变动情况", R(M::U_Kc, 13), "F_kc_jxcbdqk", "TF_kc_jxcbdqk", &TabFactory<TF_kc_jxcbdqk>),
        Tab(E::StockAlerts, "库存报警", R(M::U_Kc, 8), "F_KC_BJ", "TF_KC_BJ", &TabFactory<TF_KC_BJ>),
        Tab(E::Relocation, "商品移库", R(M::U_Kc, 17), "F_Kc_Spyk", "TF_Kc_Spyk", &TabFactory<TF_Kc_Spyk>),

        // Members
        Tab(E::MemberTypes, "会员类型设置", R(M::U_Member, 1), "F_member_hylx", "TF_member_hylx", TabFactory<TF_member_hylx>),
        Tab(E::PointsSchemes, "会员积分方案", R(M::U_Member, 2), "F_member_jffa", "TF_member_jffa", TabFactory<TF_member_jffa>),
        Tab(E::ServiceCards, "会员计次管理", R(M::U_Member, 12), "F_Hygl_Hyjc", "TF_Hygl_Hyjc", TabFactory<TF_Hygl_Hyjc>),
        Tab(E::Members, "会员基本信息", NoRight, "F_Member", "TF_Member", TabFactory<TF_Member>),
        Tab(E::StoredValue, "会员储值卡管理", R(M::U_Member, 7), "F_member_hycz", "TF_member_hycz", TabFactory<TF_member_hycz>),
        Tab(E::Points, "会员积分管理", R(M::U_Member, 8), "F_member_hyjf", "TF_member_hyjf", TabFactory<TF_member_hyjf>),
        Tab(E::MemberConsumption, "会员消费统计", R(M::U_Member, 11), "F_MemberXF", "TF_MemberXF", TabFactory<TF_MemberXF>),
        Tab(E::StoredValueStatistics, "会员储值统计", R(M::U_Member, 7), "F_member_hycz", "TF_member_hycz", TabFactory<TF_member_hycz>,
            HideFirstPage),
        Tab(E::PointsQuery, "会员积分查询", R(M::U_Member, 8), "F_member_hyjf", "TF_member_hyjf", TabFactory<TF_member_hyjf>,
            HideFirstPage),

        // Money
        Modal(E::Expenses, "费用支出", R(M::U_Money, 1), "F_Money_Out", "TF_Money_Out", &ModalFactory<TF_Money_Out>),
        Modal(E::OtherIncome, "其它收入", R(M::U_Money, 2), "F_Money_In", "TF_Money_In", &ModalFactory<TF_Money_In>),
        Modal(E::CashBank, "现金银行", R(M::U_Money, 3), "F_Money_Yh", "TF_Money_Yh", &ModalFactory<TF_Money_Yh>),
        Modal(E::ProfitStatement, "经营情况表", R(M::U_Money, 4), "F_Money_Jyqk", "TF_Money_Jyqk",
              &ModalFactory<TF_Money_Jyqk>),

        // Settings
        Tab(E::Products, "商品设置", R(M::U_Setup, 1), "F_Part", "TF_Part", TabFactory<TF_Part>),
        Tab(E::Suppliers, "供货商设置", R(M::U_Setup, 7), "F_Set_Provide", "TF_Set_Provide", TabFactory<TF_Set_Provide>),
        Tab(E::Customers, "客户设置", R(M::U_Setup, 8), "F_Set_Customer", "TF_Set_Customer", TabFactory<TF_Set_Customer>),
        Modal(E::Warehouses, "仓库设置", R(M::U_Setup, 9), "F_Set_WareHouse", "TF_Set_WareHouse",
              ModalFactory<TF_Set_WareHouse>),
        Tab(E::Staff, "员工设置", R(M::U_Setup, 10), "F_Set_Personnel", "TF_Set_Personnel", TabFactory<TF_Set_Personnel>),
        Modal(E::Operators, "操作员设置", R(M::U_Setup, 11), "F_Set_Use", "TF_Set_Use", ModalFactory<TF_Set_Use>),
        Modal(E::OtherSettings, "其它设置", NoRight, "F_Set_Other", "TF_Set_Other", ModalFactory<TF_Set_Other>),
        Tab(E::Promotions, "促销方案", R(M::U_Sale, 20), "F_cxfa", "TF_cxfa", TabFactory<TF_cxfa>),
        Tab(E::OpeningStock, "期初建账", R(M::U_Setup, 20), "F_PartBegin", "TF_PartBegin", TabFactory<TF_PartBegin>),
        Tab(E::BarcodeLabels, "条码打印", NoRight, "F_Set_BarCode", "TF_Set_BarCode", TabFactory<TF_Set_BarCode>),
        Modal(E::Parameters, "参数设置", R(M::U_Setup, 18), "F_Set_Parameter", "TF_Set_Parameter",
              ModalFactory<TF_Set_Parameter>),
        Message(E::Backup, "数据备份", R(M::U_Setup, 12), "请使用数据服务端备份数据库！"),
        Message(E::Restore, "数据恢复", R(M::U_Setup, 13), "请使用数据服务端恢复数据库！"),
        Modal(E::ReportDesign, "报表设计", R(M::U_Setup, 14), "F_Report", "TF_Report", ModalFactory<TF_Report>),
        Modal(E::PaymentMethods, "付款方式", R(M::U_Setup, 21), "F_Set_Settlement", "TF_Set_Settlement",
              ModalFactory<TF_Set_Settlement>),
        Modal(E::OperationLog, "操作日志", R(M::U_Setup, 16), "F_Log", "TF_Log", ModalFactory<TF_Log>),

        // Menu only
        Modal(E::Branches, "分店设置", R(M::U_Setup, 22), "F_Chain", "TF_Chain", ModalFactory<TF_Chain>),
        Modal(E::ChangePassword, "修改密码", NoRight, "F_ChangePassword", "TF_ChangePassword", ModalFactory<TF_ChangePassword>,
              PrepareChangePassword),
        Modal(E::Company, "本单位信息", R(M::U_Setup, 15), "F_Company", "TF_Company", ModalFactory<TF_Company>),
        Modal(E::Initialization, "系统初始化", R(M::U_Setup, 19), "F_Set_Initialization", "TF_Set_Initialization",
              ModalFactory<TF_Set_Initialization>),
        Modal(E::UpgradeDatabase, "升级数据库", NoRight, "F_SET_UpdateDB", "TF_SET_UpdateDB",
              ModalFactory<TF_SET_UpdateDB>),
        Modal(E::ICCard, "会员IC卡设置", NoRight, "F_ic", "TF_ic", ModalFactory<TF_ic>),
        Action(E::Help, "软件帮助"),
    };
    return table;
}

// The saved factories of an override in force (only one at a time).
std::vector<TScreenEntry> g_savedTable;

} // namespace

// The span looks straight into the table without a copy, so factories put in by an override show
// through it.
std::span<const TScreenEntry> ScreenEntries() { return Table(); }

// Searches the rows in order and returns the table's own row, not a copy.
const TScreenEntry& ScreenEntry(TEntryId id)
{
    for (const TScreenEntry& entry : Table())
        if (entry.id == id)
            return entry;
    // Getting here is undefined behaviour, not an error that is reported, so a new TEntryId value
    // needs its row in the table before anything asks for it.
    Q_UNREACHABLE();
}

// Tells whether running the entry has something to open. This concerns the row alone: the
// operator's rights play no part, and EntryUnavailableReason tests them separately.
bool IsEntryBuilt(const TScreenEntry& entry)
{
    switch (entry.kind) {
    case TEntryKind::Tab:
        return entry.tabFactory != nullptr;
    case TEntryKind::Modal:
        return entry.modalFactory != nullptr;
    case TEntryKind::Message:
        return true;
    // For StartTill the first comparison is already true. For TransferMenu it is false and the
    // answer becomes that of the Transfer row, which is a tab entry, so the recursion ends after
    // one step.
    case TEntryKind::Action:
        // The transfer button opens the transfer screen, or the pop-up menu whose first item it is.
        return entry.id != TEntryId::TransferMenu || IsEntryBuilt(TEntryId::Transfer);
    }
    // The switch has no default label, so a compiler can warn about a kind it does not handle;
    // such a kind counts as not built.
    return false;
}

bool IsEntryBuilt(TEntryId id) { return IsEntryBuilt(ScreenEntry(id)); }

// An empty result means that the entry can run. The order of the tests decides which text wins: an
// operator who lacks the right to a screen that is not built reads that it is not yet open, not
// that the right is missing.
QString EntryUnavailableReason(const TScreenEntry& entry)
{
    if (!IsEntryBuilt(entry))
        return QStringLiteral("该功能尚未开放。");
    // Calling an empty std::function throws, so the hook is tested first; without one the right
    // counts as given.
    if (entry.TestsRight() && HasEntryRight && !HasEntryRight(entry))
        return QStringLiteral("您没有权限操作该功能！");
    return {};
}

// With replaceBuilt false only empty slots are filled, so StockOverview keeps its own factory;
// with true every tab and modal row gets the given one, and a null argument then makes those rows
// count as not built. Message and action rows do not change. The adjust functions stay too:
// ShiftTakings still names PrepareShiftTakings, which looks for two date pickers by name in
// whatever dialog it is given.
TScreenFactoryOverride::TScreenFactoryOverride(TTabFactory tab, TModalFactory modal, bool replaceBuilt)
{
    // An empty saved table is the sign that no override is in force. A second one would save rows
    // that are already changed, and the factories from before the first would be lost. Q_ASSERT
    // does nothing in release builds, so callers must keep to this themselves.
    Q_ASSERT(g_savedTable.empty());
    // The whole table is copied before the loop changes any row, so the destructor can restore it
    // without knowing which rows were replaced.
    g_savedTable = Table();
    for (TScreenEntry& entry : Table()) {
        if (entry.kind == TEntryKind::Tab && (replaceBuilt || !entry.tabFactory))
            entry.tabFactory = tab;
        if (entry.kind == TEntryKind::Modal && (replaceBuilt || !entry.modalFactory))
            entry.modalFactory = modal;
    }
}

TScreenFactoryOverride::~TScreenFactoryOverride()
{
    // The rows must be copied back before the saved table is cleared; clearing it is what lets the
    // next override pass its assertion.
    Table() = g_savedTable;
    g_savedTable.clear();
}
