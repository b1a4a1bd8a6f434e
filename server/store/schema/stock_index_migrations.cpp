// Indexes of the stock ledger added after its first version.
#include "server/store/schema.h"

namespace server::store {

// These follow stock-001, which creates the table and the StockChange_by_product index that
// stock-004 drops.
void addStockIndexMigrations(std::vector<Migration>& out)
{
    // P_ID is matched by equality and the day by range; the columns after the day cannot narrow
    // the search further and are there to be read from the index.
    out.push_back({"stock-002", R"sql(
        -- A product's movements from a day on, by kind: the movement summary sums, for every product,
        -- what moved between the end of its period and today, one index range per product read without
        -- touching the table. Date_Time itself is in it too, so that SQLite counts the index as
        -- covering for the substr(Date_Time, 1, 10) ranges.
        create index if not exists StockChange_by_product_day on StockChange
            (P_ID, substr(Date_Time, 1, 10), Zt, Sl, W_Name, Date_Time);
    )sql"});
    // A statement has to carry the condition Zt in (9, 10) itself, or SQLite will not consider
    // this partial index.
    out.push_back({"stock-003", R"sql(
        -- The loss and overflow list: every line of the period's losses and overflows summed per
        -- document, in the list's order, from the index alone. Only those two kinds are in it, so the
        -- other postings do not pay for it.
        create index if not exists StockChange_loss_overflow_documents on StockChange
            (substr(Date_Time, 1, 10), Date_Time, id, Zt, Ztsm, W_Name, Personnel_Name, InvoiceNO, Sl, Dj, dzl)
            where Zt in (9, 10);
    )sql"});
    // Dropping an index loses no rows, only a way to find them: a query that led with product and
    // warehouse now depends on the two indexes named below.
    out.push_back({"stock-004", R"sql(
        -- Every posted line enters each index led by the product at a page of its own (a product's
        -- rows lie far apart), so each such index costs a large posting a page write per line at its
        -- commit. Two of them were one too many: a product's rows of some kinds in a warehouse are found
        -- through StockChange_by_kind_product (kind, product, warehouse) and its other readings through
        -- StockChange_by_product_day (product, day).
        drop index if exists StockChange_by_product;
    )sql"});
}

} // namespace server::store
