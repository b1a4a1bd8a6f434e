// The stocktake's count lines: drafts (PDZT 0) and posted stocktakes (PDZT 1) kept for the history.
#include "server/store/schema.h"

namespace server::store {

// Appends the single migration for the count lines. There is no separate header table: a stocktake
// exists as the set of rows sharing one PD_ID.
void addStocktakeMigrations(std::vector<Migration>& out)
{
    // PD_SL starts at 0, which is also a valid count, so zt is what tells an uncounted line from
    // one counted as none. PDZT is stored in each line, so posting a stocktake has to change it on
    // all lines of that PD_ID. The state index matches PDZT by equality and then takes a range of
    // days.
    out.push_back({"stocktake-001", R"sql(
        -- One row per product line of a stocktake; all lines of one stocktake share PD_ID. Part_SL and
        -- Part_CB are the stock and average cost taken at the snapshot, PD_SL the counted quantity,
        -- zt whether the line was counted, PDZT the StocktakeState (0 draft, otherwise posted).
        create table if not exists StockPD (
            id integer primary key autoincrement,
            PD_ID varchar(20) collate nocase not null,
            Date_Time varchar(20) collate nocase default '',
            W_Name varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            P_Name varchar(50) collate nocase default '',
            P_Unit varchar(50) collate nocase default '',
            P_Type varchar(50) collate nocase default '',
            T_P_Unit varchar(20) collate nocase default '',
            T_P_Tm varchar(20) collate nocase default '',
            Part_SL real default 0,
            Part_CB money real default 0,
            PD_SL real default 0,
            zt integer default 0,
            PDZT integer default 0,
            U_Name varchar(20) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            Chain_ID varchar(100) collate nocase default ''
        );
        create index if not exists StockPD_by_number on StockPD (PD_ID);
        create index if not exists StockPD_by_state_day on StockPD (PDZT, substr(Date_Time, 1, 10));
    )sql"});
}

} // namespace server::store
