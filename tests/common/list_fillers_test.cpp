// The list fillers and lookups: combos and cached lists filled from the real server, the unit
// chooser, the latest price and the amount in Chinese capitals.
#include "shop_connection.h"

#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/lists/cached_lists.h"
#include "common/lists/combo_fillers.h"
#include "common/lists/latest_price.h"
#include "common/lists/list_globals.h"
#include "common/lists/unit_chooser.h"
#include "common/lists/upper_money.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>

using engine::FieldType;

namespace {

// Checks the helpers that fill combo boxes and shared lists from server queries, and those that
// write an amount in Chinese words, offer a product's units and find a customer's latest price.
// The amount and unit tests need no server and build their data in memory; the ListFillers tests
// insert rows with sql(), call a filler and compare the item texts. Expected entries that no test
// inserts, such as 总店, 现金 and 主仓库, come from the fixture's starting data. Some fillers take their
// input from globals such as U_Name or leave their result in one, so tests set these before the
// call and they are reset afterwards.
QStringList itemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

// A one-row product data set with the unit fields.
void productRow(TClientDataSet& cds, const QString& unit, const QString& auxiliary, const QString& conversion)
{
    cds.ClearFieldDefs();
    cds.AddFieldDef("P_ID", FieldType::String, 20);
    cds.AddFieldDef("P_Unit", FieldType::String, 20);
    cds.AddFieldDef("P_A_Unit", FieldType::String, 20);
    cds.AddFieldDef("Unit_Connec_BZ", FieldType::String, 50);
    cds.CreateDataSet();
    // The values have to be set between Append and Post; after that the data set stands on its
    // single row, ready for the unit chooser.
    cds.Append();
    cds.FieldByName("P_ID").SetAsString("00001");
    cds.FieldByName("P_Unit").SetAsString(unit);
    cds.FieldByName("P_A_Unit").SetAsString(auxiliary);
    cds.FieldByName("Unit_Connec_BZ").SetAsString(conversion);
    cds.Post();
}

// Goes through the model because itemText sees only the column the combo displays, while the unit
// chooser keeps several columns per row.
QString cell(const QComboBox& combo, int row, int column) { return combo.model()->index(row, column).data().toString(); }

class ListFillers : public ShopConnection {
protected:
    void TearDown() override
    {
        // These globals steer the fillers and outlive a test, so a leftover branch or operator
        // would change the results of the next one. The base class still has to do its own
        // cleanup, hence the call at the end.
        Setup_ygxx = false;
        U_Name.clear();
        Chain_Name.clear();
        ShopConnection::TearDown();
    }
};

} // namespace

// --- amounts in words ------------------------------------------------------------------------------

TEST(UpperMoney, WritesEveryPositionWithItsUnitThenZheng)
{
    // Zeros are neither skipped nor merged: each digit from the highest one down is written with
    // its unit, so 100.50 becomes 壹佰, 零拾, 零元, 伍角, 零分 and then 整. The ten of the 亿 group is written
    // 十 while the other tens use 拾, as 123456789012.34 shows with 叁十肆亿 and 柒拾捌万.
    struct Case {
        double amount;
        const char* words;
    } cases[] = {
        {0, "零元零角零分整"},
        {0.05, "零元零角伍分整"},
        {12.3, "壹拾贰元叁角零分整"},
        {-12.3, "负壹拾贰元叁角零分整"},
        {100.50, "壹佰零拾零元伍角零分整"},
        {1000000000.00, "壹十零亿零千零佰零拾零万零千零佰零拾零元零角零分整"},
        {987654321.09, "玖亿捌千柒佰陆拾伍万肆千叁佰贰拾壹元零角玖分整"},
        {12.345, "壹拾贰元叁角伍分整"},  // rounded to the fen, half away from zero
        {0.004, "零元零角零分整"},
        {-0.004, "零元零角零分整"},      // rounds to nothing: no 负
        {123456789012.34, "壹千贰佰叁十肆亿伍千陆佰柒拾捌万玖千零佰壹拾贰元叁角肆分整"},
    };
    // Streaming the amount names the failing row, as all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(UpperMoney(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

TEST(UpperMoney, FourteenDigitsContinueTheUnitsAndLargerAmountsGiveNoText)
{
    // Above the 千 of the 亿 group the units go on with 万 and 拾, so the leading 12 of these fourteen
    // digits reads 壹拾贰万.
    EXPECT_EQ(UpperMoney(12345678901234.5), QStringLiteral("壹拾贰万叁千肆佰伍十陆亿柒千捌佰玖拾零万壹千贰佰叁拾肆元伍角零分整"));
    // The first amount with fifteen digits before the point has no unit left for its top digit, so
    // the result is empty rather than cut short. Negative amounts are limited by their size in the
    // same way, and NaN gives no text either.
    EXPECT_TRUE(UpperMoney(1e14).isEmpty());
    EXPECT_TRUE(UpperMoney(-1e15).isEmpty());
    EXPECT_TRUE(UpperMoney(std::nan("")).isEmpty());
}

// --- the unit chooser --------------------------------------------------------------------------------

TEST(UnitChooser, MainAndAuxiliaryUnitWithTheConversionMainSelected)
{
    TClientDataSet product;
    productRow(product, "罐", "箱", "1箱=6罐");
    QComboBox combo;
    Set_P_A_Unit(product, &combo);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("罐"));
    EXPECT_EQ(cell(combo, 0, UnitKindColumn), QStringLiteral("主单位"));
    EXPECT_EQ(cell(combo, 0, UnitNameColumn), QStringLiteral("罐"));
    // Only the auxiliary row carries the conversion; for the main unit the cell is empty.
    EXPECT_EQ(cell(combo, 0, UnitConversionColumn), QString());
    EXPECT_EQ(cell(combo, 1, UnitKindColumn), QStringLiteral("辅助单位"));
    EXPECT_EQ(cell(combo, 1, UnitNameColumn), QStringLiteral("箱"));
    EXPECT_EQ(cell(combo, 1, UnitConversionColumn), QStringLiteral("1箱=6罐"));
    // Choosing the second row must show the unit's name, not its kind, so this also pins the
    // display column.
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("箱"));
}

