// Price rules, gift schemes, the product id change, the class replacement, the initialization and the
// class named in imported rows, through the real server.
#include "master_record_calls.h"

namespace {

using namespace master_record_testing;
using engine::FieldType;

// gtest builds a new fixture object for each test, so the rows of SetUp are inserted anew each
// time. The tests count rows in tables such as Part_Money and cxfa and expect none there at the
// start.
class PromotionTools : public MasterRecordServer {
protected:
    void SetUp() override
    {
        // The three classes form a chain, 00000001 over 00000002 over 00000003, and A1, B1 and C1
        // each sit on a different level of it. The class replacement test depends on this: A1
        // holds the deepest class, so the whole chain above it has to survive. The retail price
        // 100 of A1 is what the price tests start from.
        sql("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000001', '00000002', '奶粉');"
            "insert into Part_Class (Father_Num, Child_Num, NoteName) values ('00000002', '00000003', '婴儿奶粉');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice, P_Member_Price) values "
            "('A1', '奶粉A', '罐', '00000003', 100, 90), ('B1', '奶瓶B', '个', '00000002', 50, 45), ('C1', '尿片C', '包', '00000001', 20, 18)");
    }

    // One row of the price packet.
    static engine::Row priceRow(const char* id, double dzl, bool special, int mode, const char* mask = "",
                                const char* from = "2024-05-01", const char* to = "2024-05-03")
    {
        // The values are positional and must stay in the order of the field list in pricePacket.
        // Index 11 is the retail price, 14 the per-member-type switch and 18 the product id; a
        // test overwrites 11 and 14 by number, so a field inserted earlier would silently shift
        // them. Retail 100 and member 90 are sent whatever the id, and match only A1 among the
        // seeded products.
        return {money(dzl), flag(special), money(80), money(70), integer(mode), text(from), text(to), text(mask), flag(false),
                text("01"), text("admin"), money(100), money(90), integer(0), flag(false), flag(false), flag(false),
                text(""), text(id)};
    }
    static json pricePacket(std::vector<engine::Row> rows)
    {
        // Nineteen fields, one for each value of priceRow in the same order. A field added here
        // needs its value at the same place there.
        return packet({{"dzl", FieldType::Float}, {"sptj", FieldType::Boolean}, {"tjje", FieldType::Money},
                       {"hytjje", FieldType::Money}, {"rq_zt", FieldType::Integer}, {"rq1", FieldType::String},
                       {"rq2", FieldType::String}, {"rq3", FieldType::String}, {"dxzk", FieldType::Boolean},
                       {"Chain_ID", FieldType::String}, {"u_name", FieldType::String}, {"P_RetailPrice", FieldType::Money},
                       {"P_Member_Price", FieldType::Money}, {"zsz_zt", FieldType::Integer}, {"hydjyh", FieldType::Boolean},
                       {"hydjyh_splx", FieldType::Boolean}, {"lbtj", FieldType::Boolean},
                       {"P_Specifications", FieldType::String}, {"p_id", FieldType::String}},
                      std::move(rows));
    }
};

} // namespace

