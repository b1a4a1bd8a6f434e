// The shop's money records through the real server: expense and income records, item names, the
// deposits, withdrawals and transfers of the accounts, with the balance of every account after each
// save, change and delete (the deletes as the screens send them, by SQL text), and the money a till
// sale brings into its account.
#include "support/case_names.h"
#include "support/rpc_client.h"
#include "support/shop_sql.h"
#include "support/till_sale_packets.h"
#include "support/test_server.h"

#include "engine/packet/packet_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::FieldType;
using nlohmann::json;
using testing_support::postRpc;
using testing_support::ShopSql;
using testing_support::TestServer;

namespace {

// SetUp logs the operator in under this name and call() sends it by default. The server ties a
// login to the program, so a request under another name is refused.
constexpr const char* kClient = "drovik-FINANCE";

using Answer = testing_support::MethodAnswer;

Answer call(TestServer& server, const std::string& method, const json& params, const std::string& client = kClient)
{
    return testing_support::callMethod(server.port(), method, params, client);
}

// Turns a plain number into the money type, so the cells match the Money fields of the packets.
engine::Value financeMoney(double v) { return engine::Money::fromDouble(v); }

// A valid expense as it stands, so a test sets just the fields it is about. The amount is positive
// for both kinds; zt decides the direction, 0 taking money out of the account and 1 bringing it
// in.
struct RecordSpec {
    int zt = 0;
    std::string name = "房租", account = "现金", handler = "张丽", date = "2026-12-10";
    double amount = 100;
    long long changes = 0; // the id of the record a change is for; 0: a new record
    std::string op = "admin";
};

// A nonzero changes value both sets the add field to 1 and goes out as the id, so the two cannot
// contradict each other. The balance field dqje is sent empty, since the server works it out.
json recordPacket(const RecordSpec& r)
{
    engine::Packet p;
    p.fields = {{"add", FieldType::Integer, 0},     {"mc", FieldType::String, 50},          {"je", FieldType::Money, 0},
                {"rq", FieldType::String, 20},      {"Personnel_Name", FieldType::String, 20}, {"Settlement", FieldType::String, 50},
                {"bz", FieldType::String, 100},     {"zt", FieldType::Integer, 0},          {"U_Name", FieldType::String, 20},
                {"dqje", FieldType::Money, 0},      {"Chain_name", FieldType::String, 100}, {"id", FieldType::Integer, 0}};
    // The cells are matched to the fields by position, so both lists have to be changed together.
    p.rows.push_back({std::int64_t{r.changes ? 1 : 0}, r.name, financeMoney(r.amount), r.date, r.handler, r.account, std::string("备注"),
                      std::int64_t{r.zt}, r.op, engine::Value(), std::string("总店"), std::int64_t{r.changes}});
    return engine::packetToReadableJson(p);
}

// One movement of one account, where the sign carries the direction: -50 is a withdrawal of 50.
struct DepositSpec {
    std::string account = "现金";
    double amount = 100; // signed
    std::string number;  // the movement changed; empty: new
    double previous = 0; // t_je as the screen sends it
    std::string date = "2026-12-10", handler = "张丽", op = "admin";
};

// The description sm is put together from the account and the direction, so -50 from 现金 gives
// 现金出款. An amount of 0 counts as a deposit.
json depositPacket(const DepositSpec& d)
{
    engine::Packet p;
    p.fields = {{"mc", FieldType::String, 50},  {"je", FieldType::Money, 0},         {"rq", FieldType::String, 20},
                {"Personnel_Name", FieldType::String, 20}, {"bz", FieldType::String, 100}, {"U_Name", FieldType::String, 20},
                {"sm", FieldType::String, 100}, {"t_id", FieldType::String, 20},     {"Chain_name", FieldType::String, 100},
                {"t_je", FieldType::Money, 0}};
    p.rows.push_back({d.account, financeMoney(d.amount), d.date, d.handler, std::string("存现"), d.op,
                      d.account + (d.amount < 0 ? "出款" : "入款"), d.number, std::string(), financeMoney(d.previous)});
    return engine::packetToReadableJson(p);
}

// The amount is given as a positive number and the packet builder derives the two signed legs. An
// empty number stands for a new transfer.
struct TransferSpec {
    std::string from = "现金", to = "银行";
    double amount = 100;
    std::string number;
    double paying = 0; // je_c as sent; 0: minus the amount
    std::string date = "2026-12-10", handler = "张丽", op = "admin";
};

json transferPacket(const TransferSpec& t)
{
    engine::Packet p;
    p.fields = {{"mc_c", FieldType::String, 50}, {"mc_r", FieldType::String, 50}, {"je_c", FieldType::Money, 0},
                {"je_r", FieldType::Money, 0},   {"rq", FieldType::String, 20},   {"Personnel_Name", FieldType::String, 20},
                {"bz", FieldType::String, 100},  {"U_Name", FieldType::String, 20}, {"sm", FieldType::String, 100},
                {"t_id", FieldType::String, 20}, {"Chain_name", FieldType::String, 100}};
    // Normally the legs are -100 and 100. A nonzero paying replaces the first, so -90 gives legs
    // that do not cancel out. Because 0 means not set, a paying leg of 0 cannot be sent with a
    // nonzero amount.
    p.rows.push_back({t.from, t.to, financeMoney(t.paying != 0 ? t.paying : -t.amount), financeMoney(t.amount), t.date, t.handler, std::string("调拨"),
                      t.op, std::string(), t.number, std::string()});
    return engine::packetToReadableJson(p);
}

class FinanceMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        // 现金 may already exist, so it is inserted if absent and then set to 1000 both as opening
        // amount and as current balance. The long-named account goes in last, which gives it the
        // highest id, and a later test finds it that way.
        sql.exec("insert or ignore into Settlement (Settlement, S_Money, dqje) values ('现金', 0, 0);"
                 "update Settlement set S_Money = 1000, dqje = 1000 where Settlement = '现金';"
                 "insert into Settlement (Settlement, S_Money, dqje) values ('银行', 0, 0);"
                 "insert into Settlement (Settlement, S_Money, dqje) values ('" + longAccount() + "', 0, 0);");
        auto a = postRpc(server.port(), "czydl", {"shop", "", "admin", kClient, 61}, "qarmun", kClient);
        ASSERT_EQ(a.status, 200);
        // The code is the last element of the login reply, so it is read from the back. The whole
        // reply is printed on failure.
        ASSERT_EQ(a.body["result"].back().get<int>(), 0) << a.body.dump();
    }
    static std::string longAccount() { return std::string(30, 'a') + "招商银行基本户"; } // 51 bytes, 37 characters
    std::string balances()
    {
        // Two decimals make the text comparable without rounding noise, and the order by id keeps
        // 现金 ahead of 银行. Other accounts are left out.
        return sql.text("select group_concat(Settlement || ':' || printf('%.2f', dqje), ' ') from (select * from Settlement "
                        "where Settlement in ('现金', '银行') order by id)");
    }
    // These helpers go through the server's methods, unlike sql, which the tests use to seed and
    // inspect the tables.
    Answer saveRecord(const RecordSpec& r) { return call(server, "Update_Money_FyZc", {"shop", "", recordPacket(r)}); }
    Answer deposit(const DepositSpec& d) { return call(server, "Update_Money_XjYh", {"shop", "", depositPacket(d)}); }
    Answer transfer(const TransferSpec& t) { return call(server, "Update_Money_XjYh_zz", {"shop", "", transferPacket(t)}); }
    // Deletes go out as SQL text, as the screens send them. The balances therefore have to follow
    // from the deletion itself, with no finance method called to correct them.
    Answer execSql(const std::string& text) { return call(server, "Exe_SQL", {"shop", "", text}); }

    // Declared before sql, which is built from it and must be destroyed first.
    TestServer server;
    ShopSql sql{server};
};

