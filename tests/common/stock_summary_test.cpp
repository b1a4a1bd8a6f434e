// The stock-movement summary over a small ledger on the real server: every movement kind before,
// inside and after the period, figures worked out by hand.
#include "shop_connection.h"

#include "common/data/client_data_set.h"
#include "common/stock/stock_bd.h"

#include <QDate>

#include <gtest/gtest.h>

#include <map>

using engine::FieldType;

namespace {

// The two lists run in step, sl for the quantity and je for the amount of one heading. They both
// define the data set and drive the checks, so a field added here is created and compared in one
// go.
const char* const kQuantityFields[] = {"qcsl", "cgsl", "xtsl", "bysl", "drsl", "cfrksl", "kbrksl", "rkzsl",
                                       "xssl", "ctsl", "bssl", "dcsl", "cfcksl", "kbcksl", "ckzsl", "qmsl"};
const char* const kAmountFields[] = {"qcje", "cgje", "xtje", "byje", "drje", "cfrkje", "kbrkje", "rkzje",
                                     "xsje", "ctje", "bsje", "dcje", "cfckje", "kbckje", "ckzje", "qmje"};

// The screen's data set: texts, float quantities, money amounts, and two fields of its own.
void defineSummary(TClientDataSet& cds)
{
    cds.AddFieldDef("spid", FieldType::String, 50);
    cds.AddFieldDef("spmc", FieldType::String, 200);
    cds.AddFieldDef("dw", FieldType::String, 20);
    for (const char* f : kQuantityFields) cds.AddFieldDef(f, FieldType::Float);
    for (const char* f : kAmountFields) cds.AddFieldDef(f, FieldType::Money);
    // Load_StockBD is expected to leave xh at 0 and bz empty; the tests check that.
    cds.AddFieldDef("xh", FieldType::Integer);
    cds.AddFieldDef("bz", FieldType::String, 50);
    cds.CreateDataSet();
}

using Figures = std::map<std::string, double>; // the fields that are not 0

// Every figure field of the current row: the expected value, or 0 when not named.
void expectFigures(const TClientDataSet& cds, const Figures& expected)
{
    const std::string id = cds.FieldByName("spid").AsString().toStdString();
    // The checks below walk only the two lists, so a misspelt name in expected would never be
    // looked up and its figure never compared. This loop makes such a name fail.
    for (const auto& [field, value] : expected)
        EXPECT_TRUE(cds.HasField(QString::fromStdString(field))) << "no field " << field;
    auto check = [&](const char* field) {
        const auto it = expected.find(field);
        const double want = it == expected.end() ? 0.0 : it->second;
        // A small tolerance, because products such as 5 × 20 × 0.9 are not exact in binary. The id
        // and field go into the failure text, since one helper serves all rows.
        EXPECT_NEAR(cds.FieldByName(field).AsFloat(), want, 1e-9) << id << " " << field;
    };
    for (const char* f : kQuantityFields) check(f);
    for (const char* f : kAmountFields) check(f);
    EXPECT_EQ(cds.FieldByName("xh").AsInteger(), 0) << id;
}

// One StockChange row; its amount is sl × dj × dzl, as in 5 × 20 × 0.9 = 90. The texts are plain
// pointers, so whatever they point to must live until the insert text is built.
struct Move {
    const char* product;
    const char* ware;
    int kind;
    const char* date;
    double sl, dj, dzl;
    // A row with 1 is left out of the period's figures but still counts when today's stock is
    // rolled back to the period's end.
    int wx = 0;
};

class StockSummary : public ShopConnection {
protected:
    void SetUp() override
    {
        // The override hides the base set-up, so it is called by hand, before the first sql().
        ShopConnection::SetUp();
        // The filter test leans on these rows: P_Specifications holds the class code, shared by P1
        // and P3, the names of those two are the ones with 奶 in them, and P_Tm is the barcode. The
        // doubled quote stores the name 分仓'B.
        sql("insert into WareBasic (W_Name) values ('分仓''B');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_Tm) values ('P1', '婴儿奶粉', '罐', '00000002', '6901');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_Tm) values ('P2', '纸尿裤', '包', '00000003', '6902');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_Tm) values ('P3', '奶瓶', '个', '00000002', '6903');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_Tm) values ('P4', '湿巾', '包', '00000004', '6904');"
            // Today's stock: P1 100 @ 10 and 50 @ 16 (150 at an average of 12); P2 10 @ 15;
            // P4 +5 @ 10 and -5 @ 14 (0 in all: the plain average 12); P3 none.
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 100, 10);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '分仓''B', 50, 16);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P2', '主仓库', 10, 15);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P4', '主仓库', 5, 10);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P4', '分仓''B', -5, 14)");

