#pragma once
// Copies tables from one database into another, shape (with indexes) and rows, as the till's download
// fills its local file: for the till's tests and benchmarks.
#include "engine/packet/packet.h"
#include "server/store/database.h"
#include "server/store/result_packet.h"

#include <string>
#include <vector>

namespace testing_support {

inline void bindPacketValue(server::store::Statement& st, int index, const engine::Value& v)
{
    if (auto* i = std::get_if<std::int64_t>(&v)) st.bind(index, static_cast<long long>(*i));
    else if (auto* d = std::get_if<double>(&v)) st.bind(index, *d);
    else if (auto* b = std::get_if<bool>(&v)) st.bind(index, static_cast<long long>(*b));
    else if (auto* s = std::get_if<std::string>(&v)) st.bind(index, std::string_view(*s));
    else if (auto* m = std::get_if<engine::Money>(&v)) st.bind(index, m->toDouble());
    else st.bindNull(index);
}

// The tables' shapes as the download makes them: each table, then its indexes; never the server's
// triggers, which name tables the local file does not have.
inline void copyTableShape(server::store::Database& source, server::store::Database& target, const std::string& table)
{
    server::store::Statement ddl(source.handle(), "select sql from sqlite_master where tbl_name = ? and type in ('table', 'index') "
                                                  "and sql is not null order by type desc");
    ddl.bind(1, table);
    while (ddl.step()) target.exec(ddl.text(0));
}

inline void copyTableShapes(server::store::Database& source, server::store::Database& target, const std::vector<std::string>& tables)
{
    for (const std::string& table : tables) copyTableShape(source, target, table);
}

inline void copyTables(server::store::Database& source, server::store::Database& target, const std::vector<std::string>& tables)
{
    for (const std::string& table : tables) {
        target.exec("drop table if exists " + table);
        copyTableShape(source, target, table);
        const engine::Packet rows = server::store::queryToPacket(source, "select * from " + table);
        std::string insert = "insert into " + table + " values (";
        for (std::size_t i = 0; i < rows.fields.size(); ++i) insert += i ? ",?" : "?";
        insert += ")";
        server::store::Statement ins(target.handle(), insert);
        for (const engine::Row& row : rows.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) bindPacketValue(ins, static_cast<int>(i + 1), row[i]);
            ins.step();
            ins.reset();
        }
    }
}

} // namespace testing_support
