// Indexes of the stock ledger added after its first version.
#include "server/store/schema.h"

namespace server::store {

void addStockIndexMigrations(std::vector<Migration>& out)
{
    out.push_back({"stock-002", R"sql(
        -- A product's movements from a day on, by kind: the movement summary sums, for every product,
        -- what moved between the end of its period and today, one index range per product read without
        -- touching the table. Date_Time itself is in it too, so that SQLite counts the index as
        -- covering for the substr(Date_Time, 1, 10) ranges.
        create index if not exists StockChange_by_product_day on StockChange
            (P_ID, substr(Date_Time, 1, 10), Zt, Sl, W_Name, Date_Time);
    )sql"});
}

} // namespace server::store
