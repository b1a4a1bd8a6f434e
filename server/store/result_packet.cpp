#include "server/store/result_packet.h"

#include "server/store/answer_budget.h"

#include "engine/packet/packet_codec.h"
#include "engine/sql/sql_functions.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <set>
#include <cstring>
#include <exception>
#include <string>

namespace server::store {

using engine::FieldDef;
using engine::FieldType;

namespace {

std::string lowerText(const char* text)
{
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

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

// The cells of a row as the codec's reader would give them back from what RowWriter wrote.
// `size` counts about as many bytes as the codec would write for them.
struct CellsOf {
    engine::Row& row;
    std::uint64_t& size;
    void null() { row.emplace_back(std::monostate{}); ++size; }
    void integer(std::int64_t v) { row.emplace_back(v); size += 9; }
    void real(double v) { row.emplace_back(v); size += 9; }
    void boolean(bool v) { row.emplace_back(v); ++size; }
    void text(std::string_view v) { row.emplace_back(std::string(v)); size += 5 + v.size(); }
    void money(engine::Money v) { row.emplace_back(v); size += 9; }
    void bytes(std::string_view v) { row.emplace_back(engine::Bytes{std::string(v)}); size += 5 + v.size(); }
};

bool onlySpaceOrSemicolons(const char* p)
{
    for (; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
    return true;
}

// Writes one cell as the column's field type holds it, into the codec's row writer or straight into
// the values of a row (CellsOf).
template <class Out>
void writeCell(Out& out, sqlite3_stmt* st, int c, FieldType type)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: out.null(); return;
    case SQLITE_INTEGER: {
        auto v = static_cast<std::int64_t>(sqlite3_column_int64(st, c));
        if (type == FieldType::Money) out.money(engine::Money::fromUnits(v));
        else if (type == FieldType::Boolean) out.boolean(v != 0);
        else if (type == FieldType::Float) out.real(static_cast<double>(v));
        else if (type == FieldType::String || type == FieldType::Memo || type == FieldType::DateTime) out.text(std::to_string(v));
        else out.integer(v);
        return;
    }
    case SQLITE_FLOAT: {
        double v = sqlite3_column_double(st, c);
        if (type == FieldType::Money) out.money(engine::Money::fromDouble(v));
        else if (type == FieldType::Integer && v == static_cast<double>(static_cast<std::int64_t>(v))) out.integer(static_cast<std::int64_t>(v));
        else out.real(v);
        return;
    }
    case SQLITE_BLOB: {
        auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        out.bytes(std::string_view(p ? p : "", sqlite3_column_bytes(st, c)));
        return;
    }
    default: {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        std::string_view text(p ? p : "", sqlite3_column_bytes(st, c));
        engine::Money m;
        if (type == FieldType::Money && engine::Money::parse(std::string(text), m)) out.money(m);
        else out.text(text);
        return;
    }
    }
}

std::size_t utf8Length(std::string_view s)
{
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// A computed column has no declared type: it takes the type of the values it holds. The cells keep
// the kind SQLite gave them.
struct UndeclaredColumn {
    bool anyInt = false, anyFloat = false, anyText = false, anyBytes = false;
    std::size_t longest = 0;

    void see(sqlite3_stmt* st, int c)
    {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: anyInt = true; break;
        case SQLITE_FLOAT: anyFloat = true; break;
        case SQLITE_BLOB: anyBytes = true; break;
        case SQLITE_TEXT: {
            anyText = true;
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            longest = std::max(longest, utf8Length(std::string_view(p ? p : "", sqlite3_column_bytes(st, c))));
            break;
        }
        default: break;
        }
    }
    void settle(FieldDef& f) const
    {
        if (anyText || (!anyInt && !anyFloat && !anyBytes)) { f.type = FieldType::String; f.size = static_cast<int>(std::max<std::size_t>(longest, 1)); }
        else if (anyBytes) f.type = FieldType::Blob;
        else if (anyFloat) f.type = FieldType::Float;
        else f.type = FieldType::Integer;
    }
};

template <class Out>
void writeStored(Out& out, sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: writeCell(out, st, c, FieldType::Integer); break;
    case SQLITE_FLOAT: out.real(sqlite3_column_double(st, c)); break;
    case SQLITE_BLOB: writeCell(out, st, c, FieldType::Blob); break;
    case SQLITE_NULL: out.null(); break;
    default: writeCell(out, st, c, FieldType::String); break;
    }
}

// SQLite's own functions that only compute with their arguments: scalar, aggregate, date and time,
// window, math and JSON. Functions that reach the process or the file system (fts3_tokenizer,
// load_extension and the like) are not among them.
const std::set<std::string>& builtInFunctions()
{
    static const std::set<std::string> names = {
        // scalar
        "abs", "changes", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
        "last_insert_rowid", "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif",
        "octet_length", "printf", "quote", "random", "randomblob", "replace", "round", "rtrim", "sign", "soundex",
        "sqlite_version", "substr", "substring", "total_changes", "trim", "typeof", "unhex", "unicode", "unlikely",
        "upper", "zeroblob",
        // aggregate
        "avg", "count", "group_concat", "string_agg", "sum", "total",
        // date and time
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff", "current_date", "current_time",
        "current_timestamp",
        // window
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
        "last_value", "nth_value",
        // math
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees", "exp",
        "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt", "tan",
        "tanh", "trunc",
        // JSON
        "json", "json_array", "json_array_length", "json_error_position", "json_extract", "json_insert", "json_object",
        "json_patch", "json_quote", "json_remove", "json_replace", "json_set", "json_type", "json_valid",
        "json_group_array", "json_group_object", "jsonb",
        // what ALTER TABLE runs on the schema; SQLite refuses them in the programs' own text
        "sqlite_rename_column", "sqlite_rename_table", "sqlite_rename_test", "sqlite_rename_quotefix", "sqlite_drop_column",
    };
    return names;
}

// Functions not built into SQLite's core, on a fresh connection with or without this system's own.
std::set<std::string> addedFunctions(bool withOurs)
{
    std::set<std::string> found;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        if (withOurs) engine::sql::registerSqlFunctions(db);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "select name from pragma_function_list where builtin = 0", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) found.insert(lowerText(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

// The functions this system registers on every connection: those a connection has with them and not
// without (the extensions compiled into SQLite, fts3_tokenizer among them, are there either way).
const std::set<std::string>& ownFunctions()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> ours;
        const std::set<std::string> extensions = addedFunctions(false);
        for (const auto& name : addedFunctions(true))
            if (!extensions.count(name)) ours.insert(name);
        return ours;
    }();
    return names;
}

bool allowedFunction(const char* name)
{
    const std::string n = lowerText(name);
    return builtInFunctions().count(n) != 0 || ownFunctions().count(n) != 0;
}

// Tables that show what lies outside the account set's own data: the file's pages and the statements
// the connection keeps prepared for other calls.
bool innerTable(const char* name)
{
    static const std::set<std::string> names = {"dbstat", "sqlite_stmt", "sqlite_dbpage", "sqlite_dbdata", "sqlite_dbptr"};
    return name && names.count(lowerText(name)) != 0;
}

bool isSequenceTable(const char* name) { return name && lowerText(name) == "sqlite_sequence"; }

// SQL text from the programs may read and write the account set's tables, but not open other
// files, end the transaction the server holds, change the connection's settings, create virtual
// tables or call functions other than the computing ones above. Nothing it makes may outlive the call
// on the pooled connection or act on other calls' writes: no TEMP objects and no triggers. The table
// of AUTOINCREMENT counters is the server's to keep.
bool changesSchemaOrData(int action)
{
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return false;
    default:
        return true;
    }
}

