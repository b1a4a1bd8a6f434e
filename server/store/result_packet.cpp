#include "server/store/result_packet.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace server::store {

using engine::FieldDef;
using engine::FieldType;

namespace {

std::string upper(const char* text)
{
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

int declaredSize(const std::string& type)
{
    auto open = type.find('(');
    if (open == std::string::npos) return 0;
    return std::atoi(type.c_str() + open + 1);
}

bool onlySpaceOrSemicolons(const char* p)
{
    for (; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
    return true;
}

// The cell as the column's field type holds it.
engine::Value readCell(sqlite3_stmt* st, int c, FieldType type)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return std::monostate{};
    case SQLITE_INTEGER: {
        auto v = static_cast<std::int64_t>(sqlite3_column_int64(st, c));
        if (type == FieldType::Money) return engine::Money::fromUnits(v);
        if (type == FieldType::Boolean) return v != 0;
        if (type == FieldType::Float) return static_cast<double>(v);
        if (type == FieldType::String || type == FieldType::Memo || type == FieldType::DateTime) return std::to_string(v);
        return v;
    }
    case SQLITE_FLOAT: {
        double v = sqlite3_column_double(st, c);
        if (type == FieldType::Money) return engine::Money::fromDouble(v);
        if (type == FieldType::Integer && v == static_cast<double>(static_cast<std::int64_t>(v))) return static_cast<std::int64_t>(v);
        return v;
    }
    case SQLITE_BLOB: {
        auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        return engine::Bytes{std::string(p ? p : "", sqlite3_column_bytes(st, c))};
    }
    default: {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        std::string text(p ? p : "", sqlite3_column_bytes(st, c));
        if (type == FieldType::Money) {
            engine::Money m;
            if (engine::Money::parse(text, m)) return m;
        }
        return text;
    }
    }
}

// A cell of a computed column, as SQLite stored it; inferUndeclaredColumn settles its type later.
engine::Value readStored(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return readCell(st, c, FieldType::Integer);
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_BLOB: return readCell(st, c, FieldType::Blob);
    case SQLITE_NULL: return std::monostate{};
    default: return readCell(st, c, FieldType::String);
    }
}

std::size_t utf8Length(const std::string& s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// A computed column has no declared type: take it from the values it holds.
void inferUndeclaredColumn(engine::Packet& packet, std::size_t c)
{
    FieldDef& f = packet.fields[c];
    bool anyInt = false, anyFloat = false, anyText = false, anyBytes = false;
    std::size_t longest = 0;
    for (const auto& row : packet.rows) {
        const auto& v = row[c];
        if (std::holds_alternative<std::int64_t>(v)) anyInt = true;
        else if (std::holds_alternative<double>(v)) anyFloat = true;
        else if (auto* s = std::get_if<std::string>(&v)) { anyText = true; longest = std::max(longest, utf8Length(*s)); }
        else if (std::holds_alternative<engine::Bytes>(v)) anyBytes = true;
    }
    if (anyText || (!anyInt && !anyFloat && !anyBytes)) {
        f.type = FieldType::String;
        f.size = static_cast<int>(std::max<std::size_t>(longest, 1));
        for (auto& row : packet.rows) {
            if (auto* i = std::get_if<std::int64_t>(&row[c])) row[c] = std::to_string(*i);
            else if (auto* d = std::get_if<double>(&row[c])) row[c] = std::to_string(*d);
        }
    } else if (anyBytes) {
        f.type = FieldType::Blob;
    } else if (anyFloat) {
        f.type = FieldType::Float;
        for (auto& row : packet.rows)
            if (auto* i = std::get_if<std::int64_t>(&row[c])) row[c] = static_cast<double>(*i);
    } else {
        f.type = FieldType::Integer;
    }
}

// SQL text from the programs may read and write the account set's tables, but not open other
// files, end the transaction the server holds, or change the connection's settings.
int clientSqlAuthorizer(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_PRAGMA:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

class ClientSqlGuard {
public:
    explicit ClientSqlGuard(Database& db) : db_(db) { sqlite3_set_authorizer(db_.handle(), clientSqlAuthorizer, nullptr); }
    ~ClientSqlGuard() { sqlite3_set_authorizer(db_.handle(), nullptr, nullptr); }

private:
    Database& db_;
};

} // namespace

FieldDef fieldForDeclaredType(const char* name, const char* declaredType)
{
    FieldDef f{name ? name : "", FieldType::String, 0};
    std::string t = upper(declaredType);
    if (has(t, "MONEY") || has(t, "CURRENCY")) f.type = FieldType::Money;
    else if (has(t, "DATE") || has(t, "TIME")) { f.type = FieldType::DateTime; f.size = 19; }
    else if (has(t, "BOOL") || t.rfind("BIT", 0) == 0) f.type = FieldType::Boolean;
    else if (has(t, "INT")) f.type = FieldType::Integer;
    else if (has(t, "CHAR") || has(t, "CLOB")) { f.type = FieldType::String; f.size = declaredSize(t); if (f.size <= 0) f.size = 255; }
    else if (has(t, "TEXT") || has(t, "MEMO")) f.type = FieldType::Memo;
    else if (has(t, "BLOB") || has(t, "IMAGE")) f.type = FieldType::Blob;
    else f.type = FieldType::Float; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL
    return f;
}

engine::Packet queryToPacket(Database& db, std::string_view sql)
{
    ClientSqlGuard guard(db);
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        throw DbError(db.lastError());
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    if (!raw) throw DbError("查询语句为空");
    std::string rest(tail ? tail : "", tail ? sql.data() + sql.size() - tail : 0);
    if (!onlySpaceOrSemicolons(rest.c_str())) throw DbError("查询只能包含一条语句");
    if (!sqlite3_stmt_readonly(raw)) throw DbError("查询语句不能修改数据");

    engine::Packet packet;
    const int columns = sqlite3_column_count(raw);
    std::vector<bool> declared(columns);
    for (int c = 0; c < columns; ++c) {
        const char* decl = sqlite3_column_decltype(raw, c);
        declared[c] = decl != nullptr;
        packet.fields.push_back(fieldForDeclaredType(sqlite3_column_name(raw, c), decl));
    }
    for (;;) {
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) throw DbError(db.lastError());
        engine::Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) row.push_back(declared[c] ? readCell(raw, c, packet.fields[c].type) : readStored(raw, c));
        packet.rows.push_back(std::move(row));
    }
    for (int c = 0; c < columns; ++c)
        if (!declared[c]) inferUndeclaredColumn(packet, c);
    return packet;
}

void executeStatements(Database& db, std::string_view sql)
{
    ClientSqlGuard guard(db);
    const char* p = sql.data();
    const char* end = sql.data() + sql.size();
    while (p < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db.handle(), p, static_cast<int>(end - p), &raw, &tail) != SQLITE_OK) throw DbError(db.lastError());
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
        p = tail;
        if (!raw) continue; // only white space or a lone ";"
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) throw DbError(db.lastError());
    }
}

} // namespace server::store