TEST_F(PromotionTools, BatchPriceChangeIsAllOrNothing)
{
    // Each case supplies only the faulty row; the loop puts a good row for A1 in front of it.
    struct Case {
        const char* what;
        engine::Row bad;
    };
    const std::vector<Case> refused = {
        {"rate 0", priceRow("C1", 0, false, 0)},
        {"negative rate", priceRow("C1", -0.5, false, 0)},
        {"weekday mode without a day", priceRow("C1", 1, true, 2, "0000000")},
        {"empty weekday mask", priceRow("C1", 1, true, 2, "")},
        {"range ends before it starts", priceRow("C1", 1, true, 1, "", "2024-05-03", "2024-05-01")},
        {"unknown product", priceRow("ZZ", 1, false, 0)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // The good row comes first on purpose. A server that wrote row by row and stopped at the
        // fault would leave A1 behind, and the two counts below would be 1 instead of 0.
        const CallResult r = call("Update_Pltj", {"shop", "", pricePacket({priceRow("A1", 0.9, false, 0), c.bad})});
        EXPECT_NE(r.result, 0);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(scalar("select count(*) from Part_Money"), "0");
        EXPECT_EQ(scalar("select count(*) from Part_Money_mx"), "0");
    }
    // The accepted batch has two rows with the same weekday mask, one with a special price and one
    // without, so the different handling of the mask shows. The first also has a rate above 1.
    const CallResult ok = call("Update_Pltj", {"shop", "", pricePacket({priceRow("A1", 1.5, true, 2, "1000001"),
                                                                        priceRow("B1", 0.8, false, 2, "1000001")})});
    ASSERT_EQ(ok.result, 0) << ok.message;
    // The rate 1.5 is not refused like 0 or -0.5 but is stored as 1.0. The mode 2 and the mask are
    // stored as sent.
    EXPECT_EQ(scalar("select dzl || '/' || rq_zt || '/' || rq3 from Part_Money where P_ID = 'A1'"), "1.0/2/1000001");
    EXPECT_EQ(scalar("select rq3 from Part_Money where P_ID = 'B1'"), "") << "no mask without a special price";
    EXPECT_EQ(scalar("select count(*) from Part_Money_mx"), "2");
}

TEST_F(PromotionTools, SingleProductRuleAndBreakdown)
{
    // The general rates of the two types, 0.8 and 0.95, differ from the per-product rates 0.7 and
    // 1 sent below. The prices at the end therefore tell which of them was used.
    sql("insert into Member_Type (M_T_Name, Dzl) values ('金卡', 0.8), ('银卡', 0.95)");
    const json types = packet({{"hylb", FieldType::String}, {"dj", FieldType::Money}, {"dzl", FieldType::Float}, {"yhdj", FieldType::Money}},
                              {{text("金卡"), money(100), money(0.7), money(70)}, {text("银卡"), money(100), money(1), money(100)}});
    engine::Row row = priceRow("A1", 0.9, false, 0);
    // Without this switch the packet would carry per-type rates that the rule itself declares off.
    row[14] = flag(true);  // per-member-type rates on
    row[11] = money(120);  // retail price changed in the editor
    ASSERT_EQ(call("Update_cxsptj", {"shop", "", pricePacket({row}), types}).result, 0);
    // The editor's price goes through to the product itself: PartBasic was seeded with 100 and now
    // holds 120.
    EXPECT_EQ(scalar("select P_RetailPrice from PartBasic where P_ID = 'A1'"), "120.0");
    EXPECT_EQ(scalar("select group_concat(hylx || '=' || dzl) from Member_dzl where P_ID = 'A1'"), "金卡=0.7,银卡=1.0");

    // A rate of 0 for a type is refused and leaves the stored rates alone.
    const json zero = packet({{"hylb", FieldType::String}, {"dzl", FieldType::Float}}, {{text("金卡"), money(0)}});
    EXPECT_NE(call("Update_cxsptj", {"shop", "", pricePacket({row}), zero}).result, 0);
    // Both rates are still there, so the refusal came before the old rates were lost. A save that
    // deleted first and did not roll back would leave fewer than 2.
    EXPECT_EQ(scalar("select count(*) from Member_dzl where P_ID = 'A1'"), "2");

    // The breakdown is asked for with the product's values in the packet: retail 120, member price
    // 90 and general rate 0.9, special price off. The per-type rates are not in it; they come from
    // what the save above stored.
    const json product = packet({{"P_ID", FieldType::String}, {"P_Name", FieldType::String}, {"P_RetailPrice", FieldType::Money},
                                 {"P_Member_Price", FieldType::Money}, {"dzl", FieldType::Float}, {"sptj", FieldType::Boolean},
                                 {"tjje", FieldType::Money}, {"hytjje", FieldType::Money}, {"rq_zt", FieldType::Integer},
                                 {"zsz_zt", FieldType::Integer}},
                                {{text("A1"), text("奶粉A"), money(120), money(90), money(0.9), flag(false), money(0), money(0),
                                  integer(0), integer(0)}});
    // The last argument is only a place for the answer; the breakdown comes back in the second
    // element of the answer array.
    const CallResult r = call("Select_sptjmx", {"shop", "", product, nullptr});
    ASSERT_EQ(r.result, 0) << r.message;
    const engine::Variant v = engine::variantFromJson(r.answer[1]);
    // A fatal check, because the next line dereferences the packet.
    ASSERT_TRUE(v.packet);
    const engine::Packet& p = *v.packet;
    // One row for customers who are not members and one for each of the two member types. The
    // checks below index the rows 0 to 2, so a wrong count has to stop the test here.
    ASSERT_EQ(p.rows.size(), 3u);
    const int type = p.fieldIndex("hylx"), final = p.fieldIndex("zzsj");
    // std::get throws if the column holds another type than Money, so the column's type is tested
    // along with its value.
    const auto price = [&](std::size_t i) { return std::get<engine::Money>(p.rows[i][std::size_t(final)]).toDouble(); };
    EXPECT_EQ(std::get<std::string>(p.rows[0][std::size_t(type)]), "非会员");
    EXPECT_DOUBLE_EQ(price(0), 108);  // 120 x 0.9
    // The alternatives would give other figures: the general 金卡 rate 0.8 gives 96, and the rate
    // 0.7 on the member price 90 gives 63.
    EXPECT_DOUBLE_EQ(price(1), 84);   // a per-type rate discounts the retail price, as the till sells: 120 x the 金卡 rate 0.7
    // The general 银卡 rate 0.95 would give 114, so 120 shows that a per-type rate of 1 is honoured
    // and not taken as unset.
    EXPECT_DOUBLE_EQ(price(2), 120);  // 银卡 per-type rate 1: the retail price
}

TEST_F(PromotionTools, GiftSchemeSaveReplaceDelete)
{
    // Builds the one-row header of a scheme on A1. An empty id asks for a new scheme, a known one
    // replaces that scheme. The dates are filled in even when dated is false, so that the test can
    // see them ignored.
    const auto head = [](const char* id, double buy, bool dated) {
        return packet({{"id", FieldType::String}, {"p_id", FieldType::String}, {"yxq", FieldType::Boolean}, {"rq1", FieldType::String},
                       {"rq2", FieldType::String}, {"qy", FieldType::Boolean}, {"cxfs", FieldType::String}, {"msl", FieldType::Float},
                       {"u_name", FieldType::String}, {"bz", FieldType::String}},
                      {{text(id), text("A1"), flag(dated), text("2024-05-01"), text("2024-05-03"), flag(true), text("买2送3"),
                        money(buy), text("admin"), text("备注")}});
    };
    const json gifts = packet({{"p_id", FieldType::String}, {"zssl", FieldType::Float}, {"bz", FieldType::String}},
                              {{text("B1"), money(1), text("")}, {text("C1"), money(2), text("")}});
    const json noGifts = packet({{"p_id", FieldType::String}, {"zssl", FieldType::Float}}, {});
    // A scheme needs at least one gift and a purchase quantity above 0. Each call breaks just one
    // of the two rules, and neither may leave a scheme row.
    EXPECT_NE(call("Update_cxfa_m1s1", {"shop", "", head("", 2, false), noGifts}).result, 0);
    EXPECT_NE(call("Update_cxfa_m1s1", {"shop", "", head("", 0, false), gifts}).result, 0);
    EXPECT_EQ(scalar("select count(*) from cxfa"), "0");

    ASSERT_EQ(call("Update_cxfa_m1s1", {"shop", "", head("", 2, false), gifts}).result, 0);
    // The server assigns the number of a new scheme, so it is read back for the replacement and
    // the deletion.
    const std::string id = scalar("select id from cxfa");
    // The two empty places between the bars are the start and end dates: the header carried dates,
    // but with yxq false they are not stored. The 1 is the enabled flag qy, and 2.0 the quantity
    // sent as msl.
    EXPECT_EQ(scalar("select P_ID || '|' || ksrq || '|' || jzrq || '|' || zt || '|' || xssl || '|' || zsfs from cxfa"), "A1|||1|2.0|买2送3");
    EXPECT_EQ(scalar("select count(*) from cxfamx where cxfa_id = '" + id + "'"), "2");

    // The same id with a new quantity and the dates switched on. Still one scheme and two gift
    // rows afterwards means the old gift rows were replaced; adding to them would give 4.
    ASSERT_EQ(call("Update_cxfa_m1s1", {"shop", "", head(id.c_str(), 3, true), gifts}).result, 0);
    EXPECT_EQ(scalar("select count(*) from cxfa"), "1");
    EXPECT_EQ(scalar("select ksrq || '~' || jzrq || '~' || xssl from cxfa"), "2024-05-01~2024-05-03~3.0");
    EXPECT_EQ(scalar("select count(*) from cxfamx"), "2");

    ASSERT_EQ(call("Delete_M1s1", {"shop", "", id}).result, 0);
    // The two counts are strings joined together, not added, so "00" means that both tables are
    // empty.
    EXPECT_EQ(scalar("select count(*) from cxfa") + scalar("select count(*) from cxfamx"), "00");
    // The scheme is gone by now, and deleting an unknown id is reported as a failure, not as a
    // success that did nothing.
    EXPECT_NE(call("Delete_M1s1", {"shop", "", id}).result, 0);
}

TEST_F(PromotionTools, ProductIdChangeReachesEveryTable)
{
    // A1 is placed exactly once in each column that the loop below checks, so the count under the
    // new id must be 1 everywhere. CfKb needs two rows because it names products in two columns.
    // The scheme head in cxfa belongs to B1 and must not change.
    sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('A1', '总仓', 5, 10);"
        "insert into StockChange (id, Zt, P_ID, W_Name, Sl) values ('QC1', 1, 'A1', '总仓', 5);"
        "insert into Part_Money (P_ID, dzl) values ('A1', 0.9);"
        "insert into Part_Money_mx (p_id, rq) values ('A1', '2024-05-01');"
        "insert into Member_dzl (hylx, P_ID, dzl) values ('金卡', 'A1', 0.8);"
        "insert into cxfa (id, P_ID) values ('1', 'B1'); insert into cxfamx (cxfa_id, P_ID) values ('1', 'A1');"
        "insert into Part_image (p_id) values ('A1');"
        "insert into CfKb (P_ID_1, P_ID_2, sl, zt) values ('A1', 'C1', 6, 2), ('C2', 'A1', 4, 1)");
    EXPECT_NE(call("Update_ChangeSpid", {"shop", "", "A1", "B1", "admin"}).result, 0) << "the new code is taken";
    // A code of blanks alone counts as empty and is refused.
    EXPECT_NE(call("Update_ChangeSpid", {"shop", "", "A1", "  ", "admin"}).result, 0);
    // The new code is sent with blanks around it. The loop finds the rows under A2 exactly, so the
    // blanks are cut off before the code is stored.
    ASSERT_EQ(call("Update_ChangeSpid", {"shop", "", "A1", " A2 ", "admin"}).result, 0);
    // Table and column pairs. A further table that stores product ids needs a seed row above and a
    // pair here, or a forgotten update there would go unnoticed.
    const char* const tables[][2] = {{"PartBasic", "P_ID"}, {"Stock", "P_ID"}, {"StockChange", "P_ID"}, {"Part_Money", "P_ID"},
                                     {"Part_Money_mx", "p_id"}, {"Member_dzl", "P_ID"}, {"cxfamx", "P_ID"}, {"Part_image", "p_id"},
                                     {"CfKb", "P_ID_1"}, {"CfKb", "P_ID_2"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t[0]);
        EXPECT_EQ(scalar(std::string("select count(*) from ") + t[0] + " where " + t[1] + " = 'A1'"), "0");
        EXPECT_EQ(scalar(std::string("select count(*) from ") + t[0] + " where " + t[1] + " = 'A2'"), "1");
    }
    // The change follows the old id only: a scheme on another product keeps its product, even
    // though one of its gifts was renamed.
    EXPECT_EQ(scalar("select P_ID from cxfa"), "B1");
}