int clientSqlAuthorizer(int action, const char* arg1, const char* arg2, const char* schema)
{
    // Whatever is made or changed in the connection's TEMP schema would stay with the pooled connection.
    // (ALTER TABLE ... RENAME updates the TEMP schema's own table itself; that table takes no direct write.)
    const bool tempSchemaTable = arg1 && (lowerText(arg1) == "sqlite_temp_master" || lowerText(arg1) == "sqlite_temp_schema");
    if (schema && lowerText(schema) == "temp" && changesSchemaOrData(action) && !tempSchemaTable) return SQLITE_DENY;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_PRAGMA:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        return allowedFunction(arg2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
        return innerTable(arg1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_UPDATE:
        // ALTER TABLE ... RENAME carries a table's counter over to its new name; its value stays the server's.
        if (isSequenceTable(arg1)) return arg2 && lowerText(arg2) == "name" ? SQLITE_OK : SQLITE_DENY;
        return innerTable(arg1) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        return isSequenceTable(arg1) || innerTable(arg1) ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

class ClientSqlGuard {
public:
    explicit ClientSqlGuard(Database& db, std::string_view sql) : db_(db)
    {
        // SQLite reads a text only up to a NUL; what follows would be silently ignored or never reached.
        if (sql.find('\0') != std::string_view::npos) throw DbError("SQL语句中含有空字符（NUL），已拒绝执行");
        // SQLite's parse of a text takes many times its size; a text beyond what any screen sends is refused unread.
        if (sql.size() > db.settings().sqlTextLimitBytes)
            throw DbError("SQL语句过长：超过" + std::to_string(db.settings().sqlTextLimitBytes / 1024) + "KB的上限，已拒绝执行");
        db_.setStatementChecker(clientSqlAuthorizer);
    }
    ~ClientSqlGuard() { db_.setStatementChecker(nullptr); }

private:
    Database& db_;
};

class RowBufferPool {
public:
    std::string take()
    {
        std::lock_guard lock(mutex_);
        if (free_.empty()) return {};
        std::string b = std::move(free_.back());
        free_.pop_back();
        return b;
    }
    void give(std::string b)
    {
        if (b.capacity() < kSmallest || b.capacity() > kLargest) return;
        std::lock_guard lock(mutex_);
        if (free_.size() < kKept) free_.push_back(std::move(b));
    }

private:
    // A kept buffer counts with its whole room in the next answer made in it: only medium ones are kept.
    static constexpr std::size_t kSmallest = 1u << 20, kLargest = 16u << 20, kKept = 2;
    std::mutex mutex_;
    std::vector<std::string> free_;
};

RowBufferPool& rowBuffers()
{
    static RowBufferPool pool;
    return pool;
}

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)); }

