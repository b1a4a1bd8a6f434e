/*
 * Prints the purchase, sale, stock and voucher documents through report templates. The functions
 * ending in _Cx start from a document number: they read header and lines with Select_SQL, fill a
 * print record and pass it to the matching Print function, except that the two order forms get
 * their header from the caller. The Print functions bind the lines, set the named variables and
 * give everything to RunReport under the template's base name. DocumentTemplates lists the same
 * variable names for the designer, so a variable added on one side must be added on the other.
 */
#include "common/print/document_print.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/print/report_designer.h"
#include "common/print/report_job.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "common/lists/upper_money.h"

#include <cstdlib>
#include <utility>

// Returns a reference so that the program can assign its own source; until then every company
// field is empty. The function is run anew for each report, and it must not be set to an empty
// one, because calling that throws.
std::function<TReportCompany()>& ReportCompanySource()
{
    static std::function<TReportCompany()> source = [] { return TReportCompany{}; };
    return source;
}

namespace {

// The purchase and sale documents whose variables one table gives.
enum TKind : unsigned { Rkd = 1, Thd = 2, Cgdd = 4, Xsd = 8, Xsthd = 16, Xsdd = 32 };
constexpr unsigned kAll = Rkd | Thd | Cgdd | Xsd | Xsthd | Xsdd;
// The kinds that are settled in money. The two order kinds are left out: they print an order
// amount and a deposit instead.
constexpr unsigned kSettled = Rkd | Thd | Xsd | Xsthd;
constexpr unsigned kPurchase = Rkd | Thd | Cgdd;
constexpr unsigned kSale = Xsd | Xsthd | Xsdd;
constexpr unsigned kOrders = Cgdd | Xsdd;

QString M(TMoney amount) { return AmountText(amount); }

// The variables the purchase and sale records share, set for the kinds that print them.
template <class Record>
void SetDocumentVariables(TReportData& r, const Record& d, unsigned kind)
{
    // Sets the variable only if the document's bit is in the mask. For a purchase return kind is
    // 2: Rkd | Xsthd is 17 and 17 & 2 is 0, so 应付金额 is skipped, while Thd | Xsd is 10 and 10 & 2
    // is 2, so the same yfje is printed as 应收金额.
    auto set = [&](unsigned kinds, const char* name, const QString& value) {
        if (kinds & kind) r.SetVariable(QString::fromUtf8(name), value);
    };
    set(kAll, "联系人", d.lxr);
    set(kAll, "联系电话", d.lxdh);
    set(kAll, "联系地址", d.lxdz);
    set(kAll, "日期", d.djrq);
    set(kAll, "单号", d.djid);
    set(Rkd | Thd | Cgdd | Xsthd, "收货仓库", d.ckmc);
    set(Xsd | Xsdd, "出货仓库", d.ckmc);
    set(kAll, "经办人", d.jbr);
    set(Rkd | Xsthd, "应付金额", M(d.yfje));
    set(Rkd | Xsthd, "实付金额", M(d.sfje));
    set(Thd | Xsd, "应收金额", M(d.yfje));
    set(Thd | Xsd, "实收金额", M(d.sfje));
    set(kSettled, "优惠金额", M(d.yhje));
    set(kSettled, "欠款金额", M(d.qkje));
    set(kSettled, "预付款扣除", M(d.yfk));
    set(kSettled, "发票号", d.fph);
    set(kOrders, "订货金额", M(d.dhje));
    set(kOrders, "预付订金", M(d.ydje));
    set(kAll, "备注", d.bz);
    set(kAll, "结算方式", d.fkfs);
    set(kAll, "操作员", d.czy);
}

// The base name selects the template file, so it has to be one of the names in DocumentTemplates
// for the designer to be able to edit that template.
void RunDocument(const char* baseName, TReportData data, bool Show_Print)
{
    RunReport({ReportFile(QString::fromLatin1(baseName)), std::move(data), Show_Print});
}

// kind and baseName must describe the same document: kind decides which variables are set,
// baseName which template reads them. Supplier name and balance are set here because their names
// differ from the sale side; the shared ones follow in SetDocumentVariables.
void PrintPurchase(const char* baseName, unsigned kind, const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print)
{
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), lines);
    LoadReport(r);
    r.SetVariable(QStringLiteral("供货商"), rk.ghsmc);
    r.SetVariable(QStringLiteral("供货商欠款"), rk.ghsqk);
    SetDocumentVariables(r, rk, kind);
    RunDocument(baseName, std::move(r), Show_Print);
}

