/*
 * Turns loosely typed packet cells into text or numbers. Both readers fetch through cell(), which
 * folds every kind of absence into nullptr, and integer() builds on number().
 */
#include "engine/posting/packet_rows.h"

#include <cmath>
#include <cstdlib>

namespace engine::posting {

// An unknown field, a row past the end, a row shorter than the field list and a null all give
// nullptr. Otherwise the pointer refers into the packet itself.
const Value* PacketRows::cell(std::size_t row, const char* field) const
{
    const int index = packet_.fieldIndex(field);
    if (index < 0 || row >= packet_.rows.size()) return nullptr;
    const Row& r = packet_.rows[row];
    if (static_cast<std::size_t>(index) >= r.size() || isNull(r[static_cast<std::size_t>(index)])) return nullptr;
    return &r[static_cast<std::size_t>(index)];
}

std::string PacketRows::text(std::size_t row, const char* field) const
{
    const Value* v = cell(row, field);
    if (!v) return {};
    if (auto* s = std::get_if<std::string>(v)) return *s;
    if (auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(v)) return *b ? "1" : "0";
    if (auto* m = std::get_if<Money>(v)) return m->toString(4);
    if (auto* d = std::get_if<double>(v)) return Money::fromDouble(*d).toString(4);
    return {};
}

double PacketRows::number(std::size_t row, const char* field, double fallback) const
{
    const Value* v = cell(row, field);
    if (!v) return fallback;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* m = std::get_if<Money>(v)) return m->toDouble();
    if (auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(v)) {
        if (s->empty()) return fallback;
        char* end = nullptr;
        const double parsed = std::strtod(s->c_str(), &end);
        // Text that is not wholly a number, such as "12a", becomes NaN rather than 0 or the
        // fallback, so a caller's finite check can refuse it.
        return end && *end == '\0' ? parsed : std::nan("");
    }
    return fallback;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Unlike number(), unreadable text
// ends as the fallback.
long long PacketRows::integer(std::size_t row, const char* field, long long fallback) const
{
    const double n = number(row, field, static_cast<double>(fallback));
    return std::isfinite(n) ? std::llround(n) : fallback;
}

} // namespace engine::posting