[[noreturn]] void resultTooLarge(const Database& db)
{
    throw DbError("查询结果超过" + megabytes(db.settings().resultLimitBytes) + "MB的上限，请缩小查询范围");
}

// A query's rows being built, counted in the answers' memory a few megabytes ahead. Small results are
// not counted until they are written: a login or a posting is never held up by the large answers.
class RowsReserved {
public:
    explicit RowsReserved(const Database& db) : budget_(db.settings().answers), exceptions_(std::uncaught_exceptions()) {}
    // Rows that became the call's answer stay counted with the call; those of a failed query go now.
    ~RowsReserved()
    {
        if (!budget_ || !bytes_) return;
        if (std::uncaught_exceptions() > exceptions_ || !CallAnswers::keep(budget_, bytes_)) budget_->release(bytes_);
    }
    RowsReserved(const RowsReserved&) = delete;
    RowsReserved& operator=(const RowsReserved&) = delete;

    // Counts the memory the rows' buffer holds, not only what is written in it. The buffer is grown here,
    // ahead of the rows, by half of what it has: the budget is asked first for the new buffer and the old
    // one together (both live while the rows are copied), and the old one is given back after.
    void cover(engine::RowWriter& out)
    {
        if (!budget_ || out.size() <= kUncounted) return;
        take(out.capacity());
        if (out.capacity() - out.size() >= kRoomAhead) return;
        const std::uint64_t before = out.capacity();
        const std::uint64_t grown = std::max<std::uint64_t>(before + before / 2, out.size() + 2 * kRoomAhead);
        take(grown + before);
        out.reserve(grown);
        if (bytes_ <= out.capacity()) return take(out.capacity());
        budget_->release(bytes_ - out.capacity());
        bytes_ = out.capacity();
    }

    // Rows kept as cells rather than in one buffer: counts what they hold so far.
    void cover(std::uint64_t bytes)
    {
        if (budget_ && bytes > kUncounted) take(bytes);
    }

private:
    // Takes what `held` needs beyond what is counted already.
    void take(std::uint64_t held)
    {
        if (held <= bytes_) return;
        const std::uint64_t more = held - bytes_;
        if (!budget_->reserve(more, kWaitForRoom))
            throw DbError("服务器上正在准备和等待发送的查询结果已达" + megabytes(budget_->limit()) +
                          "MB的上限，本次查询已中止，请稍后重试或缩小查询范围");
        bytes_ += more;
    }

    static constexpr std::uint64_t kUncounted = 4u << 20, kRoomAhead = 1u << 20;
    static constexpr std::chrono::milliseconds kWaitForRoom{2000};
    AnswerBudget* budget_;
    int exceptions_;
    std::uint64_t bytes_ = 0;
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

EncodedRows queryToEncodedRows(Database& db, std::string_view sql)
{
    ClientSqlGuard guard(db, sql);
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        throw DbError(db.lastError());
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    if (!raw) throw DbError("查询语句为空");
    std::string rest(tail ? tail : "", tail ? sql.data() + sql.size() - tail : 0);
    if (!onlySpaceOrSemicolons(rest.c_str())) throw DbError("查询只能包含一条语句");
    if (!sqlite3_stmt_readonly(raw)) throw DbError("查询语句不能修改数据");
    return statementToEncodedRows(db, raw);
}

EncodedRows statementToEncodedRows(Database& db, sqlite3_stmt* raw)
{
    EncodedRows result;
    const int columns = sqlite3_column_count(raw);
    std::vector<std::optional<UndeclaredColumn>> undeclared(columns);
    for (int c = 0; c < columns; ++c) {
        const char* decl = sqlite3_column_decltype(raw, c);
        if (!decl) undeclared[c].emplace();
        result.fields.push_back(fieldForDeclaredType(sqlite3_column_name(raw, c), decl));
    }
    engine::RowWriter out(rowBuffers().take());
    RowsReserved reserved(db);
    const std::uint64_t limit = db.settings().resultLimitBytes;
    for (;;) {
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_TOOBIG) resultTooLarge(db);
        if (rc != SQLITE_ROW) throw DbError(db.lastError());
        for (int c = 0; c < columns; ++c) {
            if (undeclared[c]) {
                undeclared[c]->see(raw, c);
                writeStored(out, raw, c);
            } else {
                writeCell(out, raw, c, result.fields[c].type);
            }
        }
        out.endRow();
        // Counted with the row just written: a few large rows must not pass the limit either.
        if (out.size() > limit) resultTooLarge(db);
        reserved.cover(out);
    }
    for (int c = 0; c < columns; ++c)
        if (undeclared[c]) undeclared[c]->settle(result.fields[c]);
    result.rowCount = out.rowCount();
    result.rows = out.finish();
    return result;
}