// --- expense and other-income records ----------------------------------------------------------------

struct RecordCase {
    // A readable sentence from which NamedBy makes the test name, and which is also printed when
    // the case fails.
    const char* what;
    int zt;
    const char* afterSave;   // balances after 100 from or into 现金
    const char* afterChange; // after the change to 80 through 银行
};

// The test framework finds this overload by the argument's type and prints the sentence instead of
// the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class FinanceRecords : public FinanceMethods, public ::testing::WithParamInterface<RecordCase> {};

// Follows one record through its life: saved on 现金, changed to another amount on 银行, then deleted,
// with both balances checked after each step.
TEST_P(FinanceRecords, SavedChangedToAnotherAccountAndDeletedKeepEveryBalance)
{
    const RecordCase& c = GetParam();
    RecordSpec r;
    r.zt = c.zt;
    ASSERT_EQ(saveRecord(r).result, 0);
    EXPECT_EQ(balances(), c.afterSave);
    // No condition is needed, as this is the only record in the table so far.
    const std::string id = sql.text("select id from Fy_Sr_jl");
    const std::string enteredAt = sql.text("select jrrq from Fy_Sr_jl");
    // 19 characters are the length of a date with a time to the second. The value is kept to show
    // below that a change does not renew the time of entry.
    EXPECT_EQ(enteredAt.size(), 19u);
    // The record stores the balance its account had right after it, so the two must agree while no
    // later movement exists.
    EXPECT_EQ(sql.text("select printf('%.2f', dqje) from Fy_Sr_jl"), sql.text("select printf('%.2f', dqje) from Settlement where Settlement = '现金'"));

    // Naming the stored id turns the next save into a change of that record instead of a second
    // one.
    r.changes = std::stoll(id);
    r.account = "银行";
    r.amount = 80;
    ASSERT_EQ(saveRecord(r).result, 0);
    // A change undoes the old effect on the old account and applies the new one to the new
    // account. For the expense 现金 goes from 900 back to 1000 and 银行 from 0 to -80.
    EXPECT_EQ(balances(), c.afterChange);
    // The id and time of entry stay, while account, amount and stored balance are new. The amount
    // is 80 for both kinds; the sign shows up just in the balance.
    EXPECT_EQ(sql.text("select id || '|' || jrrq || '|' || Settlement || '|' || printf('%.2f|%.2f', je, dqje) || '|' || zt from Fy_Sr_jl"),
              id + "|" + enteredAt + "|银行|80.00|" + (c.zt == 0 ? "-80.00" : "80.00") + "|" + std::to_string(c.zt));

    // Deleting gives back the changed amount on the changed account: 银行 goes from -80, or from 80
    // for the income, to 0.
    ASSERT_EQ(execSql("delete from Fy_Sr_jl where id=" + id).result, 0);
    EXPECT_EQ(balances(), "现金:1000.00 银行:0.00");
}

