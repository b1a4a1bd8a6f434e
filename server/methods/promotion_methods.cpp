// Till promotions: the price rule of a product (single editor and batch), its breakdown per member
// type, and the buy-N-get-gifts schemes.
#include "engine/pricing/price_rule.h"
#include "server/methods/record_helpers.h"
#include "server/store/result_packet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace server::methods {

namespace {

namespace pricing = engine::pricing;

// Writes three decimals in each case, so 0.85 gives "0.850". Refusals, history texts and the
// breakdown share this form.
std::string rateText(double rate)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", rate);
    return buffer;
}

// A rate typed by the operator: 0 or below is refused, above 1 is stored as 1.
double typedRate(double rate, const std::string& what)
{
    if (!pricing::rateAccepted(rate)) throw rpc::Refusal(1, what + "必须大于0：" + rateText(rate));
    return pricing::storedRate(rate);
}

// One price rule with the product it belongs to and the user and chain id that go into the history
// row.
struct RuleRow {
    std::string productId;
    pricing::PriceRule rule;
    std::string chainId, user;
};

// Reads and checks a rule for both the single editor and the batch. It does not touch the
// database, so callers must still call requireProduct before storing the result.
RuleRow readRule(const RecordRow& row)
{
    RuleRow r;
    r.productId = row.trimmedText("p_id");
    if (r.productId.empty()) throw rpc::Refusal(1, "商品编码不能为空！");
    // A missing or blank rate means 1.0, no discount. A typed 0 is different: it goes to typedRate
    // and is refused.
    r.rule.dzl = typedRate(row.has("dzl") && !row.text("dzl").empty() ? row.real("dzl") : 1.0, "零售折扣");
    r.rule.sptj = row.flag("sptj");
    r.rule.tjje = engine::Money::fromDouble(row.real("tjje"));
    r.rule.hytjje = engine::Money::fromDouble(row.real("hytjje"));
    r.rule.rq_zt = static_cast<int>(row.integer("rq_zt"));
    r.rule.rq1 = row.trimmedText("rq1");
    r.rule.rq2 = row.trimmedText("rq2");
    r.rule.rq3 = row.trimmedText("rq3");
    // Any number other than 0 becomes 1, so later code meets only two values.
    r.rule.zsz_zt = row.integer("zsz_zt") != 0 ? 1 : 0;
    r.chainId = row.text("Chain_ID");
    r.user = row.text("u_name");
    // Tested even when the special price is off, because storeRule writes rq_zt in both cases. The
    // prices, dates and weekdays below are tested only when it is on.
    if (r.rule.rq_zt < 0 || r.rule.rq_zt > 2) throw rpc::Refusal(1, "特价期限方式不正确：" + std::to_string(r.rule.rq_zt));
    if (r.rule.sptj) {
        if (r.rule.tjje < engine::Money() || r.rule.hytjje < engine::Money()) throw rpc::Refusal(1, "特价不能为负数！");
        // The dates are compared as text, which follows the calendar only when both put the year
        // first and pad month and day: "2024-02-01" sorts before "2024-10-01". Equal dates pass
        // and give a special price of one day.
        if (r.rule.rq_zt == 1 && r.rule.rq2 < r.rule.rq1) throw rpc::Refusal(1, "特价开始日期大于截止日期，请重新设置！");
        // At least one '1' must occur in the text: "0000000" and an empty value are refused,
        // "0000100" is accepted.
        if (r.rule.rq_zt == 2 && r.rule.rq3.find('1') == std::string::npos)
            throw rpc::Refusal(1, "请选择特价商品的星期！");
    } else {
        // With the special price off the weekdays are dropped, while the special prices and the
        // two dates are stored as they came.
        r.rule.rq3.clear();
    }
    return r;
}

// Builds the readable text for the history. A rate of 0.9 without a special price and with zsz_zt
// 0 gives "零售折扣0.900；按折扣率最低方式"; a special price adds its two prices and its period in between.
std::string describe(const RuleRow& r)
{
    std::string text = "零售折扣" + rateText(r.rule.dzl);
    if (r.rule.sptj) {
        text += "；特价：普通特价" + r.rule.tjje.toString(2) + "，会员特价" + r.rule.hytjje.toString(2);
        if (r.rule.rq_zt == 1) text += "，" + r.rule.rq1 + "至" + r.rule.rq2;
        else if (r.rule.rq_zt == 2) text += "，星期" + r.rule.rq3;
        else text += "，无期限";
    }
    text += r.rule.zsz_zt ? "；按折上折方式" : "；按折扣率最低方式";
    return text;
}

