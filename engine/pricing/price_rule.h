#pragma once
// The till's price rule of a product (table Part_Money): retail discount, special prices limited by
// date range or weekdays, the member discount scheme and per-member-type rates. Written once for the
// server (its price breakdown) and the till (online and offline); no Qt here.
#include "engine/common/money.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine::pricing {

// Code set SpecialPriceDateMode (Part_Money.rq_zt).
enum class SpecialPriceDateMode : int { NoLimit = 0, DateRange = 1, Weekdays = 2 };
// Code set MemberDiscountScheme (Part_Money.zsz_zt).
enum class MemberDiscountScheme : int { LowestRate = 0, RateOnRate = 1 };

// One row of Part_Money; a product without a row has the defaults.
struct PriceRule {
    double dzl = 1.0;     // retail discount
    bool sptj = false;    // special price on
    Money tjje;           // special price for non-members
    Money hytjje;         // special price for members
    int rq_zt = 0;        // SpecialPriceDateMode
    std::string rq1;      // first day "yyyy-mm-dd", included
    std::string rq2;      // last day "yyyy-mm-dd", included
    std::string rq3;      // weekday mask, position 1 = Sunday ... 7 = Saturday
    int zsz_zt = 0;       // MemberDiscountScheme
};

struct ProductPrices {
    Money retail;  // P_RetailPrice
    Money member;  // P_Member_Price
};

struct Buyer {
    bool member = false;
    double memberDiscount = 1.0;           // the member's own discount (its member type's rate)
    std::optional<double> memberTypeRate;  // Member_dzl rate of the member's type for the product: on the retail price
};

enum class PriceSource { Retail, Member, SpecialPrice, MemberSpecialPrice };

// What the buyer pays for one unit: basePrice x rate, kept to four decimals.
struct PriceOutcome {
    Money basePrice;
    double rate = 1.0;
    Money price;
    PriceSource source = PriceSource::Retail;
};

// A rate as the rule uses it: missing, not a number, 0 or below, or above 1 reads as 1 (no discount).
double effectiveRate(double rate);
// A rate as an operator types it: 0 or below (or not a number) is refused.
bool rateAccepted(double rate);
// An accepted typed rate as stored: above 1 becomes 1.
double storedRate(double rate);

// Weekday position of a day "yyyy-mm-dd[...]" in the mask: 1 Sunday ... 7 Saturday; 0 when unreadable.
int weekdayPosition(std::string_view day);
// The seven-character mask from ticked days, Sunday first.
std::string weekdayMask(const std::array<bool, 7>& sundayFirst);

// Whether the special price counts on the given day "yyyy-mm-dd".
bool specialPriceCounts(const PriceRule& rule, std::string_view today);

// The rate a member gets under the rule when no special price counts.
double memberRate(const PriceRule& rule, const Buyer& buyer);

// The price the buyer pays on the given day.
PriceOutcome tillPrice(const PriceRule& rule, const ProductPrices& prices, const Buyer& buyer, std::string_view today);

} // namespace engine::pricing
