// The generic SQL methods: the programs' own SQL text run on the account set's database.
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"
#include "server/store/result_packet.h"

namespace server::methods {

void registerGenericSqlMethods(rpc::Dispatcher& d)
{
    // Every statement of the text in one transaction: all of them or none.
    d.add("Exe_SQL", [](rpc::MethodCall& c) {
        const std::string sql = c.text("SqlStr");
        c.accountSet()->writeSqlText([&](store::Database& db) { store::executeStatements(db, sql); });
        c.setMessage("");
        return ok();
    });

    d.add("GetSearchData", [](rpc::MethodCall& c) {
        auto db = c.accountSet()->connectForScans();
        store::EncodedRows result = store::queryToEncodedRows(*db, c.text("SqlStr"));
        c.setEncodedPacket("V1", result.fields, std::move(result.rows));
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