// Used inside the write, before rows that name the product are stored; gifts of a scheme are
// tested with it too.
void requireProduct(store::Database& db, const std::string& id)
{
    if (!rowExists(db, "PartBasic", "P_ID", id)) throw rpc::Refusal(1, "该商品不存在：" + id);
}

// Keeps one rule per product: the upsert on P_ID overwrites the earlier rule completely, so the
// caller must supply every value. What was set before survives only in the history rows.
void storeRule(store::Database& db, const RuleRow& r)
{
    store::Statement st(db.handle(),
                        "insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, dxzk, Chain_ID, zsz_zt) "
                        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?) on conflict (P_ID) do update set dzl = excluded.dzl, "
                        "sptj = excluded.sptj, tjje = excluded.tjje, hytjje = excluded.hytjje, rq_zt = excluded.rq_zt, "
                        "rq1 = excluded.rq1, rq2 = excluded.rq2, rq3 = excluded.rq3, dxzk = 0, Chain_ID = excluded.Chain_ID, "
                        "zsz_zt = excluded.zsz_zt");
    st.bind(1, r.productId).bind(2, r.rule.dzl).bind(3, static_cast<long long>(r.rule.sptj)).bind(4, r.rule.tjje.toDouble());
    st.bind(5, r.rule.hytjje.toDouble()).bind(6, static_cast<long long>(r.rule.rq_zt)).bind(7, r.rule.rq1).bind(8, r.rule.rq2);
    // dxzk is a literal 0 in the statement and takes no marker, so Chain_ID is number 10 and
    // zsz_zt number 11, one less than their places in the column list.
    st.bind(9, r.rule.rq3).bind(10, r.chainId).bind(11, static_cast<long long>(r.rule.zsz_zt));
    st.step();
}

// Adds a row for each change and never alters an earlier one, in contrast to storeRule.
void addHistory(store::Database& db, const std::string& productId, const std::string& user, const std::string& chainId,
                const std::string& text)
{
    store::Statement st(db.handle(), "insert into Part_Money_mx (p_id, rq, u_name, bz, Chain_ID) values (?, now_text(), ?, ?, ?)");
    // The limit counts bytes, not characters. A Chinese character takes three bytes in UTF-8, so
    // about 800 of them fit.
    st.bind(1, productId).bind(2, user).bind(3, text.substr(0, 2400)).bind(4, chainId);
    st.step();
}

// Collects the codes before returning, so the select has ended when the caller starts to write for
// each product. Only products with exactly this class code are found.
std::vector<std::string> productsOfClass(store::Database& db, const std::string& classCode)
{
    std::vector<std::string> ids;
    store::Statement st(db.handle(), "select P_ID from PartBasic where P_Specifications = ?");
    st.bind(1, classCode);
    while (st.step()) ids.push_back(st.text(0));
    return ids;
}

struct TypeRate {
    std::string type;
    double rate = 1;
};

// Reads the rates without writing, so a bad one is refused before the stored rates are cleared.
// Rows without a member type are skipped, and a blank rate means 1.0.
std::vector<TypeRate> readTypeRates(const engine::Packet& packet)
{
    std::vector<TypeRate> rates;
    for (std::size_t i = 0; i < packet.rows.size(); ++i) {
        const engine::Packet one = onlyRow(packet, i);
        const RecordRow row(one);
        TypeRate t;
        t.type = row.trimmedText("hylb");
        if (t.type.empty()) continue;
        t.rate = typedRate(row.text("dzl").empty() ? 1.0 : row.real("dzl"), "会员类型“" + t.type + "”的优惠折扣");
        rates.push_back(t);
    }
    return rates;
}

// Replaces the product's whole set: the old rows go first, then the new ones are added. An empty
// list therefore just removes the rates.
void storeTypeRates(store::Database& db, const std::string& productId, const std::vector<TypeRate>& rates)
{
    store::Statement clear(db.handle(), "delete from Member_dzl where P_ID = ?");
    clear.bind(1, productId);
    clear.step();
    store::Statement add(db.handle(), "insert into Member_dzl (hylx, P_ID, dzl) values (?, ?, ?)");
    for (const TypeRate& t : rates) {
        add.bind(1, t.type).bind(2, productId).bind(3, t.rate);
        add.step();
        add.reset();
    }
}