TEST(UnitChooser, WithoutAnAuxiliaryUnitOnlyTheMainUnitRemains)
{
    TClientDataSet withAux, without;
    productRow(withAux, "罐", "箱", "1箱=6罐");
    productRow(without, "包", "", "");
    QComboBox combo;
    Set_P_A_Unit(withAux, &combo);
    // The second row is chosen first so that the refill has to drop that row and move the
    // selection back to the main unit.
    combo.setCurrentIndex(1);
    Set_P_A_Unit(without, &combo); // the next product replaces the rows
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(cell(combo, 0, UnitKindColumn), QStringLiteral("主单位"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("包"));
}

// --- combo fillers -----------------------------------------------------------------------------------

TEST_F(ListFillers, ChainsListsActiveBranchesWithTheirIdsInParallel)
{
    // One branch is active and one stopped; Chain_Stop 1 must keep 已关闭店 out of both the combo and
    // the ids.
    sql("insert into Chain (Chain_ID, Chain_Name, Chain_Stop) values ('02', '万达分店', 0);"
        "insert into Chain (Chain_ID, Chain_Name, Chain_Stop) values ('03', '已关闭店', 1)");
    QComboBox combo;
    // Old content in both lists shows that they are replaced, not appended to. They must stay the
    // same length, since a combo index is used to find the id.
    combo.addItem("旧");
    QStringList ids{"x"};
    Load_Chain(&combo, ids);
    EXPECT_EQ(itemsOf(combo), QStringList({"总店", "万达分店"}));
    EXPECT_EQ(ids, QStringList({"01", "02"}));
}

TEST_F(ListFillers, SettlementFlagsFollowTheSideAndCountEveryMethod)
{
    // The two flag columns differ for 月结 and 预付, so mixing up the sides can't go unnoticed.
    sql("insert into Settlement (Settlement, jhqk, xsqk) values ('挂账', 1, 1);"
        "insert into Settlement (Settlement, jhqk, xsqk) values ('月结', 0, 1);"
        "insert into Settlement (Settlement, jhqk, xsqk) values ('预付', 1, 0)");
    QComboBox combo;
    QList<bool> flags;
    Load_Settlement(&combo, flags, 1);
    EXPECT_EQ(itemsOf(combo), QStringList({"现金", "挂账", "月结", "预付"}));
    // Side 1 reads xsqk: 挂账 and 月结 have 1 there and 预付 has 0. Side 0 below reads jhqk, which swaps
    // the last two.
    EXPECT_EQ(flags, QList<bool>({false, true, true, false}));
    Load_Settlement(&combo, flags, 0);
    EXPECT_EQ(flags, QList<bool>({false, true, false, true}));

    // Any other side leaves the caller's flags as they were, and the combo still has its four
    // items.
    QList<bool> untouched{true};
    Load_Settlement(&combo, untouched, 2);
    EXPECT_EQ(untouched, QList<bool>({true}));
    EXPECT_EQ(combo.count(), 4);

    // More methods than the 51 flags callers used to pass: each still has its flag.
    std::string many;
    // The 60 new methods follow the 4 present ones, making 64. Only the last, i = 59 at index 63,
    // has xsqk set, so a flag shifted by one place would fail the checks on 62 and 63.
    for (int i = 0; i < 60; ++i) many += "insert into Settlement (Settlement, jhqk, xsqk) values ('卡" + std::to_string(i) + "', 0, " + (i == 59 ? "1" : "0") + ");";
    sql(many);
    Load_Settlement(&combo, flags, 1);
    ASSERT_EQ(combo.count(), 64);
    ASSERT_EQ(flags.size(), 64);
    EXPECT_TRUE(flags[63]);
    EXPECT_FALSE(flags[62]);
}

TEST_F(ListFillers, ExpenseAndIncomeItemsByKind)
{
    sql("insert into Fy_Sr (mc, zt) values ('房租', '费用'), ('利息', '收入'), ('水电', '费用')");
    QComboBox combo;
    Load_FyZc(&combo, 0);
    EXPECT_EQ(itemsOf(combo), QStringList({"房租", "水电"}));
    Load_FyZc(&combo, 1);
    EXPECT_EQ(itemsOf(combo), QStringList({"利息"}));
    // An unknown kind empties the combo, unlike an unknown side in Load_Settlement, which leaves
    // its items.
    Load_FyZc(&combo, 5);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(ListFillers, MemberTypesInTheirOrderAndAFailedQueryKeepsTheItems)
{
    QComboBox combo;
    combo.addItems({"旧类型"});
    // Without the table the query fails on the server. The filler must then show the error and
    // leave the combo alone instead of clearing it first.
    sql("drop table Member_Type");
    {
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), "服务器返回错误！");
        Load_Hylx(&combo); // no Member_Type table
        EXPECT_TRUE(ui.done());
    }
    EXPECT_EQ(itemsOf(combo), QStringList({"旧类型"}));

    // The row with id 2 goes in first, so the expected result can only come from sorting by id.
    sql("create table Member_Type (id integer, M_T_Name varchar(50) collate nocase, dzl real);"
        "insert into Member_Type values (2, '金卡会员', 0.9); insert into Member_Type values (1, '普通会员', 1)");
    Load_Hylx(&combo);
    EXPECT_EQ(itemsOf(combo), QStringList({"普通会员", "金卡会员"}));
}

