/*
 * Builds the sales and the purchase summary from two constant descriptions that hold the tabs,
 * lists, kinds and price rules. SummarySql asks for the figures per group and kind of document,
 * from stored totals when the filters allow it and else from the ledger, under the same column
 * names either way. FoldSummary then merges the rows of one key into one list row, and
 * SummaryDetailSql takes such a key back to its ledger lines. The three therefore have to agree on
 * what a tab's key is.
 */
#include "backoffice/reports/summary_report.h"

#include "backoffice/masterdata/partners/partner_quick_picker.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"

#include <QHash>

namespace {

using engine::FieldType;
using SumV = TSummaryValue;

// Both the name and the key of the lines without a handler: the grouping statements select it in
// place of an empty name, and SummaryDetailSql compares the key with it to find those lines again.
constexpr const char* kNoHandler = "无经办人";

// --- the lists of the two reports ------------------------------------------------------------------

std::vector<TSummaryField> SummaryProductFields(const char* mainQty, bool costs)
{
    // The SumV value decides which figure FoldSummary puts into a field; the name only has to
    // match the grid column. mainQty must therefore be the name that SummaryProductColumns uses
    // for the same side.
    std::vector<TSummaryField> f{{"spid", FieldType::String, 50, SumV::Key},      {"spmc", FieldType::String, 100, SumV::Name},
                                 {"dw", FieldType::String, 20, SumV::Unit},       {"gg", FieldType::String, 50, SumV::Size},
                                 {"splx", FieldType::String, 50, SumV::ClassName}, {mainQty, FieldType::Float, 0, SumV::MainQty},
                                 {"thsl", FieldType::Float, 0, SumV::ReturnQty},  {"dj", FieldType::Money, 0, SumV::Price},
                                 {"zje", FieldType::Money, 0, SumV::NetAmount},   {"zsl", FieldType::Float, 0, SumV::NetQty}};
    if (costs) f.insert(f.end(), {{"cb", FieldType::Money, 0, SumV::Cost}, {"lr", FieldType::Money, 0, SumV::Profit}});
    return f;
}

std::vector<TQueryColumn> SummaryProductColumns(const char* mainTitle, bool costs)
{
    // Has to be the mainQty given to SummaryProductFields: the sales pass "xssl" with costs, the
    // purchases "jhsl" without.
    const char* main = costs ? "xssl" : "jhsl";
    std::vector<TQueryColumn> c{{"spid", "商品编码"}, {"spmc", "商品名称"},       {"dw", "单位"},
                                {"gg", "规格"},       {"splx", "商品类型"},       {main, mainTitle, true},
                                {"thsl", "退货数量", true}, {"zsl", "总数量", true}, {"dj", "平均单价"},
                                {"zje", "总金额", true}};
    if (costs) c.insert(c.end(), {{"cb", "销售成本", true}, {"lr", "销售利润", true}});
    return c;
}

std::vector<TQueryColumn> SummaryTotalsColumns(const char* nameField, const char* nameTitle, bool sales)
{
    // Names the fields that SummaryTotalsFields creates, so a field renamed there must be renamed
    // here. The separate key fields (lxid, khid, ghsid) and the staff's ygid are in the data but
    // get no column.
    std::vector<TQueryColumn> c{{nameField, nameTitle}};
    if (sales)
        c.insert(c.end(), {{"xssl", "销售数量", true}, {"xsje", "销售总额", true}, {"thsl", "退货数量", true},
                           {"thje", "退货总额", true}, {"zsl", "数量合计", true}, {"zje", "金额合计", true},
                           {"cb", "销售成本", true}, {"lr", "销售利润", true}});
    else
        c.insert(c.end(), {{"jhsl", "进货数量", true}, {"jhje", "进货总额", true}, {"thsl", "退货数量", true},
                           {"thje", "退货总额", true}, {"zsl", "数量合计", true}, {"zje", "金额合计", true}});
    return c;
}

std::vector<TQueryColumn> SummaryDetailColumns(bool sales)
{
    // These names refer to the select list of SummaryDetailSql, which is the same for both sides;
    // the purchases merely leave out the warehouse and the discount.
    std::vector<TQueryColumn> c{{"id", "单据号"}, {"Date_Time", "日期"}};
    if (sales) c.insert(c.end(), {{"W_Name", "仓库名称"}, {"DW_Name", "客户/会员"}});
    else c.push_back({"DW_Name", "供货商名称"});
    c.insert(c.end(), {{"P_ID", "商品编码"}, {"P_Name", "商品名称"}, {"T_P_Unit", "单位"}, {"T_P_Tm", "条码"},
                       {"P_Type", "规格"}, {"P_Brand", "型号"}, {"Useful_Life", "有效期", false, true},
                       {"P_Address", "地产", false, true}, {"dj", sales ? "售价" : "进价"}});
    if (sales) c.push_back({"dzl", "折扣率"});
    c.insert(c.end(), {{"sl", sales ? "销售数量" : "进货数量", true}, {"zje", "总金额", true}, {"bz", "备注"}});
    return c;
}

// --- the statements ------------------------------------------------------------------------------

// `indexed` false: the kind written "+StockChange.Zt", so that no index on the kind serves it.
QString SummaryKindConditionBy(const TSummarySide& side, int kindChoice, bool indexed)
{
    // SQLite does not use an index for a column behind a unary plus, so the sign steers the query
    // plan and is not a slip to be tidied away.
    const QString zt = indexed ? QStringLiteral("StockChange.Zt") : QStringLiteral("+StockChange.Zt");
    // kindChoice 1 is the main kind and 2 the returns; whatever else comes in means both. For the
    // sales, 1 gives "StockChange.Zt = 4", 2 gives "= 5" and 0 gives "in (4, 5)".
    if (kindChoice == 1) return QStringLiteral(" and %1 = %2").arg(zt).arg(side.mainKind);
    if (kindChoice == 2) return QStringLiteral(" and %1 = %2").arg(zt).arg(side.returnKind);
    return QStringLiteral(" and %1 in (%2, %3)").arg(zt).arg(side.mainKind).arg(side.returnKind);
}

QString SummaryKindCondition(const TSummarySide& side, int kindChoice) { return SummaryKindConditionBy(side, kindChoice, true); }

// " where" and the date range, then the partner box.
QString SummaryDateAndPartner(const TQueryFilters& f)
{
    // mid(4) cuts the leading " and" off the date condition so that it can follow "where". This
    // relies on DayRange giving a condition for whatever range it gets: with an empty text the
    // statement would break.
    return QStringLiteral(" where") + DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to).mid(4) +
           EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner);
}

