#include "common/stock/stock_bd.h"

#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/ui/cursor_guard.h"
#include "common/ui/messages.h"

#include <QDate>
#include <QHash>

#include <array>
#include <unordered_map>
#include <vector>

namespace {

const QString kSortIndex = QStringLiteral("px");
const QString kLedgerDayFormat = QStringLiteral("yyyy-MM-dd");

// The movement figures of one query: for each kind its quantity field, amount field and the SQL
// expressions that sum them.
struct TKindFigure {
    int kind;
    const char* quantityField;
    const char* amountField;
    const char* quantity; // summed over the rows of the kind
    const char* amount;
    const char* totalQuantity; // the same sums as the day totals hold them
    const char* totalAmount;
};

// Period in. Sales returns are stored negative, hence abs(SL).
constexpr std::array<TKindFigure, 6> kInFigures{{
    {2, "cgsl", "cgje", "SL", "SL*dj", "Sl", "List_Amount"},
    {5, "xtsl", "xtje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
    {10, "bysl", "byje", "SL", "SL*dj", "Sl", "List_Amount"},
    {8, "drsl", "drje", "SL", "SL*dj", "Sl", "List_Amount"},
    {12, "cfrksl", "cfrkje", "SL", "abs(SL)*dj", "Sl", "Abs_List_Amount"},
    {13, "kbrksl", "kbrkje", "SL", "abs(SL)*dj", "Sl", "Abs_List_Amount"},
}};

// Period out. Sales count with their sign and at their discounted value; the writers' sign of the
// other outgoing kinds is not relied on.
constexpr std::array<TKindFigure, 6> kOutFigures{{
    {4, "xssl", "xsje", "SL", "dj*SL*coalesce(dzl,1)", "Sl", "Amount"},
    {3, "ctsl", "ctje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
    {9, "bssl", "bsje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
    {7, "dcsl", "dcje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
    {11, "cfcksl", "cfckje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
    {14, "kbcksl", "kbckje", "abs(SL)", "abs(SL)*dj", "Abs_Sl", "Abs_List_Amount"},
}};

// The first ten characters of Date_Time, written as the ledger's expression indexes have it.
const QString kDay = QStringLiteral("substr(Date_Time,1,10)");

QString kindList(const std::array<TKindFigure, 6>& figures)
{
    QStringList kinds;
    for (const auto& f : figures) kinds << QString::number(f.kind);
    return kinds.join(QLatin1Char(','));
}

QString likeAny(const QString& text, const QStringList& columns)
{
    const QString pattern = QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    QStringList terms;
    for (const QString& column : columns) terms << column + QStringLiteral(" like ") + pattern;
    return terms.join(QStringLiteral(" or "));
}

const QStringList kTextColumns = {QStringLiteral("p_id"),  QStringLiteral("p_name"), QStringLiteral("P_NameShort"),
                                  QStringLiteral("P_Tm"),  QStringLiteral("P_Type"), QStringLiteral("P_Brand")};

// --- the five queries ------------------------------------------------------------------------------

struct TFilters {
    QString ware;    // W
    QString ledger;  // F2
};

QString productListSql(const TStockBD& p, const QStringList& classCodes)
{
    QString sql = QStringLiteral(" select P_ID,p_name,P_Unit,P_Type,P_Brand from PartBasic where 0=0") + StockBDProductFilter(p.spmc);
    if (!classCodes.isEmpty()) {
        QStringList quoted;
        for (const QString& code : classCodes) quoted << QuotedStr(code);
        sql += QStringLiteral(" and P_Specifications in (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return sql;
}

// What moved after the period up to today, per product, as the quantity to add back to today's
// stock: out (sales with their sign) less in. Kinds 6, 15 and 16 count in neither; rows with wx_zt 1
// count too. The counted kinds' ranges of the days since the period, from the kind-and-day index,
// which covers what is summed.
QString dayAfter(const QString& day) { return QDate::fromString(day, kLedgerDayFormat).addDays(1).toString(kLedgerDayFormat); }

QString afterPeriodSql(const TStockBD& p, const TFilters& f, const QString& today)
{
    if (p.totalsOfDays)
        return QStringLiteral(" select P_ID as p_id,sum(case when zt in (1,2,5,8,10,12,13) then -Abs_Sl when zt=4 then Sl"
                              " when zt in (3,7,9,11,14) then Abs_Sl else 0 end) as bdsl from") +
               p.totalsOfDays(QDate::fromString(dayAfter(p.rq2), kLedgerDayFormat), QDate::fromString(today, kLedgerDayFormat)) +
               QStringLiteral(" where 0=0") + f.ware + f.ledger + QStringLiteral(" group by P_ID");
    return QStringLiteral(" select P_ID as p_id,sum(case when zt in (1,2,5,8,10,12,13) then -abs(SL)"
                          " when zt=4 then SL when zt in (3,7,9,11,14) then abs(SL) else 0 end) as bdsl"
                          " from StockChange indexed by StockChange_by_kind_day where zt in (1,2,3,4,5,7,8,9,10,11,12,13,14) and ") +
           kDay + QStringLiteral(">") + QuotedStr(p.rq2) + QStringLiteral(" and ") + kDay + QStringLiteral("<=") + QuotedStr(today) +
           f.ware + f.ledger + QStringLiteral(" group by P_ID");
}

QString currentStockSql(const TFilters& f)
{
    // The quantity-weighted average cost over the warehouses; the plain average when they sum to 0.
    return QStringLiteral(" select p_id,sum(Part_SL) as kcsl,"
                          "case when round(sum(Part_SL),4)=0 then sum(Part_cb)/count(Part_cb)"
                          " else sum(Part_SL*Part_cb)/sum(Part_SL) end as kccb"
                          " from Stock where p_id<>''") +
           f.ware + f.ledger + QStringLiteral(" group by p_id");
}

// The period's sums from the day totals. The totals hold every ledger row: those the summary leaves
// out (wx_zt 1) are taken off again, and a sale without a discount rate, which the totals value at
// 0, is added at its full price. Both kinds of row are found through the ledger's partial index of
// them, so that the correction costs nothing while there are none.
QString periodTotalsSql(const TStockBD& p, const TFilters& f, const std::array<TKindFigure, 6>& figures)
{
    QString sums;
    for (const auto& k : figures) {
        const QString when = QStringLiteral("case when zt=") + QString::number(k.kind) + QStringLiteral(" then ");
        sums += QStringLiteral(",sum(") + when + QLatin1String(k.totalQuantity) + QStringLiteral(" else 0 end) as ") + QLatin1String(k.quantityField);
        sums += QStringLiteral(",sum(") + when + QLatin1String(k.totalAmount) + QStringLiteral(" else 0 end) as ") + QLatin1String(k.amountField);
    }
    const QString kinds = QStringLiteral(" and zt in (") + kindList(figures) + QLatin1Char(')');
    const QString period = kDay + QStringLiteral(" between ") + QuotedStr(p.rq1) + QStringLiteral(" and ") + QuotedStr(p.rq2);
    const QString outside = QStringLiteral(" from StockChange indexed by StockChange_outside_totals where (wx_zt = 1 or dzl is null) and ") + period +
                            kinds + f.ware + f.ledger;
    const QString rows =
        QStringLiteral("select P_ID, Zt, Sl, Abs_Sl, Amount, List_Amount, Abs_List_Amount from") +
        p.totalsOfDays(QDate::fromString(p.rq1, kLedgerDayFormat), QDate::fromString(p.rq2, kLedgerDayFormat)) + QStringLiteral(" where 0=0") +
        kinds + f.ware + f.ledger +
        QStringLiteral(" union all select P_ID, Zt, -coalesce(Sl,0), -coalesce(abs(Sl),0), -coalesce(Dj*dzl*Sl,0), -coalesce(Dj*Sl,0),"
                       " -coalesce(Dj*abs(Sl),0)") + outside + QStringLiteral(" and wx_zt = 1") +
        QStringLiteral(" union all select P_ID, Zt, 0, 0, coalesce(Dj*Sl,0), 0, 0") + outside +
        QStringLiteral(" and dzl is null and coalesce(wx_zt,0)<>1");
    return QStringLiteral(" select P_ID as p_id") + sums + QStringLiteral(" from (") + rows + QStringLiteral(") group by P_ID");
}

QString periodSql(const TStockBD& p, const TFilters& f, const std::array<TKindFigure, 6>& figures)
{
    if (p.totalsOfDays) return periodTotalsSql(p, f, figures);
    QString sums;
    for (const auto& k : figures) {
        const QString when = QStringLiteral("case when zt=") + QString::number(k.kind) + QStringLiteral(" then ");
        sums += QStringLiteral(",sum(") + when + QLatin1String(k.quantity) + QStringLiteral(" else 0 end) as ") + QLatin1String(k.quantityField);
        sums += QStringLiteral(",sum(") + when + QLatin1String(k.amount) + QStringLiteral(" else 0 end) as ") + QLatin1String(k.amountField);
    }
    return QStringLiteral(" select p_id") + sums + QStringLiteral(" from StockChange where ") + kDay + QStringLiteral(" between ") +
           QuotedStr(p.rq1) + QStringLiteral(" and ") + QuotedStr(p.rq2) + QStringLiteral(" and coalesce(wx_zt,0)<>1 and zt in (") +
           kindList(figures) + QLatin1Char(')') + f.ware + f.ledger + QStringLiteral(" group by p_id");
}

// --- reading the results -----------------------------------------------------------------------------

// The figures of one query by product: each product's values of the named fields, in that order.
using TFigures = QHash<QString, std::vector<double>>;

QString productKey(const QString& id) { return id.toLower(); } // the ledgers compare ids without case

TFigures readFigures(TClientDataSet& result, const QStringList& fields)
{
    TFigures figures;
    if (!result.Active()) return figures;
    figures.reserve(result.RecordCount());
    const TField id = result.FieldByName(QStringLiteral("p_id"));
    std::vector<TField> values;
    for (const QString& name : fields) values.push_back(result.FieldByName(name));
    for (result.First(); !result.Eof(); result.Next()) {
        std::vector<double> row;
        row.reserve(values.size());
        for (const TField& v : values) row.push_back(v.AsFloat());
        figures.insert(productKey(id.AsString()), std::move(row));
    }
    return figures;
}

// Runs one query and reads its figures; a failed query gives none.
TFigures queryFigures(const QString& sql, const QStringList& fields)
{
    TClientDataSet result;
    if (!Select_SQL(sql, result)) return {};
    return readFigures(result, fields);
}

QStringList figureFields(const std::array<TKindFigure, 6>& figures)
{
    QStringList fields;
    for (const auto& k : figures) fields << QLatin1String(k.quantityField) << QLatin1String(k.amountField);
    return fields;
}

// --- writing a row ---------------------------------------------------------------------------------

// The result fields by name, resolved once; a field the screen's data set lacks is skipped. The
// names are literals, so their addresses are the keys.
class TSummaryRow {
public:
    explicit TSummaryRow(TClientDataSet& cds) : cds_(cds) {}

    void set(const char* field, double value)
    {
        if (const int f = indexOf(field); f >= 0) cds_.Field(f).SetAsFloat(value);
    }
    void setText(const char* field, const QString& value)
    {
        if (const int f = indexOf(field); f >= 0) cds_.Field(f).SetAsString(value);
    }

private:
    int indexOf(const char* field)
    {
        auto it = index_.find(field);
        if (it == index_.end()) it = index_.emplace(field, cds_.FieldIndex(QLatin1String(field))).first;
        return it->second;
    }

    TClientDataSet& cds_;
    std::unordered_map<const char*, int> index_;
};

// Copies one query's figures into the row and returns the sum of its quantities and of its amounts.
std::pair<double, double> copyFigures(TSummaryRow& row, const std::array<TKindFigure, 6>& kinds, const std::vector<double>& values)
{
    double quantity = 0, amount = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const double q = values[2 * k], a = values[2 * k + 1];
        row.set(kinds[k].quantityField, q);
        row.set(kinds[k].amountField, a);
        quantity += q;
        amount += a;
    }
    return {quantity, amount};
}

struct TSummaryInputs {
    TFigures after;   // bdsl: out less in since the period
    TFigures stock;   // kcsl, kccb
    TFigures in;      // the twelve in-figures
    TFigures out;     // the twelve out-figures
};

void fillSummaryRow(TSummaryRow& row, const QString& productId, const TSummaryInputs& inputs)
{
    const QString key = productKey(productId);
    double closing = 0, cost = 0;
    const auto stock = inputs.stock.constFind(key);
    const bool hasStock = stock != inputs.stock.constEnd();
    if (hasStock) {
        closing = stock->at(0);
        cost = stock->at(1);
        // Today's stock back to the end of the period: undo what came in and went out since.
        const auto after = inputs.after.constFind(key);
        if (after != inputs.after.constEnd()) closing += after->at(0);
        row.set("qmsl", closing);
        row.set("qmje", cost * closing);
    }
    double in = 0, out = 0;
    const auto inRow = inputs.in.constFind(key);
    if (inRow != inputs.in.constEnd()) {
        const auto [quantity, amount] = copyFigures(row, kInFigures, *inRow);
        in = quantity;
        row.set("rkzsl", quantity);
        row.set("rkzje", amount);
    }
    const auto outRow = inputs.out.constFind(key);
    if (outRow != inputs.out.constEnd()) {
        const auto [quantity, amount] = copyFigures(row, kOutFigures, *outRow);
        out = quantity;
        row.set("ckzsl", quantity);
        row.set("ckzje", amount);
    }
    const double opening = closing + out - in;
    row.set("qcsl", opening);
    row.set("qcje", hasStock ? cost * opening : 0.0);
}

bool isDay(const QString& text) { return text.size() == 10 && QDate::fromString(text, kLedgerDayFormat).isValid(); }

// The parameters the queries can be built from; a refusal is shown and gives false.
bool checkParameters(const TStockBD& p, QStringList& classCodes)
{
    if (!isDay(p.rq1) || !isDay(p.rq2)) {
        InfoBox(QStringLiteral("查询日期不正确，请输入“yyyy-mm-dd”格式的日期！"));
        return false;
    }
    if (p.rq1 > p.rq2) {
        InfoBox(QStringLiteral("开始日期不能大于结束日期！"));
        return false;
    }
    if (!ParseClassCodes(p.splx, classCodes)) {
        InfoBox(QStringLiteral("商品类别不正确，请重新选择商品类别！"));
        return false;
    }
    return true;
}

// Undoes DisableControls on every way out.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TClientDataSet& cds) : cds_(cds) { cds_.DisableControls(); }
    ~TControlsDisabled() { cds_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TClientDataSet& cds_;
};

} // namespace

QString StockBDProductFilter(const QString& text)
{
    if (text.isEmpty()) return QString();
    return QStringLiteral(" and (") + likeAny(text, kTextColumns) + QLatin1Char(')');
}

QString StockBDLedgerFilter(const QString& text)
{
    if (text.isEmpty()) return QString();
    return QStringLiteral(" and P_ID in (select p_id from PartBasic where ") + likeAny(text, kTextColumns) + QLatin1Char(')');
}

QString StockBDWareFilter(const QString& ware)
{
    if (ware.isEmpty()) return QString();
    return QStringLiteral(" and W_Name=") + QuotedStr(ware);
}

bool ParseClassCodes(const QString& splx, QStringList& codes)
{
    codes.clear();
    qsizetype i = 0;
    const qsizetype n = splx.size();
    while (i < n) {
        // Each code: an optional comma (required between codes), then a quoted literal with '' for '.
        if (splx.at(i) == QLatin1Char(',')) ++i;
        else if (!codes.isEmpty()) return false;
        if (i >= n || splx.at(i) != QLatin1Char('\'')) return false;
        QString code;
        for (++i;; ++i) {
            if (i >= n) return false;
            if (splx.at(i) != QLatin1Char('\'')) {
                code += splx.at(i);
            } else if (i + 1 < n && splx.at(i + 1) == QLatin1Char('\'')) {
                code += QLatin1Char('\'');
                ++i;
            } else {
                ++i;
                break;
            }
        }
        codes << code;
    }
    return true;
}

void CLearData(TClientDataSet& CDS)
{
    for (int f = 0; f < CDS.FieldCount(); ++f) {
        switch (CDS.Field(f).DataType()) {
        case engine::FieldType::Integer:
        case engine::FieldType::Float:
        case engine::FieldType::Money:
        case engine::FieldType::Boolean: CDS.Field(f).SetAsInteger(0); break;
        default: break;
        }
    }
}

namespace {

// Rebuilds CDS with one row per product of T_ADO: zeroed, then with the product's figures when given.
void buildRows(TClientDataSet& T_ADO, TClientDataSet& CDS, const TSummaryInputs* inputs)
{
    if (CDS.IndexName().compare(kSortIndex, Qt::CaseInsensitive) == 0) {
        CDS.SetIndexName(QString());
        CDS.DeleteIndex(kSortIndex);
    }
    CDS.Close();
    CDS.CreateDataSet();
    if (!T_ADO.Active()) return;
    const TField id = T_ADO.FieldByName(QStringLiteral("P_ID"));
    const TField name = T_ADO.FieldByName(QStringLiteral("p_name"));
    const TField unit = T_ADO.FieldByName(QStringLiteral("P_Unit"));
    TSummaryRow row(CDS);
    for (T_ADO.First(); !T_ADO.Eof(); T_ADO.Next()) {
        CDS.Append();
        row.setText("spid", id.AsString());
        row.setText("spmc", name.AsString());
        row.setText("dw", unit.AsString());
        CLearData(CDS);
        if (inputs) fillSummaryRow(row, id.AsString(), *inputs);
        CDS.Post();
    }
    CDS.First();
}

} // namespace

void Load_StockData(TClientDataSet& T_ADO, TClientDataSet& CDS) { buildRows(T_ADO, CDS, nullptr); }

QStringList StockBDStatements(const TStockBD& StockBD)
{
    QStringList classCodes;
    if (!isDay(StockBD.rq1) || !isDay(StockBD.rq2) || StockBD.rq1 > StockBD.rq2 || !ParseClassCodes(StockBD.splx, classCodes)) return {};
    const TFilters filters{StockBDWareFilter(StockBD.ckmc), StockBDLedgerFilter(StockBD.spmc)};
    const QString today = QDate::currentDate().toString(kLedgerDayFormat);
    return {productListSql(StockBD, classCodes), afterPeriodSql(StockBD, filters, today), currentStockSql(filters),
            periodSql(StockBD, filters, kInFigures), periodSql(StockBD, filters, kOutFigures)};
}

void Load_StockBD(TClientDataSet& CDS, const TStockBD& StockBD)
{
    QStringList classCodes;
    if (!checkParameters(StockBD, classCodes)) return;
    TCursorGuard cursor;
    TControlsDisabled quiet(CDS);

    TClientDataSet products;
    if (!Select_SQL(productListSql(StockBD, classCodes), products) || products.IsEmpty()) {
        products.Close();
        buildRows(products, CDS, nullptr);
        return;
    }
    const TFilters filters{StockBDWareFilter(StockBD.ckmc), StockBDLedgerFilter(StockBD.spmc)};
    const QString today = QDate::currentDate().toString(kLedgerDayFormat);
    TSummaryInputs inputs;
    inputs.after = queryFigures(afterPeriodSql(StockBD, filters, today), {QStringLiteral("bdsl")});
    inputs.stock = queryFigures(currentStockSql(filters), {QStringLiteral("kcsl"), QStringLiteral("kccb")});
    inputs.in = queryFigures(periodSql(StockBD, filters, kInFigures), figureFields(kInFigures));
    inputs.out = queryFigures(periodSql(StockBD, filters, kOutFigures), figureFields(kOutFigures));
    buildRows(products, CDS, &inputs);
}
