// The stock documents on the real server: losses, overflows and transfers with the ledger rows,
// stock, average costs and batches worked out by hand; the life of a temporary transfer through its
// audit; bundles and splits; the relocation of a whole warehouse.
#include "support/case_names.h"
#include "support/sale_packets.h"
#include "support/shop_sql.h"
#include "support/test_server.h"

#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/stock_document_packets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testing_support::SaleLineSpec;
using testing_support::SaveAnswer;

namespace {

// Header values shared by the loss, overflow and transfer builders. The defaults form a header the
// server accepts, so a test changes just the field it is about. The loss builder ignores receiving
// and oldId. A non-empty oldId names the stored temporary transfer that a save works on, and
// docKey identifies a repeated posting of the same document.
struct StockDocSpec {
    std::string date = "2026-12-15 10:30";
    std::string warehouse = "主仓库", receiving = "分仓库", handler = "张三", note = "";
    std::string operatorName = "admin";
    std::string oldId, docKey;
};

// Serves losses and overflows alike, since Save_KcBs and Save_KcBy take the same header layout.
engine::Packet lossHeaderPacket(const StockDocSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::lossHeaderFields();
    // The values are matched to the field list by position, so a change in the order or number of
    // fields in lossHeaderFields has to be repeated here. The same holds for the other row
    // builders below.
    p.rows.push_back({std::string(), std::string(), h.date, h.warehouse, h.handler, std::string(), h.note, h.operatorName,
                      std::string("01"), std::string("01"), std::string(), 0.0, 0.0, 0.0, 0.0, false, engine::Value{},
                      engine::Value{}, std::string(), std::string(), h.docKey});
    return p;
}

// Fits a direct transfer and an audit pass alike: with oldId empty the server posts a new
// transfer, with oldId set it also closes the temporary transfer of that number.
engine::Packet transferHeaderPacket(const StockDocSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::transferHeaderFields();
    p.rows.push_back({std::string(), std::string(), h.date, h.warehouse, h.handler, std::string(), h.note, h.operatorName,
                      std::string("01"), std::string("01"), h.oldId, 0.0, 0.0, 0.0, 0.0, false, engine::Value{},
                      engine::Value{}, std::string(), h.receiving, h.docKey});
    return p;
}

// Header for storing a transfer that waits for its audit. The kind 78 written here is the zt by
// which the life cycle test finds the stored lines in TempSheet. An empty oldId stores a new
// transfer, while a filled one stores the existing transfer again under its number.
engine::Packet temporaryTransferHeaderPacket(const StockDocSpec& h)
{
    engine::Packet p;
    p.fields = engine::posting::temporaryTransferHeaderFields();
    p.rows.push_back({std::string(), std::string(), h.date, h.warehouse, h.handler, std::string(), h.note, h.operatorName,
                      std::string("01"), std::string("01"), false, std::string(), std::int64_t{78}, h.oldId, h.receiving,
                      h.docKey});
    return p;
}

// One line of the audit: the product, the quantity the auditor left, and what names its stored line.
struct AuditLineSpec {
    std::string productId;
    // Counted in the unit of the stored line: 1 left on a line stored by the case means one case,
    // which posts as 6 tins.
    double sl = 0;
    std::int64_t storedLine = 0; // Auto_ID of the temporary line; 0 names none
    // The other way to tell two lines of one product apart, used when storedLine is 0. Both may
    // stay empty if the product stands on a single stored line.
    std::string unit = {}, barcode = {};
};

// The audit's lines: price 0, the stored quantity as the auditor left it.
engine::Packet auditLinePacket(const std::vector<AuditLineSpec>& lines)
{
    engine::Packet p;
    p.fields = engine::posting::auditLineFields();
    // The line number goes out as an empty Value when it is 0, so the server sees no number at all
    // instead of a line numbered 0. The price of 0 lets the tests prove that the posted price
    // comes from the stored line.
    for (const auto& l : lines)
        p.rows.push_back({l.productId, std::string(), std::string(), std::string(), l.unit, l.barcode, 0.0, l.sl, 0.0,
                          std::string(), 1.0, engine::Value{}, std::int64_t{0},
                          l.storedLine > 0 ? engine::Value{l.storedLine} : engine::Value{}});
    return p;
}

// One component of a bundle or split. The coefficient is the quantity of the part in a single
// bundle, and the warehouse is where the part leaves or arrives.
struct PartSpec {
    std::string productId;
    double coefficient;
    std::string warehouse;
};

// Sends both the coefficient and the quantity worked out from it: a coefficient of 6 with a count
// of 3 gives 18. The count must equal the one given to assemblyHeaderPacket, because the two
// packets are built separately.
engine::Packet assemblyLinePacket(const std::vector<PartSpec>& parts, double count)
{
    engine::Packet p;
    p.fields = engine::posting::assemblyLineFields();
    for (const auto& s : parts)
        p.rows.push_back({s.productId, std::string(), std::string(), std::string(), 0.0, s.coefficient, 0.0, std::string(), 1.0,
                          std::string(), std::string(), std::string(), std::string(), std::int64_t{0}, s.coefficient * count,
                          0.0, s.warehouse});
    return p;
}

// The target is the bundle itself, produced by Update_KbSp and taken apart by Update_CfSp, and the
// warehouse is the bundle's own, which may differ from that of the parts. With saveRelation set,
// the server records the parts and coefficients in CfKb.
engine::Packet assemblyHeaderPacket(const std::string& target, double count, const std::string& warehouse, bool saveRelation)
{
    engine::Packet p;
    p.fields = engine::posting::assemblyHeaderFields();
    p.rows.push_back({std::string(), std::string(), std::string("2026-12-15 11:00"), warehouse, std::string(), std::string(),
                      std::string(), std::string("admin"), std::string("01"), std::string("01"), std::string(), 0.0, 0.0,
                      0.0, 0.0, false, engine::Value{}, engine::Value{}, std::string(), saveRelation, target, std::string(),
                      count, 0.0, std::string()});
    return p;
}

// Fixture with a server and a shop database of its own for each test, so document numbers start at
// 0001 and the seeded figures hold. Tests act through the posting helpers and then compare the
// text that postedRows, stock, openBatches and tempState read back from the database.
class StockDocuments : public ::testing::Test {
protected:
    // The login has to come before any save, because a document from an operator who is not logged
    // in is refused. The seed keeps two views in step: the open batches of P1, 4 and 8, add up to
    // its stock of 12. P2 has no expiry date and its T_SL is 0, so it has stock but no open batch.
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(testing_support::loginOperator(server.port(), "admin"));
        // 奶粉 by the tin or the case of 6, in two batches at 10 a tin; 湿巾 5 packs at 3; 包装服务 is no stock item.
        sql("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01');"
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_A_Unit, Unit_Connec, P_RetailPrice, Kc_SP) values "
            "('P1', '奶粉', '罐', '箱', 6, 20, 0), ('P2', '湿巾', '包', '', 0, 5, 0), ('P3', '包装服务', '次', '', 0, 2, 1),"
            "('P4', '湿巾大包', '提', '', 0, 100, 0);"
            "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 12, 10), ('P2', '主仓库', 5, 3);"
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, Unit_SL, T_SL, Cb, Useful_Life, Date_Time) values "
            "('QC1', 1, 'P1', '主仓库', 4, 4, 4, 10, '2027-01-01', '2026-12-01'),"
            "('QC1', 1, 'P1', '主仓库', 8, 8, 8, 10, '2027-03-01', '2026-12-01'),"
            "('QC1', 1, 'P2', '主仓库', 5, 5, 0, 3, '', '2026-12-01')");
        // Short stock is refused unless a test sets Fkc to 1.
        sql("update Sys_Setup set Fkc = 0");
    }

    void sql(const std::string& text) { shop.exec(text); }
    std::string text(const std::string& query) { return shop.text(query); }

    // Posts the lines and header under the given method and keeps the message, so that
    // table-driven steps which return a bare result code can still check the refusal text.
    SaveAnswer save(const std::string& method, const engine::Packet& lines, const engine::Packet& header)
    {
        SaveAnswer a = testing_support::postDocumentSave(server.port(), method, lines, header);
        lastMessage = a.message;
        return a;
    }
    SaveAnswer transfer(const std::vector<SaleLineSpec>& lines, const StockDocSpec& h)
    {
        return save("Save_KcDb", testing_support::saleLinePacket(lines), transferHeaderPacket(h));
    }
    // Plays the auditor: the posting method is that of a direct transfer, but the lines are audit
    // lines and oldId names the temporary transfer. The handler differs from the default 张三, which
    // lets a test see whose name the posted rows carry.
    SaveAnswer pass(const std::string& id, const std::vector<AuditLineSpec>& lines, std::string key = {})
    {
        StockDocSpec h;
        h.oldId = id;
        h.docKey = key;
        h.handler = "李四";
        return save("Save_KcDb", auditLinePacket(lines), transferHeaderPacket(h));
    }
    // Stores a transfer for audit and returns the server's result code, 0 for success. A failed
    // HTTP request gives -99, which matches no code the tests expect, and leaves lastMessage
    // empty.
    int storeTemporary(const std::vector<SaleLineSpec>& lines, const StockDocSpec& h)
    {
        const auto a = testing_support::postRpc(server.port(), "Save_Temp_Dj",
                                                {"shop", "", engine::packetToJson(testing_support::saleLinePacket(lines)),
                                                 engine::packetToJson(temporaryTransferHeaderPacket(h))},
                                                "qarmun", "drovik-TEST");
        lastMessage = a.status == 200 ? a.body["result"][0].get<std::string>() : std::string();
        return a.status == 200 ? a.body["result"][1].get<int>() : -99;
    }
    // For methods that take raw parameters. The message is read from the front of the result array
    // and the code from its end, so the number of values between them does not matter.
    int call(const std::string& method, const nlohmann::json& params)
    {
        const auto a = testing_support::postRpc(server.port(), method, params, "qarmun", "drovik-TEST");
        lastMessage = a.status == 200 ? a.body["result"][0].get<std::string>() : std::string();
        return a.status == 200 ? a.body["result"].back().get<int>() : -99;
    }
    // The rows after the seeded ones: kind, warehouse, Sl, Unit_SL, Cb, T_SL, batch.
    std::string postedRows()
    {
        // Rows come in posting order, joined by a bar, and an empty string means nothing was
        // posted. Excluding the id QC1 hides the seed. The g format drops trailing zeros and keeps
        // six significant digits, which is why an average cost of 186 / 18 is expected as 10.3333.
        return text("select coalesce(group_concat(r, ' | '), '') from (select Zt || ':' || W_Name || ':' || printf('%g', Sl) || ':' || "
                    "printf('%g', Unit_SL) || ':' || printf('%g', Cb) || ':' || printf('%g', T_SL) || ':' || Useful_Life as r "
                    "from StockChange where id <> 'QC1' order by Auto_ID)");
    }
    std::string stock()
    {
        // One entry per product and warehouse, as product@warehouse:quantity:average cost. A
        // product that has never been in a warehouse has no entry there, so a new one shows that
        // an arrival created the stock row.
        return text("select group_concat(r, ' | ') from (select P_ID || '@' || W_Name || ':' || printf('%g', Part_SL) || ':' || "
                    "printf('%g', Part_CB) as r from Stock order by P_ID, W_Name)");
    }
    std::string openBatches()
    {
        // T_SL is what remains of a batch. A batch drawn down to 0 drops out of this list, and so
        // do arrivals without an expiry date, whose T_SL is 0.
        return text("select group_concat(r, ' | ') from (select W_Name || ':' || Useful_Life || ':' || printf('%g', T_SL) as r "
                    "from StockChange where T_SL > 0 order by W_Name, Useful_Life, Auto_ID)");
    }
    std::string tempState(const std::string& id)
    {
        // Gives the state and the reason, for example 2:数量不对. The states are 0 for waiting, 1 for
        // passed and 2 for rejected. A missing reason reads as empty, so a waiting transfer gives
        // 0 and a colon.
        return text("select max(SaveZT) || ':' || max(coalesce(InvoiceNO, '')) from TempSheet where id = '" + id + "'");
    }
    // Taken from the server's own posting clock type, so the day has the form used inside document
    // numbers.
    std::string today() const { return engine::posting::PostingTime::now().day; }

    testing_support::TestServer server;
    // Declared after the server because it is built from it. Members are destroyed in reverse
    // order, so the shop connection goes first.
    testing_support::ShopSql shop{server};
    std::string lastMessage;
};