QString SummaryWarehouseAndHandlerBy(const TQueryFilters& f, bool indexed)
{
    // Works on a copy, so the caller's filters keep their chain id; here it is cleared, as no
    // column is passed for it. Only the warehouse can take the plus sign: the handler's condition
    // stays open to an index in both forms.
    TQueryFilters noBranch = f;
    noBranch.chainId.clear();
    return BranchClerkWarehouse(noBranch, QString(), QStringLiteral("StockChange.Personnel_Name"),
                                indexed ? QStringLiteral("StockChange.W_Name") : QStringLiteral("+StockChange.W_Name"));
}

QString SummaryWarehouseAndHandler(const TQueryFilters& f) { return SummaryWarehouseAndHandlerBy(f, true); }

// The date range and the partner box with the date written so that no day index serves it.
QString SummaryDayAndPartnerUnindexed(const TQueryFilters& f)
{
    // The plus stands on the date alone, so an index on the partner's name remains usable.
    return QStringLiteral(" where") + DayRange(QStringLiteral("+StockChange.Date_Time"), f.from, f.to).mid(4) +
           EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner);
}

QString SummaryBlank(const QString& column) { return QStringLiteral("coalesce(%1, '')").arg(column); }

// The selected key and name of a tab, and its grouping.
struct TSummaryGrouping {
    // identity supplies the columns dw, gg and splx; grouping is what follows "group by", to which
    // SummarySql adds the kind.
    QString key, name, identity, grouping;
};

TSummaryGrouping SummaryGroupingOf(const TSummarySide& side, TSummaryKey key)
{
    // A unit, a size and a class belong to products only. The other tabs select blanks under the
    // same names because FoldSummary looks these columns up whatever the tab.
    const QString noIdentity = QStringLiteral("'' as dw, '' as gg, '' as splx");
    switch (key) {
    case TSummaryKey::Product:
        return {QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"),
                QStringLiteral("PartBasic.P_Unit as dw, PartBasic.P_Type as gg, Part_Class.NoteName as splx"),
                QStringLiteral("StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, PartBasic.P_Unit")};
    // The class number is the key, so two classes that bear the same name remain two rows.
    case TSummaryKey::Class:
        return {QStringLiteral("Part_Class.Child_Num"), QStringLiteral("Part_Class.NoteName"), noIdentity,
                QStringLiteral("Part_Class.NoteName, Part_Class.Child_Num")};
    case TSummaryKey::Partner: {
        // The grouping is by the raw id and name, so a partner whose name differs between lines,
        // or whose id is null on some and empty on others, comes back as several rows. FoldSummary
        // adds them up under the one id and shows the name it met first.
        const QString name = SummaryBlank(QStringLiteral("StockChange.DW_Name"));
        return {SummaryBlank(QStringLiteral("StockChange.DW_ID")),
                side.emptyPartnerName
                    ? QStringLiteral("case when %1 = '' then %2 else %1 end").arg(name, QuotedStr(QString::fromUtf8(side.emptyPartnerName)))
                    : name,
                noIdentity, QStringLiteral("StockChange.DW_ID, StockChange.DW_Name")};
    }
    case TSummaryKey::Staff: {
        // The name shown is the key as well, so handlers with the same name share a row, and null
        // and empty names both end up under kNoHandler.
        const QString name = QStringLiteral("case when %1 = '' then %2 else StockChange.Personnel_Name end")
                                 .arg(SummaryBlank(QStringLiteral("StockChange.Personnel_Name")), QuotedStr(QString::fromUtf8(kNoHandler)));
        return {name, name, noIdentity, QStringLiteral("StockChange.Personnel_Name")};
    }
    }
    return {};
}

void SummarySetFigure(TField field, double value)
{
    // The fold adds up plain doubles; the conversion to Money happens only here, once the sums are
    // complete.
    if (field.DataType() == FieldType::Money) field.SetAsMoney(engine::Money::fromDouble(value));
    else field.SetAsFloat(value);
}

void SummarySetText(TField field, const QString& value) { field.SetAsString(value); }

// One row of a list while the groups are folded.
struct TSummaryFoldRow {
    QString key, name, unit, size, className; // size: the product's gg
    double mainQty = 0, mainAmount = 0, returnQty = 0, returnAmount = 0, netQty = 0, netAmount = 0, cost = 0, price = 0;
    // priced says that some row has given the price, pricedBySale that a row of the main kind has,
    // which for the purchase report is a purchase. FoldSummary needs both to let the main kind
    // win.
    bool pricedBySale = false, priced = false;
};

