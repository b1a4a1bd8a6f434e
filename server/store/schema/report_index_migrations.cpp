// Indexes of the stock ledger that reports read: by document and kind (the business history a page at a
// time), the rows the day totals count but the movement summary leaves out, and a handler's lines.
#include "server/store/schema.h"

namespace server::store {

// The statements work on StockChange, so stock-001 has to come before them: it creates the table
// and also StockChange_by_document, which history-001 retires.
void addReportIndexMigrations(std::vector<Migration>& out)
{
    // With id leading, a search by document number alone can still use this index; Zt then narrows
    // it to one kind, and Auto_ID gives the posting order without a sort.
    out.push_back({"history-001", R"sql(
        -- The business history lists one row per document and kind in this order and reads a page
        -- by where the previous one ended; its totals sum the period's rows in the same order from
        -- the index alone: the day, the history's filters and the line amount are in it, and Date_Time
        -- itself, so that SQLite counts it as covering. It serves whatever the index by document
        -- alone served, which it replaces: a posting writes no more index entries than before, and
        -- a document's lines lie together in it, those of one kind in the order they were posted (Auto_ID
        -- next), which is the order the programs show a document's lines in when they read them by number.
        create index if not exists StockChange_by_document_kind on StockChange
            (id, Zt, Auto_ID, substr(Date_Time, 1, 10), Date_Time, W_Name, Chain_ID, Personnel_Name, DW_Name, InvoiceNO, Dj, Sl);
        drop index if exists StockChange_by_document;
    )sql"});
    // SQLite uses a partial index only when the query's own condition implies the index's, so a
    // reader has to state the condition itself. The column defaults (wx_zt 0, dzl 1) keep a row
    // that omits both out of it.
    out.push_back({"stock-summary-001", R"sql(
        -- The movement summary sums a period from the day totals and takes off again the rows they
        -- hold but it leaves out (wx_zt 1), and values a sale without a discount rate at its price:
        -- such rows are not written by the postings, so this index stays empty and costs them nothing.
        create index if not exists StockChange_outside_totals on StockChange (substr(Date_Time, 1, 10))
            where wx_zt = 1 or dzl is null;
    )sql"});
    // The name is matched by equality and the day by range, so the name has to lead; a reader must
    // write substr(Date_Time, 1, 10) in just this form.
    out.push_back({"staff-summary-001", R"sql(
        -- The sales summary lists a handler's lines of a period under its staff list, which the day
        -- totals cannot give: without this index such a list reads every line of the period. A
        -- document's lines share their handler and day, so a posting adds its entries on one page.
        create index if not exists StockChange_by_handler_day on StockChange (Personnel_Name, substr(Date_Time, 1, 10));
    )sql"});
}

} // namespace server::store