TEST_F(ListFillers, StaffOfTheOperatorsBranchOnlyWhenTheParameterIsOnAndZtIs0)
{
    // 老李 is marked as stopped and must be missing from every case, including the one for his own
    // branch. The doubled quote in the last row is SQL for the single one in 王's店.
    sql("insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('1', '陈静', 0, '总店');"
        "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('2', '周婷', 0, '万达分店');"
        "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('3', '老李', 1, '总店');"
        "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_Stop, Chain_Name) values ('4', '小王', 0, '王''s店')");
    struct Case {
        bool byBranch;
        int zt;
        const char* branch;
        QStringList staff;
    } cases[] = {
        {false, 0, "总店", {"陈静", "周婷", "小王"}},
        {true, 0, "总店", {"陈静"}},
        {true, 1, "总店", {"陈静", "周婷", "小王"}},
        {true, 0, "王's店", {"小王"}}, // the branch name goes in as a quoted literal
    };
    for (const Case& c : cases) {
        // The branch filter takes effect only with the parameter on and zt 0; the third case has
        // it on but passes 1 and gets the staff of every branch.
        Setup_ygxx = c.byBranch;
        Chain_Name = QString::fromUtf8(c.branch);
        QComboBox combo;
        Load_Ygxx(&combo, c.zt);
        EXPECT_EQ(itemsOf(combo), c.staff) << c.byBranch << " " << c.zt << " " << c.branch;
    }
}

TEST_F(ListFillers, AllWarehousesNotOnlyTheOperators)
{
    // The new warehouse is not assigned to anyone in U_Ware, yet it must be listed.
    sql("insert into WareBasic (W_Name) values ('分仓')");
    QComboBox combo;
    Load_AllCkxx(&combo);
    EXPECT_EQ(itemsOf(combo), QStringList({"主仓库", "分仓"}));
}

