#include "server/store/schema.h"

namespace server::store {

void addServerMigrations(std::vector<Migration>& out)
{
    // One row per operator login registered by a program: who, from which client run, with which version.
    out.push_back({"server-001", R"sql(
        create table if not exists LoginRecord (
            id integer primary key,
            U_Name varchar(50) collate nocase,
            AppID varchar(60) collate nocase,
            Client_Ver integer,
            Login_Time datetime text
        );
        create index if not exists LoginRecord_by_user on LoginRecord (U_Name, Login_Time);
    )sql"});
    // Every posting checks that its operator logged in from the calling program: found by operator
    // alone, the check read all of that operator's log-ins, a number that grows every day.
    out.push_back({"server-002", R"sql(
        create index if not exists LoginRecord_by_user_client on LoginRecord (U_Name, AppID);
    )sql"});
}

} // namespace server::store
