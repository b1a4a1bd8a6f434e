/*
 * Builds the select texts of the stock screens and runs none of them. Each statement is a fixed
 * select followed by filter fragments; most fragments begin with " and ", which is why a
 * condition, if only "1 = 1", must stand before them. Quantity, cost and profit rules come as
 * expressions from engine::stock, so the screens calculate as the engine does. The dialect is
 * SQLite, and some conditions on the ledger StockChange are there to steer it to an index rather
 * than to change the result.
 */
#include "backoffice/stock/stock_sql.h"

#include "backoffice/queries/query_filters.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"
#include "engine/stock/stock_readers.h"

namespace {

QString StockSqlText(const std::string& text) { return QString::fromStdString(text); }

// Text in this form sorts like the dates themselves, so <=, > and between work on it. An invalid
// date becomes an empty literal.
QString StockDay(const QDate& day) { return QuotedStr(day.toString(QStringLiteral("yyyy-MM-dd"))); }

// " and col = 'w'" for one warehouse, " and col in (list)" for all of the operator's.
QString StockPlaceFilter(const QString& column, const TStockPlace& place)
{
    // A single name takes precedence over the list.
    if (!place.warehouse.isEmpty()) return QStringLiteral(" and ") + column + QStringLiteral(" = ") + QuotedStr(place.warehouse);
    // An empty list must not lift the condition, which would show every warehouse; it becomes a
    // list with one name instead. The list is inserted as it is, so its names must already be
    // quoted.
    const QString list = place.warehouseList.isEmpty() ? QStringLiteral("'无'") : place.warehouseList;
    return QStringLiteral(" and ") + column + QStringLiteral(" in (") + list + QStringLiteral(")");
}

// The columns carry the alias b, so the statement has to join PartBasic under that name.
QString StockProductText(const QString& text)
{
    return ContainsFilter({QStringLiteral("b.P_ID"), QStringLiteral("b.P_Name"), QStringLiteral("b.P_NameShort"), QStringLiteral("b.P_tm")},
                          text);
}

// The auxiliary quantity as text: "2箱1罐" for 25 cans of 12 a case; the whole main units when the
// product has no conversion.
QString AuxiliaryQuantityText()
{
    const QString whole = QStringLiteral("sum(cast(s.Part_SL as integer))");
    const QString connec = QStringLiteral("cast(b.Unit_Connec as integer)");
    // For 30 units at 12 a case the remainder is 30 % 12 = 6 and the cases are (30 - 6) / 12 = 2.
    // A conversion of null, 0 or 1 takes the first branch, which also keeps the division away from
    // zero. A null P_A_Unit becomes empty text because || with null would make the whole result
    // null. The bare % between the markers is no placeholder, so arg() leaves it alone.
    return QStringLiteral("case when coalesce(b.Unit_Connec, 0) in (0, 1) then cast(cast(sum(s.Part_SL) as integer) as text) || b.P_Unit "
                          "else cast(cast(round((sum(s.Part_SL) - (%1 % %2)) / %2) as integer) as text) || coalesce(b.P_A_Unit, '') || "
                          "cast(%1 % %2 as text) || b.P_Unit end")
        .arg(whole, connec);
}

} // namespace

// One row per product, summed over the warehouses of the place. The left join keeps products whose
// class has no Part_Class row. hideZero is tested in the where clause, so it drops single stock
// rows before the sums are formed, not products by their total.
QString StockOverviewSql(const TStockOverviewFilter& f)
{
    // The average is built from the unrounded sums. With 10 at cost 2 and 30 at cost 4 the
    // quantity is 40 and the value 140, so the average is weighted by quantity.
    const std::string q = "sum(s.Part_SL)", v = "sum(s.Part_SL * s.Part_CB)";
    return QStringLiteral("select b.P_ID, b.P_Name, b.P_Unit, c.NoteName, b.P_Type, b.P_Brand, b.P_tm, b.P_A_Unit, b.Unit_Connec_BZ, "
                          "b.P_RetailPrice, b.hjwz, b.P_Address, round(sum(s.Part_SL), 4) as zsl, round(sum(s.Part_SL * s.Part_CB), 4) as zje, ") +
           StockSqlText(engine::stock::sqlAverageCost(q, v)) +
           QStringLiteral(" as cb, round(sum(b.P_RetailPrice * s.Part_SL), 4) as xsze, round(sum(s.xssl), 4) as xssl, ") +
           AuxiliaryQuantityText() +
           QStringLiteral(" as Unit_SL from Stock s join PartBasic b on b.P_ID = s.P_ID "
                          "left join Part_Class c on c.Child_Num = b.P_Specifications where 1 = 1") +
           StockPlaceFilter(QStringLiteral("s.W_Name"), f.place) + (f.hideZero ? QStringLiteral(" and s.Part_SL <> 0") : QString()) +
           StockProductText(f.text) + ClassFilter(QStringLiteral("b.P_Specifications"), f.selectId) +
           QStringLiteral(" group by b.P_ID, b.P_Name, b.P_Unit, c.NoteName, b.P_Type, b.P_RetailPrice, b.P_A_Unit, b.Unit_Connec_BZ, "
                          "b.Unit_Connec, b.P_Brand, b.P_tm, b.hjwz, b.P_Address order by b.P_ID");
}