TEST_F(PromotionTools, ClassReplacementKeepsClassesInUse)
{
    // The packet holds the root and one new class and leaves out 00000002 and 00000003. A plain
    // replacement would drop both, although B1 and A1 refer to them.
    const json classes = packet({{"Father_Num", FieldType::String}, {"Child_Num", FieldType::String}, {"NoteName", FieldType::String}},
                                {{text("0"), text("00000001"), text("所有类型")}, {text("00000001"), text("00000010"), text("玩具")}});
    ASSERT_EQ(call("Update_Splx", {"shop", "", classes}).result, 0);
    // 00000003 is used by A1 and keeps its parent 00000002; the new class is there.
    EXPECT_EQ(scalar("select group_concat(Child_Num) from (select Child_Num from Part_Class order by Child_Num)"),
              "00000001,00000002,00000003,00000010");
    // The rule behind the kept classes, checked over all products: none may point to a class that
    // no longer exists.
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_Specifications not in (select Child_Num from Part_Class)"), "0");
}

TEST_F(PromotionTools, InitializationClearsWhatItSays)
{
    // Each mode deletes rows, so the data is laid out again before each case. PartBasic is not
    // refilled, which is why the mode that removes the products has to run last.
    const auto fill = [&] {
        // The dates are chosen around the period from 2024-05-01 to 2024-05-31: QC1 lies inside
        // it, while QC2 and the Part_Money_mx row lie after it. The user 店员 is inserted with "or
        // ignore" because it survives some of the modes.
        sql("delete from Stock; delete from StockChange; delete from UseLog; delete from Part_Money_mx;"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('A1', '总仓', 5, 10);"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Date_Time) values ('QC1', 1, 'A1', '总仓', 5, '2024-05-01 10:00'),"
            " ('QC2', 1, 'A1', '总仓', 5, '2024-06-01 10:00');"
            "insert into UseLog (Date_Time, U_Name, Content) values ('2024-05-02 09:00', 'admin', 'x');"
            "insert into Part_Money_mx (p_id, rq) values ('A1', '2024-07-01');"
            "insert or ignore into Users (id, U_Name, U_Pass) values ('99', '店员', '')");
        sql("delete from Stock_Yk; delete from CfKb;"
            "insert into Stock_Yk (Date_Time, W_Name1, W_Name2, Kcsl) values ('2024-05-03 10:00:00', '总仓', '分仓', 5);"
            "insert into CfKb (P_ID_1, P_ID_2, sl, zt) values ('A1', 'B1', 6, 2)");
    };
    // The expected counts are text because scalar returns text.
    struct Case {
        int mode;
        const char* stock;
        const char* movements;
        const char* history;
        const char* products;
        const char* users;
        const char* relocations; // Stock_Yk, dated in the period
        const char* relations;   // CfKb, master data
    };
    // The initialization itself writes one UseLog row, so only the history tables are compared.
    const Case cases[] = {
        {1, "0", "0", "0", "3", "2", "0", "1"},
        {3, "1", "1", "0", "3", "2", "0", "1"}, // the stock stays as one opening-stock row
        {4, "1", "1", "1", "3", "2", "0", "1"},
        {2, "0", "0", "0", "0", "1", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fill();
        ASSERT_EQ(call("Update_Initialization", {"shop", "", c.mode, "2024-05-01", "2024-05-31", "admin"}).result, 0);
        EXPECT_EQ(scalar("select count(*) from Stock"), c.stock);
        EXPECT_EQ(scalar("select count(*) from StockChange"), c.movements);
        EXPECT_EQ(scalar("select count(*) from Part_Money_mx"), c.history);
        EXPECT_EQ(scalar("select count(*) from PartBasic"), c.products);
        EXPECT_EQ(scalar("select count(*) from Users where U_Name in ('admin', '店员')"), c.users);
        // When one user is left, it has to be admin; the count above would not tell which of the
        // two remained.
        EXPECT_EQ(scalar("select count(*) from Users where U_Name = 'admin'"), "1");
        EXPECT_EQ(scalar("select count(*) from Stock_Yk"), c.relocations);
        EXPECT_EQ(scalar("select count(*) from CfKb"), c.relations);
    }
    // An unknown mode and a period that ends before it starts are both refused.
    EXPECT_NE(call("Update_Initialization", {"shop", "", 5, "2024-05-01", "2024-05-31", "admin"}).result, 0);
    EXPECT_NE(call("Update_Initialization", {"shop", "", 4, "2024-05-31", "2024-05-01", "admin"}).result, 0);
}

TEST_F(PromotionTools, ImportedRowsNameTheirClassOrType)
{
    // One type has a name of its own, and two different types share the name 重名, so that a lookup
    // by this name has two answers.
    sql("insert into Customer_Type (Type_Name, Father_Num, Child_Num, NoteName) values ('批发', '00000001', '00000005', '批发客户'),"
        " ('', '00000001', '00000006', '重名'), ('', '00000001', '00000007', '重名')");
    // C_Type is left empty and the type is given only by its name in NoteName, so the server has
    // to find the code itself.
    const auto customer = [&](const char* id, const char* type) {
        return call("Update_Khxx", {"shop", "", packet({{"C_ID", FieldType::String}, {"C_Name", FieldType::String},
                                                        {"C_Type", FieldType::String}, {"NoteName", FieldType::String}},
                                                       {{text(id), text("客户"), text(""), text(type)}}),
                                    0});
    };
    // The name arrives with blanks around it and is still found. What is stored is the Child_Num
    // of the type, not its name.
    ASSERT_EQ(customer("K1", " 批发客户 ").result, 0);
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID = 'K1'"), "00000005");
    const CallResult unknown = customer("K2", "没有这个类型");
    EXPECT_NE(unknown.result, 0);
    // The message repeats the unknown name, which lets the user find the row in the import.
    EXPECT_NE(unknown.message.find("没有这个类型"), std::string::npos);
    // A name shared by two types is refused; taking either one would be a guess.
    EXPECT_NE(customer("K3", "重名").result, 0);
    EXPECT_EQ(scalar("select count(*) from CustomerBasic where C_ID in ('K2', 'K3')"), "0");
}
