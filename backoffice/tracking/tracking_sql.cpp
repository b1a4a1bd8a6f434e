#include "backoffice/tracking/tracking_sql.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/core/sql_text.h"

namespace {

QString TrackingDay(const QDate& day) { return QuotedStr(day.toString(QStringLiteral("yyyy-MM-dd"))); }

// With a supplier given: " and <column> in (the products that supplier ever delivered or took back)".
QString SupplierProductsFilter(const QString& column, const TQueryFilters& f)
{
    if (!IsFilled(f.partner)) return {};
    return QStringLiteral(" and %1 in (select P_ID from StockChange where Zt in (2, 3) and DW_Name = %2)")
        .arg(column, QuotedStr(f.partner));
}

} // namespace

QString EventsSql(const TEventLedger& ledger, const TQueryFilters& f, int kind)
{
    const QString t = QString::fromLatin1(ledger.table);
    QString sql = QStringLiteral("select id, Date_Time, %1.%2, %1.%3, W_Name, InvoiceNO, %4, %5, YH_je, yfk_je, "
                                 "%4 - %5 - YH_je - yfk_je as qk, Personnel_Name, Settlement, bz, Dj_zt, sm, "
                                 "case Dj_zt when 1 then %6 when 2 then %7 when 3 then %8 else '' end as sjlx from %1 where 1 = 1")
                      .arg(t, QString::fromLatin1(ledger.partnerId), QString::fromLatin1(ledger.partnerName),
                           QString::fromLatin1(ledger.due), QString::fromLatin1(ledger.paid),
                           QuotedStr(QString::fromUtf8(ledger.eventTexts[0])), QuotedStr(QString::fromUtf8(ledger.eventTexts[1])),
                           QuotedStr(QString::fromUtf8(ledger.eventTexts[2])));
    sql += DayRange(QStringLiteral("Date_Time"), f.from, f.to);
    if (kind > 0) sql += QStringLiteral(" and Dj_zt = ") + SqlNumber(kind);
    sql += EqualsFilter(t + QLatin1Char('.') + QString::fromLatin1(ledger.partnerName), f.partner);
    return sql + QStringLiteral(" order by Date_Time desc");
}

QString TrackedCustomersSql()
{
    return QStringLiteral("select CustomerBasic.C_ID, CustomerBasic.C_Name, CustomerBasic.C_Linkman, CustomerBasic.C_Tel, "
                          "CustomerBasic.C_Address, CustomerBasic.C_Personnel_Name, Customer_Type.NoteName from CustomerBasic "
                          "left join Customer_Type on CustomerBasic.C_Type = Customer_Type.Child_Num order by CustomerBasic.rowid");
}

QString CustomerLastSalesSql()
{
    return QStringLiteral("select DW_ID as dw_id, max(Date_Time) as rq from StockChange "
                          "where Zt = 4 and substr(id, 1, 2) = 'CK' group by DW_ID");
}

QString CustomerTotalsSql()
{
    return QStringLiteral("select C_id, sum(YS_je) as xsje, sum(YS_je - SS_je - YH_je - yfk_je) as qkje from PJ_CK "
                          "where coalesce(bz, '') <> 'POS销售' group by C_id");
}

QString MembersNotBuyingSql(const QDate& today, int days)
{
    return QStringLiteral("select * from Member where substr(End_Rq, 1, 10) <= %1 or End_Rq is null")
        .arg(TrackingDay(today.addDays(-days)));
}

QString MembersExpiringSql(const QDate& today, int days)
{
    return QStringLiteral("select * from Member where End_Data < %1 and End_Data >= %2")
        .arg(TrackingDay(today.addDays(days)), TrackingDay(today));
}

QString MembersLowValueSql(engine::Money amount)
{
    return QStringLiteral("select * from Member where M_Money <= ") + SqlNumber(amount);
}

QString SupplierPurchasesSql(const TQueryFilters& f)
{
    return QStringLiteral("select StockChange.DW_ID as dw_id, StockChange.DW_Name as dw_name, StockChange.P_ID as p_id, "
                          "PartBasic.P_Name as p_name, PartBasic.P_Unit as p_unit, PartBasic.P_Type as P_Type, "
                          "sum(StockChange.Unit_SL) as jhsl, sum(StockChange.Sl * StockChange.Dj * StockChange.dzl) as jhzje") +
           StockLineTables() + QStringLiteral(" where StockChange.Zt in (2, 3)") +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + EqualsFilter(QStringLiteral("StockChange.DW_Name"), f.partner) +
           ContainsFilter({QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_NameShort"),
                           QStringLiteral("PartBasic.P_Tm")},
                          f.text) +
           QStringLiteral(" group by StockChange.DW_ID, StockChange.DW_Name, StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Unit, "
                          "PartBasic.P_Type");
}