// Makes all its checks before the first update, then stores prices, rule, type rates and history
// for the product, and last carries the discount or the type rates over to the rest of its class
// if asked.
void storeSingleProduct(store::Database& db, const RecordRow& row, const engine::Packet& typePacket)
{
    const RuleRow rule = readRule(row);
    requireProduct(db, rule.productId);
    // When hydjyh is off the packet is not read at all, so its rates are neither checked nor
    // stored.
    const std::vector<TypeRate> rates = row.flag("hydjyh") ? readTypeRates(typePacket) : std::vector<TypeRate>{};
    const double retail = engine::roundMoney(row.real("P_RetailPrice"));
    const double member = engine::roundMoney(row.real("P_Member_Price"));
    if (retail < 0 || member < 0) throw rpc::Refusal(1, "售价不能为负数！");
    {
        store::Statement st(db.handle(), "update PartBasic set P_RetailPrice = ?, P_Member_Price = ? where P_ID = ?");
        st.bind(1, retail).bind(2, member).bind(3, rule.productId);
        st.step();
    }
    storeRule(db, rule);
    // Per-type rates not in use for the product are taken away, so the till no longer applies them.
    storeTypeRates(db, rule.productId, rates);
    addHistory(db, rule.productId, rule.user, rule.chainId, describe(rule) + (rates.empty() ? "" : "；会员等级分类优惠"));

    const std::string classCode = row.trimmedText("P_Specifications");
    // The type rates are passed on only if there are some. An empty list therefore never clears
    // the rates of the other products in the class.
    const bool classDiscount = row.flag("lbtj"), classTypeRates = row.flag("hydjyh_splx") && !rates.empty();
    if (classCode.empty() || (!classDiscount && !classTypeRates)) return;
    for (const std::string& other : productsOfClass(db, classCode)) {
        // The product itself already has its rule and its history row; going on here would add a
        // second one.
        if (other == rule.productId) continue;
        if (classDiscount) {
            // Only the rate is carried over. A product that already has a rule keeps its special
            // prices, dates and chain id; one without gets a new row in which the unnamed columns
            // take the table's defaults.
            store::Statement st(db.handle(), "insert into Part_Money (P_ID, dzl, Chain_ID) values (?, ?, ?) "
                                             "on conflict (P_ID) do update set dzl = excluded.dzl");
            st.bind(1, other).bind(2, rule.rule.dzl).bind(3, rule.chainId);
            st.step();
        }
        if (classTypeRates) storeTypeRates(db, other, rates);
        addHistory(db, other, rule.user, rule.chainId,
                   std::string("按类别调整：") + (classDiscount ? "零售折扣" + rateText(rule.rule.dzl) : "") +
                       (classTypeRates ? "；会员等级分类优惠" : ""));
    }
}

// --- breakdown per member type -------------------------------------------------------------------

engine::Packet breakdownPacket()
{
    using engine::FieldType;
    // The order of these 13 fields is a contract with addRow in breakdown, which fills its cells
    // by position. A field added or moved here must be added or moved there as well.
    engine::Packet p;
    p.fields = {{"hylx", FieldType::String, 50},  {"spmc", FieldType::String, 100}, {"lsj", FieldType::Money, 0},
                {"hyj", FieldType::Money, 0},     {"lszk", FieldType::Float, 0},    {"hyzk", FieldType::Float, 0},
                {"hyzkfa", FieldType::String, 50}, {"hydjzk", FieldType::String, 20}, {"sptj", FieldType::Boolean, 0},
                {"pttj", FieldType::Money, 0},    {"hytj", FieldType::Money, 0},    {"zzzk", FieldType::Float, 0},
                {"zzsj", FieldType::Money, 0}};
    return p;
}

// Works back from the final price, so a special price shows as a rate too: 8.50 on a retail price
// of 10.00 gives 0.85. With a retail price of 0 or less there is nothing to divide by, and the
// rate of the outcome is used.
double finalRate(const pricing::PriceOutcome& out, engine::Money retail)
{
    if (retail <= engine::Money()) return out.rate;
    return engine::roundMoney(out.price.toDouble() / retail.toDouble());
}

