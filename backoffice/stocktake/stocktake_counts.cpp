/*
 * Turns stock rows into a count list and the count list into packets for saving or posting, and
 * builds the queries in between. SnapshotSql or DraftRowsSql yields rows that FillCountList
 * converts through CountRow; SetCounted and AppendCountedRow then record counts, and
 * DraftLinesPacket or PostingLinesPacket takes the result. The pieces meet in the column aliases
 * and in the field order of stocktakeCountFields, so a change to either must be made everywhere.
 * Difference and amount are derived from counted quantity, stock and cost, and are recalculated
 * with them.
 */
#include "backoffice/stocktake/stocktake_counts.h"

#include "backoffice/queries/query_filters.h"
#include "common/core/public_globals.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "engine/common/money.h"
#include "engine/posting/stocktake_packets.h"

#include <QDateTime>

namespace {

// This code stands for all classes: SnapshotSql adds no class condition for it.
constexpr const char* kRootClassCode = "00000001";

// The columns of a snapshot, named as the count list names them.
const QString& SnapshotColumns()
{
    // The text ends at "s.W_Name = ", so a quoted warehouse must be appended first. The inner join
    // drops stock rows without a product, while the left join keeps products without a class.
    // CountRow looks the aliases up by name.
    static const QString columns = QStringLiteral(
        "select s.P_ID as spid, p.P_Name as spmc, p.P_Unit as dw, c.NoteName as lx, s.Part_SL as kcsl, s.Part_CB as dj, "
        "p.P_NameShort as jm, p.P_Tm as tm, p.P_Type as gg, p.P_Brand as xh from Stock s "
        "join PartBasic p on p.P_ID = s.P_ID left join Part_Class c on c.Child_Num = p.P_Specifications where s.W_Name = ");
    return columns;
}

QString ComparisonSql(const char* column, const TStockComparison& c)
{
    // The operator is pasted into the SQL as text, so just the six known ones get through; with
    // any other, as with an unticked comparison, the result is empty and the query runs without
    // this condition. The leading " and " lets the caller simply append it.
    const QString op = ComparisonOperator(c.op);
    if (!c.on || op.isEmpty()) return {};
    return QStringLiteral(" and ") + QString::fromLatin1(column) + QLatin1Char(' ') + op + QLatin1Char(' ') + SqlNumber(c.value);
}

engine::Value CountText(const QString& text) { return engine::Value(text.toStdString()); }

// A count row's values in the order of the count list's fields.
engine::Row CountRow(TClientDataSet& snapshot, int row, double counted, bool isCounted)
{
    const auto text = [&](const char* field) { return CountText(snapshot.StringAt(row, snapshot.FieldIndex(QString::fromLatin1(field)))); };
    const double stock = snapshot.FloatAt(row, snapshot.FieldIndex(QStringLiteral("kcsl")));
    const double cost = snapshot.FloatAt(row, snapshot.FieldIndex(QStringLiteral("dj")));
    // Negative means a shortage: stock 10, counted 8 and cost 2.5 give a difference of -2 and an
    // amount of -5.
    const double difference = counted - stock;
    // The order must match stocktakeCountFields, as rows are stored by position. The short name is
    // put in upper case, the form CountRowMatches searches it in.
    return {text("spid"), text("spmc"), text("dw"), text("lx"), stock, engine::Money::fromDouble(cost), engine::Value{}, counted,
            difference, engine::Money::fromDouble(cost * difference), isCounted,
            CountText(snapshot.StringAt(row, snapshot.FieldIndex(QStringLiteral("jm"))).toUpper()), text("tm"), text("gg"), text("xh")};
}

} // namespace

void PrepareCountList(TClientDataSet& list)
{
    engine::Packet empty;
    empty.fields = engine::posting::stocktakeCountFields();
    list.setData(std::move(empty));
}

void KeepCountInvariants(TClientDataSet& list)
{
    // The row must already be in edit mode with pdsl set. With pdsl 12, kcsl 10 and dj 1.5, yksl
    // becomes 2 and ykje 3.
    const double difference = list.FieldByName(QStringLiteral("pdsl")).AsFloat() - list.FieldByName(QStringLiteral("kcsl")).AsFloat();
    list.FieldByName(QStringLiteral("yksl")).SetAsFloat(difference);
    list.FieldByName(QStringLiteral("ykje")).SetAsFloat(engine::roundMoney(list.FieldByName(QStringLiteral("dj")).AsFloat() * difference));
}

void SetCounted(TClientDataSet& list, double counted)
{
    if (list.IsEmpty()) return;
    list.Edit();
    list.FieldByName(QStringLiteral("pdsl")).SetAsFloat(counted);
    KeepCountInvariants(list);
    // The mark is set even if the count equals the stock, because PostingLinesPacket goes by the
    // mark and not by the difference.
    list.FieldByName(QStringLiteral("zt")).SetAsBoolean(true);
    list.Post();
}

QString ComparisonOperator(const QString& op)
{
    static const QStringList operators = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("<>"),
                                          QStringLiteral(">="), QStringLiteral("<=")};
    return operators.contains(op) ? op : QString();
}

