/*
 * Describes customers and suppliers as two TPartnerKind values made of query texts, column lists,
 * switches and callbacks, so that shared list and picker code can serve both. Each value is built
 * on first use and then handed out by reference. PartnerQuery extends one of a kind's base queries
 * with the search, the stop filter and the type filter. The callbacks cast to the kind's own
 * dialog class, so dialogs of the two kinds must not be mixed.
 */
#include "backoffice/masterdata/partners/partner_kinds.h"

#include "backoffice/core/main_window.h"
#include "backoffice/masterdata/partners/f_set_customer_add.h"
#include "backoffice/masterdata/partners/f_set_provide_add.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/net/server_gateway.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The text ends inside a where clause, so filters can be appended with " and". The left join keeps
// customers whose type code has no match, with a null NoteName. The case texts repeat
// PriceKindNames and must be changed together with it; any other mrsj gives a null mrsjbz.
const QString kCustomerBase = QStringLiteral(
    "select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money, C_Birthday,C_BZ,"
    "Customer_Qcje,xszk,C_Personnel_Name,mr,mrsj,  case mrsj when 0 then '零售价' when 1 then '批发价格1' when 2 then "
    "'批发价格2' when 3 then '批发价格3' when 4 then '最近售价' end as mrsjbz from CustomerBasic left join Customer_Type "
    "on CustomerBasic.C_Type=Customer_Type.Child_Num where c_id<>''");

// This text stops right after "where", so it is not a complete query until MakeSuppliers adds a
// condition.
const QString kSupplierColumns = QStringLiteral(
    "select Provide_id,Provide_Name,Provide_NameShort,Provide_Linkman,Provide_Tel,Provide_Address,Provide_Money,Provide_BZ,"
    "Provide_Stop,Provide_Qcje,mr,p_type,NoteName from ProvideBasic left join Provide_Type on "
    "ProvideBasic.p_Type=Provide_Type.Child_Num where ");

// Gives each dialog class a plain function with the same signature, whose address can be stored in
// a kind. The caller receives a newly created dialog.
template <class Dialog>
TRecordEditDialog* NewDialog(QWidget* parent) { return new Dialog(parent); }

// The cast is not checked at run time, so the dialog must come from the newDialog of the same
// kind. The same holds for DialogId and the showRow callbacks.
template <class Dialog>
QTreeWidget* DialogTree(TRecordEditDialog* dialog) { return static_cast<Dialog*>(dialog)->RzTreeView1; }

template <class Dialog>
QString DialogId(TRecordEditDialog* dialog) { return static_cast<Dialog*>(dialog)->AdvEdit1->text().trimmed(); }

TPartnerKind MakeCustomers()
{
    TPartnerKind k;
    k.noun = QStringLiteral("客户");
    // List and picker share one text that includes stopped customers; leaving them out is up to
    // stopFilter, which the picker asks for with pickerHidesStopped.
    k.listQuery = k.pickerQuery = kCustomerBase;
    k.stopFilter = QStringLiteral(" and C_Stop=0");
    k.typeColumn = QStringLiteral("C_Type");
    k.searchColumns = {QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("C_NameShort"), QStringLiteral("C_Tel")};
    k.idField = QStringLiteral("C_ID");
    k.typeCodeField = QStringLiteral("C_Type");
    k.typeTable = QStringLiteral("Customer_Type");
    // The text ends at the equals sign, so a type code has to be appended as an SQL literal before
    // it is run.
    k.countQuery = QStringLiteral("select count(C_Type) from CustomerBasic where C_Type=");
    k.listColumns = {{"C_ID", "客户编号", 80},          {"C_Name", "客户名称", 160},     {"NoteName", "客户类型", 90},
                     {"C_Linkman", "联系人", 70},        {"xszk", "销售折扣", 60, 3},        {"C_Tel", "联系电话", 100},
                     {"C_Personnel_Name", "业务员", 70}, {"C_Address", "联系地址", 160}, {"mrsjbz", "默认售价", 70},
                     {"mr", "默认客户", 60},             {"C_Stop", "是否禁用", 60},      {"C_BZ", "备注", 150}};
    k.pickerColumns = {{"C_ID", "客户编号", 80},       {"C_Name", "客户名称", 160},         {"NoteName", "客户类型", 90},
                       {"C_Linkman", "联系人", 70},     {"C_Tel", "联系电话", 100},          {"C_Personnel_Name", "业务员", 70},
                       {"C_Address", "联系地址", 160}, {"mrsjbz", "默认售价", 70},          {"C_BZ", "备注", 150}};
    k.trimSearch = false;
    k.pickerHidesStopped = true;
    k.typeTreeTakesEnter = true;
    k.newDialog = &NewDialog<TF_Set_CustomerAdd>;
    k.dialogTree = &DialogTree<TF_Set_CustomerAdd>;
    k.showRow = [](TRecordEditDialog* d, const TClientDataSet& row) { static_cast<TF_Set_CustomerAdd*>(d)->ShowCustomer(row); };
    k.dialogId = &DialogId<TF_Set_CustomerAdd>;
    // The lambda captures nothing, so Client_Database is read at each call and not when the kind
    // is built.
    k.deleteCall = [](TServerMethods1Client& s, QString& m, const QString& id) { return s.Delete_KHxx(Client_Database, m, id); };
    k.moveCall = [](TServerMethods1Client& s, QString& m, const QString& code, const engine::Variant& ids) {
        return s.Update_Khxx_lb(Client_Database, m, code, ids);
    };
    // Form1 is looked up at each call, so the kind may be built before the main window exists.
    // Callers get null while there is no window.
    k.mainTree = [] { return Form1 ? Form1->RzTreeView2 : nullptr; };
    return k;
}

