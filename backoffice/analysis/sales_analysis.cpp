/*
 * Writes the statements behind the customer and staff rankings, their detail lines and the staff
 * commission, and merges the commission results into one table. The ranking statements share one
 * set of aliases (k, mc, zt, sl, je, cb and some blanks), so the same folding code can read them,
 * guided by the TSummaryTab objects. Where day totals are available and hold enough detail, a
 * statement reads them instead of the ledger and keeps the aliases. For commission, the results of
 * four statements go to FillCommissionTable, which brings them together by employee name.
 */
#include "backoffice/analysis/sales_analysis.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "engine/reports/commission.h"

namespace {

using engine::FieldType;

// Opens the where clause, so it must follow the table list directly; the conditions added after it
// start with " and".
QString SalesAnalysisKinds() { return QStringLiteral(" where StockChange.Zt in (4, 5)"); }

// The sums FoldSummary reads, after the key and the name.
QString SalesAnalysisSums()
{
    // The blank texts and the zero dj only fill places in the common shape. With sl 10, dj 20, dzl
    // 0.9 and cb 12, a line adds 10 * 0.9 * 20 = 180 to je and 12 * 10 = 120 to cb.
    return QStringLiteral(", '' as dw, '' as gg, '' as splx, StockChange.Zt as zt, sum(StockChange.Unit_SL) as sl, 0 as dj, "
                          "sum(StockChange.sl * StockChange.dzl * StockChange.dj) as je, sum(StockChange.cb * StockChange.sl) as cb");
}

// A type condition needs CustomerBasic among the tables. CustomerLedgerSql reads StockChange
// alone, so it passes no codes and leaves the types to the outer statement. The codes are inserted
// as they come and must already form a comma-separated SQL list.
QString CustomerConditions(const TQueryFilters& f, const QString& typeCodes)
{
    return SalesAnalysisKinds() + QStringLiteral(" and StockChange.id not like 'LS%'") +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner) +
           (typeCodes.isEmpty() ? QString() : QStringLiteral(" and CustomerBasic.C_Type in (%1)").arg(typeCodes));
}

// The class filter refers to PartBasic, so this goes only with a table list that includes it.
// Unlike the customer conditions, it does not leave out ids starting with LS.
QString StaffConditions(const TQueryFilters& f)
{
    return SalesAnalysisKinds() + DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId) +
           EqualsFilter(QStringLiteral("StockChange.Personnel_Name"), f.clerk);
}

// One row per ledger line, nothing summed. With dj 20, dzl 0.9, sl 10 and cb 12, zje is 180 and lr
// is (18 - 12) * 10 = 60. The discount applies to the price before the cost comes off.
QString SalesLinesSelect()
{
    return QStringLiteral("select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, StockChange.T_P_Unit, "
                          "StockChange.dzl, StockChange.Dj, StockChange.sl, StockChange.dj * StockChange.sl * StockChange.dzl as zje, "
                          "(StockChange.dj * StockChange.dzl - StockChange.cb) * StockChange.sl as lr, StockChange.Date_Time, "
                          "StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, StockChange.bz") +
           StockLineTables();
}

// An inner join: a line whose DW_ID has no customer record drops out of the list. The join goes by
// id, while the partner filter compares the name.
QString CustomerJoin() { return QStringLiteral(" join CustomerBasic on CustomerBasic.C_ID = StockChange.DW_ID"); }

TSummaryTab RankingTab(TSummaryKey key, std::vector<TSummaryField> fields)
{
    // The empty braces give the members not set here a defined start value.
    TSummaryTab tab{};
    tab.key = key;
    tab.fields = std::move(fields);
    return tab;
}

// Each customer's sums per kind from the ledger's lines of the period.
QString CustomerLedgerSql(const TQueryFilters& f, bool byType, bool longPeriod)
{
    // "not indexed" is SQLite syntax and must stand directly after the table name. The ranking by
    // customer counts only lines whose product exists in PartBasic, tested with a subquery so that
    // no product columns are joined. Grouping includes the name, so one id recorded under two
    // names gives separate rows.
    return QStringLiteral("select StockChange.DW_ID as k, StockChange.DW_Name as mc, StockChange.Zt as zt, sum(StockChange.Unit_SL) as sl, "
                          "sum(StockChange.sl * StockChange.dzl * StockChange.dj) as je, sum(StockChange.cb * StockChange.sl) as cb "
                          "from StockChange") +
           (longPeriod ? QStringLiteral(" not indexed") : QString()) + CustomerConditions(f, QString()) +
           (byType ? QString() : QStringLiteral(" and StockChange.P_ID in (select P_ID from PartBasic)")) +
           QStringLiteral(" group by StockChange.DW_ID, StockChange.DW_Name, StockChange.Zt");
}

