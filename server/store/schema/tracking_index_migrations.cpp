// Indexes of the stock ledger for the follow-up lists (customers, products that do not sell).
#include "server/store/schema.h"

namespace server::store {

// The three steps build on each other and on the earlier stock indexes: later ones drop an index
// and create it again under the same name, so their order decides which shape remains.
void addTrackingIndexMigrations(std::vector<Migration>& out)
{
    // In StockChange_by_kind_partner the time follows the partner, so the last entry of a (Zt,
    // DW_ID) group is that customer's latest sale and no sort is needed to find it.
    out.push_back({"tracking-001", R"sql(
        -- The follow-up lists read every sale or receipt of the ledger at once: each customer's last
        -- back-office sale (kind, customer, time, number), and per product its last sale, its first
        -- sale after its last receipt and what it received and sold per warehouse in main units.
        -- Both indexes cover what those statements read, so that the ledger's rows are not visited.
        create index if not exists StockChange_by_kind_partner on StockChange (Zt, DW_ID, Date_Time, id);
        create index if not exists StockChange_by_kind_product on StockChange (Zt, P_ID, W_Name, Unit_SL, Date_Time);
    )sql"});
    // Each drop has to precede the create of the same name: "create index if not exists" looks at
    // the name alone and would keep the old column list. For the partial index a condition such as
    // Zt = 1 is not enough for SQLite, although it rules out 4; the text "Zt <> 4" must be in the
    // query.
    out.push_back({"tracking-002", R"sql(
        -- The sales are most of the ledger's lines, posted at the tills' pace, and each line enters every
        -- index led by the product at a page of its own, which its commit writes to the log and the copy
        -- of the log writes again: without the sales in the kind-and-product index, ten tills posting
        -- 20-line sales posted about a quarter more a second. It now keeps the other kinds only (receipts, returns,
        -- transfers: what the follow-up lists and a product's batches look for), and a product's sales are
        -- read through StockChange_by_product_day, which covers their main-unit quantities too. A
        -- statement reaches the partial index by saying "Zt <> 4" itself.
        drop index if exists StockChange_by_kind_product;
        create index if not exists StockChange_other_kinds_by_product on StockChange (Zt, P_ID, W_Name, Unit_SL, Date_Time, DW_Name)
            where Zt <> 4;
        drop index if exists StockChange_by_product_day;
        create index if not exists StockChange_by_product_day on StockChange
            (P_ID, substr(Date_Time, 1, 10), Zt, Sl, W_Name, Date_Time, Unit_SL);
    )sql"});
    // A search for one product's sales now walks all sales of the chosen days and picks out the
    // product from the index entries, so its cost grows with the length of the period. Readers of
    // other kinds by product have to state Zt <> 4 to reach StockChange_by_product_day.
    out.push_back({"tracking-003", R"sql(
        -- The sales leave the product-and-day index too: with both product-led indexes holding other
        -- kinds only, ten tills posting 20-line sales posted about half as much again a second. A
        -- product's sales are read in time order instead, through the kind-and-day index, which now
        -- covers what those readers take of a sale line (product, warehouse, time, quantities); the row
        -- id in it keeps each day's new lines at the index's end, on the pages the last commits wrote.
        drop index if exists StockChange_by_product_day;
        create index if not exists StockChange_by_product_day on StockChange
            (P_ID, substr(Date_Time, 1, 10), Zt, Sl, W_Name, Date_Time, Unit_SL)
            where Zt <> 4;
        drop index if exists StockChange_by_kind_day;
        create index if not exists StockChange_by_kind_day on StockChange
            (Zt, substr(Date_Time, 1, 10), Auto_ID, P_ID, W_Name, Date_Time, Unit_SL, Sl);
    )sql"});
}

} // namespace server::store
