// Account-wide master-data tools: a product's code changed everywhere, the product classes replaced from
// the catalogue, the initialization of the account set, and the class or type named in imported rows.
#include "server/methods/masterdata_tools.h"
#include "server/methods/account_initialization.h"
#include "server/store/schema.h"
#include "server/methods/product_code_change.h"
#include "server/methods/record_helpers.h"

#include <set>
#include <string>
#include <vector>

namespace server::methods {

std::vector<std::string> tables(store::Database& db)
{
    std::vector<std::string> names;
    store::Statement st(db.handle(), "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name");
    while (st.step()) names.push_back(st.text(0));
    return names;
}

bool hasColumn(store::Database& db, const std::string& table, const std::string& column)
{
    store::Statement st(db.handle(), "select 1 from pragma_table_info(?) where name = ? collate nocase");
    st.bind(1, table).bind(2, column);
    return st.step();
}

std::string quotedName(const std::string& name)
{
    std::string out = "\"";
    for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

namespace {

// --- classes from the catalogue ------------------------------------------------------------------

struct ClassRow {
    std::string father, child, caption;
};

std::vector<ClassRow> currentClasses(store::Database& db)
{
    std::vector<ClassRow> rows;
    store::Statement st(db.handle(), "select Father_Num, Child_Num, NoteName from Part_Class");
    while (st.step()) rows.push_back({st.text(0), st.text(1), st.text(2)});
    return rows;
}

// Replaces the product classes with the packet's; classes that products still use are kept, with their
// parents, so that no product loses its class.
void replaceClasses(store::Database& db, const engine::Packet& packet)
{
    if (packet.fieldIndex("Child_Num") < 0) throw rpc::Refusal(1, "商品类型数据中没有类型编号！");
    std::vector<ClassRow> incoming;
    std::set<std::string> codes;
    for (std::size_t i = 0; i < packet.rows.size(); ++i) {
        const engine::Packet one = onlyRow(packet, i);
        const RecordRow row(one);
        ClassRow c{row.trimmedText("Father_Num"), row.trimmedText("Child_Num"), row.text("NoteName")};
        if (c.child.empty() || !codes.insert(c.child).second) continue;
        incoming.push_back(c);
    }
    if (incoming.empty()) throw rpc::Refusal(1, "服务器上没有商品类型数据！");

    const std::vector<ClassRow> old = currentClasses(db);
    std::set<std::string> keep;
    {
        store::Statement used(db.handle(), "select distinct P_Specifications from PartBasic");
        while (used.step()) keep.insert(used.text(0));
    }
    keep.insert(kRootClass);
    std::vector<ClassRow> kept;
    for (bool added = true; added;) {  // the used classes and, in turn, their parents
        added = false;
        for (const ClassRow& c : old)
            if (keep.count(c.child) && !codes.count(c.child)) {
                codes.insert(c.child);
                kept.push_back(c);
                if (!c.father.empty()) added = keep.insert(c.father).second || added;
            }
    }
    db.exec("delete from Part_Class");
    store::Statement add(db.handle(), "insert into Part_Class (Father_Num, Child_Num, NoteName) values (?, ?, ?)");
    for (const auto* list : {&incoming, &kept})
        for (const ClassRow& c : *list) {
            add.bind(1, c.father).bind(2, c.child).bind(3, c.caption);
            add.step();
            add.reset();
        }
}

} // namespace

engine::Packet withClassFromName(store::Database& db, engine::Packet packet, const char* codeField, const char* nameField,
                                 const char* table, const char* what)
{
    const int code = packet.fieldIndex(codeField), name = packet.fieldIndex(nameField);
    if (code < 0 || name < 0) return packet;
    for (engine::Row& row : packet.rows) {
        const auto* caption = std::get_if<std::string>(&row[std::size_t(name)]);
        const auto* given = std::get_if<std::string>(&row[std::size_t(code)]);
        if (given && !trimmed(*given).empty()) continue;
        const std::string wanted = caption ? trimmed(*caption) : std::string();
        if (wanted.empty()) {  // a row that names no class lands in the root class
            row[std::size_t(code)] = std::string(kRootClass);
            continue;
        }
        store::Statement st(db.handle(), std::string("select Child_Num from ") + table + " where NoteName = ? order by id limit 2");
        st.bind(1, wanted);
        if (!st.step()) throw rpc::Refusal(1, std::string(what) + "不存在：" + wanted);
        const std::string found = st.text(0);
        if (st.step()) throw rpc::Refusal(1, std::string(what) + "名称不唯一：" + wanted);
        row[std::size_t(code)] = found;
    }
    return packet;
}

void registerMasterdataToolsMethods(rpc::Dispatcher& d)
{
    d.add("Update_ChangeSpid", [](rpc::MethodCall& c) {
        const std::string from = c.text("Spid_Old"), to = trimmed(c.text("Spid_New")), user = c.text("U_Name");
        changeProductCode(*c.accountSet(), from, to, user);
        c.setMessage("");
        return ok();
    });

    d.add("Update_Splx", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v0");
        return written(c, [&](store::Database& db) { replaceClasses(db, packet); });
    });

    d.add("Update_Initialization", [](rpc::MethodCall& c) {
        const int mode = c.integer("zt");
        const std::string from = c.text("rq1"), to = c.text("rq2"), user = c.text("u_name");
        // It clears the account set's records and books what they leave in one transaction; a posting
        // committed beside it would land half in the cleared state, so the others are refused meanwhile.
        // Nothing waits behind it, so it may take longer than a call's statements.
        c.accountSet()->writeRefusingOthers(kInitializationRunning, [&](store::Database& db) {
            store::withTotalsRefilledAfter(db, [&](store::Database& d) { initializeAccountSet(d, mode, from, to); });
            store::Statement log(db.handle(), "insert into UseLog (Date_Time, U_Name, Content) values (now_text(), ?, ?)");
            log.bind(1, user).bind(2, "系统初始化：方式" + std::to_string(mode));
            log.step();
        }, initializationTimeLimit(c.accountSet()->statementTimeLimit()));
        c.setMessage("");
        return ok();
    });
}

} // namespace server::methods
