/*
 * Reads single cells of a packet's first row as text, number or flag, and works out the next
 * numeric id of a table. The typed readers all go through cell(), which answers null for a cell
 * that is not there, and each turns that into its own empty value. integer() and flag() build on
 * real(), so a change there reaches them too.
 */
#include "server/methods/record_packet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace server::methods {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Keeps a reference, not a copy: the packet must outlive the RecordRow.
RecordRow::RecordRow(const engine::Packet& packet) : packet_(packet)
{
    if (packet_.rows.empty()) throw rpc::Refusal(1, "数据包中没有记录！");
}

const engine::Value* RecordRow::cell(const char* field) const
{
    const int index = packet_.fieldIndex(field);
    // A row may be shorter than the field list; its absent cells then read like a missing field.
    if (index < 0 || static_cast<std::size_t>(index) >= packet_.rows.front().size()) return nullptr;
    return &packet_.rows.front()[static_cast<std::size_t>(index)];
}

std::string RecordRow::text(const char* field) const
{
    const engine::Value* v = cell(field);
    if (!v) return std::string();
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
    // Gives six decimals, so 1.5 becomes "1.500000", while Money below gives four.
    if (const auto* d = std::get_if<double>(v)) return std::to_string(*d);
    if (const auto* m = std::get_if<engine::Money>(v)) return m->toString(4);
    if (const auto* b = std::get_if<bool>(v)) return *b ? "1" : "0";
    return std::string();
}

std::string RecordRow::trimmedText(const char* field) const { return trimmed(text(field)); }

double RecordRow::real(const char* field) const
{
    const engine::Value* v = cell(field);
    if (!v) return 0;
    if (const auto* d = std::get_if<double>(v)) return std::isfinite(*d) ? *d : 0;
    if (const auto* m = std::get_if<engine::Money>(v)) return m->toDouble();
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(v)) {
        char* end = nullptr;
        const double d = std::strtod(s->c_str(), &end);
        // Text counts by its leading number: "12abc" gives 12, while "abc" moves end nowhere and
        // gives 0. Infinite results also give 0.
        return end != s->c_str() && std::isfinite(d) ? d : 0;
    }
    return 0;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
long long RecordRow::integer(const char* field) const { return std::llround(real(field)); }

bool RecordRow::flag(const char* field) const
{
    const engine::Value* v = cell(field);
    if (!v) return false;
    // "true" needs its own test because real() reads it as 0.
    if (const auto* s = std::get_if<std::string>(v)) return engine::equalsIgnoreCase(*s, "true") || real(field) != 0;
    return real(field) != 0;
}

// Ordering by length first puts "10" after "9", which plain text order would not. Nothing is
// reserved: until the caller stores the id, another call returns the same one. Table and column go
// into the SQL as they are, so they must be constants.
std::string nextNumericId(store::Database& db, const std::string& table, const std::string& column, int width)
{
    // Ids made only of digits; the longest, then the largest, is the last one given.
    store::Statement st(db.handle(), "select " + column + " from " + table + " where " + column + " <> '' and " + column +
                                         " not glob '*[^0-9]*' order by length(" + column + ") desc, " + column +
                                         " desc limit 1");
    std::string last = st.step() ? st.text(0) : std::string();
    // Adds one to the decimal text, keeping its width (a carry may widen it).
    std::string next = last.empty() ? std::string("0") : last;
    int i = static_cast<int>(next.size()) - 1;
    // "099" turns both nines to 0 and stops at the first digit, giving "100". "999" runs off the
    // front with i at -1, and the inserted 1 gives "1000".
    for (; i >= 0; --i) {
        if (next[static_cast<std::size_t>(i)] == '9') next[static_cast<std::size_t>(i)] = '0';
        else { ++next[static_cast<std::size_t>(i)]; break; }
    }
    if (i < 0) next.insert(next.begin(), '1');
    if (static_cast<int>(next.size()) < width) next.insert(0, static_cast<std::size_t>(width) - next.size(), '0');
    return next;
}

} // namespace server::methods
