// The line price of the till from one price rule: the same table of cases priced offline on the local
// file and online through the server's Getxsje must give the same rate, price and special flag.
#include "pos/till_fixture.h"

#include "pos/sale/till_price.h"

#include <QDate>

#include <optional>

using engine::Money;
using engine::pricing::LinePriceAnswer;
using engine::pricing::LinePriceRequest;
using pos_testing::TillSession;

namespace {

// Prices a table of cases twice, on the till's local file and through the server, and compares
// both answers with the same expected values. Each case combines an optional Part_Money row,
// described by this struct, an optional Member_dzl rate and a buyer. StoreCases writes these rows
// under one product per case and copies the tables to the local file, so it must run before the
// first price is asked. Further tests check that the network mode picks the side that answers and
// that a failed query shows a message and returns false. A Rule left at its defaults gives no
// discount and no special price.
struct Rule {
    double dzl = 1;
    int sptj = 0;
    int rq_zt = 0;
    std::string rq1, rq2, rq3;
    int zsz_zt = 0;
};

// The defaults describe a walk-in customer: no member id, no type and a rate of 1.
struct Buyer {
    std::string memberId;
    double hyzk = 1;
    std::string hylx;
};

const Buyer kWalkIn{};
// The type must read exactly as in the Member_dzl rows that StoreCases writes, or the member-type
// rate would not reach this buyer.
const Buyer kGold{"M001", 0.8, "金卡"};
const Buyer kSilver{"M002", 0.9, "银卡"};

struct Case {
    std::string what;
    // Empty means that the product has no Part_Money row at all, which is a different case from a
    // row with a rate of 1.
    std::optional<Rule> rule;
    std::optional<double> goldRate; // Member_dzl row of the type 金卡
    Buyer buyer;
    double rate;
    double price;
    bool special;
    // Stands last with a default, so only the case with a member price of 0 has to give it.
    double memberPrice = 90;
};

// Scheme 0 takes the lower of the product's and the member's rate, and scheme 1 multiplies them.
// With 0.9 for the product and 0.8 for the member, scheme 0 gives 0.8; with 0.875 and 0.9, scheme
// 1 gives 0.7875.
Rule Discount(double dzl, int scheme = 0)
{
    Rule r;
    r.dzl = dzl;
    r.zsz_zt = scheme;
    return r;
}

std::string Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString(); }

// The weekday mask with only today's position ticked (or every position but today's).
std::string TodayMask(bool ticked)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 0 and leaves the
    // other days as they are. On a Wednesday the position is 3 and the ticked mask is 0001000.
    const int position = QDate::currentDate().dayOfWeek() % 7; // Sunday first, from 0
    std::string mask(7, ticked ? '0' : '1');
    mask[static_cast<std::size_t>(position)] = ticked ? '1' : '0';
    return mask;
}