// The same from the partners' day totals, which hold each customer's figures of a day apart from the till's.
QString CustomerTotalsSql(const TQueryFilters& f)
{
    // TotalsDays starts with " and"; mid(4) cuts those four characters so that the day condition
    // can follow "where" directly. Till = 0 takes the place of the ledger statement's condition on
    // LS ids.
    return QStringLiteral("select t.DW_ID as k, t.DW_Name as mc, t.Zt as zt, sum(t.Unit_SL) as sl, sum(t.Amount) as je, sum(t.Cost) as cb "
                          "from DailyPartnerTotalOfAllDays t where") +
           TotalsDays(QStringLiteral("t.Day"), f.from, f.to).mid(4) + QStringLiteral(" and t.Zt in (4, 5) and t.Till = 0") +
           EqualsFilter(QStringLiteral("t.DW_Name"), f.partner) + QStringLiteral(" group by t.DW_ID, t.DW_Name, t.Zt");
}

} // namespace

// The inner statement g has one row per customer id, name and kind. The length of the period
// matters only when the ledger is read: 1 January to 3 July of a common year is 183 days and
// leaves the index in use, one day more turns it off. A period with an open end does not count as
// long.
QString CustomerRankingSql(const TQueryFilters& f, const QString& typeCodes, bool byType)
{
    // The ledger is summed per customer first, and only those sums meet the customer and type tables.
    // A period of more than half a year holds so much of the ledger that reading it end to end is
    // quicker than going through the kind and day index with a table read per line.
    const bool longPeriod = f.from.isValid() && f.to.isValid() && f.from.daysTo(f.to) > 183;
    const QString perCustomer = ReadsLedgerTotals() ? CustomerTotalsSql(f) : CustomerLedgerSql(f, byType, longPeriod);
    const QString customers = QStringLiteral(" from (") + perCustomer + QStringLiteral(") g join CustomerBasic on CustomerBasic.C_ID = g.k");
    // This holds the outer statement's only where clause, so it is added after the last join and
    // before any grouping.
    const QString types = typeCodes.isEmpty() ? QString() : QStringLiteral(" where CustomerBasic.C_Type in (%1)").arg(typeCodes);
    // Customers are summed a second time under their type's name, with kinds 4 and 5 still apart.
    // Types that share a name merge into one group, and a customer whose type has no Customer_Type
    // row is left out by the join.
    if (byType)
        return QStringLiteral("select Customer_Type.NoteName as k, Customer_Type.NoteName as mc, '' as dw, '' as gg, '' as splx, g.zt, "
                              "sum(g.sl) as sl, 0 as dj, sum(g.je) as je, sum(g.cb) as cb") +
               customers + QStringLiteral(" join Customer_Type on Customer_Type.Child_Num = CustomerBasic.C_Type") + types +
               QStringLiteral(" group by Customer_Type.NoteName, g.zt");
    // No further grouping is needed, as g is already summed. A customer with both kinds arrives as
    // two rows, one for each zt.
    return QStringLiteral("select g.k, g.mc, '' as dw, '' as gg, '' as splx, g.zt, g.sl, 0 as dj, g.je, g.cb") + customers + types;
}

QString CustomerLinesSql(const TQueryFilters& f, const QString& typeCodes)
{
    // Newest first; Auto_ID settles the order of lines with the same Date_Time, so the list does
    // not change between runs.
    return SalesLinesSelect() + CustomerJoin() + CustomerConditions(f, typeCodes) +
           QStringLiteral(" order by StockChange.Date_Time desc, StockChange.Auto_ID desc");
}

const TSummaryTab& CustomerRankingTab()
{
    static const TSummaryTab tab =
        RankingTab(TSummaryKey::Partner, SummaryTotalsFields("khmc", 200, "khid", "xssl", "xsje", true, false));
    return tab;
}