// One save and the whole state expected after it. Refused cases expect no rows along with the
// seeded stock and batches, which proves that a refusal on a later line also undoes or withholds
// the earlier ones.
struct SaveCase {
    const char* name;
    const char* method;
    bool allowShortStock;
    std::vector<SaleLineSpec> lines;
    int result;
    const char* message; // the start of the refusal
    // Expected text of postedRows. Sl is in the unit entered and Unit_SL in the base unit, so a
    // lost case reads -1 and -6, with a cost of 60 for the case at 10 a tin. The entered price of
    // 120 plays no part in that cost.
    const char* rows;
    // Expected text of stock. An arrival at a price changes the average: 12 tins at 10 plus a case
    // for 66 make 186 over 18 tins, or 10.3333. A departure leaves the average as it was.
    const char* stock;
    // Expected text of openBatches. A transfer of 10 tins without a named batch empties the
    // January batch of 4 and takes 6 of the 8 in March. It posts one departing row but two
    // arriving ones, so the receiver keeps both expiry dates.
    const char* batches;
};

class StockDocumentSaves : public StockDocuments, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(StockDocumentSaves, LeaveTheLedgerStockCostsAndBatchesWorkedOutByHand)
{
    const SaveCase& c = GetParam();
    if (c.allowShortStock) sql("update Sys_Setup set Fkc = 1");
    // Held as a string so that the comparison below is by content and not by pointer.
    const std::string method = c.method;
    StockDocSpec h;
    const SaveAnswer a = method == "Save_KcDb" ? transfer(c.lines, h)
                                               : save(method, testing_support::saleLinePacket(c.lines), lossHeaderPacket(h));
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.result, c.result) << a.message;
    // Compares the start of the message only. An empty expectation matches any text, so for
    // successful cases it is the result code that decides.
    EXPECT_EQ(a.message.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(postedRows(), c.rows);
    EXPECT_EQ(stock(), c.stock);
    EXPECT_EQ(openBatches(), c.batches);
}