// Both kinds run the same steps with the same amounts, so the expected balances differ in the sign
// of the movement.
INSTANTIATE_TEST_SUITE_P(Kinds, FinanceRecords,
                         ::testing::Values(RecordCase{"an expense takes money out", 0, "现金:900.00 银行:0.00", "现金:1000.00 银行:-80.00"},
                                           RecordCase{"other income brings money in", 1, "现金:1100.00 银行:0.00", "现金:1000.00 银行:80.00"}),
                         testing_support::NamedBy<&RecordCase::what>());

// The name is 51 bytes but 37 characters long, and the packet declares its field with 50. Cutting
// it at 50 bytes would break the last character, and the account would no longer be found by its
// name.
TEST_F(FinanceMethods, AnAccountNameOfFiftyBytesIsKeptWhole)
{
    RecordSpec r;
    r.account = longAccount();
    ASSERT_EQ(saveRecord(r).result, 0);
    EXPECT_EQ(sql.text("select Settlement from Fy_Sr_jl"), longAccount());
    // The highest id belongs to the long-named account, which SetUp inserted last. A balance of
    // -100 shows that the expense reached it.
    EXPECT_EQ(sql.text("select printf('%.2f', dqje) from Settlement where id = (select max(id) from Settlement)"), "-100.00");
    TransferSpec t;
    t.to = longAccount();
    ASSERT_EQ(transfer(t).result, 0);
    // A transfer writes a negative and a positive row; the positive one is the receiving account.
    EXPECT_EQ(sql.text("select mc from Xj_Yh_jl where je > 0"), longAccount());
}

