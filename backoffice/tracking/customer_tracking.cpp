/*
 * Joins three query results into one customer list in memory and builds the filters applied to it.
 * MergeCustomerList indexes last sales and totals by lower-cased customer id, then walks the
 * customers once and looks up each one's values, so the cost grows with the row counts and not
 * their product. CustomerFilter returns a predicate over the finished list, which lets a condition
 * change without fetching the data again.
 */
#include "backoffice/tracking/customer_tracking.h"
#include "backoffice/tracking/tracking_services.h"

#include <QHash>

using engine::FieldType;
using engine::Money;

namespace {

// Customer ids as the server compares them (without regard to ASCII case).
QString CustomerKey(const QString& id) { return id.toLower(); }

} // namespace

void DefineCustomerList(TClientDataSet& list)
{
    // MergeCustomerList writes these fields by position, 0 to 9, so a change of order here must be
    // made there too.
    DefineTrackedList(list, {{"c_id", FieldType::String, 20}, {"c_name", FieldType::String, 100},
                             {"khlx", FieldType::String, 50}, {"lxr", FieldType::String, 50},
                             {"lxdh", FieldType::String, 50}, {"ywy", FieldType::String, 50},
                             {"lxdz", FieldType::String, 200}, {"xsrq", FieldType::String, 20},
                             {"xsje", FieldType::Money}, {"qkje", FieldType::Money}});
}

void MergeCustomerList(TClientDataSet& list, TClientDataSet& customers, TClientDataSet& lastSales, TClientDataSet& totals)
{
    QHash<QString, QString> lastSale;
    const int saleId = lastSales.FieldIndex(QStringLiteral("dw_id")), saleDay = lastSales.FieldIndex(QStringLiteral("rq"));
    // insert replaces an earlier value, so if an id comes twice, also in different case such as
    // "A01" and "a01", the later row wins. Nothing is added up; the results are expected to hold
    // one row per customer.
    for (int r = 0; r < lastSales.RecordCount(); ++r) lastSale.insert(CustomerKey(lastSales.StringAt(r, saleId)), lastSales.StringAt(r, saleDay));
    struct Sums {
        Money sales, debt;
    };
    QHash<QString, Sums> sums;
    const int totalId = totals.FieldIndex(QStringLiteral("C_id")), sales = totals.FieldIndex(QStringLiteral("xsje")),
              debt = totals.FieldIndex(QStringLiteral("qkje"));
    for (int r = 0; r < totals.RecordCount(); ++r)
        sums.insert(CustomerKey(totals.StringAt(r, totalId)), {totals.MoneyAt(r, sales), totals.MoneyAt(r, debt)});

    DefineCustomerList(list);
    // In the order of the list's first seven fields: C_ID fills c_id, NoteName fills khlx, and so
    // on.
    const char* const from[] = {"C_ID", "C_Name", "NoteName", "C_Linkman", "C_Tel", "C_Personnel_Name", "C_Address"};
    int source[7];
    for (int i = 0; i < 7; ++i) source[i] = customers.FieldIndex(QString::fromLatin1(from[i]));
    // Attached controls are held back while rows are added; the EnableControls at the end must
    // always follow.
    list.DisableControls();
    for (int r = 0; r < customers.RecordCount(); ++r) {
        list.Append();
        // A column absent from the result has index -1 and leaves its field empty.
        for (int i = 0; i < 7; ++i) list.Field(i).SetAsString(source[i] < 0 ? QString() : customers.StringAt(r, source[i]));
        const QString key = CustomerKey(customers.StringAt(r, source[0]));
        // value() gives an empty string for a customer without a sale, which the filter below
        // reads as "never bought".
        list.Field(7).SetAsString(lastSale.value(key));
        const Sums s = sums.value(key);
        list.Field(8).SetAsMoney(s.sales);
        list.Field(9).SetAsMoney(s.debt);
        list.Post();
    }
    list.First();
    list.EnableControls();
}

bool Compares(Money value, TCompare compare, Money amount)
{
    switch (compare) {
    case TCompare::Equal: return value == amount;
    case TCompare::Greater: return value > amount;
    case TCompare::Less: return value < amount;
    case TCompare::NotEqual: return value != amount;
    }
    return false;
}

TClientDataSet::FilterFunc CustomerFilter(const TCustomerCondition& c, const QDate& today)
{
    // The last day that still counts as long enough ago. With today 2024-03-31 and 30 days it is
    // "2024-03-01": a last sale "2024-02-29 18:00:00" sorts before it and passes, while
    // "2024-03-01 09:00:00" is longer than the bare date, sorts after it and is left out.
    const QString limit = today.addDays(-c.days).toString(QStringLiteral("yyyy-MM-dd"));
    // Condition and limit are captured by value, as the filter is used after this function has
    // returned. The limit stays fixed, so a list kept open past midnight needs a new filter.
    return [c, limit](const TClientDataSet& ds) {
        const QString lastSale = ds.FieldByName(QStringLiteral("xsrq")).AsString();
        switch (c.kind) {
        // The empty date is tested openly to show that customers who never bought belong here too.
        case TCustomerCondition::NotBoughtFor: return lastSale.isEmpty() || lastSale <= limit;
        case TCustomerCondition::NeverBought: return lastSale.isEmpty();
        case TCustomerCondition::TotalSales: return Compares(ds.FieldByName(QStringLiteral("xsje")).AsMoney(), c.compare, c.amount);
        case TCustomerCondition::Debt: return Compares(ds.FieldByName(QStringLiteral("qkje")).AsMoney(), c.compare, c.amount);
        // A negative balance counts as no debt, not just zero.
        case TCustomerCondition::NoDebt: return ds.FieldByName(QStringLiteral("qkje")).AsMoney() <= Money();
        }
        return true;
    };
}
