#include "engine/posting/document_bookkeeping.h"

#include <cstdio>
#include <ctime>

namespace engine::posting {

PostingTime PostingTime::now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char day[16], dateTime[32];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    std::strftime(dateTime, sizeof dateTime, "%Y-%m-%d %H:%M:%S", &local);
    return {day, dateTime};
}

namespace {

bool numberTaken(Connection& db, const char* table, const std::string& number)
{
    Query& q = db.query(std::string("select 1 from ") + table + " where id = ? limit 1");
    q.bind(1, number);
    const bool taken = q.step();
    q.run();
    return taken;
}

} // namespace

std::string nextDocumentNumber(Connection& db, const std::string& prefix, const std::string& day, const char* takenIn)
{
    const std::string stem = prefix + day;
    Query& last = db.query("select Last_No from DocumentSequence where Stem = ?");
    last.bind(1, stem);
    long long n = last.step() ? last.integer(0) : 0;
    last.run();
    std::string number;
    do {
        ++n;
        char digits[24];
        std::snprintf(digits, sizeof digits, "%04lld", n);
        number = stem + digits;
    } while (numberTaken(db, takenIn, number));
    Query& save = db.query("insert into DocumentSequence (Stem, Last_No) values (?, ?) "
                           "on conflict (Stem) do update set Last_No = excluded.Last_No");
    save.bind(1, stem).bind(2, n);
    save.run();
    return number;
}

namespace {
// One key may serve a temporary save and then the final save of the same sheet: keys are kept per method.
std::string storedKey(const std::string& key, const std::string& method) { return method + "/" + key; }
} // namespace

std::optional<std::string> postedNumberForKey(Connection& db, const std::string& key, const std::string& method)
{
    if (key.empty()) return std::nullopt;
    Query& q = db.query("select Doc_ID from PostedDocumentKey where Doc_Key = ?");
    q.bind(1, storedKey(key, method));
    if (!q.step()) return std::nullopt;
    std::string number = q.text(0);
    q.run();
    return number;
}

void recordDocumentKey(Connection& db, const std::string& key, const std::string& method, const std::string& number,
                       const PostingTime& at)
{
    if (key.empty()) return;
    Query& q = db.query("insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At) values (?, ?, ?, ?)");
    q.bind(1, storedKey(key, method)).bind(2, method).bind(3, number).bind(4, at.dateTime);
    q.run();
}

} // namespace engine::posting