// --- refusals --------------------------------------------------------------------------------------------

struct FinanceRefusalCase {
    const char* what;
    const char* method;
    // A function rather than a finished packet, so the packet is built when the test runs and not
    // while the cases are being registered.
    std::function<json()> packet;
    // Compared as a whole, so the wording and the value quoted in brackets both have to match.
    const char* message;
    // Left at the logged-in program except where the login itself is the subject.
    const char* client = kClient;
};

void PrintTo(const FinanceRefusalCase& c, std::ostream* os) { *os << c.what; }

class FinanceRefusals : public FinanceMethods, public ::testing::WithParamInterface<FinanceRefusalCase> {};

// A refusal must leave no trace: no record, no movement and the opening balances. The tables start
// empty, so a count of 0 is enough.
TEST_P(FinanceRefusals, AnswerWhyAndWriteNothing)
{
    const FinanceRefusalCase& c = GetParam();
    Answer a = call(server, c.method, {"shop", "", c.packet()}, c.client);
    EXPECT_NE(a.result, 0);
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(sql.text("select (select count(*) from Fy_Sr_jl) + (select count(*) from Xj_Yh_jl)"), "0");
    EXPECT_EQ(balances(), "现金:1000.00 银行:0.00");
}

// Starts from a record that would be accepted and lets the caller spoil it, so the refusal can be
// traced to the altered field.
RecordSpec recordWith(const std::function<void(RecordSpec&)>& change)
{
    RecordSpec r;
    change(r);
    return r;
}

// Each case breaks one rule of an otherwise valid request. The expense without a name sends a
// single blank, so a name of spaces has to count as empty, and the date case uses month 13, which
// has the right form but does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinanceRefusals,
    ::testing::Values(
        FinanceRefusalCase{"a record from a program its operator did not log in from", "Update_Money_FyZc", [] { return recordPacket({}); },
                    "操作员[admin]没有在本程序登录，不能保存单据！", "drovik-OTHER"},
        FinanceRefusalCase{"an expense without a name", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.name = " "; })); }, "费用名称不能为空，请选择！"},
        FinanceRefusalCase{"an income without an account", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.zt = 1; r.account.clear(); })); },
                    "收款方式不能为空，请选择！"},
        FinanceRefusalCase{"an unknown account", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.account = "保险柜"; })); }, "账户[保险柜]不存在，不能保存！"},
        FinanceRefusalCase{"a record without a handler", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.handler.clear(); })); }, "经办人不能为空，请选择！"},
        FinanceRefusalCase{"a date that is no date", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.date = "2026-13-01"; })); },
                    "日期[2026-13-01]不正确，不能保存！"},
        FinanceRefusalCase{"a kind that is neither", "Update_Money_FyZc", [] { return recordPacket(recordWith([](RecordSpec& r) { r.zt = 2; })); },
                    "记录类型不正确，不能保存！"},
        FinanceRefusalCase{"a change of a record that is gone", "Update_Money_FyZc",
                    [] { return recordPacket(recordWith([](RecordSpec& r) { r.changes = 42; })); }, "该记录已经不存在，不能修改！"},
        FinanceRefusalCase{"a deposit without an account", "Update_Money_XjYh",
                    [] {
                        DepositSpec d;
                        d.account.clear();
                        return depositPacket(d);
                    },
                    "账户名称不能为空，请选择！"},
        FinanceRefusalCase{"a change of a movement number that is not a deposit", "Update_Money_XjYh",
                    [] {
                        // ZZ numbers belong to transfers, while deposits and withdrawals get CR.
                        // Changing a transfer as a deposit would treat a two-row movement as a
                        // single one.
                        DepositSpec d;
                        d.number = "ZZ202612100001";
                        return depositPacket(d);
                    },
                    "单号[ZZ202612100001]不正确，不能修改！"},
        FinanceRefusalCase{"a transfer into the account it pays from", "Update_Money_XjYh_zz",
                    [] {
                        // The paying side is 现金 by default, so both sides now name the same
                        // account.
                        TransferSpec t;
                        t.to = "现金";
                        return transferPacket(t);
                    },
                    "出款账户与入款账户不能相同，请选择！"},
        FinanceRefusalCase{"a transfer whose legs differ", "Update_Money_XjYh_zz",
                    [] {
                        // 90 would leave one account while 100 reached the other, so 10 would
                        // appear from nowhere.
                        TransferSpec t;
                        t.paying = -90;
                        return transferPacket(t);
                    },
                    "转账金额不正确，不能保存！"}),
    testing_support::NamedBy<&FinanceRefusalCase::what>());