// Computes from the values in the packet, so the operator sees the effect of a rule before it is
// saved. Only the member types, their rates for this product and the date come from the database,
// and nothing is written.
engine::Packet breakdown(store::Database& db, const RecordRow& row)
{
    const std::string productId = row.trimmedText("P_ID");
    pricing::PriceRule rule;
    rule.dzl = row.text("dzl").empty() ? 1.0 : row.real("dzl");
    rule.sptj = row.flag("sptj");
    rule.tjje = engine::Money::fromDouble(row.real("tjje"));
    rule.hytjje = engine::Money::fromDouble(row.real("hytjje"));
    rule.rq_zt = static_cast<int>(row.integer("rq_zt"));
    rule.rq1 = row.text("rq1");
    rule.rq2 = row.text("rq2");
    rule.rq3 = row.text("rq3");
    rule.zsz_zt = row.integer("zsz_zt") != 0 ? 1 : 0;
    const pricing::ProductPrices prices{engine::Money::fromDouble(row.real("P_RetailPrice")),
                                        engine::Money::fromDouble(row.real("P_Member_Price"))};
    // The day comes from the database's clock function, cut to its first ten characters, and is
    // read once so that all rows are priced for the same day.
    const std::string today = db.scalar("select substr(now_text(), 1, 10)");
    const std::string scheme = rule.zsz_zt ? "按折上折方式" : "按折扣率最低方式";
    const bool special = pricing::specialPriceCounts(rule, today);

    engine::Packet out = breakdownPacket();
    // Prices one kind of buyer. Rule, prices and day are the same for each row; only the buyer
    // changes, so differences between rows come from the member discount and the type rate.
    const auto addRow = [&](const std::string& type, double ownRate, const std::string& typeRateText,
                            const pricing::Buyer& buyer) {
        const pricing::PriceOutcome price = pricing::tillPrice(rule, prices, buyer, today);
        out.rows.push_back({type, row.text("P_Name"), prices.retail, prices.member, pricing::effectiveRate(rule.dzl), ownRate,
                            scheme, typeRateText, special, rule.tjje, rule.hytjje, finalRate(price, prices.retail),
                            price.price});
    };
    addRow("非会员", 1.0, "", pricing::Buyer{});
    // The product code is tested in the join and not in a where clause, so a member type without a
    // rate for this product still gets its row, with a null rate. A type without a general
    // discount counts as 1.
    store::Statement types(db.handle(), "select t.M_T_Name, coalesce(t.Dzl, 1), d.dzl from Member_Type t "
                                        "left join Member_dzl d on d.hylx = t.M_T_Name and d.P_ID = ? order by t.id");
    types.bind(1, productId);
    while (types.step()) {
        pricing::Buyer buyer;
        buyer.member = true;
        buyer.memberDiscount = types.real(1);
        // Left unset when there is no row, which is not the same as a rate of 1: the column then
        // stays blank and tillPrice gets no type rate.
        if (!types.isNull(2)) buyer.memberTypeRate = types.real(2);
        addRow(types.text(0), pricing::effectiveRate(buyer.memberDiscount),
               buyer.memberTypeRate ? rateText(pricing::effectiveRate(*buyer.memberTypeRate)) : "", buyer);
    }
    return out;
}

// --- buy-N-get-gifts ---------------------------------------------------------------------------------

void storeScheme(store::Database& db, const RecordRow& head, const engine::Packet& gifts, std::string& id)
{
    // Checks the head of the scheme before anything is written, then saves new and existing
    // schemes through the same update. The id is handed back through the last parameter.
    const std::string productId = head.trimmedText("p_id");
    if (productId.empty()) throw rpc::Refusal(1, "请选择要购买的商品！");
    requireProduct(db, productId);
    const double buy = head.real("msl");
    // Written as a negation so that a value that is not a number is refused along with 0 and
    // negatives.
    if (!(buy > 0)) throw rpc::Refusal(1, "请输入正确的购买数量！");
    const bool dated = head.flag("yxq");
    // An undated scheme stores both dates empty, whatever the packet holds. With dates, an empty
    // start is refused by name, and an empty end because it sorts before any start.
    const std::string from = dated ? head.trimmedText("rq1") : "", to = dated ? head.trimmedText("rq2") : "";
    if (dated && (from.empty() || to < from)) throw rpc::Refusal(1, "开始日期大于截止日期，请重新设置！");
    if (gifts.rows.empty()) throw rpc::Refusal(1, "请选择要赠送的商品！");

    id = head.trimmedText("id");
    if (id.empty()) {
        // A new scheme begins as a row with nothing but its number, found and inserted in the same
        // write; the update below fills in the rest.
        id = nextNumericId(db, "cxfa", "id", 8);
        store::Statement st(db.handle(), "insert into cxfa (id) values (?)");
        st.bind(1, id);
        st.step();
    } else if (!rowExists(db, "cxfa", "id", id)) {
        throw rpc::Refusal(1, "该促销方案不存在：" + id);
    }
    store::Statement st(db.handle(), "update cxfa set rq = now_text(), P_ID = ?, ksrq = ?, jzrq = ?, zt = ?, xssl = ?, zsfs = ?, "
                                     "u_name = ?, bz = ? where id = ?");
    st.bind(1, productId).bind(2, from).bind(3, to).bind(4, static_cast<long long>(head.flag("qy"))).bind(5, buy);
    st.bind(6, head.text("cxfs")).bind(7, head.text("u_name")).bind(8, head.text("bz")).bind(9, id);
    st.step();
    // The gifts are replaced as a whole, so a gift missing from the packet is no longer part of
    // the scheme.
    store::Statement clear(db.handle(), "delete from cxfamx where cxfa_id = ?");
    clear.bind(1, id);
    clear.step();
    store::Statement add(db.handle(), "insert into cxfamx (cxfa_id, P_ID, zssl, bz) values (?, ?, ?, ?)");
    for (std::size_t i = 0; i < gifts.rows.size(); ++i) {
        const engine::Packet one = onlyRow(gifts, i);
        const RecordRow gift(one);
        const std::string giftId = gift.trimmedText("p_id");
        // Gifts are checked one by one while earlier ones are already inserted. A refusal here
        // counts on the surrounding write to undo those and the changed head.
        requireProduct(db, giftId);
        if (!(gift.real("zssl") > 0)) throw rpc::Refusal(1, "请输入正确的赠送数量！");
        add.bind(1, id).bind(2, giftId).bind(3, gift.real("zssl")).bind(4, gift.text("bz"));
        add.step();
        add.reset();
    }
}

} // namespace