        // Kinds and their fields: 2 cg, 3 ct, 4 xs, 5 xt, 7 dc, 8 dr, 9 bs, 10 by, 11 cfck, 12
        // cfrk, 13 kbrk, 14 kbck. Kinds 3, 5, 7 and 14 are stored negative and reported positive.
        // Kinds 1, 6, 15 and 16 have no figure of their own, so their rows inside the period must
        // change nothing.
        std::vector<Move> moves;
        // Before the period: one row of every kind, large enough to show should any leak in.
        for (int kind = 1; kind <= 16; ++kind) moves.push_back({"P1", "主仓库", kind, "2024-02-10", 1000, 1, 1});
        // Inside the period (March 2024).
        const std::vector<Move> inside = {
            {"P1", "主仓库", 1, "2024-03-15", 7, 9, 1},    // opening stock: in neither total
            {"P1", "主仓库", 2, "2024-03-01", 10, 10, 1},  // on rq1
            {"P1", "主仓库", 2, "2024-03-15", 20, 10, 1},
            {"P1", "主仓库", 2, "2024-03-16", 100, 1, 1, 1}, // wx_zt 1: left out
            {"P1", "主仓库", 3, "2024-03-15", -3, 10, 1},
            {"P1", "主仓库", 4, "2024-03-15 09:30:00", 5, 20, 0.9},
            {"P1", "主仓库", 4, "2024-03-31 18:30:00", 1, 20, 1}, // on rq2
            {"P1", "主仓库", 5, "2024-03-15", -2, 20, 1},
            {"P1", "主仓库", 6, "2024-03-15", 4, 10, 1},
            {"P1", "主仓库", 7, "2024-03-15", -6, 10, 1},
            {"P1", "分仓'B", 8, "2024-03-15", 6, 10, 1},
            {"P1", "主仓库", 9, "2024-03-15", 1, 10, 1},
            {"P1", "主仓库", 10, "2024-03-15", 2, 11, 1},
            {"P1", "主仓库", 11, "2024-03-15", 1, 60, 1},
            {"P1", "主仓库", 12, "2024-03-15", 6, 10, 1},
            {"P1", "主仓库", 13, "2024-03-15", 2, 35, 1},
            {"P1", "主仓库", 14, "2024-03-15", -4, 15, 1},
            {"P1", "主仓库", 15, "2024-03-15", 9, 10, 1},
            {"P1", "主仓库", 16, "2024-03-15", 8, 10, 1},
            {"p2", "主仓库", 4, "2024-03-20", 4, 25, 1},   // the ledger's id in another case
            {"P4", "主仓库", 9, "2024-03-20", 2, 10, 1},
        };
        // After the period, up to today; and one row after today.
        const std::string future = QDate::currentDate().addDays(10).toString("yyyy-MM-dd").toStdString();
        // These rows only take today's stock back to the end of March. The two rows of 50, kinds 6
        // and 16, must not count in that, and neither must the future receipt of 500: with it P1
        // would close at 142 − 500 = −358. The string future has to outlive this list, which keeps
        // its c_str().
        const std::vector<Move> after = {
            {"P1", "主仓库", 2, "2024-04-10", 10, 10, 1},
            {"P1", "主仓库", 4, "2024-04-01", 3, 20, 1},    // the day after rq2
            {"P1", "主仓库", 4, "2024-04-02", 2, 20, 1, 1}, // wx_zt 1 still counts here
            {"P1", "主仓库", 5, "2024-04-10", -1, 20, 1},
            {"P1", "主仓库", 3, "2024-04-10", -2, 10, 1},
            {"P1", "主仓库", 1, "2024-04-10", 4, 10, 1},
            {"P1", "主仓库", 13, "2024-04-10", 1, 35, 1},
            {"P1", "主仓库", 14, "2024-04-10", -1, 15, 1},
            {"P1", "主仓库", 6, "2024-04-10", 50, 10, 1},
            {"P1", "主仓库", 16, "2024-04-10", 50, 10, 1},
            {"P1", "主仓库", 2, future.c_str(), 500, 10, 1},
        };
        moves.insert(moves.end(), inside.begin(), inside.end());
        moves.insert(moves.end(), after.begin(), after.end());
        std::string text;
        for (const Move& m : moves) {
            std::string ware = m.ware;
            // Doubles each quote for the SQL literal. After the insert the original quote sits at
            // at + 1, so the search goes on from at + 2; starting any earlier would find the same
            // quote for ever.
            for (std::size_t at = ware.find('\''); at != std::string::npos; at = ware.find('\'', at + 2)) ware.insert(at, "'");
            // Only the warehouse name is escaped; a product or date with a quote in it would break
            // the statement.
            text += "insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Dj, dzl, wx_zt) values ('D', " +
                    std::to_string(m.kind) + ", '" + m.product + "', '" + ware + "', '" + m.date + "', " + std::to_string(m.sl) +
                    ", " + std::to_string(m.dj) + ", " + std::to_string(m.dzl) + ", " + std::to_string(m.wx) + ");";
        }
        sql(text);
        defineSummary(cds);
    }

    // Both ends belong to the period. rq2 carries no time, yet the sale of 2024-03-31 18:30
    // counts, while that of 2024-04-01 is already after it. An empty ware means all warehouses
    // together.
    TStockBD march(const QString& ware = QString()) const
    {
        TStockBD p;
        p.rq1 = "2024-03-01";
        p.rq2 = "2024-03-31";
        p.ckmc = ware;
        return p;
    }

    // Walks the cursor to the end, so a test with several rows has to locate one before it checks
    // figures.
    QStringList ids()
    {
        QStringList list;
        for (cds.First(); !cds.Eof(); cds.Next()) list << cds.FieldByName("spid").AsString();
        return list;
    }

    bool locate(const char* id) { return cds.Locate("spid", QString::fromUtf8(id)); }

    TClientDataSet cds;
};