// fields runs parallel to tab.fields: fields[i] is the field of out that tab.fields[i] describes.
// A vector in another order or a shorter one would put figures into wrong fields or read past its
// end.
void SummaryWriteFoldRow(const TSummaryTab& tab, const TSummaryFoldRow& row, const std::vector<TField>& fields, TClientDataSet& out)
{
    out.Append();
    for (std::size_t i = 0; i < tab.fields.size(); ++i) {
        const TField& f = fields[i];
        switch (tab.fields[i].value) {
        case SumV::Key: SummarySetText(f, row.key); break;
        case SumV::Name: SummarySetText(f, row.name); break;
        case SumV::Unit: SummarySetText(f, row.unit); break;
        case SumV::Size: SummarySetText(f, row.size); break;
        case SumV::ClassName: SummarySetText(f, row.className); break;
        case SumV::MainQty: SummarySetFigure(f, row.mainQty); break;
        case SumV::MainAmount: SummarySetFigure(f, row.mainAmount); break;
        case SumV::ReturnQty: SummarySetFigure(f, row.returnQty); break;
        case SumV::ReturnAmount: SummarySetFigure(f, row.returnAmount); break;
        case SumV::NetQty: SummarySetFigure(f, row.netQty); break;
        case SumV::NetAmount: SummarySetFigure(f, row.netAmount); break;
        case SumV::Price: SummarySetFigure(f, row.price); break;
        case SumV::Cost: SummarySetFigure(f, row.cost); break;
        case SumV::Profit:
            // Amount and cost are converted before the subtraction, so the profit agrees with the
            // two money figures written in the same record, which a difference of the doubles
            // might not.
            f.SetAsMoney(engine::Money::fromDouble(row.netAmount) - engine::Money::fromDouble(row.cost));
            break;
        // Nothing is assigned, so the staff list's ygid stays as Append left it.
        case SumV::Blank: break;
        }
    }
    out.Post();
}

} // namespace

std::vector<TSummaryField> SummaryTotalsFields(const char* name, int nameSize, const char* key, const char* mainQty,
                                               const char* mainAmount, bool costs, bool staff)
{
    // The staff list has no key apart from the name: its name field is marked Key, and its caller
    // passes a null key. The other lists mark the field Name and get their key as a field of its
    // own further down.
    std::vector<TSummaryField> f{{name, FieldType::String, nameSize, staff ? SumV::Key : SumV::Name}};
    if (staff) f.push_back({"ygid", FieldType::String, 20, SumV::Blank});
    f.insert(f.end(), {{mainQty, FieldType::Float, 0, SumV::MainQty},
                       {mainAmount, FieldType::Money, 0, SumV::MainAmount},
                       {"thsl", FieldType::Float, 0, SumV::ReturnQty},
                       {"thje", FieldType::Money, 0, SumV::ReturnAmount}});
    // The staff list has the net amount before the net quantity, the others the reverse.
    // FoldSummary creates the fields in this order.
    if (staff) f.insert(f.end(), {{"zje", FieldType::Money, 0, SumV::NetAmount}, {"zsl", FieldType::Float, 0, SumV::NetQty}});
    else f.insert(f.end(), {{"zsl", FieldType::Float, 0, SumV::NetQty}, {"zje", FieldType::Money, 0, SumV::NetAmount}});
    if (key) f.push_back({key, FieldType::String, 20, SumV::Key});
    if (costs) f.insert(f.end(), {{"cb", FieldType::Money, 0, SumV::Cost}, {"lr", FieldType::Money, 0, SumV::Profit}});
    return f;
}

const TSummarySide& SalesSummarySide()
{
    // Built at the first call and shared by all later ones; the partner picker's description is
    // held by address and so has to live as long. productPrice is more than SQL text here:
    // SummaryTotalsAmount searches it for "dzl" to choose the amount column, so a change of its
    // wording can change the figures read from the totals.
    static const TSummarySide side{
        .frame = {.formName = "F_s_xshz",
                  .caption = "销售汇总报表",
                  .tabs = {"按商品汇总", "按商品类型汇总", "按客户汇总", "按员工汇总"},
                  .warehouseCombo = "AdvComboBox2",
                  .clerkCombo = "AdvComboBox4",
                  .partnerBox = "AdvEditBtn2",
                  .partnerLabel = "客户/会员：",
                  .partnerHint = "可以输入客户或会员编号、名称、简码查询",
                  .partnerSide = &CustomerMemberQuickSide(),
                  .classBox = "AdvEditBtn1",
                  .textBox = "AdvEdit1",
                  .textLabel = "单据号/商品：",
                  .textHint = "也可以输入其它的相关信息进行查询",
                  .viewButton = false,
                  .status = "  F2-导出 F3-打印 Esc-退出"},
        .mainKind = 4,
        .returnKind = 5,
        .kindCombo = "AdvComboBox1",
        .kinds = {"所有单据", "销售单据", "退货单据"},
        .classBoxText = "商品类型",
        .productPrice = "StockChange.dj * StockChange.dzl",
        .priceQuantity = "StockChange.sl",
        .emptyPartnerName = "无卡会员",
        .tabs = {{TSummaryKey::Product, "按商品汇总", "商品汇总图表", "DBGridEh2", "DBGridEh5", "CDS_Sphz_mx", "spid", "spmc", "spid",
                  "商品编号：", true, SummaryProductFields("xssl", true), SummaryProductColumns("销售数量", true)},
                 {TSummaryKey::Class, "按商品类型汇总", "商品类型图表", "DBGridEh7", "DBGridEh1", "CDS_Lxhz_mx", "lxid", "splx", "splx",
                  "商品类型：", true, SummaryTotalsFields("splx", 50, "lxid", "xssl", "xsje", true, false), SummaryTotalsColumns("splx", "商品类型", true)},
                 {TSummaryKey::Partner, "按客户汇总", "客户汇总图表", "DBGridEh3", "DBGridEh4", "CDS_Khhz_mx", "khid", "khmc", "khmc",
                  "客户名称：", true, SummaryTotalsFields("khmc", 200, "khid", "xssl", "xsje", true, false),
                  SummaryTotalsColumns("khmc", "客户名称/会员", true)},
                 {TSummaryKey::Staff, "按员工汇总", "员工汇总图表", "DBGridEh8", "DBGridEh9", "CDS_Yghz_mx", "ygmc", "ygmc", "ygmc",
                  "员工名称：", false, SummaryTotalsFields("ygmc", 50, nullptr, "xssl", "xsje", true, true), SummaryTotalsColumns("ygmc", "员工名称", true)}},
        .detailColumns = SummaryDetailColumns(true)};
    return side;
}

