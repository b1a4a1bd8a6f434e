#include "server/methods/record_helpers.h"

#include "server/rpc/method_call.h"

#include <cmath>
#include <cstdio>

namespace server::methods {

const engine::Value* PacketRow::value(const char* field) const
{
    const int index = packet_.fieldIndex(field);
    if (index < 0 || row_ >= packet_.rows.size()) return nullptr;
    const engine::Row& row = packet_.rows[row_];
    return static_cast<std::size_t>(index) < row.size() ? &row[static_cast<std::size_t>(index)] : nullptr;
}

std::string PacketRow::text(const char* field) const
{
    const engine::Value* v = value(field);
    if (!v) return {};
    if (auto* s = std::get_if<std::string>(v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
    if (auto* m = std::get_if<engine::Money>(v)) return m->toString(4);
    if (auto* b = std::get_if<bool>(v)) return *b ? "1" : "0";
    return {};
}

std::string PacketRow::trimmed(const char* field) const { return trim(text(field)); }

long long PacketRow::integer(const char* field) const
{
    const engine::Value* v = value(field);
    if (!v) return 0;
    if (auto* i = std::get_if<std::int64_t>(v)) return *i;
    if (auto* d = std::get_if<double>(v)) return std::llround(*d);
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (auto* m = std::get_if<engine::Money>(v)) return std::llround(m->toDouble());
    if (auto* s = std::get_if<std::string>(v)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

bool PacketRow::flag(const char* field) const
{
    const engine::Value* v = value(field);
    if (v && std::holds_alternative<std::string>(*v)) {
        const std::string s = trim(std::get<std::string>(*v));
        return !(s.empty() || s == "0" || engine::equalsIgnoreCase(s, "false"));
    }
    return integer(field) != 0;
}

engine::Money PacketRow::money(const char* field) const
{
    const engine::Value* v = value(field);
    if (!v) return {};
    if (auto* m = std::get_if<engine::Money>(v)) return *m;
    if (auto* d = std::get_if<double>(v)) return engine::Money::fromDouble(*d);
    if (auto* i = std::get_if<std::int64_t>(v)) return engine::Money::fromUnits(*i);
    if (auto* s = std::get_if<std::string>(v)) {
        engine::Money m;
        return engine::Money::parse(trim(*s), m) ? m : engine::Money();
    }
    return {};
}

PacketRow firstRow(const engine::Packet& packet, const char* what)
{
    if (packet.rows.empty()) throw rpc::Refusal(1, std::string(what) + "数据为空！");
    return PacketRow(packet, 0);
}

std::string trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string nextNumber(store::Database& db, const char* table, const char* column, int width)
{
    // Table and column names are this file's callers' constants, never outside input.
    const std::string sql = std::string("select ") + column + " from " + table + " where " + column +
                            " <> '' and " + column + " not glob '*[^0-9]*' order by cast(" + column +
                            " as integer) desc, length(" + column + ") desc limit 1";
    store::Statement st(db.handle(), sql);
    long long next = 1;
    if (st.step()) {
        const std::string largest = st.text(0);
        width = std::max<int>(width, static_cast<int>(largest.size()));
        next = std::stoll(largest) + 1;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, next);
    return buffer;
}

bool rowExists(store::Database& db, const char* table, const char* column, const std::string& value)
{
    store::Statement st(db.handle(), std::string("select 1 from ") + table + " where " + column + " = ? limit 1");
    st.bind(1, value);
    return st.step();
}

std::string loggedInOperator(store::Database& db, const std::string& clientId)
{
    if (clientId.empty()) return {};
    store::Statement st(db.handle(), "select U_Name from LoginRecord where AppID = ? order by id desc limit 1");
    st.bind(1, clientId);
    return st.step() ? st.text(0) : std::string();
}

} // namespace server::methods