QString SupplierProductSalesSql(const TQueryFilters& f)
{
    return QStringLiteral("select P_ID as p_id, sum(Unit_SL) as xssl, sum(Sl * Dj * dzl) as xszje, "
                          "sum(Sl * Dj * dzl) - sum(Sl * Cb) as xslr, sum(Sl * Cb) as xscb from StockChange where Zt in (4, 5)") +
           DayRange(QStringLiteral("Date_Time"), f.from, f.to) + SupplierProductsFilter(QStringLiteral("P_ID"), f) +
           QStringLiteral(" group by P_ID");
}

QString SupplierProductStockSql(const TQueryFilters& f)
{
    return QStringLiteral("select P_ID as p_id, sum(Part_SL) as kcsl, sum(Part_SL * Part_CB) as kczje from Stock where 1 = 1") +
           SupplierProductsFilter(QStringLiteral("P_ID"), f) + QStringLiteral(" group by P_ID");
}

QString ProductMovementsSql(const QString& productId, const TQueryFilters& f, int kinds)
{
    const QString zt = kinds == 1 ? QStringLiteral("2, 3") : kinds == 2 ? QStringLiteral("4, 5") : QStringLiteral("2, 3, 4, 5");
    // Receipts alone come from the product-and-day index of the kinds other than sales, which "Zt <> 4"
    // reaches; with the sales, the kind-and-day index, which holds the product, gives the period's lines.
    const QString otherKinds = kinds == 1 ? QStringLiteral(" and StockChange.Zt <> 4") : QString();
    return StockLineSelect(false) + QStringLiteral(" where StockChange.P_ID = %1 and StockChange.Zt in (%2)").arg(QuotedStr(productId), zt) + otherKinds +
           DayRange(QStringLiteral("StockChange.Date_Time"), f.from, f.to) + QStringLiteral(" order by StockChange.Date_Time, StockChange.Auto_ID");
}

// "Zt <> 4" lets the receipts be read from the ledger's product index of the kinds other than sales.
QString LastReceiptsSql()
{
    return QStringLiteral("select P_ID as p_id, DW_Name as dw_name, max(Date_Time) as rq from StockChange where Zt = 2 and Zt <> 4 "
                          "group by P_ID, DW_Name");
}

namespace {

// Each product's last sale day, its closed days from their totals (in product order) and its open and
// late days from the ledger's rows.
const char* const kLastSaleDays =
    "last_day as (select P_ID, max(d) as d from (select P_ID, max(Day) as d from DailyProductSaleTotal where Zt = 4 group by P_ID "
    "union all select P_ID, max(Day) from StockChangeOfOpenDays where Zt = 4 group by P_ID) group by P_ID)";

// The latest or earliest time (`aggregate`) of each product's sales on the days `pairs` names for it
// (a table of P_ID and d; `after` is a further condition of a sale s against its row p): each day's
// sales are read once, from the sales' range of the kind-and-day index, which holds the product and
// the time, and matched with the products that want that day.
QString SalesOnProductDays(const QString& pairs, const QString& aggregate, const QString& after)
{
    return QStringLiteral("select p.P_ID as P_ID, %2(s.Date_Time) as rq from (select distinct d from %1) days cross join StockChange s "
                          "cross join %1 p where s.Zt = 4 and substr(s.Date_Time, 1, 10) = days.d and p.P_ID = s.P_ID and p.d = days.d%3 "
                          "group by p.P_ID")
        .arg(pairs, aggregate, after);
}

} // namespace

QString LastSalesSql()
{
    if (!ReadsLedgerTotals()) return QStringLiteral("select P_ID as p_id, max(Date_Time) as rq from StockChange where Zt = 4 group by P_ID");
    return QStringLiteral("with %1, last_sale as (%2) select l.P_ID as p_id, t.rq as rq from last_day l left join last_sale t on t.P_ID = l.P_ID")
        .arg(QString::fromLatin1(kLastSaleDays), SalesOnProductDays(QStringLiteral("last_day"), QStringLiteral("max"), QString()));
}