const TSummaryTab& CustomerTypeRankingTab()
{
    // The lambda runs once, on first use, so the field list can be edited before the tab becomes
    // const.
    static const TSummaryTab tab = [] {
        // Keyed by the type's name; khid stays empty.
        std::vector<TSummaryField> fields = SummaryTotalsFields("khlx", 200, "khid", "xssl", "xsje", true, false);
        // The name is wrapped in QByteArray to compare its text; comparing two char pointers would
        // compare addresses.
        for (TSummaryField& f : fields)
            if (QByteArray(f.name) == "khid") f.value = TSummaryValue::Blank;
        return RankingTab(TSummaryKey::Partner, std::move(fields));
    }();
    return tab;
}

const TSummaryTab& StaffSummaryTab()
{
    // Passes nullptr where the customer tabs name khid, as the staff statement supplies no
    // employee id, only the name as both k and mc.
    static const TSummaryTab tab = RankingTab(TSummaryKey::Staff, SummaryTotalsFields("ygmc", 50, nullptr, "xssl", "xsje", true, true));
    return tab;
}

// Both sources show "无经办人" in place of an empty handler name, so those sales stay in the ranking.
// The handler filter compares the stored name, not this label.
QString StaffSummarySql(const TQueryFilters& f)
{
    // The handlers' day totals, unless a product class is chosen: they do not hold the product.
    if (ReadsLedgerTotals() && f.selectId.isEmpty())
        return QStringLiteral("select case when t.Personnel_Name = '' then '无经办人' else t.Personnel_Name end as k, "
                              "case when t.Personnel_Name = '' then '无经办人' else t.Personnel_Name end as mc, '' as dw, '' as gg, "
                              "'' as splx, t.Zt as zt, sum(t.Unit_SL) as sl, 0 as dj, sum(t.Amount) as je, sum(t.Cost) as cb "
                              "from DailyStaffTotalOfAllDays t where") +
               TotalsDays(QStringLiteral("t.Day"), f.from, f.to).mid(4) + QStringLiteral(" and t.Zt in (4, 5)") +
               EqualsFilter(QStringLiteral("t.Personnel_Name"), f.clerk) + QStringLiteral(" group by t.Personnel_Name, t.Zt");
    // Null and empty names both get the label. The grouping uses the stored column, so the two can
    // still arrive as separate rows with the same k. QString::arg replaces both occurrences of %1
    // below.
    const QString name = QStringLiteral("case when coalesce(StockChange.Personnel_Name, '') = '' then '无经办人' else StockChange.Personnel_Name end");
    return QStringLiteral("select %1 as k, %1 as mc").arg(name) + SalesAnalysisSums() + StockLineTables() + StaffConditions(f) +
           QStringLiteral(" group by StockChange.Personnel_Name, StockChange.Zt");
}

QString StaffLinesSql(const TQueryFilters& f)
{
    // Uses the same StaffConditions as the ledger form of the summary, so the lines listed are the
    // ones summed there.
    return SalesLinesSelect() + StaffConditions(f) + QStringLiteral(" order by StockChange.Date_Time desc, StockChange.Auto_ID desc");
}

// Without a name the where clause is left out and every employee is returned. FillCommissionTable
// reads Personnel_Tc as the mode and Personnel_Tc_Je as the rate.
QString CommissionEmployeesSql(const QString& employee)
{
    const QString where = IsFilled(employee) ? QStringLiteral(" where Personnel_Name = ") + QuotedStr(employee) : QString();
    return QStringLiteral("select Personnel_Tc, Personnel_Tc_Je, Personnel_Name, Personnel_id from PersonnelBasic") + where +
           QStringLiteral(" order by Personnel_id");
}