// --- item names --------------------------------------------------------------------------------------------

TEST_F(FinanceMethods, ItemNamesAreUniqueWithinTheirKindAndARenameReachesTheRecordsOfThatKind)
{
    // Saves an item name. An id of 0 with no old name adds one, while a rename gives both the
    // row's id and the old text.
    const auto name = [&](const std::string& mc, const std::string& kind, const std::string& old = "", int id = 0,
                          const std::string& client = kClient) {
        return call(server, "Update_Money_FyZc_Mc", {"shop", "", mc, kind, "月付", old, id}, client);
    };
    // The blanks around the name are trimmed before it is stored, as the next check shows.
    // Otherwise the same word with a space would pass as a different name.
    ASSERT_EQ(name(" 房租 ", "费用").result, 0);
    EXPECT_EQ(sql.text("select mc || '|' || zt || '|' || bz from Fy_Sr"), "房租|费用|月付");
    Answer twice = name("房租", "费用");
    EXPECT_NE(twice.result, 0);
    EXPECT_EQ(twice.message, "费用名称[房租]已经存在，请重新输入！");
    ASSERT_EQ(name("房租", "收入").result, 0); // the other kind may have the same text
    EXPECT_EQ(name("", "费用").message, "费用名称不能为空！");
    // The kind is sent as a word and must be one of the two known ones.
    EXPECT_EQ(name("水电", "其它").message, "名称类型[其它]不正确，不能保存！");
    EXPECT_EQ(name("水电", "费用", "", 0, "drovik-NOBODY").message, "操作员没有在本程序登录，不能保存！");

    // One record of each kind under the same item name, so the rename below can be seen to reach
    // one and leave the other.
    RecordSpec expense;
    ASSERT_EQ(saveRecord(expense).result, 0);
    RecordSpec income;
    income.zt = 1;
    ASSERT_EQ(saveRecord(income).result, 0);

    // The text 房租 now exists under both kinds, so the row is looked up by its kind.
    const int id = std::stoi(sql.text("select id from Fy_Sr where zt = '费用'"));
    ASSERT_EQ(name("租金", "费用", "房租", id).result, 0);
    // Records mark the kind with 0 or 1 while the name list uses words, so the rename has to
    // translate between them. The income record keeps 房租.
    EXPECT_EQ(sql.text("select group_concat(zt || ':' || mc, ' ') from (select * from Fy_Sr_jl order by id)"), "0:租金 1:房租");
    EXPECT_EQ(sql.text("select group_concat(zt || ':' || mc, ' ') from (select * from Fy_Sr order by id)"), "费用:租金 收入:房租");
    // A rename onto a name the kind has already is refused like an addition.
    ASSERT_EQ(name("水电", "费用").result, 0);
    EXPECT_EQ(name("水电", "费用", "租金", id).message, "费用名称[水电]已经存在，请重新输入！");
}

// --- deposits, withdrawals and transfers --------------------------------------------------------------