// P1 by hand. In: receipts 10 + 20 = 30 (300), returns |−2| = 2 (40), overflow 2 (22), transfer in 6
// (60), split parts 6 (60), bundles 2 (70): 48 and 552. Out: sales 5 + 1 = 6 (5×20×0.9 + 20 = 110),
// purchase returns 3 (30), loss 1 (10), transfer out 6 (60), split whole 1 (60), bundle parts 4 (60):
// 21 and 330. After March: in 10 + 1 + 4 + 1 = 16, out 3 + 2 + 2 + 1 = 8. Stock 150 at 12:
// closing 150 − 16 + 8 = 142 (1704), opening 142 + 21 − 48 = 115 (1380).
const Figures kP1 = {
    {"cgsl", 30}, {"cgje", 300}, {"xtsl", 2},  {"xtje", 40},  {"bysl", 2},   {"byje", 22},   {"drsl", 6},
    {"drje", 60}, {"cfrksl", 6}, {"cfrkje", 60}, {"kbrksl", 2}, {"kbrkje", 70}, {"rkzsl", 48}, {"rkzje", 552},
    {"xssl", 6},  {"xsje", 110}, {"ctsl", 3},  {"ctje", 30},  {"bssl", 1},   {"bsje", 10},   {"dcsl", 6},
    {"dcje", 60}, {"cfcksl", 1}, {"cfckje", 60}, {"kbcksl", 4}, {"kbckje", 60}, {"ckzsl", 21}, {"ckzje", 330},
    {"qmsl", 142}, {"qmje", 1704}, {"qcsl", 115}, {"qcje", 1380},
};
// P2: sold 4 at 25 without a purchase; stock 10 at 15: opening 10 + 4 = 14 (210).
const Figures kP2 = {{"xssl", 4}, {"xsje", 100}, {"ckzsl", 4}, {"ckzje", 100}, {"qmsl", 10}, {"qmje", 150}, {"qcsl", 14}, {"qcje", 210}};
// P3: nothing at all.
const Figures kP3 = {};
// P4: stock 0 valued at the plain average 12; a loss of 2 at 10: opening 2 (24).
const Figures kP4 = {{"bssl", 2}, {"bsje", 20}, {"ckzsl", 2}, {"ckzje", 20}, {"qcsl", 2}, {"qcje", 24}};

} // namespace