// The sale-side twin of PrintPurchase, with the customer's name and balance in place of the
// supplier's.
void PrintSale(const char* baseName, unsigned kind, const TPrintck& ck, const TClientDataSet& lines, bool Show_Print)
{
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), lines);
    LoadReport(r);
    r.SetVariable(QStringLiteral("客户"), ck.khmc);
    r.SetVariable(QStringLiteral("客户欠款"), ck.khqk);
    SetDocumentVariables(r, ck, kind);
    RunDocument(baseName, std::move(r), Show_Print);
}

// Loss and overage documents differ only in the template and in the name of the warehouse
// variable, which the caller passes.
void PrintStock(const char* baseName, const QString& wareVariable, const TPrint_Kcbs_by& d, const TClientDataSet& lines,
                bool Show_Print)
{
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), lines);
    LoadReport(r);
    r.SetVariable(QStringLiteral("日期"), d.rq);
    r.SetVariable(QStringLiteral("单号"), d.djid);
    r.SetVariable(wareVariable, d.ckmc);
    r.SetVariable(QStringLiteral("经办人"), d.ygmc);
    r.SetVariable(QStringLiteral("操作员"), d.u_name);
    RunDocument(baseName, std::move(r), Show_Print);
}

// The voucher variables: own company, partner, amount in words and in figures.
TReportData VoucherData(const QString& ownRole, const QString& partnerRole, const QString& dateName, const QString& partner,
                        TMoney amount, const QString& bz, const QString& ygmc, const QString& fkfs, const QString& u_name,
                        const QString& rq)
{
    // LoadReport is not called: a voucher shows only the company's name, placed under ownRole. On
    // a receipt that is 收款单位 and the customer is 付款单位; on a payment the two roles are swapped.
    TReportData r;
    r.SetVariable(ownRole, ReportCompanySource()().C_Name);
    r.SetVariable(QStringLiteral("附加内容"), bz);
    r.SetVariable(QStringLiteral("金额大写"), UpperMoney(amount.toDouble()));
    r.SetVariable(QStringLiteral("金额小写"), QStringLiteral("￥") + QString::fromStdString(amount.toString(2)));
    r.SetVariable(partnerRole, partner);
    r.SetVariable(QStringLiteral("经办人"), ygmc);
    r.SetVariable(QStringLiteral("结算方式"), fkfs);
    r.SetVariable(QStringLiteral("操作员"), u_name);
    r.SetVariable(dateName, rq);
    return r;
}

TMoney Abs(TMoney m) { return m.raw() < 0 ? -m : m; }
// Reads the data set's current row, so the caller must have placed it on a row first, as
// LoadHeader and LoadStockLines do with First.
TMoney MoneyOf(const TClientDataSet& ds, const char* field) { return ds.FieldByName(QString::fromLatin1(field)).AsMoney(); }
QString TextOf(const TClientDataSet& ds, const char* field) { return ds.FieldByName(QString::fromLatin1(field)).AsString(); }

void NoSuchDocument(const QString& djid)
{
    InfoBox(QStringLiteral("单据“%1”不存在，没有打印！").arg(djid));
}

// Reads the header row of a document; false (with the message) when the query failed or found nothing.
bool LoadHeader(const QString& sql, const QString& djid, TClientDataSet& header)
{
    // A failed query has already shown its message in Select_SQL, so only the empty result needs
    // one here.
    if (!Select_SQL(sql, header)) return false;
    if (header.IsEmpty()) {
        NoSuchDocument(djid);
        return false;
    }
    header.First();
    return true;
}

// An amount of the header row; a return prints its amounts without their sign when asked.
TMoney HeaderAmount(const TClientDataSet& h, const char* field, bool absolute)
{
    // With absolute set, a stored -120.50 prints as 120.50; without it the sign stays.
    return absolute ? Abs(MoneyOf(h, field)) : MoneyOf(h, field);
}

