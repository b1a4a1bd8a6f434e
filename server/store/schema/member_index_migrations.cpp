// Indexes of the members area: the member till lines of the stock ledger that the consumption
// statistics sum.
#include "server/store/schema.h"

namespace server::store {

// Appends two steps that give StockChange one partial, covering index for sums over members' till
// lines, the second replacing the first one's column order under the same index name.
void addMemberIndexMigrations(std::vector<Migration>& out)
{
    // SQLite uses a partial index only when the query's own conditions imply the index's where
    // clause, so a reader has to repeat both terms and spell the substr expression the same way. A
    // null DW_ID fails the <> test and stays out.
    out.push_back({"member-statistics-001", R"sql(
        -- The members' till lines of some days, with everything their sums read: the consumption
        -- statistics read them from the index alone instead of visiting each ledger row. Only till
        -- documents with a member are in it. Date_Time itself is in it too, so that SQLite counts the
        -- index as covering for the substr(Date_Time, 1, 10) ranges.
        create index if not exists StockChange_member_till_days on StockChange
            (substr(Date_Time, 1, 10), DW_ID, DW_Name, P_ID, Sl, Dj, dzl, Cb, id, Date_Time)
            where id like 'LS%' and DW_ID <> '';
    )sql"});
    // The drop has to come first because the name is reused: the plain create would fail while the
    // old index still holds it.
    out.push_back({"member-statistics-002", R"sql(
        -- The same lines in the order the tills post them, a day's documents by number: each sale adds
        -- its entries at the end of the index instead of into the middle of the day's members, which
        -- split a page there for many of the tills' sales. The statistics read the same entries for a
        -- range of days, and group them by member either way.
        drop index if exists StockChange_member_till_days;
        create index StockChange_member_till_days on StockChange
            (substr(Date_Time, 1, 10), id, DW_ID, DW_Name, P_ID, Sl, Dj, dzl, Cb, Date_Time)
            where id like 'LS%' and DW_ID <> '';
    )sql"});
}

} // namespace server::store
