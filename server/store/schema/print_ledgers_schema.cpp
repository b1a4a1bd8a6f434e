// The counted-service documents that the member receipts list: M_Jckjf (one row per purchase or
// refund of counted services) and M_JckjfMx (the member's uses per product of a purchase).
#include "server/store/schema.h"

namespace server::store {

// Appends one migration that creates both tables and their indexes. Each statement says "if not
// exists", so a database that already holds these names is left as it is, and a column list
// changed here would not reach it.
void addPrintLedgerMigrations(std::vector<Migration>& out)
{
    // M_JckjfMx points at M_Jckjf by value through Jckjf_ID; no foreign key is declared, so
    // deleting a document does not by itself remove its lines. M_ID is stored in the line as well,
    // which lets the index on (M_ID, SyCs) find a member's remaining uses without joining the
    // document.
    out.push_back({"printledgers-001", R"sql(
        create table if not exists M_Jckjf (
            id varchar(50) collate nocase not null primary key,
            Date_Time datetime text default '',
            M_ID varchar(50) collate nocase default '',
            Ysje money real default 0,
            Ssje money real default 0,
            Settlement varchar(50) collate nocase default '',
            U_Name varchar(50) collate nocase default '',
            CzkFk integer default 0,
            Chain_ID varchar(50) collate nocase default '',
            Bz varchar(100) collate nocase default '',
            dqje money real default 0
        );
        create index if not exists M_Jckjf_by_member on M_Jckjf (M_ID);
        create index if not exists M_Jckjf_by_day on M_Jckjf (substr(Date_Time, 1, 10));

        -- KyCs: uses bought with the document; SyCs: uses remaining. A till sale line names a row by id.
        create table if not exists M_JckjfMx (
            id integer primary key autoincrement,
            Jckjf_ID varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            M_ID varchar(50) collate nocase default '',
            KyCs integer default 0,
            SyCs integer default 0,
            JcBz varchar(100) collate nocase default ''
        );
        create index if not exists M_JckjfMx_by_document on M_JckjfMx (Jckjf_ID);
        create index if not exists M_JckjfMx_by_member on M_JckjfMx (M_ID, SyCs);
    )sql"});
}

} // namespace server::store
