/*
 * Prices one sale line in two stages. linePrice reads the product's rule and, for a member, the
 * rate of the member type, and hands both with the request's prices to tillPrice; the answer is a
 * base price and a rate that are not yet multiplied. tillSalePrice then makes the unit price in
 * cents and tillLineAmount multiplies that rounded price by the quantity, so they must run in this
 * order. The packet functions carry the request between two sides, and priceDay gives the day
 * text, cached per thread.
 */
#include "engine/pricing/line_price.h"

#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/packet_rows.h"
#include "engine/posting/posting_connection.h"
#include "engine/pricing/price_rule.h"

#include <ctime>
#include <optional>
#include <stdexcept>

namespace engine::pricing {

Packet linePriceRequestPacket(const LinePriceRequest& request)
{
    Packet p;
    p.fields = {{"p_id", FieldType::String, 20},         {"m_id", FieldType::String, 20}, {"P_RetailPrice", FieldType::Money, 0},
                {"hyzk", FieldType::Float, 0},            {"P_Member_Price", FieldType::Money, 0},
                {"hylx", FieldType::String, 50}};
    // The cells follow the order of the field list above; a field added there needs its value at
    // the same place here.
    p.rows.push_back({request.productId, request.memberId, request.retailPrice, request.memberDiscount, request.memberPrice,
                      request.memberType});
    return p;
}

LinePriceRequest linePriceRequestFromPacket(const Packet& packet)
{
    // Exactly one row: an empty packet and one with two lines are both refused, so no line is
    // silently left unpriced.
    if (packet.rows.size() != 1) throw std::invalid_argument("价格查询的数据包应有一条记录");
    const posting::PacketRows row(packet);
    LinePriceRequest r;
    r.productId = row.text(0, "p_id");
    r.memberId = row.text(0, "m_id");
    r.retailPrice = Money::fromDouble(row.number(0, "P_RetailPrice"));
    r.memberDiscount = row.number(0, "hyzk", 1.0);
    r.memberPrice = Money::fromDouble(row.number(0, "P_Member_Price"));
    r.memberType = row.text(0, "hylx");
    return r;
}

// readRule takes the columns by index, so their order is fixed. A null column reads as the same
// default PriceRule has, and of several rows for a product the lowest id wins.
const char* const kPriceRuleSql = "select coalesce(dzl,1), coalesce(sptj,0), coalesce(tjje,0), coalesce(hytjje,0), coalesce(rq_zt,0), "
                                 "coalesce(rq1,''), coalesce(rq2,''), coalesce(rq3,''), coalesce(zsz_zt,0) "
                                 "from Part_Money where P_ID = ? order by id limit 1";

const char* const kMemberTypeRateSql = "select coalesce(dzl,1) from Member_dzl where P_ID = ? and hylx = ? order by id limit 1";

namespace {

// The product's rule: the first row of Part_Money, or the defaults (no discount, no special price).
PriceRule readRule(posting::Connection& db, const std::string& productId)
{
    auto& q = db.query(kPriceRuleSql);
    q.bind(1, productId);
    PriceRule rule;
    if (!q.step()) return rule;
    rule.dzl = q.real(0);
    rule.sptj = q.integer(1) != 0; // the till's copy may hold -1 for true
    rule.tjje = Money::fromDouble(q.real(2));
    rule.hytjje = Money::fromDouble(q.real(3));
    rule.rq_zt = static_cast<int>(q.integer(4));
    rule.rq1 = q.text(5);
    rule.rq2 = q.text(6);
    rule.rq3 = q.text(7);
    rule.zsz_zt = static_cast<int>(q.integer(8));
    q.run(); // read to the end: the statement is used again by the next line
    return rule;
}

// An absent row and a null rate differ: without a row the result is empty and the member scheme
// decides, while a null reads as 1 and makes the member pay the full retail price.
std::optional<double> readMemberTypeRate(posting::Connection& db, const std::string& productId, const std::string& memberType)
{
    auto& q = db.query(kMemberTypeRateSql);
    q.bind(1, productId).bind(2, memberType);
    std::optional<double> rate;
    if (q.step()) rate = q.real(0);
    q.run();
    return rate;
}

} // namespace

LinePriceAnswer linePrice(posting::Connection& db, const LinePriceRequest& request, std::string_view today)
{
    const PriceRule rule = readRule(db, request.productId);
    Buyer buyer;
    buyer.member = !request.memberId.empty();
    buyer.memberDiscount = request.memberDiscount;
    if (buyer.member) buyer.memberTypeRate = readMemberTypeRate(db, request.productId, request.memberType);
    const PriceOutcome out = tillPrice(rule, {request.retailPrice, request.memberPrice}, buyer, today);
    LinePriceAnswer answer;
    answer.rate = Money::fromDouble(out.rate);
    // The base price goes out, not out.price, because the rate is applied later: 37.10 at 0.95 is
    // answered as those two numbers, and tillSalePrice makes 35.25 of them.
    answer.price = out.basePrice;
    answer.special = out.source == PriceSource::SpecialPrice || out.source == PriceSource::MemberSpecialPrice;
    return answer;
}

namespace {

Money toCent(double yuan)
{
    const std::int64_t raw = Money::fromDouble(yuan).raw(); // four decimals first: 37.10 × 0.95 is 35.2450
    constexpr std::int64_t cent = Money::Scale / 100;
    // Integer division cuts towards zero, so half a cent is added with the sign of the amount:
    // 35.2450 gives 35.25 and -35.2450 gives -35.25, which lets a return cancel its sale exactly.
    return Money::fromRaw((raw >= 0 ? (raw + cent / 2) / cent : (raw - cent / 2) / cent) * cent);
}

} // namespace

Money tillSalePrice(Money price, double rate) { return toCent(price.toDouble() * rate); }

// Expects the price already rounded: 35.25 × 3 is 105.75, while the unrounded 35.245 × 3 would end
// at 105.74.
Money tillLineAmount(Money salePrice, double quantity) { return toCent(salePrice.toDouble() * quantity); }

std::string priceDay()
{
    // Every line asks: the day's text is worked out again only once the clock has left its day.
    struct Day {
        std::time_t from = 0, until = 0;
        std::string text;
    };
    thread_local Day day;
    const std::time_t now = std::time(nullptr);
    // The range excludes its end, the next midnight. Both bounds start at 0, so a thread's first
    // call works the day out, and a clock set back before the cached day does so too.
    if (now >= day.from && now < day.until) return day.text;
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    std::tm start = local;
    start.tm_hour = start.tm_min = start.tm_sec = 0;
    // Lets mktime find out whether summer time holds at midnight, which can differ from now on the
    // day of a change.
    start.tm_isdst = -1;
    std::tm next = start;
    // mktime carries an overflowing day into the next month, so a 32nd of January becomes the 1st
    // of February.
    ++next.tm_mday;
    day = {std::mktime(&start), std::mktime(&next), text};
    return day.text;
}

} // namespace engine::pricing
