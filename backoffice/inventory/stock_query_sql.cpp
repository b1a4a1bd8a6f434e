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
    const QString kinds = type == 1 ? QStringLiteral("Zt = 9") : type == 2 ? QStringLiteral("Zt = 10") : QStringLiteral("Zt in (9, 10)");
    return QStringLiteral("select id, Zt as zt, Ztsm as ztsm, Date_Time, W_Name, Personnel_Name, sum(abs(Sl)) as zsl, "
                          "round(sum(abs(Sl) * Dj * dzl), 4) as zje, InvoiceNO from StockChange where ") +
           kinds + StockDocumentFilters(f) +
           QStringLiteral(" group by id, Zt, Ztsm, Date_Time, W_Name, Personnel_Name, InvoiceNO order by Date_Time, id");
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
