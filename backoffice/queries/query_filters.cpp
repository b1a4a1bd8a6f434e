/*
 * Builds the where fragments and the StockChange selects that the query screens join into their
 * statements. An unfilled filter gives an empty string and a filled one starts with " and ", so
 * fragments can be chained in any order after a first condition. StockLineFilters() supplies that
 * first condition for stock lines.
 */
#include "backoffice/queries/query_filters.h"

#include "common/core/sql_text.h"

bool IsFilled(const QString& text) { return !text.trimmed().isEmpty(); }

// Compares only the first ten characters, so both end days count in full: a time of 16:00 on the
// last day is still inside. The column must hold text that starts with yyyy-MM-dd.
QString DayRange(const QString& column, const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral(" and substr(%1, 1, 10) between %2 and %3")
        .arg(column, QuotedStr(from.toString(format)), QuotedStr(to.toString(format)));
}

QString EqualsFilter(const QString& column, const QString& value)
{
    // Both values go in with one arg() call, so a "%1" inside the value is not taken for a
    // placeholder. The blank test trims, but the comparison uses the value as given.
    return IsFilled(value) ? QStringLiteral(" and %1 = %2").arg(column, QuotedStr(value)) : QString();
}

QString ContainsFilter(const QStringList& columns, const QString& text)
{
    if (!IsFilled(text)) return {};
    const QString like = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList terms;
    for (const QString& c : columns) terms << c + QStringLiteral(" like ") + like;
    // The brackets keep the or terms together within the and chain: "A1" over id and BZ gives and
    // (id like '%A1%' or BZ like '%A1%').
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString BranchClerkWarehouse(const TQueryFilters& f, const QString& chainColumn, const QString& clerkColumn,
                             const QString& warehouseColumn)
{
    QString out = EqualsFilter(chainColumn, f.chainId) + EqualsFilter(clerkColumn, f.clerk);
    if (IsFilled(f.warehouse)) return out + EqualsFilter(warehouseColumn, f.warehouse);
    // A chosen warehouse wins over the list. The list is inserted as it stands, so it must already
    // be quoted, comma-separated SQL; an empty one is replaced by a single name, because "in ()"
    // is not valid everywhere.
    const QString list = f.warehouseList.isEmpty() ? QuotedStr(QStringLiteral("无")) : f.warehouseList;
    return out + QStringLiteral(" and %1 in (%2)").arg(warehouseColumn, list);
}

QString ClassFilter(const QString& column, const QString& selectId)
{
    if (selectId.isEmpty()) return {};
    // Accepts a list built with a leading comma: ",3,7" becomes in (3,7).
    const QString list = selectId.startsWith(QLatin1Char(',')) ? selectId.mid(1) : selectId;
    return QStringLiteral(" and %1 in (%2)").arg(column, list);
}

// The inner join leaves out lines whose product is not in PartBasic, while the left join in
// ProductClassJoin() keeps products without a class.
QString StockLineTables() { return QStringLiteral(" from StockChange join PartBasic on StockChange.P_ID = PartBasic.P_ID"); }

QString ProductClassJoin() { return QStringLiteral(" left join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications"); }

// The quantity expression replaces %1 in both places, so sl and zje agree in sign. With sl -2, dj
// 5 and dzl 12 the row shows -2 and -120, or 2 and 120 when absolute.
QString StockLineSelect(bool absolute)
{
    const QString sl = absolute ? QStringLiteral("abs(StockChange.sl)") : QStringLiteral("StockChange.sl");
    return QStringLiteral("select StockChange.Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, "
                          "PartBasic.P_Name, StockChange.T_P_Unit, StockChange.T_P_Tm, StockChange.Useful_Life, PartBasic.P_Address, "
                          "StockChange.Dj, StockChange.dzl, %1 as sl, StockChange.dj * %1 * StockChange.dzl as zje, "
                          "StockChange.Date_Time, StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, "
                          "StockChange.Personnel_Name, StockChange.Compare_ZW, StockChange.bz, PartBasic.P_Type, PartBasic.P_Brand")
               .arg(sl) +
           StockLineTables();
}

QString DocumentLinesSql(const QString& id, bool absolute)
{
    return StockLineSelect(absolute) + QStringLiteral(" where StockChange.id = %1 order by StockChange.Auto_ID").arg(QuotedStr(id));
}

// The search covers columns of both tables, so the statement must select from StockLineTables().
QString StockLineFilters(const TQueryFilters& f, int kind, int returnKind)
{
    return QStringLiteral(" where StockChange.Zt in (%1, %2)").arg(kind).arg(returnKind) +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("StockChange.id"), QStringLiteral("PartBasic.P_TM")},
                          f.text) +
           ClassFilter(QStringLiteral("PartBasic.P_Specifications"), f.selectId) +
           BranchClerkWarehouse(f, QStringLiteral("StockChange.Chain_ID"), QStringLiteral("StockChange.Personnel_Name"),
                                QStringLiteral("StockChange.W_Name"));
}