// The dates are worked out from today on each run, so the date ranges keep their meaning whenever
// the test is run.
std::vector<Case> Cases()
{
    const QDate today = QDate::currentDate();
    const std::string t = Day(today), yesterday = Day(today.addDays(-1)), tomorrow = Day(today.addDays(1));
    // The rule also carries a discount of 0.9, which shows whether the special price was used: a
    // walk-in pays 80 at rate 1 while it is valid, and otherwise falls back to 100 at 0.9.
    auto special = [](int mode, std::string rq1 = {}, std::string rq2 = {}, std::string rq3 = {}) {
        return Rule{0.9, 1, mode, std::move(rq1), std::move(rq2), std::move(rq3), 0};
    };
    // Expected prices come from four fixed amounts: 100 retail, 90 for members, 80 special and 70
    // special for members. A valid special goes first and sells at rate 1. Next comes the
    // member-type rate, which replaces the other rates even when they are lower and applies to the
    // retail price: 0.75 on 100, although the rule says 0.5. The short mask covers only Sunday, so
    // what that case expects depends on the day of the run.
    return {
        {"no rule, walk-in: retail price", {}, {}, kWalkIn, 1, 100, false},
        {"no rule, member: member price at the member's rate", {}, {}, kGold, 0.8, 90, false},
        {"retail discount for a walk-in", Discount(0.85), {}, kWalkIn, 0.85, 100, false},
        {"lowest rate: the member's is lower", Discount(0.9), {}, kGold, 0.8, 90, false},
        {"lowest rate: the product's is lower", Discount(0.7), {}, kGold, 0.7, 90, false},
        {"rate on rate, rounded to four decimals", Discount(0.875, 1), {}, kSilver, 0.7875, 90, false},
        {"rate on rate, five decimals in the product", Discount(0.875, 1), {}, Buyer{"M003", 0.95, "普通"}, 0.8312, 90, false}, // 0.83125: half to even
        {"member-type rate: on the retail price", Discount(0.5), 0.75, kGold, 0.75, 100, false},
        {"member-type rate without a rule row", {}, 0.6, kGold, 0.6, 100, false},
        {"member-type rate of another type", Discount(0.95), 0.75, kSilver, 0.9, 90, false},
        {"member-type rate never reaches a walk-in", Discount(0.95), 0.75, kWalkIn, 0.95, 100, false},
        {"member-type rate of 0 reads as no discount", {}, 0.0, kGold, 1, 100, false},
        {"special, no date limit, walk-in", special(0), {}, kWalkIn, 1, 80, true},
        {"special, no date limit, member", special(0), {}, kGold, 1, 70, true},
        {"special wins over a member-type rate", special(0), 0.5, kGold, 1, 70, true},
        {"special switched off", Discount(0.9), {}, kWalkIn, 0.9, 100, false},
        {"date range from today", special(1, t, tomorrow), {}, kWalkIn, 1, 80, true},
        {"date range ending today", special(1, yesterday, t), {}, kGold, 1, 70, true},
        {"date range of today alone", special(1, t, t), {}, kWalkIn, 1, 80, true},
        {"date range over yesterday", special(1, yesterday, yesterday), {}, kWalkIn, 0.9, 100, false},
        {"date range from tomorrow", special(1, tomorrow, tomorrow), {}, kGold, 0.8, 90, false},
        {"weekday mask with today", special(2, {}, {}, TodayMask(true)), {}, kGold, 1, 70, true},
        {"weekday mask without today", special(2, {}, {}, TodayMask(false)), {}, kWalkIn, 0.9, 100, false},
        {"weekday mask ignores the dates", special(2, yesterday, yesterday, TodayMask(true)), {}, kWalkIn, 1, 80, true},
        {"short weekday mask", special(2, {}, {}, "1"), {}, kWalkIn, today.dayOfWeek() == 7 ? 1 : 0.9,
         today.dayOfWeek() == 7 ? 80.0 : 100.0, today.dayOfWeek() == 7},
        {"member price 0: sells from the retail price", Discount(0.9), {}, kGold, 0.8, 100, false, 0},
    };
}

class LinePrice : public TillSession {
protected:
    // StoreCases and the test loop both build the id from the case's index, which is what ties a
    // request to its stored rows.
    static std::string ProductId(std::size_t index) { return "LP" + std::to_string(index); }

    // Each case prices its own product; the rows go to the server and, copied, to the local file.
    void StoreCases(const std::vector<Case>& cases)
    {
        server.app().accounts().find("shop")->write([&](server::store::Database& db) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const Case& c = cases[i];
                if (c.rule) {
                    // The special prices 80 and 70 are stored with every rule, also where sptj is
                    // 0, so those cases show that the switch decides and not the presence of a
                    // price.
                    server::store::Statement st(db.handle(), "insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, "
                                                             "rq3, dxzk, Chain_ID, zsz_zt) values (?, ?, ?, 80, 70, ?, ?, ?, ?, 0, '01', ?)");
                    // Bind numbers count only the question marks, not the columns: 80, 70, 0 and
                    // '01' are written into the statement, so zsz_zt, the twelfth column, is
                    // number 8.
                    st.bind(1, ProductId(i)).bind(2, c.rule->dzl).bind(3, static_cast<long long>(c.rule->sptj));
                    st.bind(4, static_cast<long long>(c.rule->rq_zt)).bind(5, c.rule->rq1).bind(6, c.rule->rq2).bind(7, c.rule->rq3);
                    st.bind(8, static_cast<long long>(c.rule->zsz_zt));
                    st.step();
                }
                // This asks whether a rate is given, not whether it is nonzero, so the case with a
                // rate of 0.0 still gets its row.
                if (c.goldRate) {
                    server::store::Statement st(db.handle(), "insert into Member_dzl (hylx, P_ID, dzl) values ('金卡', ?, ?)");
                    st.bind(1, ProductId(i)).bind(2, *c.goldRate);
                    st.step();
                }
            }
        });
        // The copy has to follow the inserts, otherwise the local file would lack the rows of
        // these cases.
        copyToLocal({"Part_Money", "Member_dzl"});
    }

    // The member price is sent for walk-ins too; their cases expect 100 and not 90, which shows
    // that it is ignored without a member.
    static LinePriceRequest Request(const Case& c, const std::string& productId)
    {
        LinePriceRequest r;
        r.productId = productId;
        r.memberId = c.buyer.memberId;
        r.retailPrice = Money::fromDouble(100);
        r.memberDiscount = c.buyer.hyzk;
        r.memberPrice = Money::fromDouble(c.memberPrice);
        r.memberType = c.buyer.hylx;
        return r;
    }
};