const TSummarySide& PurchaseSummarySide()
{
    // Differs from the sales in more than titles: there is no staff tab and there are no cost
    // fields, the product price leaves the discount out, and the average is taken per Unit_SL. The
    // null emptyPartnerName leaves an empty supplier name empty.
    static const TSummarySide side{
        .frame = {.formName = "F_P_cghz",
                  .caption = "采购汇总报表",
                  .tabs = {"按商品汇总", "按商品类型汇总", "按供货商汇总"},
                  .warehouseCombo = "AdvComboBox_ck",
                  .clerkCombo = "AdvComboBox_jbr",
                  .partnerBox = "AdvEditBtn_ghs",
                  .partnerLabel = "供货商名称：",
                  .partnerHint = "可以输入供货商编号、名称、简码查询",
                  .partnerSide = &SupplierQuickSideWithFlags(),
                  .classBox = "AdvEditBtn_splx",
                  .textBox = "AdvEdit_cx",
                  .textLabel = "查询条件：",
                  .textHint = "也可以输入相关信息进行查询",
                  .viewButton = false,
                  .status = "  F2-导出 F3-打印 Esc-退出"},
        .mainKind = 2,
        .returnKind = 3,
        .kindCombo = "AdvComboBox_djzt",
        .kinds = {"所有单据", "进货单据", "退货单据"},
        .classBoxText = "所有类型",
        .productPrice = "StockChange.dj",
        .priceQuantity = "StockChange.Unit_SL",
        .emptyPartnerName = nullptr,
        .tabs = {{TSummaryKey::Product, "按商品汇总", "商品汇总图表", "DBGridEh2", "DBGridEh5", "CDS_Sphz_mx", "spid", "spmc", "spid",
                  "商品编号：", true, SummaryProductFields("jhsl", false), SummaryProductColumns("进货数量", false)},
                 {TSummaryKey::Class, "按商品类型汇总", "商品类型图表", "DBGridEh7", "DBGridEh1", "CDS_Splx_mx", "lxid", "splx", "splx",
                  "商品类型：", true, SummaryTotalsFields("splx", 50, "lxid", "jhsl", "jhje", false, false), SummaryTotalsColumns("splx", "商品类型", false)},
                 {TSummaryKey::Partner, "按供货商汇总", "供货商汇总图表", "DBGridEh3", "DBGridEh4", "CDS_Ghshz_mx", "ghsid", "ghsmc",
                  "ghsmc", "供货商名称：", true, SummaryTotalsFields("ghsmc", 200, "ghsid", "jhsl", "jhje", false, false),
                  SummaryTotalsColumns("ghsmc", "供货商名称", false)}},
        .detailColumns = SummaryDetailColumns(false)};
    return side;
}

