#pragma once
// The price of one sale line at the till, read from the price tables of a database (Part_Money,
// Member_dzl) and worked out by the price rule. The server answers the till's online price request
// with it on an account set's database; the till runs the very same code on its local file offline.
#include "engine/common/money.h"
#include "engine/packet/packet.h"

#include <string>
#include <string_view>

namespace engine::posting { class Connection; }

namespace engine::pricing {

// The one-row price request (the till's CDS_Xsdj).
struct LinePriceRequest {
    std::string productId;     // p_id
    std::string memberId;      // m_id, empty without a member
    Money retailPrice;         // P_RetailPrice of the main unit
    double memberDiscount = 1; // hyzk, the member type's rate (1 without a member)
    Money memberPrice;         // P_Member_Price of the main unit
    std::string memberType;    // hylx, empty without a member
};

// What the line gets: unit price dj := price, DZL := rate, and whether a special price counts.
// The rate keeps four decimals, as it travels on the wire, so both modes give the same line.
struct LinePriceAnswer {
    Money rate;
    Money price;
    bool special = false;
};

// The request as a one-row packet, and back (missing fields read as empty / 0, a missing hyzk as 1).
Packet linePriceRequestPacket(const LinePriceRequest& request);
LinePriceRequest linePriceRequestFromPacket(const Packet& packet);

// The price on the given day "yyyy-mm-dd" from the price tables of db. Throws what the connection
// throws when the tables cannot be read.
LinePriceAnswer linePrice(posting::Connection& db, const LinePriceRequest& request, std::string_view today);
// The statement linePrice reads a product's rule with (one parameter, the product id).
extern const char* const kPriceRuleSql;
// The statement it reads a member type's rate for the product with (the product id, the member type).
extern const char* const kMemberTypeRateSql;

// The till charges to the cent: a line's sale price zhj is dj × DZL and its amount zje is zhj × sl, each
// rounded to the cent (half away from zero), so that the unit prices, line amounts and total a customer
// sees on the screen, the pole display and the receipt are the same cents and the total is the sum of
// the lines. The sales screen, the receipt, held sales and the upload of offline sales all use it.
Money tillSalePrice(Money price, double rate);
Money tillLineAmount(Money salePrice, double quantity);

// Today "yyyy-mm-dd" in local time, the day both modes price by.
std::string priceDay();

} // namespace engine::pricing
