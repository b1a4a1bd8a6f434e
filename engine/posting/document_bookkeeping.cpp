/*
 * Supplies what a posting needs besides its amounts: its timestamp, a free document number and the
 * memory of client keys already posted. A caller looks a key up with postedNumberForKey before
 * posting and stores it with recordDocumentKey once the number is known. Numbers come from a
 * counter row per prefix and day, checked against the target table.
 */
#include "engine/posting/document_bookkeeping.h"

#include <cstdio>
#include <ctime>

namespace engine::posting {

PostingTime PostingTime::now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills this caller's own buffer, so threads do not overwrite each other's
    // time.
    localtime_r(&t, &local);
    char day[16], dateTime[32];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    std::strftime(dateTime, sizeof dateTime, "%Y-%m-%d %H:%M:%S", &local);
    return {day, dateTime};
}

std::optional<PostingTime> PostingTime::of(const std::string& dateTime)
{
    // A '0' in the shape stands for any digit; other characters must match exactly.
    static const char shape[] = "0000-00-00 00:00:00";
    if (dateTime.size() != sizeof shape - 1) return std::nullopt;
    for (std::size_t i = 0; i < dateTime.size(); ++i) {
        const bool digit = dateTime[i] >= '0' && dateTime[i] <= '9';
        if (shape[i] == '0' ? !digit : dateTime[i] != shape[i]) return std::nullopt;
    }
    // The shape test has left only digits at these places, so stoi cannot throw and no field can
    // be negative.
    const int month = std::stoi(dateTime.substr(5, 2)), day = std::stoi(dateTime.substr(8, 2));
    const int hour = std::stoi(dateTime.substr(11, 2)), minute = std::stoi(dateTime.substr(14, 2)), second = std::stoi(dateTime.substr(17, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return PostingTime{dateTime.substr(0, 4) + dateTime.substr(5, 2) + dateTime.substr(8, 2), dateTime};
}

namespace {

// A table name cannot be a bound parameter, so it is spliced into the text; the number is bound.
bool numberTaken(Connection& db, const char* table, const std::string& number)
{
    Query& q = db.query(std::string("select 1 from ") + table + " where id = ? limit 1");
    q.bind(1, number);
    const bool taken = q.step();
    q.run();
    return taken;
}

} // namespace

// The counter restarts for each prefix and day. With Last_No 7 for CK20261215 and 0008 already in
// the table, the loop settles on CK202612150009 and stores 9, so the next call starts from there.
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
    // The row is only (Stem, Last_No): "insert or replace" is the upsert in a form the till's SQLite
    // (SQLCipher's 3.15, no "on conflict ... do update") runs too.
    Query& save = db.query("insert or replace into DocumentSequence (Stem, Last_No) values (?, ?)");
    save.bind(1, stem).bind(2, n);
    save.run();
    return number;
}

namespace {
// One key may serve a temporary save and then the final save of the same sheet: keys are kept per method.
std::string storedKey(const std::string& key, const std::string& method) { return method + "/" + key; }
} // namespace

// The lookup must build the stored key exactly as recordDocumentKey does, method first: the same
// client key under another method finds nothing.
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
    // A document without a key is not recorded, so sending it again is not recognised here.
    if (key.empty()) return;
    Query& q = db.query("insert into PostedDocumentKey (Doc_Key, Method, Doc_ID, Posted_At) values (?, ?, ?, ?)");
    q.bind(1, storedKey(key, method)).bind(2, method).bind(3, number).bind(4, at.dateTime);
    q.run();
}

} // namespace engine::posting
