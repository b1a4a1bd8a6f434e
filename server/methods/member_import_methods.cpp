// ImportMembers: the rows of a member import in one call. Saving each row as a call of its own costs one
// flushed commit a row, which holds a 10,000-row workbook for many seconds; here the rows of a call share
// one commit and keep everything else of Update_hyxx: each row's checks, its own outcome and reason.
#include "server/methods/member_methods.h"
#include "server/methods/method_helpers.h"
#include "server/methods/record_helpers.h"
#include "server/store/account_sets.h"

#include "engine/posting/posting_connection.h"

#include <string>
#include <vector>

namespace server::methods {

namespace {

// More rows than an import sends at once would hold the other writers up for too long.
constexpr std::size_t kMostImportRows = 1000;

struct ImportRowOutcome {
    std::int64_t result = 0; // 0 saved; the refusal's code; -1 an error raised by the row
    std::string reason;
};

// Each row in a savepoint of its own: a refused row leaves nothing behind and the others are kept.
// Errors of the database itself (a full disk, the call's time limit) end the whole call: nothing of
// it is kept, and each row's outcome is that error.
ImportRowOutcome importMemberRow(store::Database& db, engine::Packet row)
{
    db.exec("savepoint import_member_row");
    try {
        saveMemberPacket(db, std::move(row), kNewRecord);
        db.exec("release import_member_row");
        return {};
    } catch (const rpc::Refusal& e) {
        db.exec("rollback to import_member_row; release import_member_row");
        return {e.code == 0 ? 1 : e.code, e.what()};
    } catch (const engine::posting::PostingRefused& e) {
        db.exec("rollback to import_member_row; release import_member_row");
        return {-1, e.what()};
    }
}

engine::Packet outcomesPacket(const std::vector<ImportRowOutcome>& outcomes)
{
    engine::Packet out;
    out.fields = {{"Result", engine::FieldType::Integer, 0}, {"Result_Str", engine::FieldType::String, 250}};
    for (const ImportRowOutcome& o : outcomes) out.rows.push_back({o.result, o.reason});
    return out;
}

} // namespace

void registerMemberImportMethods(rpc::Dispatcher& d)
{
    d.add("ImportMembers", [](rpc::MethodCall& c) {
        engine::Packet members = c.packet("hyxx");
        if (members.rows.size() > kMostImportRows)
            throw rpc::Refusal(1, "一次最多导入" + std::to_string(kMostImportRows) + "个会员");
        std::vector<ImportRowOutcome> outcomes;
        c.accountSet()->write([&](store::Database& db) {
            outcomes.clear(); // a write that is run again starts over
            for (engine::Row& row : members.rows) {
                engine::Packet one;
                one.fields = members.fields;
                one.rows.push_back(row);
                outcomes.push_back(importMemberRow(db, std::move(one)));
            }
        });
        c.setPacket("v1", outcomesPacket(outcomes));
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