TEST_F(StockSummary, EveryKindBeforeInsideAndAfterThePeriod)
{
    Load_StockBD(cds, march());
    // The summary is built from the product list, not from the ledger: P3 has neither stock nor
    // movement and still gets its row. The order is by product id.
    ASSERT_EQ(ids(), QStringList({"P1", "P2", "P3", "P4"}));
    const std::pair<const char*, const Figures*> table[] = {{"P1", &kP1}, {"P2", &kP2}, {"P3", &kP3}, {"P4", &kP4}};
    // P2's only sale was written under the id p2, so its figures are right only if ids are matched
    // without regard to case.
    for (const auto& [id, figures] : table) {
        ASSERT_TRUE(locate(id)) << id;
        expectFigures(cds, *figures);
    }
    ASSERT_TRUE(locate("P1"));
    EXPECT_EQ(cds.FieldByName("spmc").AsString(), QStringLiteral("婴儿奶粉"));
    EXPECT_EQ(cds.FieldByName("dw").AsString(), QStringLiteral("罐"));
    EXPECT_TRUE(cds.FieldByName("bz").AsString().isEmpty());
}

TEST_F(StockSummary, OneWarehouseWhoseNameHasAQuote)
{
    // 分仓'B: P1 stock 50 at 16 and the transfer in of 6 at 10; P4 −5 at 14.
    Load_StockBD(cds, march("分仓'B"));
    // The warehouse narrows stock and movements but not the products, so all four rows remain.
    ASSERT_EQ(ids(), QStringList({"P1", "P2", "P3", "P4"}));
    ASSERT_TRUE(locate("P1"));
    // The cost is this warehouse's own 16, not the average of 12 over both: closing 50 × 16 = 800,
    // opening 50 − 6 = 44, and 44 × 16 = 704.
    expectFigures(cds, {{"drsl", 6}, {"drje", 60}, {"rkzsl", 6}, {"rkzje", 60}, {"qmsl", 50}, {"qmje", 800}, {"qcsl", 44}, {"qcje", 704}});
    ASSERT_TRUE(locate("P2"));
    expectFigures(cds, {});
    ASSERT_TRUE(locate("P4"));
    // Negative stock keeps its sign in the amount: −5 × 14 = −70.
    expectFigures(cds, {{"qmsl", -5}, {"qmje", -70}, {"qcsl", -5}, {"qcje", -70}});
}

TEST_F(StockSummary, ProductTextAndClassFilters)
{
    TStockBD p = march();
    p.spmc = "奶";
    Load_StockBD(cds, p);
    EXPECT_EQ(ids(), QStringList({"P1", "P3"}));
    ASSERT_TRUE(locate("P1"));
    // The filter chooses rows only; P1's figures are the same as without it.
    expectFigures(cds, kP1);

    p.spmc = "6902"; // the barcode
    Load_StockBD(cds, p);
    EXPECT_EQ(ids(), QStringList({"P2"}));
    // No locate is needed: P2 is the only row, so it is still the current one after ids().
    expectFigures(cds, kP2);

    p.spmc = "O'K"; // a quote is text like any other
    Load_StockBD(cds, p);
    EXPECT_TRUE(cds.IsEmpty());

    // Cleared so that the class list is tested alone. Its two codes cover P1, P3 and P4 and leave
    // out P2, which has 00000003.
    p.spmc.clear();
    p.splx = ",'00000002','00000004'";
    Load_StockBD(cds, p);
    EXPECT_EQ(ids(), QStringList({"P1", "P3", "P4"}));
    ASSERT_TRUE(locate("P4"));
    expectFigures(cds, kP4);
}

TEST_F(StockSummary, AClassListThatIsNotOneIsRefusedAndTheRowsStay)
{
    Load_StockBD(cds, march());
    TStockBD p = march();
    // The text goes on after the closing quote, so it does not parse as a list of quoted codes.
    // The load stops at the message, before it touches the data set, and the four rows of the
    // first load stay.
    p.splx = ",'00000002') or (1=1";
    TScriptedUiHandler ui;
    ui.expectMessage("系统信息", "商品类别不正确，请重新选择商品类别！");
    Load_StockBD(cds, p);
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(cds.RecordCount(), 4);
}

TEST_F(StockSummary, BadDatesAreRefused)
{
    TStockBD p = march();
    // A month and day of one digit are refused, even though the date itself can be understood.
    p.rq1 = "2024-3-1";
    TScriptedUiHandler ui;
    ui.expectMessage("系统信息", "查询日期不正确，请输入“yyyy-mm-dd”格式的日期！");
    Load_StockBD(cds, p);
    p = march();
    // Each date is well formed now, so only the check of their order can refuse the load.
    std::swap(p.rq1, p.rq2);
    ui.expectMessage("系统信息", "开始日期不能大于结束日期！");
    Load_StockBD(cds, p);
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(cds.IsEmpty());
}