TEST_F(FinanceMethods, DepositsAndWithdrawalsAreNumberedAndAChangeTakesTheStoredAmount)
{
    // The deposit and the withdrawal use different accounts, so each row can be found by its
    // account name afterwards.
    DepositSpec in;
    in.account = "银行";
    in.amount = 200;
    ASSERT_EQ(deposit(in).result, 0);
    DepositSpec out;
    out.amount = -50;
    ASSERT_EQ(deposit(out).result, 0);
    EXPECT_EQ(balances(), "现金:950.00 银行:200.00");
    const std::string first = sql.text("select T_ID from Xj_Yh_jl where mc = '银行'");
    const std::string second = sql.text("select T_ID from Xj_Yh_jl where mc = '现金'");
    // A number is two letters, eight digits and a four-digit counter. The text from index 10 on is
    // therefore the counter, and the second movement must have the next one.
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first.substr(0, 2), "CR");
    EXPECT_EQ(std::stoll(second.substr(10)), std::stoll(first.substr(10)) + 1);
    // The description is stored as sent, and the balance is the one right after this withdrawal,
    // 1000 - 50 = 950.
    EXPECT_EQ(sql.text("select sm || '|' || printf('%.2f', dqje) from Xj_Yh_jl where T_ID = '" + second + "'"), "现金出款|950.00");

    // The screen's previous amount is not trusted: the stored row says what to take back.
    in.number = first;
    in.account = "现金";
    in.amount = 300;
    // Deliberately wrong, since the stored amount was 200. Taking this value back would leave 银行
    // at 200 - 999 = -799 instead of 0.
    in.previous = 999;
    ASSERT_EQ(deposit(in).result, 0);
    // The stored 200 leaves 银行, and 300 is added to the 950 of 现金.
    EXPECT_EQ(balances(), "现金:1250.00 银行:0.00");
    // The change rewrites the row under its number; a reversal plus a new row would raise the
    // count.
    EXPECT_EQ(sql.text("select count(*) from Xj_Yh_jl"), "2");
    EXPECT_EQ(sql.text("select mc || '|' || printf('%.2f|%.2f', je, dqje) from Xj_Yh_jl where T_ID = '" + first + "'"), "现金|300.00|1250.00");

    // Takes back the changed 300 and leaves the withdrawal of 50 in force, so 现金 returns to 950
    // and not to 1000.
    ASSERT_EQ(execSql("delete from Xj_Yh_jl where T_ID='" + first + "'").result, 0);
    EXPECT_EQ(balances(), "现金:950.00 银行:0.00");
}

TEST_F(FinanceMethods, ATransferIsTwoRowsOfOneNumberChangedAndDeletedTogether)
{
    ASSERT_EQ(transfer({}).result, 0);
    EXPECT_EQ(balances(), "现金:900.00 银行:100.00");
    // Both rows carry the same number, so either one will do.
    const std::string number = sql.text("select T_ID from Xj_Yh_jl limit 1");
    EXPECT_EQ(number.substr(0, 2), "ZZ");
    // The paying leg is stored first, and each row keeps the balance of its own account after the
    // transfer.
    EXPECT_EQ(sql.text("select group_concat(mc || ':' || printf('%.2f:%.2f', je, dqje), ' ') from (select * from Xj_Yh_jl where T_ID = '" +
                       number + "' order by id)"),
              "现金:-100.00:900.00 银行:100.00:100.00");

    // The same transfer is turned round and its amount changed. Both old legs are undone first,
    // back to 1000 and 0, and then 40 moves from 银行 to 现金. The account may go below zero.
    TransferSpec back;
    back.from = "银行";
    back.to = "现金";
    back.amount = 40;
    back.number = number;
    ASSERT_EQ(transfer(back).result, 0);
    EXPECT_EQ(balances(), "现金:1040.00 银行:-40.00");
    // Still two rows, so the change neither added a pair nor lost a leg.
    EXPECT_EQ(sql.text("select count(*) from Xj_Yh_jl where T_ID = '" + number + "'"), "2");

    // One delete by number removes both legs, and both balances have to follow.
    ASSERT_EQ(execSql("delete from Xj_Yh_jl where T_ID='" + number + "'").result, 0);
    EXPECT_EQ(balances(), "现金:1000.00 银行:0.00");
}

