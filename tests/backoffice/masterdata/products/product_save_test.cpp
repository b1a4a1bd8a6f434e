// What the server refuses when a product is saved, and what a delete, a stop and a class move do,
// through the proxy as the screens call them.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "common/data/client_data_set.h"

#include <map>

using namespace backoffice_testing;

namespace {

// Calls the server's product functions through the proxy, without a screen, and checks return
// codes, message texts and the rows left in the database. SetUp provides one class and one
// product, 00001, in it. For a save, record() builds a one-row data set from acceptable defaults
// plus the case's changes and packs it, and save() sends it with a mode. A result of 0 means
// success; on a refusal the reason comes back in the message.
class ProductSave : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql("insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉');"
            "insert into PartBasic (P_ID, P_Name, P_Specifications) values ('00001', '已有', '00000002')");
    }

    // A product record with the fields the server reads; `change` overrides some of them.
    static OleVariant record(const std::map<QString, QString>& change)
    {
        std::map<QString, QString> values = {{"P_ID", "00100"}, {"P_Name", "新商品"}, {"P_Specifications", "00000002"},
                                             {"P_Costing", "加权平均法"}, {"P_Useful_Life", "0"}, {"P_Useful_Life_zt", "0"},
                                             {"Kc_SP", "0"}, {"W_Name", "主仓库"}, {"Part_SL", "0"}, {"Part_Cb", "0"},
                                             {"Useful_Life", ""}, {"P_Unit", "罐"}};
        // Replaces a default or adds a field that has none: Tc and Tclb, for example, exist in the
        // record just when a test names them.
        for (const auto& [k, v] : change) values[k] = v;
        TClientDataSet cds;
        // The field list is built from the merged map, so it has to follow the overrides. Numbers
        // travel as text too, since each field is a string.
        for (const auto& [k, v] : values) cds.AddFieldDef(k, engine::FieldType::String, 50);
        cds.CreateDataSet();
        cds.Append();
        for (const auto& [k, v] : values) cds.FieldByName(k).SetAsString(v);
        cds.Post();
        return OleVariant::ofPacket(cds.data());
    }

    // Mode 0 adds a product and 1 changes an existing one; other values such as 2 are refused. The
    // message is emptied first, so a text from an earlier call cannot pass for this one's.
    int save(const std::map<QString, QString>& change, int mode, QString& message)
    {
        message.clear();
        return Server->Update_Spxx(Client_Database, message, record(change), mode);
    }
};

TEST_F(ProductSave, RefusalsHaveClearMessagesAndLeaveNothingBehind)
{
    // Each case departs from the acceptable record just far enough to meet one rule, so the
    // message shows which check refused it. The batch case leaves Useful_Life at its empty
    // default.
    struct Case {
        const char* what;
        std::map<QString, QString> change;
        int mode;
        QString message;
    } cases[] = {
        {"a code that exists", {{"P_ID", "00001"}}, 0, "商品编码已经存在：00001"},
        {"no class", {{"P_Specifications", ""}}, 0, "商品类别不能为空！"},
        {"no name", {{"P_Name", " "}}, 0, "商品名称不能为空！"},
        {"an unknown costing method", {{"P_Costing", "随便"}}, 0, "成本模式不正确：随便"},
        {"a negative opening stock", {{"Part_SL", "-2"}}, 0, "期初库存不能为负数！"},
        {"an unknown warehouse", {{"Part_SL", "2"}, {"W_Name", "不存在的仓"}}, 0, "仓库不存在：不存在的仓"},
        {"a batch without expiry", {{"Part_SL", "2"}, {"P_Useful_Life", "180"}, {"P_Useful_Life_zt", "2"}}, 0,
         "该商品有保质期，期初库存必须有有效期！"},
        {"a change of a missing product", {{"P_ID", "07777"}}, 1, "该商品不存在：07777"},
        {"an unknown mode", {}, 2, "保存方式不正确：2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        EXPECT_NE(save(c.change, c.mode, message), 0);
        EXPECT_EQ(message, c.message);
    }
    // The seeded product is still the sole one, and no refused opening stock has left a stock row
    // or a movement.
    EXPECT_EQ(value("select count(*) from PartBasic"), "1");
    EXPECT_EQ(value("select count(*) from Stock"), "0");
    EXPECT_EQ(value("select count(*) from StockChange"), "0");
}

TEST_F(ProductSave, TheProposedCodeFollowsTheLargestNumericCodeAndItsWidth)
{
    // A0200 contains a letter and is skipped, so 00099 is the largest code: plus one, at five
    // digits, it gives 00100.
    sql("insert into PartBasic (P_ID, P_Name) values ('00099', 'a'), ('A0200', 'letters are not counted')");
    QString message, id;
    ASSERT_EQ(Server->Get_AutoSpid(Client_Database, message, id), 0);
    EXPECT_EQ(id, QStringLiteral("00100"));
    // A set width of 8 pads the same number to 00000100. It is again 100, because asking for a
    // code does not reserve it.
    sql("update Sys_Setup set SPidws = 8");
    ASSERT_EQ(Server->Get_AutoSpid(Client_Database, message, id), 0);
    EXPECT_EQ(id, QStringLiteral("00000100"));
}

TEST_F(ProductSave, ApplyingTheCommissionToTheClassSetsEveryProductOfIt)
{
    QString message;
    // The new product 00100 goes into class 00000002 with Tclb set, so 00001, already in that
    // class, has to receive 2 and 3.5 as well.
    ASSERT_EQ(save({{"Tc", "2"}, {"Tc_Money", "3.5"}, {"Tclb", "True"}}, 0, message), 0) << message.toStdString();
    EXPECT_EQ(value("select group_concat(P_ID || ':' || tc || ':' || Tc_Money) from (select * from PartBasic order by P_ID)"),
              "00001:2:3.5,00100:2:3.5");
}

TEST_F(ProductSave, AClassMoveAndAPictureNeedWhatTheyName)
{
    TClientDataSet codes;
    codes.AddFieldDef(QStringLiteral("P_ID"), engine::FieldType::String, 50);
    codes.CreateDataSet();
    codes.Append();
    codes.Field(0).SetAsString(QStringLiteral("00001"));
    codes.Post();
    QString message;
    // The product in the packet exists and the class does not, so the refusal has to name the
    // class.
    EXPECT_NE(Server->Update_Spxx_lb(Client_Database, message, QStringLiteral("09999"), OleVariant::ofPacket(codes.data())), 0);
    EXPECT_EQ(message, QStringLiteral("商品类型不存在：09999"));
    EXPECT_NE(Server->Update_Image(Client_Database, message, QStringLiteral("nope"), OleVariant::ofBytes("x")), 0);
    EXPECT_EQ(message, QStringLiteral("该商品不存在：nope"));
    // Stopping an unknown product must fail as well, not pass as a change of no rows.
    EXPECT_NE(Server->jy_Spxx(Client_Database, message, QStringLiteral("nope")), 0);
}

} // namespace