// The changing methods unpack their packets first and hand the work to written; Select_sptjmx only
// reads and takes a plain connection.
void registerPromotionMethods(rpc::Dispatcher& d)
{
    d.add("Update_cxsptj", [](rpc::MethodCall& c) {
        const engine::Packet price = c.packet("v1");
        // The member type rates may be left out: without a packet in v_hydj an empty one stands
        // in, which yields no rates. The gifts in v_mx are read the same way, but storeScheme
        // refuses an empty list.
        const engine::Packet types = c.variant("v_hydj").packet ? c.packet("v_hydj") : engine::Packet{};
        const RecordRow row(price);
        return written(c, [&](store::Database& db) { storeSingleProduct(db, row, types); });
    });

    // All rows or none: one refused row leaves every product as it was.
    d.add("Update_Pltj", [](rpc::MethodCall& c) {
        const engine::Packet packet = c.packet("v1");
        if (packet.rows.empty()) throw rpc::Refusal(1, "没有要调价的商品！");
        return written(c, [&](store::Database& db) {
            for (std::size_t i = 0; i < packet.rows.size(); ++i) {
                const engine::Packet one = onlyRow(packet, i);
                // Each row is checked and stored before the next is read. If a product occurs
                // twice, the later row's rule stays and both leave a history row.
                const RuleRow rule = readRule(RecordRow(one));
                requireProduct(db, rule.productId);
                storeRule(db, rule);
                addHistory(db, rule.productId, rule.user, rule.chainId, "批量调价：" + describe(rule));
            }
        });
    });

    d.add("Select_sptjmx", [](rpc::MethodCall& c) {
        const engine::Packet product = c.packet("v0");
        const RecordRow row(product);
        auto db = c.accountSet()->connect();
        c.setPacket("v1", breakdown(*db, row));
        c.setMessage("");
        return ok();
    });

    d.add("Update_cxfa_m1s1", [](rpc::MethodCall& c) {
        const engine::Packet head = c.packet("v_dj");
        const engine::Packet gifts = c.variant("v_mx").packet ? c.packet("v_mx") : engine::Packet{};
        const RecordRow row(head);
        std::string id;
        return written(c, [&](store::Database& db) { storeScheme(db, row, gifts, id); });
    });

    d.add("Delete_M1s1", [](rpc::MethodCall& c) {
        const std::string id = c.text("id");
        return written(c, [&](store::Database& db) {
            if (!rowExists(db, "cxfa", "id", id)) throw rpc::Refusal(1, "该促销方案不存在：" + id);
            // The gift rows go before the scheme they refer to, both in one write.
            for (const char* sql : {"delete from cxfamx where cxfa_id = ?", "delete from cxfa where id = ?"}) {
                store::Statement st(db.handle(), sql);
                st.bind(1, id);
                st.step();
            }
        });
    });
}

} // namespace server::methods