// Per product received: its last receipt (from the product index of the other kinds, "Zt <> 4"), then
// the days its first sale after it can lie on: the receipt's own day and the first sale day after it.
QString FirstSalesAfterReceiptSql()
{
    const QString receipts = QStringLiteral("select P_ID, max(Date_Time) as rq from StockChange where Zt = 2 and Zt <> 4 group by P_ID");
    if (!ReadsLedgerTotals())
        return QStringLiteral("select s.P_ID as p_id, min(s.Date_Time) as rq from StockChange s cross join (%1) r "
                              "where r.P_ID = s.P_ID and s.Zt = 4 and s.Date_Time > r.rq group by s.P_ID")
            .arg(receipts);
    return QStringLiteral(
               "with r as (%1), open_day as (select distinct P_ID, Day from StockChangeOfOpenDays where Zt = 4), "
               "next_day as (select r.P_ID, r.rq, substr(r.rq, 1, 10) as rd, min("
               "coalesce((select min(t.Day) from DailyProductSaleTotal t where t.P_ID = r.P_ID and t.Day > substr(r.rq, 1, 10) and t.Zt = 4), '~'), "
               "coalesce((select min(o.Day) from open_day o where o.P_ID = r.P_ID and o.Day > substr(r.rq, 1, 10)), '~')) as d2 "
               "from r where r.rq is not null), "
               "pairs as (select P_ID, rq, rd as d from next_day union all select P_ID, rq, d2 from next_day where d2 <> '~') %2")
        .arg(receipts, SalesOnProductDays(QStringLiteral("pairs"), QStringLiteral("min"), QStringLiteral(" and s.Date_Time > p.rq")));
}

QString UnsoldStockSql()
{
    return QStringLiteral("select Stock.P_ID, PartBasic.P_Name, PartBasic.P_Type, PartBasic.P_Unit, PartBasic.P_BZ, "
                          "sum(Stock.Part_SL) as sl from Stock join PartBasic on Stock.P_ID = PartBasic.P_ID "
                          "group by Stock.P_ID, PartBasic.P_Name, PartBasic.P_Type, PartBasic.P_Unit, PartBasic.P_BZ");
}

namespace {

// What each product sold (net of returns): the closed days from their totals by product, in the
// totals' order, and the open and late days' rows; or the ledger's sales, from the kinds' ranges of the
// kind-and-day index, when the reports do not read the totals.
template <typename Where>
QString SoldPerProduct(const Where& where)
{
    if (!ReadsLedgerTotals())
        return QStringLiteral("select P_ID, 0.0, sum(Unit_SL), 0.0 from StockChange where Zt in (4, 5)") + where("+W_Name") +
               QStringLiteral(" group by P_ID");
    return QStringLiteral("select P_ID, 0.0, sum(Unit_SL), 0.0 from DailyProductSaleTotal where Zt in (4, 5)") + where("+W_Name") +
           QStringLiteral(" group by P_ID union all select P_ID, 0.0, sum(Unit_SL), 0.0 from StockChangeOfOpenDays where Zt in (4, 5)") +
           where("+W_Name") + QStringLiteral(" group by P_ID");
}

} // namespace

QString SlowMoversSql(const TQueryFilters& f)
{
    TQueryFilters warehouses;
    warehouses.warehouse = f.warehouse;
    warehouses.warehouseList = f.warehouseList;
    // "+W_Name": the warehouse is no index term on the ledger. The receipts are read from the product index
    // of the kinds other than sales ("Zt <> 4" reaches it), which covers them; the sales as SoldPerProduct
    // reads them.
    const auto where = [&](const char* column) {
        return BranchClerkWarehouse(warehouses, QString(), QString(), QString::fromLatin1(column));
    };
    return QStringLiteral("select u.p_id as p_id, PartBasic.P_Name as p_name, PartBasic.P_Unit as P_Unit, sum(u.jhsl) as jhsl, "
                          "sum(u.xssl) as xssl, sum(u.kcsl) as kcsl, "
                          "case when coalesce(sum(u.jhsl), 0) = 0 then '0%' "
                          "else substr(cast(sum(u.xssl) / sum(u.jhsl) * 100 as text), 1, 20) || '%' end as bl from ("
                          "select P_ID as p_id, sum(Unit_SL) as jhsl, 0.0 as xssl, 0.0 as kcsl from StockChange where Zt in (1, 2, 3) and Zt <> 4") +
           where("+W_Name") +
           QStringLiteral(" group by P_ID union all ") + SoldPerProduct(where) +
           QStringLiteral(" union all select P_ID, 0.0, 0.0, sum(Part_SL) from Stock where 1 = 1") + where("W_Name") +
           QStringLiteral(" group by P_ID) u join PartBasic on PartBasic.P_ID = u.p_id where 1 = 1") +
           ContainsFilter({QStringLiteral("PartBasic.P_ID"), QStringLiteral("PartBasic.P_Name"), QStringLiteral("PartBasic.P_Tm"),
                           QStringLiteral("PartBasic.P_NameShort")},
                          f.text) +
           QStringLiteral(" group by u.p_id, PartBasic.P_Name, PartBasic.P_Unit");
}