// The product text and the class: conditions on the product, not on its ledger lines.
QString SummaryProductConditions(const TQueryFilters& f)
{
    // Gives either nothing or text that begins with " and"; the statements that put it behind
    // their own "where" cut those four characters off.
    return ContainsFilter({QStringLiteral("PartBasic.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("PartBasic.P_TM")},
                          f.text) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId);
}

// The conditions on the ledger lines alone.
QString SummaryLineConditions(const TSummarySide& side, const TQueryFilters& f, int kindChoice)
{
    // Begins with " where", so it goes straight after the tables. It names no column of PartBasic,
    // which lets it stand in the inner select of ProductSummarySql, where StockChange is read
    // alone.
    return SummaryDateAndPartner(f) + SummaryKindCondition(side, kindChoice) + SummaryWarehouseAndHandler(f);
}

QString SummaryConditions(const TSummarySide& side, const TQueryFilters& f, int kindChoice)
{
    // Unlike SummaryLineConditions, this one needs PartBasic among the tables of the statement.
    return SummaryDateAndPartner(f) + SummaryProductConditions(f) + SummaryKindCondition(side, kindChoice) + SummaryWarehouseAndHandler(f);
}

// The product list sums the period's lines per product first and names the products afterwards, so
// that each product is looked up once rather than once a line.
QString ProductSummarySql(const TSummarySide& side, const TQueryFilters& f, int kindChoice, const QString& average,
                          const QString& price)
{
    // Kept apart from the line conditions because PartBasic is joined only outside the inner
    // select; they become the outer "where", or nothing when no product filter is set.
    const QString products = SummaryProductConditions(f);
    // The quantity adds up Unit_SL, while amount and cost multiply by StockChange.sl, so amount
    // divided by quantity need not give dj. Both joins are inner: a product whose class has no row
    // in Part_Class does not appear. The filters are appended after arg() has run, so a "%1" typed
    // into a filter is not taken for a placeholder.
    return QStringLiteral("select g.k, PartBasic.P_Name as mc, PartBasic.P_Unit as dw, PartBasic.P_Type as gg, Part_Class.NoteName as splx, "
                          "g.zt, g.sl, g.dj, g.je, g.cb from (select StockChange.P_ID as k, StockChange.Zt as zt, "
                          "sum(StockChange.Unit_SL) as sl, %1 as dj, sum(%2 * StockChange.sl) as je, "
                          "sum(StockChange.cb * StockChange.sl) as cb from StockChange")
               .arg(average, price) +
           SummaryLineConditions(side, f, kindChoice) +
           QStringLiteral(" group by StockChange.P_ID, StockChange.Zt) g join PartBasic on PartBasic.P_ID = g.k "
                          "join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications") +
           (products.isEmpty() ? QString() : QStringLiteral(" where") + products.mid(4));
}

// --- the same statements over the day and month totals ---------------------------------------------

QString SummaryTotalsKinds(const TSummarySide& side, int kindChoice)
{
    // The same choice as in SummaryKindConditionBy, but on the alias t, which the table of each
    // totals statement has to carry.
    if (kindChoice == 1) return QStringLiteral(" and t.Zt = %1").arg(side.mainKind);
    if (kindChoice == 2) return QStringLiteral(" and t.Zt = %1").arg(side.returnKind);
    return QStringLiteral(" and t.Zt in (%1, %2)").arg(side.mainKind).arg(side.returnKind);
}

QString SummaryTotalsWarehouse(const TQueryFilters& f)
{
    // The clerk is cleared too, as no column is passed for it. No filter is lost by that: with a
    // clerk set, only the staff tab is answered from the totals, and its statement adds the
    // condition itself.
    TQueryFilters warehouseOnly = f;
    warehouseOnly.chainId.clear();
    warehouseOnly.clerk.clear();
    return BranchClerkWarehouse(warehouseOnly, QString(), QString(), QStringLiteral("t.W_Name"));
}

// Has to cover the same filters as SummaryProductConditions. The partner and staff statements over
// the totals do not add those conditions, so a filter known there but not here would be ignored
// without notice.
bool SummaryProductFiltered(const TQueryFilters& f) { return IsFilled(f.text) || !f.selectId.isEmpty(); }

// The totals a tab can be answered from with these filters; null when only the ledger can.
const char* SummaryTotalsTable(TSummaryKey key, const TQueryFilters& f)
{
    // The result also works as the switch in SummarySql: null sends the tab to the ledger.
    if (!ReadsLedgerTotals()) return nullptr;
    switch (key) {
    case TSummaryKey::Product:
    // "stock" only has to be non-null: for these two tabs SummaryTotalsSql ignores the name and
    // reads StockTotalsOfDays.
    case TSummaryKey::Class: return IsFilled(f.partner) || IsFilled(f.clerk) ? nullptr : "stock";
    // A partner filter alone keeps this tab on the totals; a product text, a class or a clerk
    // added to it sends the same tab to the ledger, since the statement over this table has no
    // condition for them.
    case TSummaryKey::Partner: return SummaryProductFiltered(f) || IsFilled(f.clerk) ? nullptr : "DailyPartnerTotalOfAllDays";
    case TSummaryKey::Staff: return SummaryProductFiltered(f) || IsFilled(f.partner) ? nullptr : "DailyStaffTotalOfAllDays";
    }
    return nullptr;
}

// The product list's amount as a totals sum: sales at the discounted price, purchases at the list price.
QString SummaryTotalsAmount(const TSummarySide& side)
{
    // Goes by the price expression: "StockChange.dj * StockChange.dzl" of the sales gives
    // t.Amount, "StockChange.dj" of the purchases t.List_Amount.
    return QString::fromLatin1(side.productPrice).contains(QStringLiteral("dzl")) ? QStringLiteral("t.Amount") : QStringLiteral("t.List_Amount");
}

QString SummaryTotalsSql(const TSummarySide& side, const TSummaryTab& tab, const TQueryFilters& f, int kindChoice, const char* table)
{
    // Only the product list prices purchases at the list price; every other list takes the discounted amount.
    const QString amount = tab.key == TSummaryKey::Product ? SummaryTotalsAmount(side) : QStringLiteral("t.Amount");
    // %1 is the average price and %2 the amount column. The class, partner and staff tabs fill in
    // 0 for the price, as their lists have no price field.
    const QString sums = QStringLiteral("sum(t.Unit_SL) as sl, %1 as dj, sum(%2) as je, sum(t.Cost) as cb");
    // Begins with " and", so a condition has to stand before it; the stock statements write "where
    // 1" for that purpose.
    const QString lines = SummaryTotalsKinds(side, kindChoice) + SummaryTotalsWarehouse(f);
    switch (tab.key) {
    case TSummaryKey::Product: {
        // On the product tab the amount column tells the two sides apart, as SummaryTotalsAmount
        // has just chosen it by side.
        const bool sales = amount == QStringLiteral("t.Amount");
        // Sums of absolute values keep the sign of the quantities out of the average, and the case
        // avoids a division by zero. An Abs_Amount of 90 over an Abs_Sl of 10 gives 9. The sales
        // divide by Abs_Sl, the purchases by Abs_Unit_SL, matching priceQuantity of each side.
        const QString average = sales ? QStringLiteral("case when sum(t.Abs_Sl) = 0 then 0 else sum(t.Abs_Amount) / sum(t.Abs_Sl) end")
                                      : QStringLiteral("case when sum(t.Abs_Unit_SL) = 0 then 0 else sum(t.Abs_List_Amount) / sum(t.Abs_Unit_SL) end");
        const QString products = SummaryProductConditions(f);
        return QStringLiteral("select g.k, PartBasic.P_Name as mc, PartBasic.P_Unit as dw, PartBasic.P_Type as gg, Part_Class.NoteName as splx, "
                              "g.zt, g.sl, g.dj, g.je, g.cb from (select t.P_ID as k, t.Zt as zt, ") +
               sums.arg(average, amount) + QStringLiteral(" from") + StockTotalsOfDays(f.from, f.to) + QStringLiteral(" where 1") + lines +
               QStringLiteral(" group by t.P_ID, t.Zt) g join PartBasic on PartBasic.P_ID = g.k "
                              "join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications") +
               (products.isEmpty() ? QString() : QStringLiteral(" where") + products.mid(4));
    }
    case TSummaryKey::Class: {
        // Summed per product first and then per class, so that each product is looked up once rather
        // than once a totals row.
        const QString products = SummaryProductConditions(f);
        // The kind stays in both the inner and the outer grouping; without it FoldSummary could
        // not separate the returns from the main kind.
        return QStringLiteral("select Part_Class.Child_Num as k, Part_Class.NoteName as mc, '' as dw, '' as gg, '' as splx, g.zt, "
                              "sum(g.sl) as sl, 0 as dj, sum(g.je) as je, sum(g.cb) as cb from (select t.P_ID as p, t.Zt as zt, ") +
               sums.arg(QStringLiteral("0"), amount) + QStringLiteral(" from") + StockTotalsOfDays(f.from, f.to) + QStringLiteral(" where 1") +
               lines +
               QStringLiteral(" group by t.P_ID, t.Zt) g join PartBasic on PartBasic.P_ID = g.p join Part_Class on Part_Class.Child_Num = "
                              "PartBasic.P_Specifications") +
               (products.isEmpty() ? QString() : QStringLiteral(" where") + products.mid(4)) +
               QStringLiteral(" group by Part_Class.NoteName, Part_Class.Child_Num, g.zt");
    }
    case TSummaryKey::Partner: {
        const QString name = side.emptyPartnerName
                                 ? QStringLiteral("case when t.DW_Name = '' then %1 else t.DW_Name end").arg(QuotedStr(QString::fromUtf8(side.emptyPartnerName)))
                                 : QStringLiteral("t.DW_Name");
        // k is the bare partner id, which SummaryDetailSql later compares with StockChange.DW_ID,
        // and not the name shown.
        return QStringLiteral("select t.DW_ID as k, %1 as mc, '' as dw, '' as gg, '' as splx, t.Zt as zt, ").arg(name) +
               sums.arg(QStringLiteral("0"), amount) + QStringLiteral(" from %1 t where").arg(QString::fromLatin1(table)) +
               TotalsDays(QStringLiteral("t.Day"), f.from, f.to).mid(4) + EqualsFilter(QStringLiteral("t.DW_Name"), f.partner) + lines +
               QStringLiteral(" group by t.DW_ID, t.DW_Name, t.Zt");
    }
    case TSummaryKey::Staff: {
        // Used for k and mc alike, as in SummaryGroupingOf, so that a row's key leads to its lines
        // whichever source the list came from.
        const QString name = QStringLiteral("case when t.Personnel_Name = '' then %1 else t.Personnel_Name end").arg(QuotedStr(QString::fromUtf8(kNoHandler)));
        return QStringLiteral("select %1 as k, %1 as mc, '' as dw, '' as gg, '' as splx, t.Zt as zt, ").arg(name) +
               sums.arg(QStringLiteral("0"), amount) + QStringLiteral(" from %1 t where").arg(QString::fromLatin1(table)) +
               TotalsDays(QStringLiteral("t.Day"), f.from, f.to).mid(4) + lines + EqualsFilter(QStringLiteral("t.Personnel_Name"), f.clerk) +
               QStringLiteral(" group by t.Personnel_Name, t.Zt");
    }
    }
    return {};
}

QString SummarySql(const TSummarySide& side, const TSummaryTab& tab, const TQueryFilters& f, int kindChoice)
{
    // Both sources return the same columns (k, mc, dw, gg, splx, zt, sl, dj, je, cb), so
    // FoldSummary need not know which one answered.
    if (const char* table = SummaryTotalsTable(tab.key, f)) return SummaryTotalsSql(side, tab, f, kindChoice, table);
    const TSummaryGrouping g = SummaryGroupingOf(side, tab.key);
    const bool product = tab.key == TSummaryKey::Product;
    // For purchases the product tab leaves the discount out and the other tabs do not: a line with
    // sl 10, dj 5 and dzl 0.9 counts as 50 there and as 45 on the class and partner tabs.
    const QString price = product ? QString::fromLatin1(side.productPrice) : QStringLiteral("StockChange.dj * StockChange.dzl");
    // The quantity the average is divided by. A purchase line with sl 2, Unit_SL 24 and dj 120
    // gives 2 * 120 / 24 = 10 per unit; sales lines of 1 at 10 and 3 at 8, both after discount,
    // give 34 / 4 = 8.5.
    const QString q = QStringLiteral("abs(%1)").arg(QString::fromLatin1(side.priceQuantity));
    // The amount at the line's own quantity over the quantity the price is per.
    const QString average = product ? QStringLiteral("case when sum(%1) = 0 then 0 else sum(%2 * abs(StockChange.sl)) / sum(%1) end").arg(q, price)
                                    : QStringLiteral("0");
    if (product) return ProductSummarySql(side, f, kindChoice, average, price);
    // Only the class tab selects columns of Part_Class; a class filter on the other tabs needs
    // just PartBasic.P_Specifications.
    const bool withClass = tab.key == TSummaryKey::Class;
    return QStringLiteral("select %1 as k, %2 as mc, %3, StockChange.Zt as zt, sum(StockChange.Unit_SL) as sl, %4 as dj, "
                          "sum(%5 * StockChange.sl) as je, sum(StockChange.cb * StockChange.sl) as cb")
               .arg(g.key, g.name, g.identity, average, price) +
           StockLineTables() +
           (withClass ? QStringLiteral(" join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications") : QString()) +
           SummaryConditions(side, f, kindChoice) + QStringLiteral(" group by ") + g.grouping + QStringLiteral(", StockChange.Zt");
}

namespace {
// The sales (kind 4) leave the ledger's product-led indexes; only the closed days' sale lines and the
// kind-and-day index reach them by product.
bool SummaryKindsTakeSales(const TSummarySide& side, int kindChoice)
{
    // only is 0 when both kinds are wanted. Sales with choice 0 or 1 give true, with choice 2
    // (kind 5 alone) false; purchases, with kinds 2 and 3, give false for all choices.
    const int only = kindChoice == 1 ? side.mainKind : kindChoice == 2 ? side.returnKind : 0;
    return only ? only == 4 : side.mainKind == 4 || side.returnKind == 4;
}

// The ledger's rows of the product or of the class's products, or empty on the other tabs.
QString SummaryProductCondition(const TSummaryTab& tab, const QString& key)
{
    // P_ID is left without its table because SummaryDetailSql puts "StockChange." in front, while
    // LedgerRowIdsOfProducts takes the condition as it is. The text therefore has to begin with
    // the column.
    if (tab.key == TSummaryKey::Product) return QStringLiteral("P_ID = ") + QuotedStr(key);
    if (tab.key == TSummaryKey::Class) return QStringLiteral("P_ID in (select P_ID from PartBasic where P_Specifications = %1)").arg(QuotedStr(key));
    return {};
}
} // namespace

QString SummaryDetailSql(const TSummarySide& side, const TSummaryTab& tab, const QString& key, const TQueryFilters& f, int kindChoice)
{
    // The product's or the class's lines come by their row ids when sales are among them (without the
    // totals, through the product's index over all its days), else through the product-and-day index
    // ("Zt <> 4" reaches it); the partner leads to its lines through its own index. The kind, day and
    // warehouse conditions of those are written so that no index serves them, since those would read
    // every line of a long period.
    // The lines come by day and in posting order within a day: the order the index by handler holds
    // them in, so that a handler's lines of a long period are not sorted again.
    const QString products = SummaryProductCondition(tab, key);
    const bool takesSales = SummaryKindsTakeSales(side, kindChoice);
    // Needs the totals to be readable as well; without them a product's sales are reached through
    // the plain condition on P_ID.
    const bool byRowIds = !products.isEmpty() && takesSales && ReadsLedgerTotals();
    // True when the key itself should lead to the lines, so that the kind, day and warehouse get
    // the plus sign. The returns of one product in the sales report give false: their conditions
    // stay indexable and "Zt <> 4" is added. The partner row with an empty key also gives false,
    // as there is no single id to look up.
    const bool byOwnIndex = tab.key == TSummaryKey::Class || byRowIds || (tab.key == TSummaryKey::Partner && IsFilled(key));
    // Ties the lines to the row's key. An empty partner key stands for the lines whose DW_ID is
    // null or empty, the same ones that the ledger's grouping puts under ''.
    QString row;
    // The row ids only narrow the search; the date, partner, kind, warehouse and handler
    // conditions still follow in the statement.
    if (byRowIds) row = QStringLiteral(" and StockChange.rowid in (") + LedgerRowIdsOfProducts(products, f.from, f.to) + QStringLiteral(")");
    else if (!products.isEmpty()) row = QStringLiteral(" and StockChange.") + products + (takesSales ? QString() : QStringLiteral(" and StockChange.Zt <> 4"));
    else if (tab.key == TSummaryKey::Partner)
        row = IsFilled(key) ? QStringLiteral(" and StockChange.DW_ID = ") + QuotedStr(key) : QStringLiteral(" and coalesce(StockChange.DW_ID, '') = ''");
    else // the staff: written so that the ledger's index by handler serves the lines without a handler too
        row = key == QString::fromUtf8(kNoHandler) ? QStringLiteral(" and (StockChange.Personnel_Name = '' or StockChange.Personnel_Name is null)")
                                                   : QStringLiteral(" and StockChange.Personnel_Name = ") + QuotedStr(key);
    // With row ids the ledger is read "not indexed", which in SQLite rules out its other indexes
    // but still allows the lookup by rowid. The order takes the first ten characters of Date_Time,
    // the day, so that Auto_ID and not the time of day decides within a day.
    return QStringLiteral("select StockChange.Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, "
                          "PartBasic.P_Name, StockChange.T_P_Unit, StockChange.T_P_Tm, StockChange.Useful_Life, PartBasic.P_Address, "
                          "StockChange.Dj, StockChange.sl, StockChange.dzl, StockChange.dj * StockChange.sl * StockChange.dzl as zje, "
                          "StockChange.Date_Time, StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, "
                          "StockChange.Personnel_Name, StockChange.Compare_ZW, StockChange.bz, PartBasic.P_Type, PartBasic.P_Brand") +
           (byRowIds ? QStringLiteral(" from StockChange not indexed join PartBasic on StockChange.P_ID = PartBasic.P_ID") : StockLineTables()) +
           (byOwnIndex ? SummaryDayAndPartnerUnindexed(f) : SummaryDateAndPartner(f)) + row + SummaryKindConditionBy(side, kindChoice, !byOwnIndex) +
           SummaryWarehouseAndHandlerBy(f, !byOwnIndex) + QStringLiteral(" order by substr(StockChange.Date_Time, 1, 10), StockChange.Auto_ID");
}

void FoldSummary(const TSummarySide& side, const TSummaryTab& tab, const TClientDataSet& grouped, TClientDataSet& out)
{
    std::vector<TSummaryFoldRow> rows;
    // Maps a key to its position in rows and not to its address, since push_back may move the
    // elements. The list keeps the order in which the keys first appear.
    QHash<QString, int> byKey;
    // With a closed grouped set the loop is skipped, and out is still rebuilt below with its
    // fields and no records.
    if (grouped.Active()) {
        const int k = grouped.FieldIndex(QStringLiteral("k")), mc = grouped.FieldIndex(QStringLiteral("mc")),
                  dw = grouped.FieldIndex(QStringLiteral("dw")), gg = grouped.FieldIndex(QStringLiteral("gg")),
                  splx = grouped.FieldIndex(QStringLiteral("splx")), zt = grouped.FieldIndex(QStringLiteral("zt")),
                  sl = grouped.FieldIndex(QStringLiteral("sl")), dj = grouped.FieldIndex(QStringLiteral("dj")),
                  je = grouped.FieldIndex(QStringLiteral("je")), cb = grouped.FieldIndex(QStringLiteral("cb"));
        for (int r = 0; r < grouped.RecordCount(); ++r) {
            const QString key = grouped.StringAt(r, k);
            auto found = byKey.constFind(key);
            // Name, unit, size and class come from the first row of a key; later rows only add
            // figures.
            if (found == byKey.constEnd()) {
                found = byKey.insert(key, static_cast<int>(rows.size()));
                TSummaryFoldRow row;
                row.key = key;
                row.name = grouped.StringAt(r, mc);
                row.unit = grouped.StringAt(r, dw);
                row.size = grouped.StringAt(r, gg);
                row.className = grouped.StringAt(r, splx);
                rows.push_back(row);
            }
            TSummaryFoldRow& row = rows[static_cast<std::size_t>(*found)];
            const double quantity = grouped.FloatAt(r, sl), amount = grouped.FloatAt(r, je);
            // Whatever is not the main kind counts as a return, which holds because the statements
            // let only the side's two kinds through.
            const bool main = grouped.IntegerAt(r, zt) == side.mainKind;
            if (main) {
                row.mainQty += quantity;
                row.mainAmount += amount;
            } else {
                // The sign is turned for the return figures but kept in the net ones. A sale of 10
                // for 100 and a return row of -2 for -20 give main 10 and 100, return 2 and 20,
                // net 8 and 80.
                row.returnQty -= quantity;
                row.returnAmount -= amount;
            }
            // The first price of the main kind wins, whatever the order of the rows; a return's
            // price serves only until then. A return at 8 followed by a sale at 10 shows 10, and
            // so does the reverse order; a product with returns alone shows 8.
            if (main ? !row.pricedBySale : !row.priced) row.price = grouped.FloatAt(r, dj);
            row.priced = true;
            row.pricedBySale = row.pricedBySale || main;
            row.netQty += quantity;
            row.netAmount += amount;
            // The cost is added with its own sign for both kinds, like the net amount, so the
            // profit is taken from two net figures.
            row.cost += grouped.FloatAt(r, cb);
        }
    }
    // out may still hold the fields of an earlier fill, so its order, records and definitions are
    // cleared before the tab's own fields are defined.
    out.SetIndexFieldNames(QString());
    out.Close();
    out.ClearFieldDefs();
    for (const TSummaryField& f : tab.fields) out.AddFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    out.CreateDataSet();
    std::vector<TField> fields;
    // Fetched once, after CreateDataSet and in the order of tab.fields, as SummaryWriteFoldRow
    // expects; this also spares a search by name for each value written.
    for (const TSummaryField& f : tab.fields) fields.push_back(out.FieldByName(QString::fromLatin1(f.name)));
    // Keeps attached controls from following each appended record; it has to be paired with the
    // EnableControls after the loop.
    out.DisableControls();
    for (const TSummaryFoldRow& row : rows) SummaryWriteFoldRow(tab, row, fields, out);
    out.EnableControls();
}