QString WarehouseStockSql(const TStockPlace& place, const QString& text)
{
    // Not grouped: each Stock row stays separate for PivotWareStock, and the order keeps the rows
    // of one product together.
    return QStringLiteral("select b.P_ID, b.P_Name, b.P_Unit, s.Part_CB as part_cb, s.Part_SL as part_sl, b.P_RetailPrice, s.W_Name as w_name "
                          "from Stock s join PartBasic b on b.P_ID = s.P_ID where 1 = 1") +
           StockPlaceFilter(QStringLiteral("s.W_Name"), place) + StockProductText(text) + QStringLiteral(" order by b.P_ID, s.W_Name");
}

QString WarehouseTotalsSql(const TStockPlace& place)
{
    // Here zcb is the value at cost and zje the value at retail price, while zje in
    // StockOverviewSql is the value at cost. Check which statement fills a grid before reusing a
    // column.
    return QStringLiteral("select s.W_Name as w_name, round(sum(s.Part_SL), 4) as zsl, round(sum(s.Part_SL * s.Part_CB), 4) as zcb, "
                          "round(sum(s.Part_SL * b.P_RetailPrice), 4) as zje from Stock s join PartBasic b on b.P_ID = s.P_ID where 1 = 1") +
           StockPlaceFilter(QStringLiteral("s.W_Name"), place) + QStringLiteral(" group by s.W_Name order by s.W_Name");
}

QString ClassTotalsSql(const QString& selectId)
{
    // Takes no place, so the sums run over the Stock rows of all warehouses; selectId narrows the
    // classes only. zcb and zje mean the same as in WarehouseTotalsSql.
    return QStringLiteral("select b.P_Specifications, c.NoteName, round(sum(s.Part_SL), 4) as zsl, round(sum(s.Part_SL * s.Part_CB), 4) as zcb, "
                          "round(sum(s.Part_SL * b.P_RetailPrice), 4) as zje from Stock s join PartBasic b on b.P_ID = s.P_ID "
                          "left join Part_Class c on c.Child_Num = b.P_Specifications where 1 = 1") +
           ClassFilter(QStringLiteral("b.P_Specifications"), selectId) +
           QStringLiteral(" group by b.P_Specifications, c.NoteName order by b.P_Specifications");
}

// The position of a caption is the item number LedgerKinds expects, so both have to change
// together.
const char* const kLedgerKindItems[11] = {"所有单据", "期初建账", "进货单", "进货退货单", "销售单", "销售退货单",
                                         "调拔单",   "报损单",   "报溢单", "拆分单",     "捆绑单"};

// Translates the position in the list into the ledger's Zt values. From item 6 on the numbers
// part: item 6 is kinds 7 and 8, item 10 is 13 and 14. Item 0 and unknown items give an empty
// list, which ProductLedgerSql reads as no condition on the kind.
std::vector<int> LedgerKinds(int item)
{
    switch (item) {
    case 1: return {1};
    case 2: return {2};
    case 3: return {3};
    case 4: return {4};
    case 5: return {5};
    case 6: return {7, 8};
    case 7: return {9};
    case 8: return {10};
    case 9: return {11, 12};
    case 10: return {13, 14};
    default: return {};
    }
}

namespace {
// Decides two places in ProductLedgerSql, "not indexed" and the row id condition. They belong
// together: with the first alone SQLite would have to scan the whole ledger.
bool ByProductRows(const TLedgerFilter& f) { return IsFilled(f.product) && f.exact; }

// One product's rows of the period by their row ids ("not indexed" on the ledger leaves those the
// only way in).
QString ProductRowsOfPeriod(const TLedgerFilter& f)
{
    return QStringLiteral(" and c.rowid in (") + LedgerRowIdsOfProducts(QStringLiteral("P_ID = ") + QuotedStr(f.product.trimmed()), f.from, f.to) +
           QStringLiteral(")");
}
} // namespace