// The seed as stock and openBatches print it. Both constants must follow any change to the
// quantities, costs or dates in SetUp.
const char* const kSeededStock = "P1@主仓库:12:10 | P2@主仓库:5:3";
const char* const kSeededBatches = "主仓库:2027-01-01:4 | 主仓库:2027-03-01:8";

// Loss and transfer lines take the oldest expiry first; a case of 奶粉 is 6 tins.
const SaveCase kSaveCases[] = {
    {"a loss of a case draws the oldest batch first", "Save_KcBs", false, {{"P1", 120, 1, 1, "箱"}}, 0, "",
     "9:主仓库:-1:-6:60:0:", "P1@主仓库:6:10 | P2@主仓库:5:3", "主仓库:2027-03-01:6"},
    {"a loss of a named batch takes that batch", "Save_KcBs", false, {{"P1", 20, 3, 1, "", "2027-03-01"}}, 0, "",
     "9:主仓库:-3:-3:10:0:2027-03-01", "P1@主仓库:9:10 | P2@主仓库:5:3", "主仓库:2027-01-01:4 | 主仓库:2027-03-01:5"},
    {"a loss beyond the stock is refused", "Save_KcBs", false, {{"P2", 5, 6}}, 1, "[湿巾]库存数量不足，当前库存：5", "",
     kSeededStock, kSeededBatches},
    {"a loss beyond the stock is posted where short stock is allowed", "Save_KcBs", true, {{"P2", 5, 6}}, 0, "",
     "9:主仓库:-6:-6:3:0:", "P1@主仓库:12:10 | P2@主仓库:-1:3", kSeededBatches},
    {"a non-stock line moves no stock", "Save_KcBs", false, {{"P3", 2, 1}, {"P2", 5, 1}}, 0, "",
     "9:主仓库:-1:-1:0:0: | 9:主仓库:-1:-1:3:0:", "P1@主仓库:12:10 | P2@主仓库:4:3", kSeededBatches},
    {"an overflow of a case comes in as a new batch at its price", "Save_KcBy", false, {{"P1", 66, 1, 1, "箱", "2027-06-01"}},
     0, "", "10:主仓库:1:6:66:6:2027-06-01", "P1@主仓库:18:10.3333 | P2@主仓库:5:3",
     "主仓库:2027-01-01:4 | 主仓库:2027-03-01:8 | 主仓库:2027-06-01:6"},
    {"an overflow at price 0 comes in at the average cost", "Save_KcBy", false, {{"P2", 0, 5}}, 0, "",
     "10:主仓库:5:5:3:0:", "P1@主仓库:12:10 | P2@主仓库:10:3", kSeededBatches},
    {"a transfer moves the batches it drew and the sender's cost", "Save_KcDb", false, {{"P1", 9, 10}}, 0, "",
     "7:主仓库:-10:-10:10:0: | 8:分仓库:4:4:10:4:2027-01-01 | 8:分仓库:6:6:10:6:2027-03-01",
     "P1@主仓库:2:10 | P1@分仓库:10:10 | P2@主仓库:5:3", "主仓库:2027-03-01:2 | 分仓库:2027-01-01:4 | 分仓库:2027-03-01:6"},
    {"a transfer of a case in its batch arrives as entered", "Save_KcDb", false, {{"P1", 60, 1, 1, "箱", "2027-03-01"}}, 0, "",
     "7:主仓库:-1:-6:60:0:2027-03-01 | 8:分仓库:1:6:60:6:2027-03-01", "P1@主仓库:6:10 | P1@分仓库:6:10 | P2@主仓库:5:3",
     "主仓库:2027-01-01:4 | 主仓库:2027-03-01:2 | 分仓库:2027-03-01:6"},
    {"a transfer beyond the stock is refused", "Save_KcDb", false, {{"P1", 9, 2}, {"P2", 3, 9}}, 1,
     "[湿巾]库存数量不足，当前库存：5", "", kSeededStock, kSeededBatches},
    {"a transfer without lines is refused", "Save_KcDb", false, {}, 1, "单据中没有商品", "", kSeededStock, kSeededBatches},
};

