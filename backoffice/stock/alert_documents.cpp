/*
 * Turns a loaded alert list into the two packets of a temporary document: one function builds the
 * lines, the other the single header row. Both take the same kind number and have to be called
 * with the same one to belong together. When no alert matches the kind, the lines packet comes
 * back with its fields but no rows, which the caller uses to skip that document.
 */
#include "backoffice/stock/alert_documents.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "engine/posting/document_packets.h"

#include <cmath>

namespace {

double AlertRounded(double value) { return std::round(value * 10000.0) / 10000.0; }

} // namespace

engine::Packet AlertDocumentLines(TClientDataSet& alerts, int kind)
{
    engine::Packet lines;
    lines.fields = engine::posting::documentLineFields();
    // Only 2 means a receipt; any other kind takes the upper-limit branch here and below.
    const bool receipt = kind == 2;
    const QString wanted = receipt ? QStringLiteral("超出下限") : QStringLiteral("超出上限");
    // The loop moves the dataset's current row, so its number is kept and set again before
    // returning.
    const int current = alerts.RecNo();
    for (alerts.First(); !alerts.Eof(); alerts.Next()) {
        if (alerts.FieldByName(QStringLiteral("lx")).AsString() != wanted) continue;
        const double stock = alerts.FieldByName(QStringLiteral("sl")).AsFloat();
        // The quantity is the distance from the stock to the limit, rounded before the amount uses
        // it. With a lower limit of 10, a stock of 3.5 and a price of 2.2, sl is 6.5 and the
        // amount 14.3.
        const double sl = AlertRounded(receipt ? alerts.FieldByName(QStringLiteral("P_StockDown")).AsFloat() - stock
                                               : stock - alerts.FieldByName(QStringLiteral("P_StockUp")).AsFloat());
        const double dj = alerts.FieldByName(QStringLiteral("Lately_PurchasePrice")).AsFloat();
        const double dzl = 1;
        auto text = [&](const char* field) { return alerts.FieldByName(QString::fromLatin1(field)).AsString().toStdString(); };
        // Values are matched to the fields by position, so a change in documentLineFields has to
        // be repeated here in the same order.
        lines.rows.push_back({text("p_id"), text("p_name"), text("P_Unit"), text("P_Tm"), dj, sl, AlertRounded(dj * sl * dzl),
                              std::string(), dzl, text("P_Type"), text("P_Brand"), std::string(), std::string(), std::int64_t{0},
                              engine::Value{}, engine::Value{}, engine::Value{}});
    }
    alerts.SetRecNo(current);
    return lines;
}

engine::Packet AlertDocumentHeader(int kind, const QDate& today, const QString& docKey)
{
    engine::Packet header;
    header.fields = engine::posting::tempHeaderFields();
    const std::string none;
    // This row is positional too and follows the order of tempHeaderFields.
    header.rows.push_back({none, none, today.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), none, none, none,
                           std::string("报警生成单据"), U_Name.toStdString(), Chain_ID.toStdString(), Uses_ID.toStdString(), false,
                           none, std::int64_t{kind}, none, docKey.toStdString()});
    return header;
}