QString ProductLedgerSql(const TLedgerFilter& f)
{
    // The same in and out expressions give the quantities and, multiplied by Dj * dzl, the
    // amounts, so both sides split a row alike. The total zje takes the size of Sl without its
    // sign: Dj 10, dzl 0.8 and Sl -5 give 40. Only the first ten characters of Date_Time are
    // compared, so rows of the last day count whatever their time.
    const QString in = StockSqlText(engine::stock::sqlLedgerIn("c.Zt", "c.Sl"));
    const QString out = StockSqlText(engine::stock::sqlLedgerOut("c.Zt", "c.Sl"));
    QString sql = QStringLiteral("select c.Auto_ID, c.id, c.Zt as zt, c.Ztsm as ztsm, c.P_ID, b.P_Name as p_name, c.Date_Time, c.T_P_Unit, "
                                 "c.U_Name, c.W_Name, c.Personnel_Name, c.Settlement, c.bz, c.KC_sl, c.Cb, ") +
                  in + QStringLiteral(" as rsl, ") + out +
                  QStringLiteral(" as csl, round(c.Dj * c.dzl, 4) as rsj, round(c.Dj * c.dzl, 4) as csj, round(c.Dj * c.dzl, 4) as sj, round(") + in +
                  QStringLiteral(" * c.Dj * c.dzl, 4) as rzje, round(") + out +
                  QStringLiteral(" * c.Dj * c.dzl, 4) as czje, round(c.Dj * abs(c.Sl) * c.dzl, 4) as zje, round(c.KC_sl * c.Cb, 4) as cbzje "
                                 "from StockChange c") +
                  QString::fromLatin1(ByProductRows(f) ? " not indexed" : "") + QStringLiteral(" join PartBasic b on b.P_ID = c.P_ID where ") +
                  QStringLiteral("substr(c.Date_Time, 1, 10) between %1 and %2").arg(StockDay(f.from), StockDay(f.to)) +
                  StockPlaceFilter(QStringLiteral("c.W_Name"), f.place);
    const std::vector<int> kinds = LedgerKinds(f.kindItem);
    if (!kinds.empty()) {
        QStringList list;
        for (int k : kinds) list << QString::number(k);
        sql += QStringLiteral(" and c.Zt in (") + list.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    if (IsFilled(f.product)) {
        // An exact product is matched by its code alone. Otherwise the text is searched in six
        // columns, two more than StockProductText covers.
        if (ByProductRows(f)) sql += QStringLiteral(" and c.P_ID = ") + QuotedStr(f.product.trimmed()) + ProductRowsOfPeriod(f);
        else
            sql += ContainsFilter({QStringLiteral("c.P_ID"), QStringLiteral("b.P_Name"), QStringLiteral("b.P_NameShort"), QStringLiteral("b.P_tm"),
                                   QStringLiteral("b.P_Brand"), QStringLiteral("b.P_Type")},
                                  f.product.trimmed());
    }
    return sql + QStringLiteral(" order by c.Auto_ID");
}

QString BatchSql(const QString& productId, const TStockPlace& place)
{
    // zje is the value of the batch as it was booked (Sl), while t_sl is what remains of it, so
    // the two do not describe the same quantity.
    return QStringLiteral("select id, Date_Time, T_P_Unit, T_P_Tm, Dj, dzl, Sl, round(Dj * dzl * Sl, 4) as zje, W_Name, Useful_Life, Zt as zt, "
                          "T_SL as t_sl from StockChange where P_ID = ") +
           QuotedStr(productId) + QStringLiteral(" and Zt in (") + QString::fromLatin1(engine::stock::kBatchKinds) + QStringLiteral(")") +
           QStringLiteral(" and Zt <> 4") + // reaches the ledger's product index of the kinds other than sales
           StockPlaceFilter(QStringLiteral("W_Name"), place) + QStringLiteral(" order by Date_Time, Auto_ID");
}

QString DistributionStockSql(const QString& productId, const QString& warehouseList)
{
    // The empty warehouse name sends StockPlaceFilter to the list branch: the product is shown in
    // all warehouses of the list, one row each.
    return QStringLiteral("select W_Name as w_name, Part_SL, Part_CB, round(Part_CB * Part_SL, 4) as zje from Stock where P_ID = ") +
           QuotedStr(productId) + StockPlaceFilter(QStringLiteral("W_Name"), {QString(), warehouseList}) + QStringLiteral(" order by W_Name");
}

QString DistributionSalesSql(const QString& productId, const QDate& from, const QDate& to)
{
    // Without a group by the select returns exactly one row, even for a period without sales; the
    // sums are then null, and coalesce makes them 0. Kinds 4 and 5 are added together, so sales
    // and their returns end in the same figures.
    return QStringLiteral("select coalesce(round(sum(Unit_SL), 4), 0) as sl, coalesce(round(sum(") +
           StockSqlText(engine::stock::sqlLineAmount("Dj", "Sl", "dzl")) + QStringLiteral("), 4), 0) as je, coalesce(round(sum(Cb * Sl), 4), 0) as cb, "
                                                                                  "coalesce(round(sum(") +
           StockSqlText(engine::stock::sqlGrossProfit("Dj", "dzl", "Cb", "Sl")) +
           QStringLiteral("), 4), 0) as lr from StockChange where P_ID = ") + QuotedStr(productId) +
           QStringLiteral(" and Zt in (4, 5) and substr(Date_Time, 1, 10) between %1 and %2").arg(StockDay(from), StockDay(to));
}

// Compares each product's total over all warehouses with its limits. Kind 1 gives those above the
// upper limit, 2 those below the lower one, and other values both.
QString StockAlertSql(const QString& text, int kind)
{
    const QString filter = IsFilled(text) ? ContainsFilter({QStringLiteral("b.P_ID"), QStringLiteral("b.P_Name"), QStringLiteral("b.P_NameShort"),
                                                            QStringLiteral("b.P_tm")},
                                                           text.trimmed())
                                          : QString();
    // A limit of 0 or null means no limit. The inner join leaves out products that have no Stock
    // row at all. The filter is appended after arg() has run, so a "%1" typed as search text is
    // not taken for a placeholder.
    auto part = [&](const char* lx, const char* condition) {
        return QStringLiteral("select b.P_ID as p_id, b.P_Name as p_name, b.P_Unit, b.P_Type, b.P_Brand, b.P_tm as P_Tm, s.sl, b.P_StockUp, "
                              "b.P_StockDown, '%1' as lx, b.Lately_PurchasePrice from PartBasic b join (select P_ID, round(sum(Part_SL), 4) as sl "
                              "from Stock group by P_ID) s on s.P_ID = b.P_ID where %2")
                   .arg(QString::fromUtf8(lx), QString::fromLatin1(condition)) +
               filter;
    };
    const QString upper = part("超出上限", "b.P_StockUp <> 0 and s.sl > b.P_StockUp");
    const QString lower = part("超出下限", "b.P_StockDown <> 0 and s.sl < b.P_StockDown");
    if (kind == 1) return upper;
    if (kind == 2) return lower;
    // Each row carries its own lx text. A product with upper limit 10, lower limit 20 and stock 15
    // breaks both and appears twice, which union all allows.
    return upper + QStringLiteral(" union all ") + lower;
}

// The batches still in stock are read through the index that holds only them (T_SL > 0), however
// long the ledger has grown; the kind index would read every receipt ever posted.
QString ExpirySql(const QString& warehouse, const QDate& today, int days, bool expiredOnly)
{
    // "数量" is what is left of the batch (T_SL, main unit), not what came in with it.
    QString sql = QStringLiteral("select c.id, c.Date_Time, c.P_ID, b.P_Name, c.T_SL as Unit_SL, c.W_Name, c.Useful_Life, c.Zt as zt "
                                 "from StockChange c indexed by StockChange_open_batches join PartBasic b on b.P_ID = c.P_ID where ") +
                  StockSqlText(engine::stock::sqlBatchInStock("c.Zt", "c.Useful_Life", "c.T_SL")) + EqualsFilter(QStringLiteral("c.W_Name"), warehouse);
    // The day itself counts as expired, so the two choices never share a batch: with 30 days the
    // second takes dates after today up to and including today + 30. With 0 days its two
    // conditions exclude each other and no row is found. "indexed by" is binding in SQLite: if the
    // conditions no longer fit that index, the statement fails instead of running slower.
    if (expiredOnly) sql += QStringLiteral(" and c.Useful_Life <= ") + StockDay(today);
    else sql += QStringLiteral(" and c.Useful_Life <= ") + StockDay(today.addDays(days)) + QStringLiteral(" and c.Useful_Life > ") + StockDay(today);
    // The earliest expiry comes first; Auto_ID gives batches of the same day a fixed order.
    return sql + QStringLiteral(" order by c.Useful_Life, c.Auto_ID");
}
