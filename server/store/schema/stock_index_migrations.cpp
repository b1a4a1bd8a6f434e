// Indexes of the stock ledger added after its first version.
#include "server/store/schema.h"

namespace server::store {

void addStockIndexMigrations(std::vector<Migration>& out)
{
    out.push_back({"stock-002", R"sql(
        -- The movement summary sums every row of a range of days by product and kind (the period, and
        -- from its end up to today): with what those sums read in the index, they never touch the
        -- table. Date_Time itself is in it too, so that SQLite counts the index as covering for the
        -- substr(Date_Time, 1, 10) ranges.
        create index if not exists StockChange_by_day_product on StockChange
            (substr(Date_Time, 1, 10), P_ID, Zt, Sl, Dj, dzl, wx_zt, W_Name, Date_Time);
    )sql"});
}

} // namespace server::store
