#include "engine/sql/sql_functions.h"

#include <chrono>
#include <ctime>
#include <string>

namespace engine::sql {

namespace {

// now_text(): the local time as "yyyy-mm-dd hh:mm:ss", the form every date column holds.
void nowText(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    sqlite3_result_text(ctx, buffer, -1, SQLITE_TRANSIENT);
}

} // namespace

void registerSqlFunctions(sqlite3* db)
{
    sqlite3_create_function(db, "now_text", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nowText, nullptr, nullptr);
}

} // namespace engine::sql