TEST_F(FinanceMethods, APaymentMethodRenamedCarriesIntoItsMovementsAndIsNotDeletedWhileTheyNameIt)
{
    DepositSpec zero;
    zero.account = "银行";
    // A movement of 0 names the account without changing its balance, so the refusal below comes
    // from the movement and not from money left in the account.
    zero.amount = 0;
    ASSERT_EQ(deposit(zero).result, 0);
    // Only the account's row is changed here. The movement has to take the new name by itself, or
    // it would refer to an account that no longer exists.
    sql.exec("update Settlement set Settlement = '工商银行' where Settlement = '银行'");
    EXPECT_EQ(sql.text("select mc from Xj_Yh_jl"), "工商银行");
    // Tried under the new name, so it also shows that the use check looks at the carried-over
    // name.
    Answer a = execSql("delete from Settlement where Settlement = '工商银行'");
    EXPECT_NE(a.result, 0);
    EXPECT_NE(a.message.find("该付款方式已经在使用，不能删除！"), std::string::npos) << a.message;
    EXPECT_EQ(sql.text("select count(*) from Settlement where Settlement = '工商银行'"), "1");
}

// --- the initialization -------------------------------------------------------------------------------

struct ClearingCase {
    const char* what;
    // Selects what the initialization clears, as sent to the server.
    int mode;
    const char* balances;  // after the initialization
    const char* remaining; // records and movements left
};

void PrintTo(const ClearingCase& c, std::ostream* os) { *os << c.what; }

class FinanceClearing : public FinanceMethods, public ::testing::WithParamInterface<ClearingCase> {};

TEST_P(FinanceClearing, KeepsTheBalancesTheRemainingRecordsMake)
{
    // An expense and a transfer fall in November and an income in December, so clearing November
    // splits the history. 现金 comes to 1000 - 100 + 30 - 100 = 830 and 银行 to 100.
    RecordSpec november;
    november.date = "2026-11-10";
    ASSERT_EQ(saveRecord(november).result, 0);
    RecordSpec december;
    december.zt = 1;
    december.amount = 30;
    ASSERT_EQ(saveRecord(december).result, 0);
    TransferSpec t;
    t.date = "2026-11-20";
    ASSERT_EQ(transfer(t).result, 0);
    ASSERT_EQ(balances(), "现金:830.00 银行:100.00");

    // The two dates bound the period to clear. The clearing of everything gets them as well, yet
    // leaves no December record either.
    ASSERT_EQ(call(server, "Update_Initialization", {"shop", "", GetParam().mode, "2026-11-01", "2026-11-30", "admin"}).result, 0);
    EXPECT_EQ(balances(), GetParam().balances);
    EXPECT_EQ(sql.text("select (select count(*) from Fy_Sr_jl) || '|' || (select count(*) from Xj_Yh_jl)"), GetParam().remaining);
    // What is left plus the opening amounts is the balance.
    EXPECT_EQ(sql.text("select group_concat(Settlement || ':' || printf('%.2f', S_Money + coalesce((select sum(case when zt = 0 then -je "
                       "else je end) from Fy_Sr_jl f where f.Settlement = s.Settlement), 0) + coalesce((select sum(je) from Xj_Yh_jl x "
                       "where x.mc = s.Settlement), 0)), ' ') from (select * from Settlement where Settlement in ('现金', '银行') order by id) s"),
              GetParam().balances);
}

// Clearing November keeps the balances and the December income. Clearing all but the master data
// returns the accounts to the opening 1000 and 0 with no records left.
INSTANTIATE_TEST_SUITE_P(Modes, FinanceClearing,
                         ::testing::Values(ClearingCase{"november cleared", 4, "现金:830.00 银行:100.00", "1|0"},
                                           ClearingCase{"everything but the master data", 1, "现金:1000.00 银行:0.00", "0|0"}),
                         testing_support::NamedBy<&ClearingCase::what>());