void ExpectAnswer(const LinePriceAnswer& got, const Case& c)
{
    // The expected value goes through Money as well, so decimals are compared and not the binary
    // fractions of a double.
    EXPECT_EQ(got.rate, Money::fromDouble(c.rate)) << got.rate.toString(4);
    EXPECT_EQ(got.price, Money::fromDouble(c.price)) << got.price.toString(4);
    EXPECT_EQ(got.special, c.special);
}

} // namespace

TEST_F(LinePrice, OfflineAndOnlineGiveTheSamePrices)
{
    const std::vector<Case> cases = Cases();
    StoreCases(cases);
    TScriptedUiHandler ui; // no message is expected
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const LinePriceRequest request = Request(cases[i], ProductId(i));
        LinePriceAnswer offline, online;
        // A failed call ends the whole test, since there would be no answer to compare, while a
        // wrong price lets the remaining cases run.
        ASSERT_TRUE(GetHyXsJe_Client(dm->Local, request, offline));
        ASSERT_TRUE(GetHyXsJe(request, online));
        ExpectAnswer(offline, cases[i]);
        ExpectAnswer(online, cases[i]);
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LinePrice, NetworkStateChoosesTheMode)
{
    // A rule only the local file knows shows which side answered.
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    copyToLocal({"Part_Money", "Member_dzl"});
    // The server has no row for this product and answers with rate 1, so a rate of 0.5 can only
    // come from the local file.
    dm->Local.Db().exec("insert into Part_Money (P_ID, dzl, sptj, rq_zt, zsz_zt) values ('LOCAL', 0.5, 0, 0, 0)");
    // Only the buyer and the member price of this case are used; the expected rates are written
    // out below.
    Case c{"local rule", {}, {}, kWalkIn, 1, 100, false};
    LinePriceAnswer answer;
    // The leading colons reach the pricing function, because inside the test the plain name means
    // the fixture class.
    ASSERT_TRUE(::LinePrice(Request(c, "LOCAL"), answer));
    EXPECT_EQ(answer.rate, Money::fromDouble(1));
    SetNetMode(kNetOffline);
    ASSERT_TRUE(::LinePrice(Request(c, "LOCAL"), answer));
    EXPECT_EQ(answer.rate, Money::fromDouble(0.5));
}

TEST_F(LinePrice, FailuresAreShownAndGiveFalse)
{
    Case c{"any", {}, {}, kWalkIn, 1, 100, false};
    LinePriceAnswer answer;
    {
        // The server cannot read its price tables: the error is shown, no price is given.
        serverSql("drop table Part_Money");
        // Each block has its own handler, so done() confirms the message of that side alone.
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), QStringLiteral("查询出错："));
        EXPECT_FALSE(GetHyXsJe(Request(c, "P1"), answer));
        EXPECT_TRUE(ui.done());
    }
    {
        // A local file without the price tables (never downloaded).
        QString message;
        ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
        // The table may or may not be in the local file at this point, and the statement has to
        // work either way.
        dm->Local.Db().exec("drop table if exists Part_Money");
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), QStringLiteral("查询出错："));
        EXPECT_FALSE(GetHyXsJe_Client(dm->Local, Request(c, "P1"), answer));
        EXPECT_TRUE(ui.done());
    }
}