// The fields that a sale-side and a purchase-side print record share, from the document's header row.
template <class Record>
void FillDocumentFields(Record& r, const TClientDataSet& h, const QString& djid, bool absolute)
{
    // Both header queries must return these column names, including the computed qk. Partner,
    // contact and the two main amounts have different columns on each side, so LoadSale and
    // LoadPurchase fill them.
    r.djrq = TextOf(h, "Date_Time");
    r.djid = djid;
    r.ckmc = TextOf(h, "W_Name");
    r.jbr = TextOf(h, "Personnel_Name");
    r.yfk = MoneyOf(h, "yfk_je");
    r.fkfs = TextOf(h, "Settlement");
    r.bz = TextOf(h, "bz");
    r.czy = TextOf(h, "U_Name");
    r.yhje = HeaderAmount(h, "YH_je", absolute);
    r.qkje = HeaderAmount(h, "qk", absolute);
    r.fph = TextOf(h, "InvoiceNO");
}

// Reads a sale-side document (sale, return, exchange) into the record and its lines.
bool LoadSale(const QString& djid, bool absolute, TPrintck& ck, TClientDataSet& lines)
{
    TClientDataSet h;
    // qk is what remains open: 100 due, 60 paid, 5 discount and 10 taken from the prepayment leave
    // 25. The left join keeps a sale whose customer record is gone; the name still prints because
    // it is stored in PJ_CK itself.
    const QString sql = QStringLiteral(
        "select PJ_CK.id, PJ_CK.Date_Time, PJ_CK.C_id, PJ_CK.C_Name, PJ_CK.W_Name, PJ_CK.InvoiceNO, PJ_CK.YS_je, PJ_CK.SS_je, "
        "PJ_CK.YH_je, PJ_CK.yfk_je, PJ_CK.YS_je - PJ_CK.SS_je - PJ_CK.YH_je - PJ_CK.yfk_je as qk, PJ_CK.Personnel_Name, "
        "PJ_CK.Settlement, PJ_CK.bz, C_Linkman, C_Tel, C_Address, PJ_CK.U_Name, C_Money, PJ_CK.ck_jrrq "
        "from PJ_CK left join CustomerBasic on PJ_CK.C_id = CustomerBasic.C_id where PJ_CK.id = %1").arg(QuotedStr(djid));
    // Stops before the lines are queried; the user has already been told why.
    if (!LoadHeader(sql, djid, h)) return false;
    FillDocumentFields(ck, h, djid, absolute);
    ck.khid = TextOf(h, "C_id");
    ck.khmc = TextOf(h, "C_Name");
    ck.lxr = TextOf(h, "C_Linkman");
    ck.lxdh = TextOf(h, "C_Tel");
    ck.lxdz = TextOf(h, "C_Address");
    // The balance comes from the customer's record as it stands when printing, not as it stood
    // when the document was made.
    ck.khqk = BalanceText(MoneyOf(h, "C_Money"), QStringLiteral("客户欠款："), QStringLiteral("客户预付："));
    ck.jrrq = TextOf(h, "ck_jrrq");
    ck.yfje = HeaderAmount(h, "YS_je", absolute);
    ck.sfje = HeaderAmount(h, "SS_je", absolute);
    // Succeeds with no lines too, so a document that has only a header still prints.
    return Select_SQL(Get_SQL(djid), lines);
}

// Reads a purchase-side document. The supplier is joined outer: a document whose supplier was
// deleted still prints its header.
bool LoadPurchase(const QString& djid, bool absolute, TPrintrk& rk, TClientDataSet& lines)
{
    TClientDataSet h;
    // The same calculation of qk as for a sale, with the purchase columns YF_je and SF_je. The
    // supplier's name is stored in PJ_RK, so only contact details and balance depend on the joined
    // record.
    const QString sql = QStringLiteral(
        "select PJ_RK.id, PJ_RK.Date_Time, PJ_RK.Provide_id, PJ_RK.Provide_Name, PJ_RK.W_Name, PJ_RK.InvoiceNO, PJ_RK.YF_je, "
        "Provide_Address, PJ_RK.SF_je, PJ_RK.YH_je, PJ_RK.yfk_je, PJ_RK.YF_je - PJ_RK.SF_je - PJ_RK.YH_je - PJ_RK.yfk_je as qk, "
        "PJ_RK.Personnel_Name, PJ_RK.Settlement, PJ_RK.bz, Provide_Linkman, Provide_Tel, PJ_RK.u_name, Provide_Money, "
        "PJ_RK.rk_jrrq from PJ_RK left join ProvideBasic on PJ_RK.Provide_id = ProvideBasic.Provide_id "
        "where PJ_RK.id = %1").arg(QuotedStr(djid));
    if (!LoadHeader(sql, djid, h)) return false;
    FillDocumentFields(rk, h, djid, absolute);
    rk.ghsid = TextOf(h, "Provide_id");
    rk.ghsmc = TextOf(h, "Provide_Name");
    rk.lxr = TextOf(h, "Provide_Linkman");
    rk.lxdh = TextOf(h, "Provide_Tel");
    rk.lxdz = TextOf(h, "Provide_Address");
    // The labels are worded from our side: a balance of 50 prints as 我方欠款：50.00 and one of -50 as
    // 我方预付：50.00.
    rk.ghsqk = BalanceText(MoneyOf(h, "Provide_Money"), QStringLiteral("我方欠款："), QStringLiteral("我方预付："));
    rk.jrrq = TextOf(h, "rk_jrrq");
    rk.yfje = HeaderAmount(h, "YF_je", absolute);
    rk.sfje = HeaderAmount(h, "SF_je", absolute);
    return Select_SQL(Get_SQL(djid), lines);
}