TPartnerKind MakeSuppliers()
{
    TPartnerKind k;
    k.noun = QStringLiteral("供货商");
    k.listQuery = kSupplierColumns + QStringLiteral("Provide_id<>''");
    // The picker's condition already leaves stopped suppliers out, which is why pickerHidesStopped
    // is false below: the stop filter would only repeat it.
    k.pickerQuery = kSupplierColumns + QStringLiteral("Provide_Stop=0");
    k.stopFilter = QStringLiteral(" and Provide_Stop=0");
    k.typeColumn = QStringLiteral("P_Type");
    k.searchColumns = {QStringLiteral("Provide_id"), QStringLiteral("Provide_Name"), QStringLiteral("Provide_NameShort"),
                       QStringLiteral("Provide_Tel")};
    k.idField = QStringLiteral("Provide_id");
    k.typeCodeField = QStringLiteral("p_type");
    k.typeTable = QStringLiteral("Provide_Type");
    k.countQuery = QStringLiteral("select count(P_Type) from ProvideBasic where P_Type=");
    // The first text of each entry must name a column that kSupplierColumns selects; a new grid
    // column therefore starts with the query.
    k.listColumns = {{"Provide_id", "供货商编号", 80},    {"Provide_Name", "供货商名称", 160}, {"NoteName", "供货商类型", 90},
                     {"Provide_Linkman", "联系人", 70},    {"Provide_Tel", "联系电话", 100},     {"Provide_Address", "联系地址", 160},
                     {"mr", "默认供货商", 70},             {"Provide_Stop", "是否禁用", 60},     {"Provide_BZ", "备注", 150}};
    k.pickerColumns = {{"Provide_id", "供货商编号", 80},  {"Provide_Name", "供货商名称", 160}, {"NoteName", "供货商类型", 90},
                       {"Provide_Linkman", "联系人", 70},  {"Provide_Tel", "联系电话", 100},     {"Provide_Address", "联系地址", 160},
                       {"Provide_BZ", "备注", 150}};
    k.trimSearch = true;
    k.pickerHidesStopped = false;
    k.typeTreeTakesEnter = false;
    k.newDialog = &NewDialog<TF_Set_ProvideAdd>;
    k.dialogTree = &DialogTree<TF_Set_ProvideAdd>;
    // The row must come from a supplier query, because ShowSupplier reads its columns by name.
    k.showRow = [](TRecordEditDialog* d, const TClientDataSet& row) { static_cast<TF_Set_ProvideAdd*>(d)->ShowSupplier(row); };
    k.dialogId = &DialogId<TF_Set_ProvideAdd>;
    k.deleteCall = [](TServerMethods1Client& s, QString& m, const QString& id) { return s.Delete_Ghsxx(Client_Database, m, id); };
    k.moveCall = [](TServerMethods1Client& s, QString& m, const QString& code, const engine::Variant& ids) {
        return s.Update_Ghsxx_lb(Client_Database, m, code, ids);
    };
    k.mainTree = [] { return Form1 ? Form1->RzTreeView3 : nullptr; };
    return k;
}

} // namespace

const TPartnerKind& CustomerKind()
{
    // A local static is initialised once, on the first call, and the reference stays valid until
    // the program ends. The first call must not come from another file's static initialiser,
    // because the query texts above may not be initialised by then.
    static const TPartnerKind kind = MakeCustomers();
    return kind;
}

const TPartnerKind& SupplierKind()
{
    static const TPartnerKind kind = MakeSuppliers();
    return kind;
}

// Appends up to three filters to a base that already has a where condition. For customers, the
// search "li", hideStopped and the codes '01','02' add: and (C_ID like '%li%' or C_Name like
// '%li%' or C_NameShort like '%li%' or C_Tel like '%li%') and C_Stop=0 and C_Type in('01','02').
QString PartnerQuery(const TPartnerKind& kind, const QString& base, const QString& search, bool hideStopped,
                     const QString& typeCodes)
{
    QString sql = base;
    // The trim serves this test only: a search of spaces adds no condition, while " li" is
    // searched with its leading space.
    if (!search.trimmed().isEmpty()) {
        const QString like = QuotedStr(QStringLiteral("%") + search + QStringLiteral("%"));
        QStringList tests;
        for (const QString& column : kind.searchColumns) tests << column + QStringLiteral(" like ") + like;
        // The parentheses are needed because "and" binds tighter than "or"; without them a row
        // matching the first column would pass whatever the other filters say.
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    if (hideStopped) sql += kind.stopFilter;
    // The codes are inserted as given, so the caller must pass a finished comma-separated list of
    // SQL literals. An empty list means no type filter, not an empty result.
    if (!typeCodes.isEmpty()) sql += QStringLiteral(" and ") + kind.typeColumn + QStringLiteral(" in(") + typeCodes + QStringLiteral(")");
    return sql;
}
