#include "backoffice/inventory/stock_query_sql.h"

#include "common/core/sql_text.h"

namespace {

QString StockDocumentFilters(const TQueryFilters& f)
{
    return DayRange(QStringLiteral("Date_Time"), f.from, f.to) + BranchClerkWarehouse(f, {}, QStringLiteral("Personnel_Name"), QStringLiteral("W_Name")) +
           ContainsFilter({QStringLiteral("id")}, f.text);
}

} // namespace

QString LossOverflowDocumentsSql(const TQueryFilters& f, int type)
{
    // The list reads the partial index of those two kinds alone, in its own order: it groups by the
    // day, the time and the number, which lead the index, so the groups need no sort. A document's
    // kind, warehouse, handler and note are the same on all its lines, so they are read off the group.
    // Without statistics SQLite would take the kind and day index and visit every row, hence
    // "indexed by"; "Zt in (9, 10)" stays in every form, as the partial index needs it.
    const QString kind = type == 1 ? QStringLiteral(" and Zt = 9") : type == 2 ? QStringLiteral(" and Zt = 10") : QString();
    return QStringLiteral("select id, Zt as zt, Ztsm as ztsm, Date_Time, W_Name, Personnel_Name, sum(abs(Sl)) as zsl, "
                          "round(sum(abs(Sl) * Dj * dzl), 4) as zje, InvoiceNO from StockChange indexed by "
                          "StockChange_loss_overflow_documents where Zt in (9, 10)") +
           kind + StockDocumentFilters(f) +
           QStringLiteral(" group by substr(Date_Time, 1, 10), Date_Time, id order by Date_Time, id");
}

QString TransferDocumentsSql(const TQueryFilters& f, const QString& receiving)
{
    return QStringLiteral("select id, Ztsm as ztsm, Date_Time, W_Name, Personnel_Name, w_name_kcdb, sum(abs(Sl)) as zsl, "
                          "round(sum(abs(Sl) * Dj * dzl), 4) as zje, InvoiceNO from StockChange where Zt = 7") +
           StockDocumentFilters(f) + EqualsFilter(QStringLiteral("w_name_kcdb"), receiving) +
           QStringLiteral(" group by id, Ztsm, Date_Time, W_Name, Personnel_Name, w_name_kcdb, InvoiceNO order by Date_Time, id");
}

QString LossOverflowLinesSql(const QString& id) { return DocumentLinesSql(id, true); }

QString TransferLinesSql(const QString& id)
{
    return QStringLiteral("select * from (") + DocumentLinesSql(id, false) + QStringLiteral(") where Zt = 8 order by Auto_ID");
}