QString SnapshotSql(const QString& warehouse, const QString& classCode, const TStockComparison& quantity,
                    const TStockComparison& cost)
{
    QString sql = SnapshotColumns() + QuotedStr(warehouse);
    // The class must match exactly; a product filed under another code is left out, even if that
    // class is related.
    if (!classCode.isEmpty() && classCode != QLatin1String(kRootClassCode)) sql += QStringLiteral(" and p.P_Specifications = ") + QuotedStr(classCode);
    return sql + ComparisonSql("s.Part_SL", quantity) + ComparisonSql("s.Part_CB", cost) + QStringLiteral(" order by s.P_ID");
}

QString SnapshotRowsByCodeSql(const QString& warehouse, const QStringList& codes)
{
    QStringList quoted;
    for (const QString& code : codes) quoted << QuotedStr(code);
    const QString in = quoted.join(QLatin1Char(','));
    // The same list serves both columns, so a text that is one product's code and another's
    // barcode brings both rows. The brackets keep the "or" inside the warehouse condition.
    return SnapshotColumns() + QuotedStr(warehouse) + QStringLiteral(" and (s.P_ID in (") + in + QStringLiteral(") or p.P_Tm in (") + in +
           QStringLiteral("))");
}

void FillCountList(TClientDataSet& list, TClientDataSet& snapshot, bool countedIsStock)
{
    engine::Packet packet;
    packet.fields = engine::posting::stocktakeCountFields();
    const int stockField = snapshot.FieldIndex(QStringLiteral("kcsl"));
    // A reopened draft brings its own counted quantities and marks.
    const int countedField = snapshot.FieldIndex(QStringLiteral("pdsl")), markField = snapshot.FieldIndex(QStringLiteral("zt"));
    packet.rows.reserve(static_cast<std::size_t>(snapshot.RecordCount()));
    for (int row = 0; row < snapshot.RecordCount(); ++row) {
        if (countedField >= 0) {
            // The draft's own count wins over countedIsStock. Difference and amount are worked out
            // again from the draft's stock and cost, and a nonzero zt becomes the boolean mark.
            packet.rows.push_back(CountRow(snapshot, row, snapshot.FloatAt(row, countedField), markField >= 0 && snapshot.IntegerAt(row, markField) != 0));
            continue;
        }
        // For a stock of 7 the row starts with counted 7 and difference 0, or with counted 0 and
        // difference -7. Either way it is unmarked until somebody counts it.
        packet.rows.push_back(CountRow(snapshot, row, countedIsStock ? snapshot.FloatAt(row, stockField) : 0.0, false));
    }
    list.setData(std::move(packet));
}

void AppendCountedRow(TClientDataSet& list, TClientDataSet& snapshot, double counted)
{
    // The caller must have placed the snapshot on the wanted row, since CountRow reads it by row
    // number.
    const engine::Row values = CountRow(snapshot, snapshot.CurrentRow(), counted, true);
    list.Append();
    // Values are copied by position, so the list must have the fields PrepareCountList gives it; a
    // list with more fields would read past the end of values.
    for (int field = 0; field < list.FieldCount(); ++field) list.Field(field).SetRawValue(values[static_cast<std::size_t>(field)]);
    list.Post();
}

bool CountRowMatches(const TClientDataSet& list, const QString& text)
{
    if (text.isEmpty()) return true;
    const auto has = [&](const char* field, const QString& what) {
        return list.FieldByName(QString::fromLatin1(field)).AsString().contains(what, Qt::CaseInsensitive);
    };
    return has("spid", text) || has("spmc", text) || has("tm", text) || has("jm", text.toUpper());
}

QString DraftsSql(const QString& chainId, const QString& warehouse, const QString& warehouseInList, const QString& operatorName,
                  bool byDate, const QString& from, const QString& to)
{
    // The table holds a row per product with the heading repeated, so distinct folds a draft to
    // one line. PDZT = 0 selects drafts; HistorySql takes the nonzero ones.
    QString sql = QStringLiteral("select distinct PD_ID, Date_Time, W_Name, U_Name, Personnel_Name from StockPD where PDZT = 0 and Chain_ID = ") +
                  QuotedStr(chainId);
    // warehouseInList goes into the SQL unchanged, so its names must arrive quoted and separated
    // by commas.
    sql += warehouse.isEmpty() ? QStringLiteral(" and W_Name in (") + warehouseInList + QLatin1Char(')') : EqualsFilter(QStringLiteral("W_Name"), warehouse);
    sql += EqualsFilter(QStringLiteral("U_Name"), operatorName);
    // The first ten characters are compared as text with both bounds included, so from and to must
    // have the same form as the stored date. They are ignored when byDate is false.
    if (byDate) sql += QStringLiteral(" and substr(Date_Time, 1, 10) between ") + QuotedStr(from) + QStringLiteral(" and ") + QuotedStr(to);
    return sql + QStringLiteral(" order by PD_ID");
}