TEST_F(StockSummary, TheTitleClickSortIsDroppedAndEveryRowRebuilt)
{
    Load_StockBD(cds, march());
    // Sorts by closing quantity, largest first: P1 with 142 comes before P2 with 10 and the two
    // zeros.
    cds.AddIndex("px", "qmsl", true);
    cds.SetIndexName("px");
    cds.First();
    EXPECT_EQ(cds.FieldByName("spid").AsString(), QStringLiteral("P1"));
    Load_StockBD(cds, march());
    EXPECT_TRUE(cds.IndexName().isEmpty());
    EXPECT_FALSE(cds.HasIndex("px"));
    // Back in id order, which a surviving sort on qmsl would not guarantee.
    EXPECT_EQ(ids(), QStringList({"P1", "P2", "P3", "P4"}));
}

TEST_F(StockSummary, AFailedMovementQueryLeavesItsFiguresZero)
{
    // Only the stock query can fail now. One message is expected, and the movement figures must
    // still be filled in.
    sql("drop table Stock");
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    Load_StockBD(cds, march());
    EXPECT_TRUE(ui.done());
    ASSERT_TRUE(locate("P1"));
    // Without today's stock: no closing figures; the opening is what went out less what came in.
    const Figures withoutStock = [] {
        Figures f = kP1;
        f.erase("qmsl");
        f.erase("qmje");
        // 21 out less 48 in gives −27. The closing quantity stays 0 rather than −16 + 8 = −8, so
        // the movements after March are not applied either, and without a cost both amounts are 0.
        f["qcsl"] = 21 - 48;
        f.erase("qcje");
        return f;
    }();
    expectFigures(cds, withoutStock);
}

TEST_F(StockSummary, AFailedProductListLeavesTheDataSetEmpty)
{
    // Loaded first so that there are rows to lose: the failed reload must empty the data set yet
    // leave it open.
    Load_StockBD(cds, march());
    sql("drop table PartBasic");
    TScriptedUiHandler ui;
    ui.expectMessageContaining(QString(), "服务器返回错误！");
    Load_StockBD(cds, march());
    EXPECT_TRUE(ui.done());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Active());
}

TEST(StockSummaryFilters, TypedTextEntersOnlyAsQuotedLiterals)
{
    EXPECT_EQ(StockBDWareFilter("王's仓"), QStringLiteral(" and W_Name='王''s仓'"));
    EXPECT_TRUE(StockBDWareFilter("").isEmpty());
    EXPECT_EQ(StockBDProductFilter("a'b"),
              QStringLiteral(" and (p_id like '%a''b%' or p_name like '%a''b%' or P_NameShort like '%a''b%' or P_Tm like '%a''b%'"
                             " or P_Type like '%a''b%' or P_Brand like '%a''b%')"));
    // The ledger filter puts the product conditions inside a sub-select on PartBasic; only its
    // beginning is checked here.
    EXPECT_TRUE(StockBDLedgerFilter("x").startsWith(" and P_ID in (select p_id from PartBasic where p_id like '%x%'"));

    // A list is quoted codes parted by commas, with an optional comma in front, and a doubled
    // quote inside a code stands for one. Text after a closing quote, a quote left open or a bare
    // number makes the whole list invalid.
    struct Case {
        const char* splx;
        bool ok;
        QStringList codes;
    } cases[] = {
        {"", true, {}},
        {",'00000002'", true, {"00000002"}},
        {",'00000002','00000010'", true, {"00000002", "00000010"}},
        {"'00000002'", true, {"00000002"}},
        {",'it''s'", true, {"it's"}},
        {",'00000002') or (1=1", false, {}},
        {",'00000002'x", false, {}},
        {",'open", false, {}},
        {"00000002", false, {}},
    };
    for (const Case& c : cases) {
        QStringList codes;
        EXPECT_EQ(ParseClassCodes(c.splx, codes), c.ok) << c.splx;
        // What codes holds after a refusal is not laid down, so it is compared only on success.
        if (c.ok) {
            EXPECT_EQ(codes, c.codes) << c.splx;
        }
    }
}
