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
                          "round(sum(abs(Sl) * Dj), 4) as zje, InvoiceNO from StockChange indexed by "
                          "StockChange_loss_overflow_documents where Zt in (9, 10)") +
           kind + StockDocumentFilters(f) +
           QStringLiteral(" group by substr(Date_Time, 1, 10), Date_Time, id order by Date_Time, id");
}

QString TransferDocumentsSql(const TQueryFilters& f, const QString& receiving)
{
    return QStringLiteral("select id, Ztsm as ztsm, Date_Time, W_Name, Personnel_Name, w_name_kcdb, sum(abs(Sl)) as zsl, "
                          "round(sum(abs(Sl) * Dj), 4) as zje, InvoiceNO from StockChange where Zt = 7") +
           StockDocumentFilters(f) + EqualsFilter(QStringLiteral("w_name_kcdb"), receiving) +
           QStringLiteral(" group by id, Ztsm, Date_Time, W_Name, Personnel_Name, w_name_kcdb, InvoiceNO order by Date_Time, id");
}

namespace {

// The lines as the ledger holds them, each amount its price times its quantity (the rate left out, as
// in the documents' list).
QString StockDocumentLines(const QString& id, bool absolute, const QString& condition)
{
    return QStringLiteral("select Auto_ID, id, Zt, Ztsm, P_ID, P_Name, T_P_Unit, T_P_Tm, Useful_Life, P_Address, Dj, dzl, sl, "
                          "Dj * sl as zje, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name, Compare_ZW, bz, P_Type, P_Brand from (") +
           DocumentLinesSql(id, absolute) + QStringLiteral(")") + condition + QStringLiteral(" order by Auto_ID");
}

} // namespace

QString LossOverflowLinesSql(const QString& id) { return StockDocumentLines(id, true, QString()); }

QString TransferLinesSql(const QString& id) { return StockDocumentLines(id, false, QStringLiteral(" where Zt = 8")); }