TEST_F(ListFillers, OperatorsListedInOrderAndTheListStaysOnTheLoggedInOperator)
{
    sql("insert into Users (id, U_Name, U_Ht) values ('02', '李娜', 1);"
        "insert into Users (id, U_Name, U_Ht) values ('03', '张敏', 0);"
        "insert into Users (id, U_Name, U_Ht) values ('04', '王店长', 1)");
    TClientDataSet operators;
    // The u_ht condition already drops 张敏, so the filler only has to walk the rows it is given.
    ASSERT_TRUE(Select_SQL("select * from Users where u_ht<>0 order by id", operators));
    ASSERT_TRUE(operators.Locate("U_Name", QStringLiteral("李娜")));
    U_Name = QStringLiteral("李娜");

    QComboBox combo;
    Load_Czy(&combo, operators);
    EXPECT_EQ(itemsOf(combo), QStringList({"admin", "李娜", "王店长"}));
    // Reading all names runs the data set to its end; the filler must then bring it back to the
    // row of U_Name, because callers go on using the current record.
    EXPECT_FALSE(operators.Eof());
    EXPECT_EQ(operators.FieldByName("U_Name").AsString(), QStringLiteral("李娜"));
    EXPECT_EQ(operators.FieldByName("id").AsString(), QStringLiteral("02"));

    // Before anyone logged in the list stays where it was.
    U_Name.clear();
    // Places the cursor on 王店长, a row other than the first, so a filler that simply went back to
    // the top would be caught.
    operators.Last();
    Load_Czy(&combo, operators);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(operators.FieldByName("U_Name").AsString(), QStringLiteral("王店长"));
}

// --- cached lists ------------------------------------------------------------------------------------

TEST_F(ListFillers, OperatorsWarehousesReplaceWareName)
{
    sql("insert into WareBasic (W_Name) values ('分仓');"
        "insert into U_Ware (U_Name, w_name) values ('admin', '分仓');"
        "insert into U_Ware (U_Name, w_name) values ('O''Brien', '分仓')");
    // A stale entry shows that the list is replaced rather than extended.
    Ware_Name = QStringList({"旧仓库"});
    U_Name = "admin";
    Get_Ware();
    EXPECT_EQ(Ware_Name, QStringList({"主仓库", "分仓"}));
    // The apostrophe would end the SQL literal early if the name were inserted unescaped. This
    // operator has one warehouse, so 主仓库 must vanish from the list too.
    U_Name = "O'Brien";
    Get_Ware();
    EXPECT_EQ(Ware_Name, QStringList({"分仓"}));
    // The fixture's TearDown does not reset this global, so the test empties it itself.
    Ware_Name.clear();
}

TEST_F(ListFillers, UnitsFromTheServerAndAFailedCallKeepsThem)
{
    sql("insert into P_Unit values ('罐'); insert into P_Unit values ('箱')");
    Unit_List = QStringList({"旧"});
    Get_dwxx();
    EXPECT_EQ(Unit_List, QStringList({"罐", "箱"}));

    sql("drop table P_Unit");
    {
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), "服务器返回错误！");
        Get_dwxx();
        EXPECT_TRUE(ui.done());
    }
    // The units loaded earlier survive the failed call, so the program can go on with its last
    // good list.
    EXPECT_EQ(Unit_List, QStringList({"罐", "箱"}));
    Unit_List.clear();
}

// --- latest price ------------------------------------------------------------------------------------

TEST_F(ListFillers, LatestPriceTellsNoPriceFromAPriceOfZero)
{
    // Two sales to customer 0002: one really priced at 0 and one at 35.5 with the rate 0.8 in dzl.
    sql("insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, Date_Time, Dj, dzl, Sl, Unit_SL) "
        "values ('XS1', 4, '00001', '主仓库', '0002', '2024-03-01', 0, 1, 1, 1);"
        "insert into StockChange (id, Zt, P_ID, W_Name, DW_ID, Date_Time, Dj, dzl, Sl, Unit_SL) "
        "values ('XS2', 4, '00002', '主仓库', '0002', '2024-03-02', 35.5, 0.8, 2, 2)");
    const std::optional<engine::Money> free = Get_khxsje("0002", "00001", 1);
    // A price of zero must arrive as a value; an empty optional is reserved for no price found.
    ASSERT_TRUE(free.has_value());
    EXPECT_EQ(*free, engine::Money());

    const std::optional<engine::Money> sold = Get_khxsje("0002", "00002", 1);
    ASSERT_TRUE(sold.has_value());
    // The latest price has the rate applied: 35.5 x 0.8 = 28.4, held as 284000 because Money
    // counts in ten-thousandths.
    EXPECT_EQ(*sold, engine::Money::fromRaw(284000)); // 35.5 x 0.8

    EXPECT_FALSE(Get_khxsje("0002", "00003", 1).has_value()); // never sold to this customer
    EXPECT_FALSE(Get_khxsje("0009", "00001", 1).has_value());
    // Shows the intended use: the caller supplies its own price, here 328, for when nothing was
    // sold yet.
    EXPECT_EQ(Get_khxsje("0009", "00001", 1).value_or(engine::Money::fromUnits(328)), engine::Money::fromUnits(328));

    // Set up only now because the lookups above, including those that find nothing, are not
    // expected to show a message.
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    EXPECT_FALSE(Get_khxsje("0002", "00001", 9).has_value()); // a refused call is no price either
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(iRet, 1);
}