// The case text is turned into a test name because GoogleTest accepts only letters, digits and
// underscores there. Two cases must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Kinds, StockDocumentSaves, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST_F(StockDocuments, EveryRowOfALossCarriesTheHeaderAndTheDocumentIsPostedOncePerKey)
{
    StockDocSpec h;
    h.note = "运输破损";
    h.docKey = "key-bs-1";
    const auto lines = testing_support::saleLinePacket({{"P1", 20, 1}, {"P2", 5, 2}});
    const SaveAnswer a = save("Save_KcBs", lines, lossHeaderPacket(h));
    ASSERT_EQ(a.result, 0) << a.message;
    EXPECT_EQ(a.number, "BS" + today() + "0001");
    // Joins the header values of each loss row and counts the distinct results: 1 means that both
    // rows agree. The note of the document is found in InvoiceNO.
    EXPECT_EQ(text("select count(distinct id || Ztsm || Date_Time || W_Name || Personnel_Name || InvoiceNO) || ':' || "
                   "max(Ztsm) || ':' || max(InvoiceNO) || ':' || max(Personnel_Name) from StockChange where Zt = 9"),
              "1:报损单:运输破损:张三");
    // Sending the same key again succeeds and returns the first number, but the ledger keeps its
    // two rows, one for each line. A client that lost the first answer can therefore repeat the
    // save.
    const SaveAnswer again = save("Save_KcBs", lines, lossHeaderPacket(h));
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.number, a.number);
    EXPECT_EQ(text("select count(*) from StockChange where Zt = 9"), "2");
    // An overflow numbers its own way.
    EXPECT_EQ(save("Save_KcBy", lines, lossHeaderPacket(StockDocSpec{})).number, "BY" + today() + "0001");
}

// Each header breaks one rule while the line itself could be posted, so the refusal can come only
// from the header. All refusals run against one database, and the check at the end covers them
// together.
TEST_F(StockDocuments, HeaderRefusalsLeaveNothing)
{
    struct Refusal {
        const char* method;
        StockDocSpec header;
        const char* message;
    };
    StockDocSpec noWarehouse, noHandler, same, unknown, stranger;
    noWarehouse.warehouse = "";
    noHandler.handler = "";
    // Equal to the default sending warehouse.
    same.receiving = "主仓库";
    unknown.warehouse = "不存在的仓库";
    // SetUp logs in admin alone.
    stranger.operatorName = "没登录的人";
    const Refusal refusals[] = {
        {"Save_KcBs", noWarehouse, "请选择报损仓库！"},
        {"Save_KcBy", noWarehouse, "请选择报溢仓库！"},
        {"Save_KcBs", noHandler, "请选择经办人！"},
        {"Save_KcBs", unknown, "仓库[不存在的仓库]不存在，不能保存！"},
        {"Save_KcDb", same, "发货仓库与收货仓库不能相同！"},
        {"Save_KcDb", noHandler, "请选择经办人！"},
        {"Save_KcBs", stranger, "操作员[没登录的人]没有在本程序登录，不能保存单据！"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(std::string(r.method) + " " + r.message);
        const auto lines = testing_support::saleLinePacket({{"P2", 3, 1}});
        // The two header layouts differ, so the method decides which builder is used.
        const SaveAnswer a = save(r.method, lines, std::string(r.method) == "Save_KcDb" ? transferHeaderPacket(r.header)
                                                                                          : lossHeaderPacket(r.header));
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.message, r.message);
    }
    EXPECT_EQ(postedRows(), "");
    EXPECT_EQ(stock(), kSeededStock);
}