// Works on document totals, not on product lines, so a product class in the filters has no effect
// here. With YS_je 1000, YH_je 50 and XS_CB 600, xsje is 950 and xslr is 350.
QString CommissionSalesSql(const TQueryFilters& f)
{
    if (ReadsLedgerTotals())
        return QStringLiteral("select Personnel_Name, sum(YS_je - YH_je) as xsje, sum(YS_je - YH_je - XS_CB) as xslr from DailySalesTotal "
                              "where Dj_zt in (1, 2)") +
               TotalsDays(QStringLiteral("Day"), f.from, f.to) + EqualsFilter(QStringLiteral("Personnel_Name"), f.clerk) +
               QStringLiteral(" group by Personnel_Name");
    return QStringLiteral("select Personnel_Name, sum(YS_je - YH_je) as xsje, sum(YS_je - YH_je - XS_CB) as xslr from PJ_CK "
                          "where Dj_zt in (1, 2)") +
           DayRange(QStringLiteral("Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("Personnel_Name"), f.clerk) +
           QStringLiteral(" group by Personnel_Name");
}

// Adds up the commission stored on each line, for employees paid by product. Period and handler
// must be the same as in CommissionSalesSql, because both results end up in one row per employee.
QString CommissionPerLineSql(const TQueryFilters& f)
{
    if (ReadsLedgerTotals())
        return QStringLiteral("select Personnel_Name, sum(Tcje) as tcje from DailyStaffTotalOfAllDays where Zt in (4, 5)") +
               TotalsDays(QStringLiteral("Day"), f.from, f.to) + EqualsFilter(QStringLiteral("Personnel_Name"), f.clerk) +
               QStringLiteral(" group by Personnel_Name");
    return QStringLiteral("select Personnel_Name, sum(tcje) as tcje from StockChange where Zt in (4, 5)") +
           DayRange(QStringLiteral("Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("Personnel_Name"), f.clerk) +
           QStringLiteral(" group by Personnel_Name");
}

// Tc_SX is used as the start of a tier, so this order hands the tiers over from the lowest start
// upwards. Without a name the tiers of all employees come back, each carrying its owner's name.
QString CommissionTiersSql(const QString& employee)
{
    const QString where = IsFilled(employee) ? QStringLiteral(" where Personnel_Name = ") + QuotedStr(employee) : QString();
    return QStringLiteral("select Tc_JE, Tc_bz, Personnel_Name, Tc_SX, Tc_XX, Tc_zt from Personnel_Tc") + where +
           QStringLiteral(" order by Tc_SX");
}

// The employee comes from the argument and f supplies only the dates, so a handler set in the
// filters is not applied. The name is always compared, even when empty.
QString CommissionLinesSql(const QString& employee, const TQueryFilters& f)
{
    // The line amount is the discounted amount, as every other amount of the ledger's lines.
    return QStringLiteral("select StockChange.P_ID, PartBasic.P_Name, StockChange.T_P_Unit, StockChange.dj, StockChange.sl, "
                          "StockChange.dj * StockChange.sl * StockChange.dzl as zje, StockChange.tcje") +
           StockLineTables() + SalesAnalysisKinds() + QStringLiteral(" and StockChange.Personnel_Name = ") + QuotedStr(employee) +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + QStringLiteral(" order by StockChange.Auto_ID");
}

// Joins the four results in memory by the exact employee name. A closed set adds nothing, so a
// failed statement still leaves a table that can be shown.
void FillCommissionTable(const TClientDataSet& employees, const TClientDataSet& sales, const TClientDataSet& perLine,
                         const TClientDataSet& tiers, TClientDataSet& out)
{
    namespace reports = engine::reports;
    std::vector<reports::CommissionEmployee> staff;
    if (employees.Active()) {
        const int name = employees.FieldIndex(QStringLiteral("Personnel_Name")), mode = employees.FieldIndex(QStringLiteral("Personnel_Tc")),
                  rate = employees.FieldIndex(QStringLiteral("Personnel_Tc_Je"));
        for (int r = 0; r < employees.RecordCount(); ++r)
            staff.push_back({employees.StringAt(r, name).toStdString(), employees.IntegerAt(r, mode), employees.FloatAt(r, rate)});
    }
    // Keyed by name because the sales and the per-line commission come from separate statements,
    // and an employee may appear in only one of them.
    std::map<std::string, reports::CommissionFigures> figures;
    if (sales.Active()) {
        const int name = sales.FieldIndex(QStringLiteral("Personnel_Name")), xsje = sales.FieldIndex(QStringLiteral("xsje")),
                  xslr = sales.FieldIndex(QStringLiteral("xslr"));
        for (int r = 0; r < sales.RecordCount(); ++r) {
            // operator[] adds the employee on first sight. The values are assigned, not added,
            // which is right only because the statement returns one row per name; with a repeated
            // name the last row would win.
            reports::CommissionFigures& f = figures[sales.StringAt(r, name).toStdString()];
            f.sales = sales.FloatAt(r, xsje);
            f.profit = sales.FloatAt(r, xslr);
        }
    }
    if (perLine.Active()) {
        const int name = perLine.FieldIndex(QStringLiteral("Personnel_Name")), tcje = perLine.FieldIndex(QStringLiteral("tcje"));
        // Sets only productCommission. An employee without sales rows gets a new entry here, and
        // one already present keeps the sales and profit read above.
        for (int r = 0; r < perLine.RecordCount(); ++r) figures[perLine.StringAt(r, name).toStdString()].productCommission = perLine.FloatAt(r, tcje);
    }
    // Each tier carries its employee's name, so the tiers of all employees can share one list.
    std::vector<reports::NamedCommissionTier> bands;
    if (tiers.Active()) {
        // Tc_SX is read as the start of a tier and Tc_XX as its end, and the braces below follow
        // that order. Swapping them would turn the range round.
        const int name = tiers.FieldIndex(QStringLiteral("Personnel_Name")), from = tiers.FieldIndex(QStringLiteral("Tc_SX")),
                  to = tiers.FieldIndex(QStringLiteral("Tc_XX")), amount = tiers.FieldIndex(QStringLiteral("Tc_JE")),
                  note = tiers.FieldIndex(QStringLiteral("Tc_bz")), kind = tiers.FieldIndex(QStringLiteral("Tc_zt"));
        for (int r = 0; r < tiers.RecordCount(); ++r)
            bands.push_back({tiers.StringAt(r, name).toStdString(),
                             {tiers.FloatAt(r, from), tiers.FloatAt(r, to), tiers.FloatAt(r, amount), tiers.StringAt(r, note).toStdString(),
                              tiers.IntegerAt(r, kind)}});
    }
    engine::Packet table;
    // Values are matched to these eight fields by position, so a new field needs its value at the
    // same place in the rows below.
    table.fields = {{"ygmc", FieldType::String, 50}, {"ygid", FieldType::String, 20}, {"xsje", FieldType::Money, 0},
                    {"xslr", FieldType::Money, 0},   {"tcms", FieldType::String, 50}, {"tcje", FieldType::Money, 0},
                    {"bz", FieldType::String, 200},  {"tczt", FieldType::Integer, 0}};
    // ygid gets an empty text, because the employee id was not handed to commissionTable. The mode
    // is widened to 64 bits for the Integer field, and the three amounts become Money.
    for (const reports::CommissionRow& row : reports::commissionTable(staff, figures, bands))
        table.rows.push_back({row.employee, std::string(), engine::Money::fromDouble(row.sales), engine::Money::fromDouble(row.profit),
                              row.commission.caption, engine::Money::fromDouble(row.commission.amount), row.commission.note,
                              std::int64_t{row.mode}});
    // Drops an earlier sort before the rows are replaced, so the table opens in the order
    // commissionTable returned.
    out.SetIndexFieldNames(QString());
    out.setData(std::move(table));
}

// The names must match the columns of SalesLinesSelect, which also returns Zt, Ztsm and U_Name
// without a grid column here. withStaff puts the handler directly after the customer, so it has to
// be added before the rest is appended.
std::vector<TQueryColumn> SalesLineColumns(bool withStaff)
{
    std::vector<TQueryColumn> c{{"id", "单据号"}, {"Date_Time", "日期"}, {"DW_Name", "客户名称", false, false, 150}};
    if (withStaff) c.push_back({"Personnel_Name", "员工名称"});
    c.insert(c.end(), {{"W_Name", "仓库名称"},
                       {"P_ID", "商品编码"},
                       {"P_Name", "商品名称", false, false, 150},
                       {"T_P_Unit", "单位", false, false, 50},
                       {"dj", "单价"},
                       {"dzl", "折扣率", false, false, 60},
                       {"sl", "销售数量", true},
                       {"zje", "总金额", true},
                       {"lr", "利润", true},
                       {"bz", "备注"}});
    return c;
}