// Reads the lines of a stock document and its header from the first line.
bool LoadStockLines(const QString& djid, TClientDataSet& lines, TPrint_Kcbs_by& header)
{
    if (!Select_SQL(Get_SQL(djid), lines)) return false;
    // There is no separate header row to look up, so a document without lines counts as not found,
    // unlike in LoadSale and LoadPurchase.
    if (lines.IsEmpty()) {
        NoSuchDocument(djid);
        return false;
    }
    // Every line row carries the document's own columns, so the first one is enough for the
    // header. For a transfer Get_SQL returns the receiving lines only, so ckmc is then the
    // receiving warehouse.
    lines.First();
    header.bz = TextOf(lines, "InvoiceNO");
    header.djid = TextOf(lines, "id");
    header.ckmc = TextOf(lines, "w_name");
    header.ygmc = TextOf(lines, "Personnel_Name");
    header.rq = TextOf(lines, "Date_Time");
    header.u_name = TextOf(lines, "u_name");
    return true;
}

} // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers into it stay valid.
const std::vector<TDocumentTemplate>& DocumentTemplates()
{
    // The names are separated by spaces, so a variable name must not contain one.
    auto names = [](const char* list) { return QString::fromUtf8(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); };
    const QStringList company = names("单位名称 单位地址 邮政编码 单位联系电话 传真号码 网址");
    // These are the names that SetDocumentVariables sets for every kind, together with the ones
    // set for the exchange document; a name missing here is not offered in the designer.
    const QStringList common = names("联系人 联系电话 联系地址 日期 单号 经办人 备注 结算方式 操作员");
    const QStringList settled = names("优惠金额 欠款金额 预付款扣除 发票号");
    const QStringList orders = names("订货金额 预付订金");
    const QStringList stock = names("日期 单号 经办人 操作员");
    // Vouchers get neither the company list nor a data source, because VoucherData sets only the
    // company's name and binds no lines.
    const QStringList voucher = names("附加内容 金额大写 金额小写 经办人 结算方式 操作员");
    const QStringList one{QStringLiteral("DataSet1")};
    static const std::vector<TDocumentTemplate> templates = {
        {"rkd", "入库单", company + common + names("供货商 收货仓库 应付金额 实付金额 供货商欠款") + settled, one},
        {"thd", "采购退货单", company + common + names("供货商 收货仓库 应收金额 实收金额 供货商欠款") + settled, one},
        {"xsd", "销售单", company + common + names("客户 出货仓库 应收金额 实收金额 客户欠款") + settled, one},
        {"xsthd", "销售退货单", company + common + names("客户 收货仓库 应付金额 实付金额 客户欠款") + settled, one},
        {"xshhd", "销售换货单",
         company + common + names("客户 退回仓库 换出仓库 退回总额 换出总额 应收金额 实收金额 客户欠款") + settled,
         {QStringLiteral("DataSet1"), QStringLiteral("DataSet2")}},
        {"cgdd", "采购订单", company + common + names("供货商 收货仓库 供货商欠款") + orders, one},
        {"dbd", "调拔单", company + stock + names("发货仓库 收货仓库"), one},
        {"bsd", "报损单", company + stock + names("报损仓库"), one},
        {"byd", "报溢单", company + stock + names("报溢仓库"), one},
        {"fkd", "付款单", voucher + names("付款单位 收款单位 付款日期"), {}},
        {"skd", "收款单", voucher + names("收款单位 付款单位 收款日期"), {}},
        {"xsdd", "销售订单", company + common + names("客户 出货仓库 客户欠款") + orders, one},
    };
    return templates;
}