// One temporary transfer through its whole life, step by step.
TEST_F(StockDocuments, ATemporaryTransferLivesThroughItsAuditAsTheShopExpects)
{
    StockDocSpec h;
    ASSERT_EQ(storeTemporary({{"P1", 10, 2, 1, "箱", "2027-03-01"}}, h), 0) << lastMessage;
    // The store call returns no number, so the one the server gave is read from the table.
    const std::string id = text("select id from TempSheet where zt = 78 limit 1");
    // From here on h names the stored transfer. The steps capture h by reference, so their saves
    // replace or post that transfer and do not create another.
    h.oldId = id;
    // Stands in for the receiving warehouse by writing the rejection straight into the table. The
    // condition on SaveZT limits it to a waiting transfer, so a passed one cannot be turned back.
    const auto reject = [&](const char* reason) {
        sql("update TempSheet set SaveZT = 2, InvoiceNO = '" + std::string(reason) + "' where id = '" + id + "' and SaveZT = 0");
    };
    const auto movedRows = [&] { return text("select count(*) from StockChange where Zt in (7, 8)"); };

    // One action with the result, state and ledger count expected right after it. The count shows
    // at which step stock really moved.
    struct Step {
        const char* what;
        std::function<int()> act;
        int result;
        const char* message; // the start of the refusal
        const char* state;   // SaveZT:reason afterwards
        const char* moved;   // transfer rows in the ledger afterwards
    };
    // The order matters, as each step starts from the state the one before it left. Storing again
    // after a rejection brings the state from 2 back to 0 and clears the reason, and only then
    // does the pass succeed. The pass raises the ledger count from 0 to 2, one row out and one in,
    // and the three attempts after it leave it there.
    const std::vector<Step> steps = {
        {"reopened and stored again under its number", [&] { return storeTemporary({{"P1", 10, 1, 1, "箱", "2027-03-01"}}, h); },
         0, "", "0:", "0"},
        {"rejected by the receiving warehouse", [&] { reject("数量不对"); return 0; }, 0, "", "2:数量不对", "0"},
        {"a rejected transfer is not passed", [&] { return pass(id, {{"P1", 1}}).result; }, 1, "待审核调拨单[", "2:数量不对", "0"},
        {"reopened after the rejection and stored again", [&] { return storeTemporary({{"P1", 10, 1, 1, "箱", "2027-03-01"}}, h); },
         0, "", "0:", "0"},
        {"passed by the audit", [&] { return pass(id, {{"P1", 1}}).result; }, 0, "", "1:", "2"},
        {"a second pass posts nothing", [&] { return pass(id, {{"P1", 1}}).result; }, 1, "待审核调拨单[", "1:", "2"},
        {"a passed transfer is not stored again", [&] { return storeTemporary({{"P1", 10, 1}}, h); }, 1, "待审核调拨单[", "1:", "2"},
        {"a passed transfer is not posted directly", [&] { return transfer({{"P1", 10, 1}}, h).result; }, 1, "待审核调拨单[", "1:",
         "2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The rejection step makes no server call, so without this it would be checked against the
        // message of the step before.
        lastMessage.clear();
        const int result = s.act();
        EXPECT_EQ(result, s.result) << lastMessage;
        EXPECT_EQ(lastMessage.substr(0, std::string(s.message).size()), s.message);
        EXPECT_EQ(tempState(id), s.state);
        EXPECT_EQ(movedRows(), s.moved);
    }
    // The pass kept the stored unit and batch: one case of 6 tins from the batch of 2027-03-01.
    EXPECT_EQ(postedRows(), "7:主仓库:-1:-6:60:0:2027-03-01 | 8:分仓库:1:6:60:6:2027-03-01");
    // The arriving row carries the handler who passed the transfer, not 张三 who stored it.
    EXPECT_EQ(text("select Personnel_Name from StockChange where Zt = 8"), "李四");
}

// Posting with Save_KcDb and ordinary lines under the number of a temporary transfer has to mark
// it as passed, whether it was waiting or rejected. Otherwise a later audit could move the same
// goods again.
TEST_F(StockDocuments, ADirectPostOfAReopenedTransferClosesIt)
{
    struct Case {
        const char* what;
        bool rejectFirst;
    };
    for (const Case c : {Case{"an open one", false}, Case{"one sent back", true}}) {
        SCOPED_TRACE(c.what);
        StockDocSpec h;
        ASSERT_EQ(storeTemporary({{"P2", 3, 1}}, h), 0) << lastMessage;
        // The second round finds the first round's transfer still in the table, so the newest line
        // is taken.
        h.oldId = text("select id from TempSheet order by Auto_ID desc limit 1");
        if (c.rejectFirst) sql("update TempSheet set SaveZT = 2, InvoiceNO = '退回' where id = '" + h.oldId + "'");
        const SaveAnswer a = transfer({{"P2", 3, 1}}, h);
        ASSERT_EQ(a.result, 0) << a.message;
        // Compares the state alone and leaves the reason open, since one round sets a reason and
        // the other does not.
        EXPECT_EQ(tempState(h.oldId).substr(0, 2), "1:");
        EXPECT_EQ(pass(h.oldId, {{"P2", 1}}).result, 1) << "the audit cannot post it a second time";
        // One row out and one in under the number of the direct post. The refused audit added
        // nothing to it.
        EXPECT_EQ(text("select count(*) from StockChange where id = '" + a.number + "'"), "2");
    }
}

// Two passes of one transfer run in parallel. One must win, and the other must find the transfer
// already closed.
TEST_F(StockDocuments, TwoAuditorsPassingAtOncePostOnce)
{
    ASSERT_EQ(storeTemporary({{"P2", 3, 2}}, StockDocSpec{}), 0) << lastMessage;
    const std::string id = text("select id from TempSheet limit 1");
    std::atomic<int> posted{0}, refused{0};
    std::vector<std::thread> auditors;
    for (int i = 0; i < 2; ++i)
        auditors.emplace_back([&, i] {
            // The keys differ on purpose. With a shared key the second pass would be answered as a
            // repeat of the first and report success, and the test would no longer show that the
            // state of the transfer stops it.
            const SaveAnswer a = pass(id, {{"P2", 2}}, "auditor-" + std::to_string(i));
            (a.result == 0 ? posted : refused)++;
        });
    for (auto& t : auditors) t.join();
    EXPECT_EQ(posted.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(text("select count(*) from StockChange where Zt in (7, 8)"), "2");
    // The 2 packs left once: 5 - 2 = 3 stay behind, and 2 arrive at the sender's cost of 3.
    EXPECT_EQ(stock(), "P1@主仓库:12:10 | P2@主仓库:3:3 | P2@分仓库:2:3");
}

// The auditor deletes one stored line of a transfer that holds one product twice and passes the rest.
struct AuditPassCase {
    const char* name;
    std::vector<SaleLineSpec> stored;
    // Index into stored, which holds two lines in these cases.
    std::size_t deleted; // the stored line the auditor deleted
    // May be less than was stored. One case stores 2 and passes 1, and 1 is what gets posted.
    double auditedSl;    // what the auditor left on the other line
    // How the audit line names its stored line: by its Auto_ID, by its unit with the number left
    // out, or by the Auto_ID of a line in a different transfer, which must be refused.
    enum Naming { ByStoredLine, ByUnitAndBarcode, ByOtherTransfer } naming;
    int result;
    const char* rows;
    // Both posted rows, out and in, are expected to carry the price of the kept line. The audit
    // sends 0, so a price such as 60 60 can only have come from the stored line.
    const char* prices; // dj of the posted rows
    const char* stock;
    const char* batches;
};

class StockAuditPasses : public StockDocuments, public ::testing::WithParamInterface<AuditPassCase> {};

// The product alone cannot tell which of its two lines was kept, so a wrong match would show up as
// the wrong unit, batch or price in the posted rows.
TEST_P(StockAuditPasses, PostTheStoredLinesTheAuditorKeptWithTheirUnitBatchAndPrice)
{
    const AuditPassCase& c = GetParam();
    // Stored first, so that its line number exists and can be misused by the case that names a
    // line of another transfer.
    ASSERT_EQ(storeTemporary({{"P2", 3, 1}}, StockDocSpec{}), 0) << lastMessage; // another transfer
    const std::string other = text("select id from TempSheet order by Auto_ID desc limit 1");
    ASSERT_EQ(storeTemporary(c.stored, StockDocSpec{}), 0) << lastMessage;
    const std::string id = text("select id from TempSheet order by Auto_ID desc limit 1");
    ASSERT_NE(id, other);
    // The index of the line that was not deleted.
    const std::size_t kept = c.deleted == 0 ? 1 : 0;
    const SaleLineSpec& line = c.stored[kept];
    AuditLineSpec audited{line.productId, c.auditedSl};
    // Lines get rising Auto_ID values in the order they were stored, so the offset finds the kept
    // line.
    if (c.naming == AuditPassCase::ByStoredLine)
        audited.storedLine = std::stoll(text("select Auto_ID from TempSheet where id = '" + id + "' order by Auto_ID limit 1 offset " +
                                             std::to_string(kept)));
    if (c.naming == AuditPassCase::ByOtherTransfer)
        audited.storedLine = std::stoll(text("select Auto_ID from TempSheet where id = '" + other + "'"));
    // The barcode stays empty, so the unit alone has to single out the line.
    if (c.naming == AuditPassCase::ByUnitAndBarcode) audited.unit = line.unit;

    const SaveAnswer a = pass(id, {audited});
    EXPECT_EQ(a.result, c.result) << a.message;
    EXPECT_EQ(postedRows(), c.rows);
    EXPECT_EQ(text("select coalesce(group_concat(printf('%g', dj), ' '), '') from StockChange where Zt in (7, 8)"), c.prices);
    EXPECT_EQ(stock(), c.stock);
    EXPECT_EQ(openBatches(), c.batches);
    // A refused pass leaves the transfer waiting, so it can still be audited properly.
    EXPECT_EQ(tempState(id), c.result == 0 ? "1:" : "0:");
}

// In the first two cases the 3 tins name no batch and so draw on the January one: 4 - 3 = 1
// remains, although the deleted case had named March. When the case is kept it takes 6 tins from
// March, 8 - 6 = 2. In the fourth case the price of 12 is posted beside a cost of 10, because cost
// follows the sender's average and not the price.
const AuditPassCase kAuditPassCases[] = {
    {"tins kept and the case deleted leave as tins", {{"P1", 60, 1, 1, "箱", "2027-03-01"}, {"P1", 10, 3, 1, "罐"}}, 0, 3,
     AuditPassCase::ByStoredLine, 0, "7:主仓库:-3:-3:10:0: | 8:分仓库:3:3:10:3:2027-01-01", "10 10",
     "P1@主仓库:9:10 | P1@分仓库:3:10 | P2@主仓库:5:3", "主仓库:2027-01-01:1 | 主仓库:2027-03-01:8 | 分仓库:2027-01-01:3"},
    {"a client naming the unit instead of the line gets the same", {{"P1", 60, 1, 1, "箱", "2027-03-01"}, {"P1", 10, 3, 1, "罐"}},
     0, 3, AuditPassCase::ByUnitAndBarcode, 0, "7:主仓库:-3:-3:10:0: | 8:分仓库:3:3:10:3:2027-01-01", "10 10",
     "P1@主仓库:9:10 | P1@分仓库:3:10 | P2@主仓库:5:3", "主仓库:2027-01-01:1 | 主仓库:2027-03-01:8 | 分仓库:2027-01-01:3"},
    {"the case kept leaves as a case at its price", {{"P1", 60, 1, 1, "箱", "2027-03-01"}, {"P1", 10, 3, 1, "罐"}}, 1, 1,
     AuditPassCase::ByStoredLine, 0, "7:主仓库:-1:-6:60:0:2027-03-01 | 8:分仓库:1:6:60:6:2027-03-01", "60 60",
     "P1@主仓库:6:10 | P1@分仓库:6:10 | P2@主仓库:5:3", "主仓库:2027-01-01:4 | 主仓库:2027-03-01:2 | 分仓库:2027-03-01:6"},
    {"the later batch kept leaves from that batch", {{"P1", 10, 1, 1, "", "2027-01-01"}, {"P1", 12, 2, 1, "", "2027-03-01"}}, 0,
     1, AuditPassCase::ByStoredLine, 0, "7:主仓库:-1:-1:10:0:2027-03-01 | 8:分仓库:1:1:10:1:2027-03-01", "12 12",
     "P1@主仓库:11:10 | P1@分仓库:1:10 | P2@主仓库:5:3", "主仓库:2027-01-01:4 | 主仓库:2027-03-01:7 | 分仓库:2027-03-01:1"},
    {"a line of another transfer is refused", {{"P1", 10, 1, 1, "", "2027-01-01"}, {"P1", 12, 2, 1, "", "2027-03-01"}}, 0, 1,
     AuditPassCase::ByOtherTransfer, 1, "", "", kSeededStock, kSeededBatches},
};

INSTANTIATE_TEST_SUITE_P(Lines, StockAuditPasses, ::testing::ValuesIn(kAuditPassCases),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

// Runs a bundle, a split and a second bundle on the same stock, each building on what the one
// before left.
TEST_F(StockDocuments, BundlingAndSplittingMoveTheCountsTimesTheCoefficients)
{
    // The seeded 5 packs would not cover the 18 that the first bundling takes.
    sql("update Stock set Part_SL = 40 where P_ID = 'P2'");
    // 3 bundles of 6 packs each: 18 packs at 3 leave, 3 bundles at 18 arrive.
    ASSERT_EQ(call("Update_KbSp", {"shop", "", engine::packetToJson(assemblyLinePacket({{"P2", 6, "主仓库"}}, 3)),
                                   engine::packetToJson(assemblyHeaderPacket("P4", 3, "分仓库", true))}),
              0)
        << lastMessage;
    // The value is carried over whole: 18 packs at 3 are 54, which over 3 bundles gives 18 each.
    EXPECT_EQ(postedRows(), "14:主仓库:-18:-18:3:0: | 13:分仓库:3:3:18:0:");
    // The relation keeps the coefficient for one bundle, 6, and not the 18 packs used.
    EXPECT_EQ(text("select group_concat(P_ID_1 || '>' || P_ID_2 || ':' || sl || ':' || zt) from CfKb"), "P4>P2:6.0:2");

    // 1.5 bundles split into 4 packs and 1 tin each: 6 packs (retail 30) and 1.5 tins (retail 30) share
    // the cost of 27 half and half.
    sql("delete from StockChange where id <> 'QC1'");
    // A split accepts a fractional count, while bundling demands a whole one. Each half of the
    // cost is 13.5, so the 6 packs come in at 13.5 / 6 = 2.25 and the 1.5 tins at 13.5 / 1.5 = 9.
    ASSERT_EQ(call("Update_CfSp", {"shop", "", engine::packetToJson(assemblyLinePacket({{"P2", 4, "主仓库"}, {"P1", 1, "主仓库"}}, 1.5)),
                                   engine::packetToJson(assemblyHeaderPacket("P4", 1.5, "分仓库", false))}),
              0)
        << lastMessage;
    EXPECT_EQ(postedRows(), "11:分仓库:-1.5:-1.5:18:0: | 12:主仓库:6:6:2.25:0: | 12:主仓库:1.5:1.5:9:0:");
    // Clearing the ledger rows above did not touch Stock, so the 3 bundles made earlier are still
    // there and 3 - 1.5 remain.
    EXPECT_EQ(text("select printf('%g', Part_SL) from Stock where P_ID = 'P4'"), "1.5");
    EXPECT_EQ(text("select count(*) from CfKb"), "1") << "a split without the box ticked keeps the relations";

    // A new bundle relation replaces the old one.
    ASSERT_EQ(call("Update_KbSp", {"shop", "", engine::packetToJson(assemblyLinePacket({{"P2", 2, "主仓库"}, {"P1", 1, "主仓库"}}, 1)),
                                   engine::packetToJson(assemblyHeaderPacket("P4", 1, "分仓库", true))}),
              0)
        << lastMessage;
    // The inner select fixes the order before the rows are joined. The old entry with coefficient
    // 6 must be gone, not merely followed by the new ones.
    EXPECT_EQ(text("select group_concat(P_ID_2 || ':' || sl) from (select * from CfKb order by id)"), "P2:2.0,P1:1.0");
}

// Each case breaks one rule, with P4 as the bundle throughout. The last one is well formed but
// needs 6 packs where 5 are in stock.
TEST_F(StockDocuments, BundlingAndSplittingRefuseWhatCannotBeMade)
{
    struct Case {
        const char* method;
        std::vector<PartSpec> parts;
        double count;
        const char* message;
    };
    const Case cases[] = {
        {"Update_KbSp", {{"P4", 2, "主仓库"}}, 1, "要捆绑的商品与捆绑成的商品不能相同！"},
        {"Update_CfSp", {{"P4", 2, "主仓库"}}, 1, "要拆分的商品与拆分成的商品不能相同！"},
        {"Update_KbSp", {}, 1, "请选择要捆绑的商品！"},
        {"Update_KbSp", {{"P2", 6, "主仓库"}}, 1.5, "捆绑数量必须是整数！"},
        {"Update_CfSp", {{"P2", 0, "主仓库"}}, 1, "拆分系数必须大于0！"},
        {"Update_KbSp", {{"P2", 6, ""}}, 1, "请选择捆绑仓库！"},
        {"Update_KbSp", {{"P2", 6, "主仓库"}}, 1, "[湿巾]库存数量不足，当前库存：5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(call(c.method, {"shop", "", engine::packetToJson(assemblyLinePacket(c.parts, c.count)),
                                  engine::packetToJson(assemblyHeaderPacket("P4", c.count, "主仓库", true))}),
                  1);
        // The whole message is compared here, not just its start.
        EXPECT_EQ(lastMessage, c.message);
    }
    EXPECT_EQ(postedRows(), "");
    // The box for saving the relation was ticked in all the cases, so an empty table shows that a
    // refusal stores no relation either.
    EXPECT_EQ(text("select count(*) from CfKb"), "0");
}

TEST_F(StockDocuments, ARelocationMovesEveryProductWithItsCostAndBatchesAndRecordsTheServersFigures)
{
    // P2 already lies in the receiving warehouse at another cost, so the move has to average the
    // two. The negative stock of P4 tests that a product with nothing on hand is left where it is.
    sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P2', '分仓库', 5, 4), ('P4', '主仓库', -2, 50)");
    engine::Packet move;
    move.fields = engine::posting::relocationFields();
    // The figures the dialog showed are stale: the server records its own.
    move.rows.push_back({std::string("主仓库"), std::string("分仓库"), std::string("张三"), std::string("库房退租"),
                         std::string("admin"), engine::Money::fromDouble(1), engine::Money::fromDouble(1), std::string()});
    ASSERT_EQ(call("Update_Stock_Yk", {"shop", "", engine::packetToJson(move)}), 0) << lastMessage;

    // The receiver's P2 becomes (5 x 3 + 5 x 4) / 10 = 3.5. The sender's rows stay with quantity 0
    // and their old cost, and P4 keeps its -2.
    EXPECT_EQ(stock(), "P1@主仓库:0:10 | P1@分仓库:12:10 | P2@主仓库:0:3 | P2@分仓库:10:3.5 | P4@主仓库:-2:50");
    EXPECT_EQ(openBatches(), "分仓库:2027-01-01:4 | 分仓库:2027-03-01:8");
    // All rows share one document number. Two products leave, but three rows arrive, because P1
    // comes in as two batches.
    EXPECT_EQ(text("select count(distinct id) || ':' || sum(Zt = 7) || ':' || sum(Zt = 8) from StockChange where id <> 'QC1'"), "1:2:3");
    // The recorded quantity is 12 + 5 = 17 and the value 12 x 10 + 5 x 3 = 135, both at the
    // sender's costs. The 1 and 1 sent by the client appear nowhere.
    EXPECT_EQ(text("select W_Name1 || '>' || W_Name2 || ':' || printf('%g', Kcsl) || ':' || printf('%g', Kcje) || ':' || jbr || "
                   "':' || bz || ':' || U_Name from Stock_Yk"),
              "主仓库>分仓库:17:135:张三:库房退租:admin");

    struct Refusal {
        const char* from;
        const char* to;
        const char* handler;
        const char* message;
    };
    // These run after the move, so the check at the end has to find exactly the one record of the
    // successful relocation.
    for (const Refusal& r : {Refusal{"", "分仓库", "张三", "移出仓库不能为空！"}, Refusal{"主仓库", "", "张三", "移入仓库不能为空！"},
                             Refusal{"主仓库", "分仓库", "", "经办人不能为空！"},
                             Refusal{"主仓库", "主仓库", "张三", "移出仓库和移入仓库不能相同！"}}) {
        SCOPED_TRACE(r.message);
        // The row is replaced as a whole, in the field order of relocationFields, so no value from
        // the successful move is left in it.
        move.rows[0] = {std::string(r.from), std::string(r.to), std::string(r.handler), std::string(), std::string("admin"),
                        engine::Money(), engine::Money(), std::string()};
        EXPECT_EQ(call("Update_Stock_Yk", {"shop", "", engine::packetToJson(move)}), 1);
        EXPECT_EQ(lastMessage, r.message);
    }
    EXPECT_EQ(text("select count(*) from Stock_Yk"), "1");
}

} // namespace
