/*
 * Builds the list of goods that do not sell by joining four result sets on the client, keyed by
 * product id in lower case. The receipts drive it: each receipt row, one per product and supplier,
 * becomes a list row if the product has a stock row and the chosen rule takes it. The lookups and
 * each product's latest receipt are worked out first, because the rule judges the product as a
 * whole and not the single supplier's row.
 */
#include "backoffice/tracking/unsold_products.h"

#include "backoffice/tracking/tracking_services.h"

#include <QDateTime>
#include <QHash>

using engine::FieldType;

namespace {

QString UnsoldKey(const QString& productId) { return productId.toLower(); }

// The ledger's date text as a date-time; invalid when it is none.
QDateTime UnsoldDateTime(const QString& text)
{
    // The whole text must match a format, so "2024-03-05 10:00" fails the first two and is read by
    // the third. A bare day becomes midnight of that day.
    for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
        const QDateTime at = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (at.isValid()) return at;
    }
    return {};
}

// Each product's date text in a per-product result (p_id, rq).
QHash<QString, QString> DatesByProduct(TClientDataSet& result)
{
    QHash<QString, QString> dates;
    const int id = result.FieldIndex(QStringLiteral("p_id")), day = result.FieldIndex(QStringLiteral("rq"));
    for (int r = 0; r < result.RecordCount(); ++r) dates.insert(UnsoldKey(result.StringAt(r, id)), result.StringAt(r, day));
    return dates;
}

} // namespace

void DefineUnsoldList(TClientDataSet& list)
{
    DefineTrackedList(list, {{"p_id", FieldType::String, 50}, {"p_name", FieldType::String, 100},
                             {"dw", FieldType::String, 20}, {"gg", FieldType::String, 20}, {"kcsl", FieldType::Float},
                             {"jhrq", FieldType::String, 20}, {"xsrq", FieldType::String, 20},
                             {"dwname", FieldType::String, 200}, {"bz", FieldType::String, 200}});
}

// The receipts and stock are read again after the list has been emptied, so the list must not be
// one of the sources.
void MergeUnsoldProducts(TClientDataSet& list, const TUnsoldSources& s, TUnsoldRule rule, int days)
{
    const QHash<QString, QString> lastSale = DatesByProduct(s.lastSales), firstSaleAfter = DatesByProduct(s.firstSalesAfter);
    QHash<QString, int> stockRow;
    const int stockId = s.stock.FieldIndex(QStringLiteral("P_ID"));
    for (int r = 0; r < s.stock.RecordCount(); ++r) stockRow.insert(UnsoldKey(s.stock.StringAt(r, stockId)), r);

    const int product = s.receipts.FieldIndex(QStringLiteral("p_id")), supplier = s.receipts.FieldIndex(QStringLiteral("dw_name")),
              received = s.receipts.FieldIndex(QStringLiteral("rq"));
    // The product's last receipt over all its suppliers: what its first sale after is measured from.
    QHash<QString, QDateTime> lastReceipt;
    for (int r = 0; r < s.receipts.RecordCount(); ++r) {
        const QString key = UnsoldKey(s.receipts.StringAt(r, product));
        const QDateTime at = UnsoldDateTime(s.receipts.StringAt(r, received));
        // Received on 1 March from one supplier and on 10 May from another, the product keeps 10
        // May, whichever row comes first.
        if (!lastReceipt.contains(key) || lastReceipt.value(key) < at) lastReceipt.insert(key, at);
    }
    const auto taken = [&](const QString& key) {
        // A row in the last sales is enough to count as sold, even if its date text is empty.
        if (rule == TUnsoldRule::NeverSold) return !lastSale.contains(key);
        const auto first = firstSaleAfter.constFind(key);
        if (first == firstSaleAfter.constEnd()) return true;
        // The limit keeps the time of day and must be passed: with a last receipt on 1 May 10:00
        // and 30 days, a first sale on 31 May at 10:00 leaves the product out, and one a second
        // later takes it in.
        return UnsoldDateTime(*first) > lastReceipt.value(key).addDays(days);
    };

    DefineUnsoldList(list);
    list.DisableControls();
    for (int r = 0; r < s.receipts.RecordCount(); ++r) {
        const QString key = UnsoldKey(s.receipts.StringAt(r, product));
        const auto held = stockRow.constFind(key);
        // Only a missing stock row drops the product; a stock row with quantity 0 still gets it
        // listed.
        if (held == stockRow.constEnd() || !taken(key)) continue;
        const int row = *held;
        list.Append();
        list.FieldByName(QStringLiteral("p_id")).SetAsString(s.receipts.StringAt(r, product));
        for (const auto& [to, from] : {std::pair{"p_name", "P_Name"}, {"dw", "P_Unit"}, {"gg", "P_Type"}, {"bz", "P_BZ"}})
            list.FieldByName(QString::fromLatin1(to)).SetAsString(s.stock.StringAt(row, s.stock.FieldIndex(QString::fromLatin1(from))));
        list.FieldByName(QStringLiteral("kcsl")).SetAsFloat(s.stock.FloatAt(row, s.stock.FieldIndex(QStringLiteral("sl"))));
        // This is the supplier's own last receipt, which can be earlier than the date the rule
        // measured from.
        list.FieldByName(QStringLiteral("jhrq")).SetAsString(s.receipts.StringAt(r, received));
        list.FieldByName(QStringLiteral("xsrq")).SetAsString(lastSale.value(key));
        list.FieldByName(QStringLiteral("dwname")).SetAsString(s.receipts.StringAt(r, supplier));
        list.Post();
    }
    list.First();
    list.EnableControls();
}