QString DraftRowsSql(const QString& number)
{
    // The left join and coalesce keep a line whose product is no longer in PartBasic, using the
    // name, unit and barcode saved with the draft. The pdsl and zt columns are what make
    // FillCountList treat the rows as a draft.
    return QStringLiteral("select d.P_ID as spid, coalesce(p.P_Name, d.P_Name) as spmc, coalesce(p.P_Unit, d.P_Unit) as dw, c.NoteName as lx, "
                          "d.Part_SL as kcsl, d.Part_CB as dj, p.P_NameShort as jm, coalesce(p.P_Tm, d.T_P_Tm) as tm, p.P_Type as gg, "
                          "p.P_Brand as xh, d.PD_SL as pdsl, d.zt as zt from StockPD d left join PartBasic p on p.P_ID = d.P_ID "
                          "left join Part_Class c on c.Child_Num = p.P_Specifications where d.PD_ID = ") +
           QuotedStr(number) + QStringLiteral(" order by d.id");
}

QString HistorySql(const QString& from, const QString& to, const QString& warehouse, const QString& operatorName)
{
    // The figures are computed from the stock and cost stored with the count, not today's: stock
    // 10, counted 8 and cost 2.5 give yksl -2 and ykje -5.
    return QStringLiteral("select PD_ID, Date_Time, W_Name, P_ID, P_Name, P_Unit, P_Type, Part_SL, Part_CB, Part_SL * Part_CB as kcze, PD_SL, "
                          "PD_SL - Part_SL as yksl, round((PD_SL - Part_SL) * Part_CB, 4) as ykje, U_Name from StockPD where PDZT <> 0 "
                          "and substr(Date_Time, 1, 10) between ") +
           QuotedStr(from) + QStringLiteral(" and ") + QuotedStr(to) + EqualsFilter(QStringLiteral("W_Name"), warehouse) +
           EqualsFilter(QStringLiteral("U_Name"), operatorName) + QStringLiteral(" order by PD_ID, id");
}

engine::Packet DraftHeaderPacket(const TStocktakeHeading& h)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakeDraftHeaderFields();
    p.rows.push_back({CountText(h.date), CountText(h.warehouse), CountText(h.handler), CountText(U_Name), CountText(Chain_ID),
                      std::int64_t{0}, CountText(h.number)});
    return p;
}

engine::Packet DraftLinesPacket(const TClientDataSet& list)
{
    // Works on a copy, so replacing the field definitions leaves the list alone; it fits because
    // the rows already have that layout.
    engine::Packet p = list.data();
    p.fields = engine::posting::stocktakeCountFields();
    return p;
}

engine::Packet PostingLinesPacket(const TClientDataSet& list, bool uncountedAsZero)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingLineFields();
    const engine::Packet all = list.data(); // every row, whatever the search shows
    const int id = list.FieldIndex(QStringLiteral("spid")), unit = list.FieldIndex(QStringLiteral("dw"));
    const int counted = list.FieldIndex(QStringLiteral("zt"));
    const int stock = list.FieldIndex(QStringLiteral("kcsl")), cost = list.FieldIndex(QStringLiteral("dj")),
              quantity = list.FieldIndex(QStringLiteral("pdsl"));
    for (const engine::Row& r : all.rows) {
        // A mark that is null or not a boolean counts as uncounted.
        const auto* isCounted = std::get_if<bool>(&r[static_cast<std::size_t>(counted)]);
        const bool wasCounted = isCounted && *isCounted;
        // Of three rows with two counted, two lines result, or three when uncountedAsZero is set.
        if (!wasCounted && !uncountedAsZero) continue;
        const engine::Value& dj = r[static_cast<std::size_t>(cost)];
        // An uncounted row is posted as 0 and not with its pdsl, which may still hold the stock it
        // started from. The order follows stocktakePostingLineFields, with the cost in two places.
        p.rows.push_back({r[static_cast<std::size_t>(id)], r[static_cast<std::size_t>(stock)], dj,
                          wasCounted ? r[static_cast<std::size_t>(quantity)] : engine::Value(0.0), std::string(), std::int64_t{0}, dj,
                          r[static_cast<std::size_t>(unit)], 1.0});
    }
    return p;
}

engine::Packet PostingHeaderPacket(const TStocktakeHeading& h)
{
    engine::Packet p;
    p.fields = engine::posting::stocktakePostingHeaderFields();
    // Positional like the lines: every slot has to be present in the order of
    // stocktakePostingHeaderFields, including the blank and zero ones.
    p.rows.push_back({std::string(), std::string(), CountText(h.date), CountText(h.warehouse), CountText(h.handler), std::string(),
                      std::string("库存盘点"), CountText(U_Name), CountText(Chain_ID), CountText(Uses_ID), CountText(h.number), 0.0, 0.0,
                      0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string()});
    return p;
}

// Uses the local 24-hour clock, so a number made at 14:07:09 ends in 140709. Equal lengths make
// the text order of DraftsSql follow time.
QString NewStocktakeNumber() { return QStringLiteral("PD") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }
