// Indexes of the stock ledger for the follow-up lists (customers, products that do not sell).
#include "server/store/schema.h"

namespace server::store {

void addTrackingIndexMigrations(std::vector<Migration>& out)
{
    out.push_back({"tracking-001", R"sql(
        -- The follow-up lists read every sale or receipt of the ledger at once: each customer's last
        -- back-office sale (kind, customer, time, number), and per product its last sale, its first
        -- sale after its last receipt and what it received and sold per warehouse in main units.
        -- Both indexes cover what those statements read, so that the ledger's rows are not visited.
        create index if not exists StockChange_by_kind_partner on StockChange (Zt, DW_ID, Date_Time, id);
        create index if not exists StockChange_by_kind_product on StockChange (Zt, P_ID, W_Name, Unit_SL, Date_Time);
    )sql"});
}

} // namespace server::store