// Compares whole names without regard to case: "XSD" finds "xsd" but not "xsdd". An unknown name
// gives null, which callers must test.
const TDocumentTemplate* FindDocumentTemplate(const QString& baseName)
{
    for (const TDocumentTemplate& t : DocumentTemplates())
        if (baseName.compare(QLatin1String(t.baseName), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// These are column names of the Get_SQL result; a column renamed there has to be renamed here and
// in the captions as well.
QStringList DocumentLineFields()
{
    return QStringLiteral("P_ID P_Name P_Type T_P_Unit T_P_Tm P_Brand dj sl dzl zje bz Useful_Life P_Address zhj")
        .split(QLatin1Char(' '));
}

namespace {

// The captions of the line fields, as the document screens title their columns.
QHash<QString, QString> DocumentLineCaptions()
{
    static const std::pair<const char*, const char*> captions[] = {
        {"P_ID", "商品编号"}, {"P_Name", "商品名称"}, {"P_Type", "规格"},   {"T_P_Unit", "单位"}, {"T_P_Tm", "条码"},
        {"P_Brand", "型号"},  {"dj", "单价"},         {"sl", "数量"},       {"dzl", "折扣率"},    {"zje", "金额"},
        {"bz", "备注"},       {"Useful_Life", "有效期"}, {"P_Address", "产地"}, {"zhj", "折后价"}};
    // Keyed by field name, so the order of the caption table does not have to follow
    // DocumentLineFields.
    QHash<QString, QString> byField;
    for (const auto& [field, caption] : captions) byField.insert(QLatin1String(field), QString::fromUtf8(caption));
    return byField;
}

} // namespace

void DesignDocumentTemplate(const QString& baseName, QWidget* parent)
{
    const TDocumentTemplate* kind = FindDocumentTemplate(baseName);
    // An unknown base name opens nothing and shows no message.
    if (!kind) return;
    TReportDesigner designer(ReportFile(baseName), QString::fromUtf8(kind->title), parent);
    // The designer offers exactly the names of the table entry; for the two vouchers the source
    // list is empty.
    designer.SetFieldList(kind->variables, kind->sources, DocumentLineFields(), DocumentLineCaptions());
    ShowModal(designer);
}

// The sign chooses the label and is then dropped: -50 gives the prepaid label and 50.00. Zero
// counts as owing and prints the first label with 0.00.
QString BalanceText(engine::Money balance, const QString& owesLabel, const QString& prepaidLabel)
{
    if (balance.raw() < 0) return prepaidLabel + QString::fromStdString((-balance).toString(2));
    return owesLabel + QString::fromStdString(balance.toString(2));
}

void LoadReport(TReportData& report)
{
    // The first pair of brackets fetches the stored function, the second runs it. The result is
    // held so that all six variables come from the same call.
    const TReportCompany c = ReportCompanySource()();
    report.SetVariable(QStringLiteral("单位名称"), c.C_Name);
    report.SetVariable(QStringLiteral("单位地址"), c.C_Address);
    report.SetVariable(QStringLiteral("邮政编码"), c.C_PostalCode);
    report.SetVariable(QStringLiteral("单位联系电话"), c.C_Tel);
    report.SetVariable(QStringLiteral("传真号码"), c.C_Fax);
    report.SetVariable(QStringLiteral("网址"), c.C_Net);
}

// In this group each base name goes with its own kind bit; a mismatched pair would leave variables
// of the template unset.
void Print_Cgjh(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print) { PrintPurchase("rkd", Rkd, rk, lines, Show_Print); }
void Print_Cgth(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print) { PrintPurchase("thd", Thd, rk, lines, Show_Print); }
void Print_Cgdd(const TPrintrk& rk, const TClientDataSet& lines, bool Show_Print) { PrintPurchase("cgdd", Cgdd, rk, lines, Show_Print); }
void Print_Xsck(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print) { PrintSale("xsd", Xsd, ck, lines, Show_Print); }
void Print_Xsth(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print) { PrintSale("xsthd", Xsthd, ck, lines, Show_Print); }
void Print_Xsdd(const TPrintck& ck, const TClientDataSet& lines, bool Show_Print) { PrintSale("xsdd", Xsdd, ck, lines, Show_Print); }

// Does not use SetDocumentVariables, since an exchange has two warehouses, two totals and labelled
// settlement amounts. Returned goods are bound as DataSet1 and goods handed out as DataSet2. With
// hhfkzt 0 and yfje 30 the variable 应收金额 starts with 应收金额：; with any other hhfkzt it starts with
// 应退金额：, under the same variable name.
void Print_Xshh(const TPrintck& ck, const TClientDataSet& Print_DB_T, const TClientDataSet& Print_DB_S, bool Show_Print)
{
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), Print_DB_T);
    r.Bind(QStringLiteral("DataSet2"), Print_DB_S);
    LoadReport(r);
    auto set = [&](const char* name, const QString& value) { r.SetVariable(QString::fromUtf8(name), value); };
    set("客户", ck.khmc);
    set("联系人", ck.lxr);
    set("联系电话", ck.lxdh);
    set("联系地址", ck.lxdz);
    set("日期", ck.djrq);
    set("单号", ck.djid);
    set("退回仓库", ck.ckmc_t);
    set("换出仓库", ck.ckmc_s);
    set("经办人", ck.jbr);
    set("退回总额", M(ck.hh_tje));
    set("换出总额", M(ck.hh_sje));
    // The settlement variables carry their own label: the customer pays or is refunded.
    const bool refunded = ck.hhfkzt != 0;
    set("应收金额", (refunded ? QStringLiteral("应退金额：") : QStringLiteral("应收金额：")) + M(ck.yfje));
    set("实收金额", (refunded ? QStringLiteral("实退金额：") : QStringLiteral("实收金额：")) + M(ck.sfje));
    set("优惠金额", M(ck.yhje));
    set("欠款金额", M(ck.qkje));
    set("预付款扣除", M(ck.yfk));
    set("发票号", ck.fph);
    set("客户欠款", ck.khqk);
    set("备注", ck.bz);
    set("结算方式", ck.fkfs);
    set("操作员", ck.czy);
    // The base name must be the entry that lists DataSet2, the only one with two sources.
    RunDocument("xshhd", std::move(r), Show_Print);
}

void Print_Kcbs(const TPrint_Kcbs_by& bs, const TClientDataSet& lines, bool Show_Print)
{
    PrintStock("bsd", QStringLiteral("报损仓库"), bs, lines, Show_Print);
}

void Print_Kcby(const TPrint_Kcbs_by& by, const TClientDataSet& lines, bool Show_Print)
{
    PrintStock("byd", QStringLiteral("报溢仓库"), by, lines, Show_Print);
}

// Has its own body, not PrintStock, because a transfer names two warehouses: ckmc1 sends and ckmc2
// receives.
void Print_Kcdb(const TPrint_Kcdb& db, const TClientDataSet& lines, bool Show_Print)
{
    TReportData r;
    r.Bind(QStringLiteral("DataSet1"), lines);
    LoadReport(r);
    r.SetVariable(QStringLiteral("日期"), db.rq);
    r.SetVariable(QStringLiteral("单号"), db.djid);
    r.SetVariable(QStringLiteral("发货仓库"), db.ckmc1);
    r.SetVariable(QStringLiteral("收货仓库"), db.ckmc2);
    r.SetVariable(QStringLiteral("经办人"), db.ygmc);
    r.SetVariable(QStringLiteral("操作员"), db.u_name);
    RunDocument("dbd", std::move(r), Show_Print);
}

// The customer pays, so our company stands under 收款单位 and the customer under 付款单位. The last
// argument is fixed to true; callers have no Show_Print choice for vouchers.
void Print_Khskd(const TPrint_Khskd& sk)
{
    RunDocument("skd", VoucherData(QStringLiteral("收款单位"), QStringLiteral("付款单位"), QStringLiteral("收款日期"), sk.khmc,
                                   sk.Skje, sk.bz, sk.ygmc, sk.fkfs, sk.u_name, sk.rq), true);
}

// The mirror of Print_Khskd: our company is the payer and the supplier the payee.
void Print_Ghsfkd(const TPrint_Ghsfkd& fk)
{
    RunDocument("fkd", VoucherData(QStringLiteral("付款单位"), QStringLiteral("收款单位"), QStringLiteral("付款日期"), fk.ghsmc,
                                   fk.fkje, fk.bz, fk.ygmc, fk.fkfs, fk.u_name, fk.rq), true);
}

// --- loaders -----------------------------------------------------------------------------------------

void Print_Xsck_Cx(const QString& djid, bool Show_Print)
{
    TPrintck ck;
    TClientDataSet lines;
    // The true asks for amounts without their sign. When loading fails nothing is printed, and the
    // message has already been shown.
    if (LoadSale(djid, true, ck, lines)) Print_Xsck(ck, lines, Show_Print);
}

void Print_Xsth_Cx(const QString& djid, bool Show_Print)
{
    TPrintck ck;
    TClientDataSet lines;
    // Loads exactly as for a sale; only the template and the variable names differ, so the amounts
    // appear as payable instead of receivable.
    if (LoadSale(djid, true, ck, lines)) Print_Xsth(ck, lines, Show_Print);
}

void Print_Cgjh_Cx(const QString& djid, bool Show_Print)
{
    TPrintrk rk;
    TClientDataSet lines;
    // The one document loaded with absolute false: its amounts print with the sign they are stored
    // with.
    if (LoadPurchase(djid, false, rk, lines)) Print_Cgjh(rk, lines, Show_Print);
}

void Print_Cgth_Cx(const QString& djid, bool Show_Print)
{
    TPrintrk rk;
    TClientDataSet lines;
    // Here the sign is dropped, so a return stored as -80 prints as 80 under 应收金额.
    if (LoadPurchase(djid, true, rk, lines)) Print_Cgth(rk, lines, Show_Print);
}

void Print_Kcbs_Cx(const QString& djid, bool Show_Print)
{
    TPrint_Kcbs_by bs;
    TClientDataSet lines;
    if (LoadStockLines(djid, lines, bs)) Print_Kcbs(bs, lines, Show_Print);
}

void Print_Kcby_Cx(const QString& djid, bool Show_Print)
{
    TPrint_Kcbs_by by;
    TClientDataSet lines;
    if (LoadStockLines(djid, lines, by)) Print_Kcby(by, lines, Show_Print);
}

void Print_Kcdb_Cx(const QString& djid, bool Show_Print)
{
    TPrint_Kcbs_by first;
    TClientDataSet lines;
    if (!LoadStockLines(djid, lines, first)) return;
    // Filled by position, so the order must follow the members of TPrint_Kcdb. The third value,
    // the sending warehouse, stays empty until the next query has answered.
    TPrint_Kcdb db{first.bz, first.djid, QString(), first.ckmc, first.ygmc, first.u_name, first.rq};
    TClientDataSet sending;
    // Get_SQL leaves the outgoing lines out, so the sending warehouse needs a query of its own.
    if (!Select_SQL(QStringLiteral("select distinct W_Name from StockChange where id = %1 and ztsm = '调拔出库'").arg(QuotedStr(djid)),
                    sending))
        return;
    // Without an outgoing line the transfer still prints, with an empty sending warehouse; if
    // several names come back, the first is used.
    if (!sending.IsEmpty()) {
        sending.First();
        db.ckmc1 = TextOf(sending, "W_Name");
    }
    Print_Kcdb(db, lines, Show_Print);
}

// Only the lines are read from the database. rk must already hold the header of the same order,
// since nothing here compares it with djid.
void Print_Cgdd_Cx(const TPrintrk& rk, const QString& djid, bool Show_Print)
{
    TClientDataSet lines;
    if (!Select_SQL(Get_SQL_DD(djid), lines)) return;
    // Select_SQL succeeds with zero rows too, so the empty case needs its own test and message.
    if (lines.IsEmpty()) return NoSuchDocument(djid);
    Print_Cgdd(rk, lines, Show_Print);
}

// The sale-side counterpart of Print_Cgdd_Cx, with the same demand on ck.
void Print_Xsdd_Cx(const TPrintck& ck, const QString& djid, bool Show_Print)
{
    TClientDataSet lines;
    if (!Select_SQL(Get_SQL_DD(djid), lines)) return;
    if (lines.IsEmpty()) return NoSuchDocument(djid);
    Print_Xsdd(ck, lines, Show_Print);
}

void Print_Khskd_Cx(const QString& djid)
{
    TClientDataSet h;
    // A receipt has no lines: one row of PJ_CK holds everything the voucher shows.
    if (!LoadHeader(QStringLiteral("select bz, ss, c_Name, Personnel_Name, Settlement, u_name, Date_Time from PJ_CK where id = %1")
                        .arg(QuotedStr(djid)), djid, h))
        return;
    // Filled by position, so the values must stay in the member order of TPrint_Khskd; swapping
    // two texts would still compile and print under the wrong names.
    Print_Khskd({TextOf(h, "bz"), MoneyOf(h, "ss"), TextOf(h, "c_Name"), TextOf(h, "Personnel_Name"), TextOf(h, "Settlement"),
                 TextOf(h, "u_name"), TextOf(h, "Date_Time")});
}

void Print_Ghsfkd_Cx(const QString& djid)
{
    TClientDataSet h;
    if (!LoadHeader(QStringLiteral("select bz, sf, Provide_Name, Personnel_Name, Settlement, u_name, Date_Time from PJ_RK where id = %1")
                        .arg(QuotedStr(djid)), djid, h))
        return;
    // As for the receipt, the values follow the member order of TPrint_Ghsfkd.
    Print_Ghsfkd({TextOf(h, "bz"), MoneyOf(h, "sf"), TextOf(h, "Provide_Name"), TextOf(h, "Personnel_Name"),
                  TextOf(h, "Settlement"), TextOf(h, "u_name"), TextOf(h, "Date_Time")});
}

QString Get_SQL(const QString& djid)
{
    // The first two characters of the number tell the document type, in either case. A shorter or
    // empty number matches neither and gets the general query.
    const bool exchange = djid.left(2).compare(QLatin1String("HH"), Qt::CaseInsensitive) == 0;
    const bool transfer = djid.left(2).compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
    // An exchange keeps the sign of its quantities, all others lose it. With dj 10, sl -3 and dzl
    // 0.9 a return gives sl 3 and zje 27, an exchange -3 and -27; zhj is 9 in both.
    const QString sl = exchange ? QStringLiteral("StockChange.sl") : QStringLiteral("abs(StockChange.sl)");
    // %1 stands for the quantity expression in both places, so sl and zje always agree on the
    // sign. The two-argument arg fills both markers in one pass, so a % sequence inside djid is
    // not replaced. The inner join returns only lines whose product is in PartBasic.
    QString sql = QStringLiteral(
        "select StockChange.P_ID, P_Name, P_Type, StockChange.T_P_Unit, P_Brand, StockChange.T_P_Tm, StockChange.dj, %1 as sl, "
        "StockChange.dzl, round(StockChange.dj * %1 * StockChange.dzl, 4) as zje, "
        "round(StockChange.dj * StockChange.dzl, 4) as zhj, StockChange.InvoiceNO, StockChange.id, StockChange.w_name, "
        "StockChange.Personnel_Name, StockChange.Date_Time, StockChange.u_name, StockChange.bz, StockChange.Useful_Life, "
        "P_Address from StockChange, PartBasic where StockChange.P_ID = PartBasic.P_ID and StockChange.id = %2")
                      .arg(sl, QuotedStr(djid));
    // A transfer has outgoing and incoming lines under one number; without this filter both sides
    // would print. It can simply be appended because the where clause comes last so far.
    if (transfer) sql += QStringLiteral(" and StockChange.ztsm = '调拔入库'");
    // Has to follow the filter above. Ordering by Auto_ID also fixes which line comes first, and
    // LoadStockLines takes the header from that one.
    return sql + QStringLiteral(" order by StockChange.Auto_ID");
}

// Order lines come from TempSheet, not StockChange. There is no dzl factor and no abs: dj 2.5 and
// sl 4 give zje 10, and a negative sl stays negative.
QString Get_SQL_DD(const QString& djid)
{
    return QStringLiteral(
        "select TempSheet.P_ID, P_Name, P_Type, TempSheet.T_P_Unit, P_Brand, TempSheet.T_P_Tm, TempSheet.dj, TempSheet.sl, "
        "round(TempSheet.dj * TempSheet.sl, 4) as zje, TempSheet.bz, TempSheet.Useful_Life, P_Address "
        "from TempSheet, PartBasic where TempSheet.P_ID = PartBasic.P_ID and TempSheet.id = %1")
        .arg(QuotedStr(djid));
}