// --- a till sale's money ---------------------------------------------------------------------------------

struct TillMoneyCase {
    const char* what;
    // Selects the path: an uploaded sale has an extra header field naming who uploaded it.
    bool uploaded;
};

void PrintTo(const TillMoneyCase& c, std::ostream* os) { *os << c.what; }

class TillSaleMoney : public FinanceMethods, public ::testing::WithParamInterface<TillMoneyCase> {};

TEST_P(TillSaleMoney, StoredValueCountsOnceAtItsTopUp)
{
    sql.exec("insert into PartBasic (P_ID, P_Name, P_Unit) values ('P010', '学饮杯', '个');"
             "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P010', '主仓库', 5, 40);"
             "insert into Member_Type (M_T_Name, M_T_Jf) values ('普通会员', 10);"
             "insert into Member (M_ID, M_Name, M_Type, M_Integral, M_Money) values ('M1', '李娜', '普通会员', 0, 0);");
    // Sums all accounts, so money booked to an unexpected one would be noticed too.
    const auto total = [&] { return sql.text("select printf('%.2f', sum(dqje)) from Settlement"); };
    const std::string before = total();

    // The member pays in 100 with no bonus. This is the moment the cash comes in, so it is the
    // moment the account has to grow.
    engine::Packet topUp;
    topUp.fields = {{"m_id", FieldType::String, 50}, {"ssje", FieldType::Money, 0},   {"yhje", FieldType::Money, 0},
                    {"u_name", FieldType::String, 20}, {"bz", FieldType::String, 100}, {"fkfs", FieldType::String, 50},
                    {"Chain_ID", FieldType::String, 20}, {"Print", FieldType::Boolean, 0}};
    topUp.rows.push_back({std::string("M1"), financeMoney(100), financeMoney(0), std::string("admin"), std::string(), std::string("现金"),
                          std::string("01"), engine::Value()});
    ASSERT_EQ(call(server, "hyxx_hycz", {"shop", "", "", engine::packetToReadableJson(topUp)}).result, 0);

    testing_support::TillHeaderSpec h;
    h.memberId = "M1";
    h.memberName = "李娜";
    // The whole price counts as received, although 30 of it is paid from the stored value and just
    // 70 in cash.
    h.due = h.received = 100;
    h.cash = 70;
    h.storedValue = 30;
    engine::Packet header = testing_support::tillHeaderPacket(h);
    if (GetParam().uploaded) {
        // The field and its cell are appended together, since a header row needs one cell for each
        // field.
        header.fields.push_back({"Upload_User", FieldType::String, 20});
        const engine::Value uploader{std::string("admin")};
        header.rows[0].push_back(uploader);
    }
    const auto sale = testing_support::postDocumentSave(server.port(), "Save_HyXs", testing_support::tillLinePacket({{"P010", 100, 1}}),
                                                        header, kClient);
    ASSERT_EQ(sale.result, 0) << sale.message;

    // 100 from the top-up plus 70 in cash. Counting the 30 of stored value again at the sale would
    // give 200. These whole amounts are exact as doubles, so a direct comparison works.
    EXPECT_EQ(std::stod(total()) - std::stod(before), 170.0);
    // The document shows the full 100 as received, while its stored balance is that of 现金 after
    // the sale.
    EXPECT_EQ(sql.text("select printf('%.2f|%.2f', SS, dqje) from PJ_CK where id = '" + sale.number + "'"),
              "100.00|" + sql.text("select printf('%.2f', dqje) from Settlement where Settlement = '现金'"));
}

// Both paths must book the same money, so the expected figures do not depend on the case.
INSTANTIATE_TEST_SUITE_P(Paths, TillSaleMoney,
                         ::testing::Values(TillMoneyCase{"posted online", false}, TillMoneyCase{"posted offline and uploaded", true}),
                         testing_support::NamedBy<&TillMoneyCase::what>());

} // namespace