const std::vector<FieldDef>& StatementFields::of(sqlite3_stmt* raw)
{
    const auto columns = static_cast<std::size_t>(sqlite3_column_count(raw));
    bool same = fields_.size() == columns;
    for (std::size_t c = 0; same && c < columns; ++c) {
        const char* name = sqlite3_column_name(raw, static_cast<int>(c));
        const char* decl = sqlite3_column_decltype(raw, static_cast<int>(c));
        same = names_[c] == (name ? name : "") && (decl != nullptr) == declared_[c] && (!decl || declTypes_[c] == decl);
    }
    if (same) return fields_;
    fields_.clear();
    names_.clear();
    declTypes_.clear();
    declared_.clear();
    for (std::size_t c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(raw, static_cast<int>(c));
        const char* decl = sqlite3_column_decltype(raw, static_cast<int>(c));
        names_.emplace_back(name ? name : "");
        declTypes_.emplace_back(decl ? decl : "");
        declared_.push_back(decl != nullptr);
        fields_.push_back(fieldForDeclaredType(name, decl));
    }
    return fields_;
}

engine::Packet statementToRows(Database& db, sqlite3_stmt* raw, StatementFields& declared)
{
    engine::Packet packet;
    // The columns after the first step: a statement that a change of its tables left behind is
    // prepared again there, with the columns it has now.
    int rc = sqlite3_step(raw);
    packet.fields = declared.of(raw);
    const std::size_t columns = packet.fields.size();
    std::vector<std::optional<UndeclaredColumn>> undeclared(columns);
    for (std::size_t c = 0; c < columns; ++c)
        if (!declared.isDeclared(c)) undeclared[c].emplace();
    RowsReserved reserved(db);
    const std::uint64_t limit = db.settings().resultLimitBytes;
    std::uint64_t bytes = 0;
    for (;; rc = sqlite3_step(raw)) {
        if (rc == SQLITE_DONE) break;
        if (rc == SQLITE_TOOBIG) resultTooLarge(db);
        if (rc != SQLITE_ROW) throw DbError(db.lastError());
        engine::Row& row = packet.rows.emplace_back();
        row.reserve(columns);
        CellsOf out{row, bytes};
        for (std::size_t c = 0; c < columns; ++c) {
            const int column = static_cast<int>(c);
            if (undeclared[c]) {
                undeclared[c]->see(raw, column);
                writeStored(out, raw, column);
            } else {
                writeCell(out, raw, column, packet.fields[c].type);
            }
        }
        if (bytes > limit) resultTooLarge(db);
        reserved.cover(bytes);
    }
    for (std::size_t c = 0; c < columns; ++c)
        if (undeclared[c]) undeclared[c]->settle(packet.fields[c]);
    return packet;
}

void recycleRowBuffer(std::string buffer) { rowBuffers().give(std::move(buffer)); }

namespace {

engine::Packet decodedPacket(EncodedRows encoded)
{
    engine::Packet packet;
    packet.fields = std::move(encoded.fields);
    engine::decodeRows(encoded.rows, packet);
    return packet;
}

} // namespace

engine::Packet queryToPacket(Database& db, std::string_view sql) { return decodedPacket(queryToEncodedRows(db, sql)); }

engine::Packet statementToPacket(Database& db, sqlite3_stmt* statement) { return decodedPacket(statementToEncodedRows(db, statement)); }

void executeStatements(Database& db, std::string_view sql)
{
    ClientSqlGuard guard(db, sql);
    const char* p = sql.data();
    const char* end = sql.data() + sql.size();
    while (p < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db.handle(), p, static_cast<int>(end - p), &raw, &tail) != SQLITE_OK) throw DbError(db.lastError());
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
        const bool advanced = tail && tail > p;
        if (!advanced && !raw) break; // nothing more that SQLite can read: never loop in place
        p = advanced ? tail : end;
        if (!raw) continue; // only white space or a lone ";"
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) throw DbError(db.lastError());
    }
}

} // namespace server::store
