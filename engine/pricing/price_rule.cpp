/*
 * Chooses the base price and the rate of one unit. tillPrice tries the special price first, then
 * the retail price for a buyer who is no member, then the member's price; each way ends in
 * discounted, which multiplies the two. Stored rates pass through effectiveRate, so an unusable
 * one gives no discount instead of a wrong price. Days are compared as year-first text, which
 * sorts like the calendar.
 */
#include "engine/pricing/price_rule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <charconv>

namespace engine::pricing {

double effectiveRate(double rate)
{
    // The finite test is needed by itself: NaN fails both comparisons and would otherwise be
    // returned as a rate.
    if (!std::isfinite(rate) || rate <= 0.0 || rate > 1.0)
        return 1.0;
    return rate;
}

bool rateAccepted(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// Only caps the rate: 0, a negative number or NaN comes back unchanged, so ask rateAccepted first.
double storedRate(double rate)
{
    return rate > 1.0 ? 1.0 : rate;
}

namespace {

bool readNumber(std::string_view text, int& out)
{
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text has to be used up; "1x" parses a 1 but stops early and is refused.
    return ec == std::errc() && ptr == end;
}

// Cuts off a time of day. With one behind it, a first day would sort after the same bare day and
// the offer would start a day late.
std::string_view dayPart(std::string_view text)
{
    return text.substr(0, 10);
}

} // namespace

int weekdayPosition(std::string_view day)
{
    day = dayPart(day);
    if (day.size() != 10 || day[4] != '-' || day[7] != '-')
        return 0;
    int y = 0, m = 0, d = 0;
    if (!readNumber(day.substr(0, 4), y) || !readNumber(day.substr(5, 2), m) || !readNumber(day.substr(8, 2), d))
        return 0;
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{unsigned(m)}, std::chrono::day{unsigned(d)}};
    // Refuses days that do not exist, such as 30 February, before they are turned into a weekday.
    if (!ymd.ok())
        return 0;
    return int(std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding()) + 1;
}

std::string weekdayMask(const std::array<bool, 7>& sundayFirst)
{
    std::string mask;
    for (bool ticked : sundayFirst)
        mask += ticked ? '1' : '0';
    return mask;
}

bool specialPriceCounts(const PriceRule& rule, std::string_view today)
{
    if (!rule.sptj)
        return false;
    today = dayPart(today);
    // A stored mode outside the three leaves the switch and the special price does not count.
    switch (static_cast<SpecialPriceDateMode>(rule.rq_zt)) {
    case SpecialPriceDateMode::NoLimit:
        return true;
    case SpecialPriceDateMode::DateRange:
        return !rule.rq1.empty() && !rule.rq2.empty() && dayPart(rule.rq1) <= today && today <= dayPart(rule.rq2);
    case SpecialPriceDateMode::Weekdays: {
        const int position = weekdayPosition(today);
        // A mask too short for the day counts as not ticked. "0000011" means Friday and Saturday:
        // Saturday is position 7, read at index 6.
        return position > 0 && rule.rq3.size() >= std::size_t(position) && rule.rq3[position - 1] == '1';
    }
    }
    return false;
}

double memberRate(const PriceRule& rule, const Buyer& buyer)
{
    // The type's rate replaces both the retail discount and the member's own one, whatever the
    // scheme.
    if (buyer.memberTypeRate)
        return effectiveRate(*buyer.memberTypeRate);
    const double retail = effectiveRate(rule.dzl);
    const double own = effectiveRate(buyer.memberDiscount);
    // With rates 0.9 and 0.8 this scheme gives 0.72; the other one, also used for unknown values,
    // gives 0.8.
    if (static_cast<MemberDiscountScheme>(rule.zsz_zt) == MemberDiscountScheme::RateOnRate)
        return retail * own;
    return std::min(retail, own);
}

namespace {

PriceOutcome discounted(Money base, double rate, PriceSource source)
{
    PriceOutcome out;
    out.basePrice = base;
    out.rate = rate;
    out.price = Money::fromDouble(base.toDouble() * rate);
    out.source = source;
    return out;
}

} // namespace

PriceOutcome tillPrice(const PriceRule& rule, const ProductPrices& prices, const Buyer& buyer, std::string_view today)
{
    if (specialPriceCounts(rule, today)) {
        if (buyer.member)
            return discounted(rule.hytjje, 1.0, PriceSource::MemberSpecialPrice);
        return discounted(rule.tjje, 1.0, PriceSource::SpecialPrice);
    }
    if (!buyer.member)
        return discounted(prices.retail, effectiveRate(rule.dzl), PriceSource::Retail);
    // A member-type rate is a discount on the retail price (the rate table shows retail x rate); a
    // product without a member price of its own sells to members from its retail price.
    const bool fromRetail = buyer.memberTypeRate.has_value() || prices.member <= Money();
    const Money memberBase = fromRetail ? prices.retail : prices.member;
    return discounted(memberBase, memberRate(rule, buyer), PriceSource::Member);
}

} // namespace engine::pricing
