/*
 * Writes the two SELECT statements behind the shift takings and turns their rows into the engine's
 * structures. Both statements share one WHERE builder, so the period and the operator limit each
 * ledger in the same way. The column aliases are the contract between the halves: a reader looks
 * fields up by the alias its statement gave them, so the two must be changed together.
 */
#include "backoffice/finance/shift/shift_takings_sql.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"

namespace {

// The period and the operator on a ledger's time and operator columns.
QString ShiftRowsOf(const QString& timeColumn, const TShiftPeriod& p)
{
    // The text starts with a space because it is appended directly to a table name. The three
    // arguments go in with one arg call, so a percent sign inside a value is not taken for a
    // placeholder.
    QString where = QStringLiteral(" where %1>=%2 and %1<=%3").arg(timeColumn, QuotedStr(p.from), QuotedStr(p.to));
    if (!p.operatorName.isEmpty()) where += QStringLiteral(" and u_name=") + QuotedStr(p.operatorName);
    return where;
}

double ShiftFigure(const TClientDataSet& data, const char* field)
{
    // Without a row each figure is 0 rather than a failed field read.
    return data.IsEmpty() ? 0.0 : data.FieldByName(QString::fromLatin1(field)).AsFloat();
}

} // namespace

QString ShiftTotalsSql(const TShiftPeriod& p)
{
    // Each of the three subselects is an aggregate without grouping and gives exactly one row, so
    // the comma join gives one row too, and coalesce turns a sum over nothing into 0. In ck, kinds
    // 4, 7 and 9 count by absolute quantity: price 10, rate 0.8 and quantity -3 add 24, while kind
    // 5 keeps its sign. The loss bs leaves the rate out. The unpaid qk is due less paid, discount
    // and yfk_je: 100 - 80 - 5 - 10 = 5.
    return QStringLiteral(
               "select * from (select coalesce(sum(case when Zt in (1,2,3,8,10) then Dj*Sl end),0) as rk,"
               "coalesce(sum(case when Zt in (4,7,9) then Dj*dzl*abs(Sl) when Zt=5 then Dj*Sl*dzl end),0) as ck,"
               "coalesce(sum(case when Zt=9 then Dj*Sl end),0) as bs,coalesce(sum(case when Zt=10 then Dj*Sl end),0) as byi "
               "from StockChange") +
           ShiftRowsOf(QStringLiteral("Date_Time"), p) +
           QStringLiteral(
               ") a,(select coalesce(sum(YS_je),0) as ys,coalesce(sum(YH_je),0) as yh,"
               "coalesce(sum(YS_je-SS_je-YH_je-yfk_je),0) as qk,coalesce(sum(xs_cb),0) as cb,"
               "coalesce(sum(case when Dj_zt in (1,4) then xs_cb end),0) as cb_xs,coalesce(sum(case when Dj_zt=2 then xs_cb end),0) as cb_th,"
               "coalesce(sum(FK_Xj),0) as xj,coalesce(sum(FK_Czk),0) as czk,coalesce(sum(FK_Xyk),0) as xyk,coalesce(sum(FK_Djq),0) as djq,"
               "coalesce(sum(FK_Zfb),0) as zfb,coalesce(sum(FK_Wx),0) as wx,coalesce(sum(FK_Qt1),0) as qt1,coalesce(sum(FK_Qt2),0) as qt2 "
               "from PJ_CK") +
           ShiftRowsOf(QStringLiteral("Date_Time"), p) +
           QStringLiteral(") b,(select coalesce(sum(M_M_Money),0) as hyjf from M_Money") + ShiftRowsOf(QStringLiteral("M_DataTime"), p) +
           QStringLiteral(") c");
}

QString ShiftKindsSql(const TShiftPeriod& p)
{
    // The three sums differ in rate and sign. One row with price 10, quantity -2 and rate 0.9 adds
    // -20 to je, -18 to zje and 18 to aje.
    return QStringLiteral("select Zt as zt,coalesce(sum(Dj*Sl),0) as je,coalesce(sum(Dj*Sl*dzl),0) as zje,"
                          "coalesce(sum(Dj*abs(Sl)*dzl),0) as aje from StockChange") +
           ShiftRowsOf(QStringLiteral("Date_Time"), p) + QStringLiteral(" group by +Zt"); // "+": the time index, not a kind index
}

engine::business::ShiftTotals ReadShiftTotals(const TClientDataSet& d)
{
    // Reads the current row without moving the cursor.
    engine::business::ShiftTotals t;
    t.stockIn = ShiftFigure(d, "rk");
    t.stockOut = ShiftFigure(d, "ck");
    t.loss = ShiftFigure(d, "bs");
    t.overflow = ShiftFigure(d, "byi");
    t.due = ShiftFigure(d, "ys");
    t.discount = ShiftFigure(d, "yh");
    t.unpaid = ShiftFigure(d, "qk");
    t.cost = ShiftFigure(d, "cb");
    t.saleCost = ShiftFigure(d, "cb_xs");
    t.returnCost = ShiftFigure(d, "cb_th");
    t.cash = ShiftFigure(d, "xj");
    t.storedValue = ShiftFigure(d, "czk");
    t.card = ShiftFigure(d, "xyk");
    t.voucher = ShiftFigure(d, "djq");
    t.alipay = ShiftFigure(d, "zfb");
    t.wechat = ShiftFigure(d, "wx");
    t.other1 = ShiftFigure(d, "qt1");
    t.other2 = ShiftFigure(d, "qt2");
    t.topUps = ShiftFigure(d, "hyjf");
    return t;
}

std::vector<engine::business::ShiftKindSums> ReadShiftKinds(TClientDataSet& rows)
{
    // The values go into the struct by position: kind, je, zje, aje. The loop moves the caller's
    // cursor to the end, so it is put back on the first row afterwards; an empty set gives an
    // empty vector.
    std::vector<engine::business::ShiftKindSums> out;
    for (rows.First(); !rows.Eof(); rows.Next())
        out.push_back({rows.FieldByName(QStringLiteral("zt")).AsInteger(), rows.FieldByName(QStringLiteral("je")).AsFloat(),
                       rows.FieldByName(QStringLiteral("zje")).AsFloat(), rows.FieldByName(QStringLiteral("aje")).AsFloat()});
    rows.First();
    return out;
}
