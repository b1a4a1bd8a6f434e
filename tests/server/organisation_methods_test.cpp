// Branches, operators, rights, staff and commission, warehouses, payment methods and the company on
// the real server: renames carried into the rows that name a record, refused deletes, hashed
// passwords, full-length rights strings and commission tiers.
#include "server/master_record_calls.h"

#include "engine/common/password.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/case_names.h"

#include <functional>

using namespace master_record_testing;
using engine::FieldType;

namespace {

// A packet of one row whose cells match the columns by position. zt 0 adds a branch and 1 changes
// the one with this id. Old_Chain_Name is sent empty even for a rename, so the server has to find
// the former name by the id.
json branchPacket(const char* id, const char* name, int zt, bool stop = false)
{
    return packet({{"Chain_ID", FieldType::String}, {"Chain_Name", FieldType::String}, {"Chain_Tel", FieldType::String},
                   {"Chain_Address", FieldType::String}, {"Chain_bz", FieldType::String}, {"Chain_Stop", FieldType::Boolean},
                   {"zt", FieldType::Integer}, {"Old_Chain_Name", FieldType::String}},
                  {{text(id), text(name), text(""), text(""), text(""), flag(stop), integer(zt), text("")}});
}

// zt 0 adds an operator, with an empty id for the server to assign; 1 changes the one with the
// given id. The password travels as typed, and an empty one on a change means keep the stored one.
json operatorPacket(const char* id, const char* name, const char* password, int zt, const char* chainId = "01",
                    const char* chainName = "总店")
{
    return packet({{"id", FieldType::String}, {"U_Name", FieldType::String}, {"U_Pass", FieldType::String},
                   {"U_Ht", FieldType::Boolean}, {"U_Qt", FieldType::Boolean}, {"U_Mobile", FieldType::Boolean},
                   {"Old_U_Name", FieldType::String}, {"zt", FieldType::Integer}, {"Chain_ID", FieldType::String},
                   {"Chain_name", FieldType::String}},
                  {{text(id), text(name), text(password), flag(true), flag(true), flag(false), text(""), integer(zt),
                    text(chainId), text(chainName)}});
}

// One row per warehouse the operator may use. An empty list still yields the column, with no rows,
// which is how the "no warehouse chosen" refusal is reached.
json warePacket(std::initializer_list<const char*> wares)
{
    std::vector<engine::Row> rows;
    for (const char* w : wares) rows.push_back({text(w)});
    return packet({{"W_Name", FieldType::String}}, std::move(rows));
}

// Whether this adds or changes is told by the last argument of Update_ygxx, 0 or 1, not by the
// packet. The two commission fields are sent as 0, which matters for a change: the stored rule
// must survive them.
json employeePacket(const char* id, const char* name, const char* chain = "")
{
    return packet({{"Personnel_id", FieldType::String}, {"Personnel_Name", FieldType::String},
                   {"Personnel_NameShort", FieldType::String}, {"Personnel_Section", FieldType::String},
                   {"Personnel_Stop", FieldType::Boolean}, {"Personnel_Repair", FieldType::Boolean},
                   {"Personnel_Group", FieldType::String}, {"Personnel_BZ", FieldType::String},
                   {"Personnel_Tc", FieldType::Integer}, {"Personnel_Tc_Je", FieldType::Money}, {"Chain_Name", FieldType::String}},
                  {{text(id), text(name), text(""), text("销售部"), flag(false), flag(false), text(""), text(""), integer(0),
                    money(0), text(chain)}});
}

// Here zt 1 adds and 2 changes, unlike branches and operators, where 0 adds and 1 changes. On a
// change oldName finds the record and name is what it becomes.
json settlementPacket(const char* name, double opening, int zt, const char* oldName)
{
    return packet({{"Settlement", FieldType::String}, {"S_Money", FieldType::Money}, {"zt", FieldType::Integer},
                   {"Old_Settlement", FieldType::String}, {"jhqk", FieldType::Boolean}, {"xsqk", FieldType::Boolean}},
                  {{text(name), money(opening), integer(zt), text(oldName), flag(false), flag(true)}});
}

// Covers the lengths a rights string can arrive in: U_Sale is 40 characters and too long, U_Kc is
// 3 and too short, and several are empty. The caller picks U_Setup and U_POS, and limit goes into
// yhje.
json rightsPacket(const char* id, const char* setup, const char* pos, double limit = 50)
{
    return packet({{"U_Setup", FieldType::String}, {"U_Purchase", FieldType::String}, {"U_Sale", FieldType::String},
                   {"U_Kc", FieldType::String}, {"U_Money", FieldType::String}, {"U_Other", FieldType::String},
                   {"U_POS", FieldType::String}, {"U_Member", FieldType::String}, {"mryg", FieldType::String},
                   {"yhje", FieldType::Money}, {"Mobile_Jbxx", FieldType::String}, {"Mobile_Xsgl", FieldType::String},
                   {"Mobile_Jhgl", FieldType::String}, {"Mobile_Kcgl", FieldType::String}, {"ID", FieldType::String},
                   {"Mobile_Myyg", FieldType::String}},
                  {{text(setup), text(""), text(std::string(40, '1').c_str()), text("101"), text(""), text(""), text(pos),
                    text(""), text(""), money(limit), text(""), text(""), text(""), text(""), text(id), text("无")}});
}

// Each tuple is lower bound, upper bound, amount. Tc_zt is sent without a value, so the 0 or 1
// found in the stored tiers comes from the server, which derives it from the commission mode.
json tierPacket(const std::vector<std::tuple<double, double, double>>& tiers)
{
    std::vector<engine::Row> rows;
    for (const auto& [from, to, amount] : tiers) rows.push_back({money(from), money(to), engine::Value{}, money(amount), text("")});
    return packet({{"Tc_SX", FieldType::Money}, {"Tc_XX", FieldType::Money}, {"Tc_zt", FieldType::Integer},
                   {"Tc_JE", FieldType::Money}, {"Tc_bz", FieldType::String}},
                  std::move(rows));
}

// The name is left empty on purpose: stored tiers must carry the name from the employee's record.
// The percent is kept in mode 3 only.
json commissionHeader(const char* id, int mode, double percent = 0)
{
    return packet({{"Personnel_id", FieldType::String}, {"Personnel_Name", FieldType::String}, {"zt", FieldType::Integer},
                   {"Personnel_Tc_Je", FieldType::Money}},
                  {{text(id), text(""), integer(mode), money(percent)}});
}

// The helpers are public because the functions in the rename table call them from outside the
// class, through a reference to the running fixture.
class Organisation : public MasterRecordServer {
public:
    // The condition goes into the SQL as it is; "1=1" counts the whole table. count(*) yields a
    // number even for an empty table, so the conversion has digits to read.
    int count(const std::string& table, const std::string& condition)
    {
        return std::stoi(scalar("select count(*) from " + table + " where " + condition));
    }
    // ASSERT needs a function returning void and leaves only this helper: after a failure the
    // calling test is marked failed but runs on.
    void addEmployee(const char* id, const char* name)
    {
        ASSERT_EQ(call("Update_ygxx", {"shop", "", employeePacket(id, name), 0}).result, 0);
    }
    void addOperator(const char* name, const char* password = "secret")
    {
        // The warehouse list also creates the operator's row in U_Ware, which the rename and
        // delete tests rely on.
        CallResult r = call("Update_User", {"shop", "", operatorPacket("", name, password, 0), warePacket({"主仓库"})});
        ASSERT_EQ(r.result, 0) << r.message;
    }
    // Ids are assigned by the server when an operator is added, so tests look them up by name
    // before sending a change.
    std::string operatorId(const char* name) { return scalar(std::string("select id from Users where U_Name='") + name + "'"); }
};

// --- renames ---------------------------------------------------------------------------------------

struct RenameCase {
    const char* kind;
    // Takes the fixture as an argument because the table is built at program start, before a
    // server exists.
    std::function<void(Organisation&)> prepare;        // the record and the rows that name it
    std::function<CallResult(Organisation&)> rename;   // the save that renames it
    // Each pair is checked after the rename: no row may hold the old name and at least one must
    // hold the new one.
    std::vector<std::pair<const char*, const char*>> references; // table, column naming it
    const char* oldName;
    const char* newName;
};

// Organisation is not parameterised itself, so the parameter comes in through WithParamInterface
// and the helpers stay shared with the plain tests.
class Renames : public Organisation, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Renames, AreCarriedIntoEveryRowThatNamesTheRecord)
{
    const RenameCase& c = GetParam();
    c.prepare(*this);
    const CallResult r = c.rename(*this);
    // Stops here when the save fails; otherwise each reference would be reported as well.
    ASSERT_EQ(r.result, 0) << r.message;
    for (const auto& [table, column] : c.references) {
        EXPECT_EQ(count(table, std::string(column) + "='" + c.oldName + "'"), 0) << table << "." << column;
        // Without this check a table that had no matching rows at all would pass the one above,
        // and a forgotten prepare step would go unnoticed.
        EXPECT_GE(count(table, std::string(column) + "='" + c.newName + "'"), 1) << table << "." << column;
    }
}

const RenameCase kRenames[] = {
    {"warehouse",
     [](Organisation& t) {
         // One transfer names the warehouse twice, as source and as destination, so both columns
         // of StockChange are covered. WareBasic and U_Ware need no preparing: a new shop already
         // has this warehouse and a grant for it.
         t.sql("insert into StockChange (id, Zt, P_ID, W_Name, w_name_kcdb) values ('DB1', 7, 'P1', '主仓库', '主仓库');"
               "insert into Stock (P_ID, W_Name, Part_SL) values ('P1', '主仓库', 3)");
     },
     [](Organisation& t) { return t.call("Update_Ware", {"shop", "", "北区仓库", "主仓库", 2}); },
     {{"WareBasic", "W_Name"}, {"U_Ware", "w_name"}, {"StockChange", "W_Name"}, {"StockChange", "w_name_kcdb"}, {"Stock", "W_Name"}},
     "主仓库", "北区仓库"},
    {"payment method",
     [](Organisation& t) { t.sql("insert into StockChange (id, Zt, P_ID, Settlement) values ('XS1', 4, 'P1', '现金')"); },
     [](Organisation& t) { return t.call("Update_Settlement", {"shop", "", settlementPacket("现金账户", 0, 2, "现金")}); },
     {{"Settlement", "Settlement"}, {"StockChange", "Settlement"}},
     "现金", "现金账户"},
    {"employee",
     [](Organisation& t) {
         t.addEmployee("0001", "张三");
         // The updates have no where clause and rely on the new shop already holding a customer
         // and an operator. The tier row repeats the name beside the id, so it has to be renamed
         // too.
         t.sql("insert into StockChange (id, Zt, P_ID, Personnel_Name) values ('XS1', 4, 'P1', '张三');"
               "update CustomerBasic set C_Personnel_Name='张三'; update Users set mryg='张三', Mobile_Myyg='张三';"
               "insert into Personnel_Tc (Personnel_id, Personnel_Name) values ('0001', '张三')");
     },
     [](Organisation& t) {
         return t.call("Update_ygxx", {"shop", "", employeePacket("0001", "张三丰"), 1});
     },
     {{"PersonnelBasic", "Personnel_Name"}, {"StockChange", "Personnel_Name"}, {"CustomerBasic", "C_Personnel_Name"},
      {"Users", "mryg"}, {"Users", "Mobile_Myyg"}, {"Personnel_Tc", "Personnel_Name"}},
     "张三", "张三丰"},
    {"branch",
     [](Organisation& t) {
         t.call("Update_Chain", {"shop", "", branchPacket("02", "一分店", 0)});
         t.addEmployee("0001", "李四");
         // Points the existing employee, warehouses and operators at branch 02, so each table in
         // the list below has a row to follow the rename.
         t.sql("update PersonnelBasic set Chain_Name='一分店'; update WareBasic set Chain_ID='02', Chain_Name='一分店';"
               "update Users set Chain_ID='02', Chain_Name='一分店'");
     },
     [](Organisation& t) { return t.call("Update_Chain", {"shop", "", branchPacket("02", "东城店", 1)}); },
     {{"Chain", "Chain_Name"}, {"PersonnelBasic", "Chain_Name"}, {"WareBasic", "Chain_Name"}, {"Users", "Chain_Name"}},
     "一分店", "东城店"},
    {"operator",
     [](Organisation& t) {
         t.addOperator("clerk");
         t.sql("insert into StockChange (id, Zt, P_ID, U_Name) values ('XS1', 4, 'P1', 'clerk');"
               "insert into UseLog (Date_Time, U_Name, Content) values ('2026-01-01', 'clerk', '登录')");
     },
     [](Organisation& t) {
         // Kept in a variable because operatorPacket takes a plain pointer into it.
         const std::string id = t.operatorId("clerk");
         // The id picks the record and the name is the new one; the empty password leaves the
         // stored hash alone. The log entry written under the old name is expected to follow as
         // well.
         return t.call("Update_User", {"shop", "", operatorPacket(id.c_str(), "cashier", "", 1), warePacket({"主仓库"})});
     },
     {{"Users", "U_Name"}, {"U_Ware", "U_Name"}, {"StockChange", "U_Name"}, {"UseLog", "U_Name"}},
     "clerk", "cashier"},
};

// googletest accepts only letters, digits and underscores in a test name, so "payment method"
// becomes payment_method.
INSTANTIATE_TEST_SUITE_P(FiveKinds, Renames, ::testing::ValuesIn(kRenames),
                         [](const auto& info) {
                             std::string name = info.param.kind;
                             for (char& ch : name) if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(Organisation, ARenameOntoAnExistingNameIsRefusedAndChangesNothing)
{
    // The movement names the old warehouse; if the refusal came after part of the work, this row
    // would already read 二号仓.
    sql("insert into WareBasic (W_Name) values ('二号仓'); insert into StockChange (id, Zt, P_ID, W_Name) values ('X', 2, 'P', '主仓库')");
    const CallResult r = call("Update_Ware", {"shop", "", "二号仓", "主仓库", 2});
    EXPECT_NE(r.result, 0);
    EXPECT_EQ(r.message, "仓库名称已经存在：二号仓");
    EXPECT_EQ(count("StockChange", "W_Name='主仓库'"), 1);
    // The grant is counted too, since a rename touches U_Ware along with the movements.
    EXPECT_EQ(count("U_Ware", "w_name='主仓库'"), 1);
}

// --- refused deletes -------------------------------------------------------------------------------

struct DeleteCase {
    const char* what;
    // Creates the one row that should block the delete; empty when the record is protected by
    // itself, as with admin or the head office.
    const char* prepare; // SQL naming the record
    const char* method;  // Delete_User, Delete_Ware or Exe_SQL
    // A name for Delete_User and Delete_Ware, but a whole delete statement for Exe_SQL. The server
    // therefore has to recognise such a statement and apply the same kind of check to it.
    const char* argument;
    const char* message;
};

// Names the case in failure output; the suite instantiated without a name generator has no other
// readable label.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.what; }

class RefusedDeletes : public Organisation, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RefusedDeletes, AreRefusedWithTheirMessageAndKeepTheRecord)
{
    const DeleteCase& c = GetParam();
    // Each case starts with employee 王五 as 0001 and branch 一分店 as 02, so the prepare statements
    // can name either of them.
    addEmployee("0001", "王五");
    ASSERT_EQ(call("Update_Chain", {"shop", "", branchPacket("02", "一分店", 0)}).result, 0);
    logIn("admin");
    if (*c.prepare) sql(c.prepare);
    // Five table sizes in one string, taken after the prepare step because some cases insert an
    // operator there. The same query after the call must give the same string.
    const std::string before = scalar("select (select count(*) from Users) || '/' || (select count(*) from WareBasic) || '/' || "
                                      "(select count(*) from Chain) || '/' || (select count(*) from PersonnelBasic) || '/' || "
                                      "(select count(*) from Settlement)");
    const CallResult r = call(c.method, {"shop", "", c.argument});
    EXPECT_NE(r.result, 0) << c.what;
    // The whole text is compared, so a delete that fails for some other reason, such as an SQL
    // error, does not pass as a refusal.
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(scalar("select (select count(*) from Users) || '/' || (select count(*) from WareBasic) || '/' || "
                     "(select count(*) from Chain) || '/' || (select count(*) from PersonnelBasic) || '/' || "
                     "(select count(*) from Settlement)"),
              before)
        << c.what;
}

// In the transfer case the source is 'x', so only the destination column names the warehouse. The
// balance case uses 0.01: the smallest amount still in the account is enough to keep it.
INSTANTIATE_TEST_SUITE_P(
    Deletes, RefusedDeletes,
    ::testing::Values(
        DeleteCase{"admin", "", "Delete_User", "admin", "admin为系统管理员不能删除！"},
        DeleteCase{"the logged-in operator", "insert into Users (id, U_Name) values ('05', 'boss');"
                   "insert into LoginRecord (U_Name, AppID) values ('boss', 'drovik-TEST')",
                   "Delete_User", "boss", "该操作员正在登录使用，不能删除！"},
        DeleteCase{"a warehouse on a movement", "insert into StockChange (id, Zt, P_ID, W_Name) values ('R1', 2, 'P', '主仓库')",
                   "Delete_Ware", "主仓库", "该仓库已经在使用，不能删除！"},
        DeleteCase{"a warehouse receiving a transfer", "insert into StockChange (id, Zt, P_ID, W_Name, w_name_kcdb) values ('D', 7, 'P', 'x', '主仓库')",
                   "Delete_Ware", "主仓库", "该仓库已经在使用，不能删除！"},
        DeleteCase{"the head office", "", "Exe_SQL", "delete from Chain where Chain_ID='01'", "该分店为系统默认不能被删除！"},
        DeleteCase{"a branch of an employee", "update PersonnelBasic set Chain_Name='一分店'", "Exe_SQL",
                   "delete from Chain where Chain_ID='02'", "该分店已经在使用不能被删除！"},
        DeleteCase{"a branch on a movement", "insert into StockChange (id, Zt, P_ID, Chain_ID) values ('R', 2, 'P', '02')", "Exe_SQL",
                   "delete from Chain where Chain_ID='02'", "该分店已经在使用不能被删除！"},
        DeleteCase{"an employee on a movement", "insert into StockChange (id, Zt, P_ID, Personnel_Name) values ('S', 4, 'P', '王五')",
                   "Exe_SQL", "delete from PersonnelBasic where Personnel_id='0001'", "该员工已经发生过业务，不能删除！"},
        DeleteCase{"a customer's salesman", "update CustomerBasic set C_Personnel_Name='王五'", "Exe_SQL",
                   "delete from PersonnelBasic where Personnel_id='0001'", "该员工已经发生过业务，不能删除！"},
        DeleteCase{"a payment method on a movement", "insert into StockChange (id, Zt, P_ID, Settlement) values ('S', 4, 'P', '现金')",
                   "Exe_SQL", "delete from Settlement where Settlement='现金'", "该付款方式已经在使用，不能删除！"},
        DeleteCase{"an account with a balance", "update Settlement set dqje=0.01", "Exe_SQL",
                   "delete from Settlement where Settlement='现金'", "该付款方式的余额不为零，不能删除！"}), testing_support::NamedBy<&DeleteCase::what>());

// Every table whose rows name a branch, an employee, a warehouse or a payment method keeps the record,
// each on its own: a row of one table alone is enough.
constexpr const char* kDeleteBranch = "delete from Chain where Chain_ID='02'";
// Deletes by id, while the rows that should block it hold the name 王五. The server has to look the
// name up before it can search for uses.
constexpr const char* kDeleteEmployee = "delete from PersonnelBasic where Personnel_id='0001'";
constexpr const char* kDeleteAccount = "delete from Settlement where Settlement='现金'";
// Shared by the cases below, so one wording is expected no matter which table holds the blocking
// row.
constexpr const char* kBranchInUse = "该分店已经在使用不能被删除！";
constexpr const char* kEmployeeInUse = "该员工已经发生过业务，不能删除！";
constexpr const char* kAccountInUse = "该付款方式已经在使用，不能删除！";
constexpr const char* kWarehouseInUse = "该仓库已经在使用，不能删除！";

// Each case inserts or updates a single table, so leaving one table out of the server's check
// fails exactly one case. Branches are named by Chain_ID in some tables and by Chain_Name in
// others. This suite has no name generator, so its tests are numbered and PrintTo supplies the
// words. The last case shows that deleting a warehouse by SQL meets the same refusal as
// Delete_Ware.
INSTANTIATE_TEST_SUITE_P(
    NamingTables, RefusedDeletes,
    ::testing::Values(
        DeleteCase{"a branch named by a sale", "insert into PJ_CK (id, Chain_ID) values ('CK1', '02')", "Exe_SQL", kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch named by a receipt", "insert into PJ_RK (id, Chain_ID) values ('RK1', '02')", "Exe_SQL", kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch named by a temporary document", "insert into TempSheet (id, zt, Chain_ID) values ('ZC1', 4, '02')", "Exe_SQL",
                   kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch of a warehouse by name", "update WareBasic set Chain_Name='一分店'", "Exe_SQL", kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch of a member", "insert into Member (M_ID, M_Name, M_Type, Chain_ID) values ('M1', '李', '普通', '02')",
                   "Exe_SQL", kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch named by a card payment", "insert into M_Money (M_ID, Chain_ID) values ('M1', '02')", "Exe_SQL",
                   kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch named by a counted-service document", "insert into M_Jckjf (id, Chain_ID) values ('J1', '02')", "Exe_SQL",
                   kDeleteBranch, kBranchInUse},
        DeleteCase{"a branch named by a price history", "insert into Part_Money_mx (p_id, Chain_ID) values ('P', '02')", "Exe_SQL",
                   kDeleteBranch, kBranchInUse},
        DeleteCase{"an employee on a sale or receipt voucher", "insert into PJ_CK (id, Dj_zt, Personnel_Name) values ('SK1', 3, '王五')",
                   "Exe_SQL", kDeleteEmployee, kEmployeeInUse},
        DeleteCase{"an employee on a supplier payment", "insert into PJ_RK (id, Dj_zt, Personnel_Name) values ('FK1', 3, '王五')",
                   "Exe_SQL", kDeleteEmployee, kEmployeeInUse},
        DeleteCase{"an employee on a temporary document", "insert into TempSheet (id, zt, Personnel_Name) values ('ZC1', 4, '王五')",
                   "Exe_SQL", kDeleteEmployee, kEmployeeInUse},
        DeleteCase{"an operator's default employee", "update Users set mryg='王五' where U_Name='admin'", "Exe_SQL", kDeleteEmployee,
                   kEmployeeInUse},
        DeleteCase{"a payment method named by a sale", "insert into PJ_CK (id, Settlement) values ('CK1', '现金')", "Exe_SQL",
                   kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by a receipt", "insert into PJ_RK (id, Settlement) values ('RK1', '现金')", "Exe_SQL",
                   kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by an allocation", "insert into KhFk (Fk_ID, Settlement) values ('SK1', '现金')", "Exe_SQL",
                   kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by a supplier allocation", "insert into GhsFk (Fk_ID, Settlement) values ('FK1', '现金')",
                   "Exe_SQL", kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by a temporary document", "insert into TempSheet (id, zt, Settlement) values ('ZC1', 4, '现金')",
                   "Exe_SQL", kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by a card payment", "insert into M_Money (M_ID, Settlement) values ('M1', '现金')", "Exe_SQL",
                   kDeleteAccount, kAccountInUse},
        DeleteCase{"a payment method named by a counted-service document", "insert into M_Jckjf (id, Settlement) values ('J1', '现金')",
                   "Exe_SQL", kDeleteAccount, kAccountInUse},
        DeleteCase{"a warehouse named by a sale", "insert into PJ_CK (id, W_Name) values ('CK1', '主仓库')", "Delete_Ware", "主仓库",
                   kWarehouseInUse},
        DeleteCase{"a warehouse receiving a transfer awaiting audit", "insert into TempSheet (id, zt, W_Name1) values ('ZC1', 78, '主仓库')",
                   "Delete_Ware", "主仓库", kWarehouseInUse},
        DeleteCase{"a warehouse deleted by SQL while a receipt names it", "insert into PJ_RK (id, W_Name) values ('RK1', '主仓库')",
                   "Exe_SQL", "delete from WareBasic where W_Name='主仓库'", kWarehouseInUse}));

// The counterpart of the refusals: rows that merely belong to a record, such as warehouse grants
// or commission tiers, do not block its delete and go with it.
TEST_F(Organisation, RecordsThatNoRowNamesAreDeletedWithTheirOwnRows)
{
    ASSERT_EQ(call("Update_Ware", {"shop", "", "临时仓", "", 1}).result, 0);
    // A grant is not a use. If the server counted it as one, a warehouse could not be deleted
    // while an operator may still work with it.
    sql("insert into U_Ware (U_Name, w_name) values ('admin', '临时仓')");
    EXPECT_EQ(call("Delete_Ware", {"shop", "", "临时仓"}).result, 0);
    // Counts are never negative, so a sum of 0 means that both tables are clear.
    EXPECT_EQ(count("WareBasic", "W_Name='临时仓'") + count("U_Ware", "w_name='临时仓'"), 0);

    addEmployee("0001", "赵六");
    // Mode 2 keeps its tiers, so this leaves one row in Personnel_Tc for the delete to take along.
    ASSERT_EQ(call("Update_ygxx_tc", {"shop", "", commissionHeader("0001", 2), tierPacket({{0, 100, 1}})}).result, 0);
    EXPECT_EQ(call("Exe_SQL", {"shop", "", "delete from PersonnelBasic where Personnel_id='0001'"}).result, 0);
    EXPECT_EQ(count("Personnel_Tc", "Personnel_id='0001'"), 0);

    addOperator("temp");
    // Nobody is logged in under this name, so the check that protected 'boss' does not apply.
    EXPECT_EQ(call("Delete_User", {"shop", "", "temp"}).result, 0);
    EXPECT_EQ(count("Users", "U_Name='temp'") + count("U_Ware", "U_Name='temp'"), 0);
}

TEST_F(Organisation, ANewWarehouseIsGrantedToTheOperatorWhoAddedIt)
{
    addOperator("clerk");
    // The grant goes to whoever is logged in, and the request names no operator; logging in as
    // clerk rather than admin makes that visible.
    logIn("clerk");
    ASSERT_EQ(call("Update_Ware", {"shop", "", "新仓", "", 1}).result, 0);
    EXPECT_EQ(count("U_Ware", "U_Name='clerk' and w_name='新仓'"), 1);
    // The last argument 1 means add, so the same call a second time meets its own first result.
    EXPECT_EQ(call("Update_Ware", {"shop", "", "新仓", "", 1}).message, "仓库名称已经存在：新仓");
    // Two blanks count as empty: the name is trimmed before it is checked.
    EXPECT_EQ(call("Update_Ware", {"shop", "", "  ", "", 1}).message, "仓库名称不能为空！");
}

// --- operators: passwords and rights ----------------------------------------------------------------

TEST_F(Organisation, PasswordsAreStoredAsHashesAndAnEmptyBoxKeepsTheStoredOne)
{
    addOperator("clerk", " pa55 ");
    const std::string stored = scalar("select U_Pass from Users where U_Name='clerk'");
    // Looks for the password anywhere in the stored text, so it would also catch one kept in plain
    // form next to a hash.
    EXPECT_EQ(stored.find("pa55"), std::string::npos);
    EXPECT_TRUE(engine::verifyPassword("pa55", stored)); // blanks around it are not part of it

    const std::string id = operatorId("clerk");
    ASSERT_EQ(call("Update_User", {"shop", "", operatorPacket(id.c_str(), "clerk", "", 1), warePacket({"主仓库"})}).result, 0);
    // Compares the stored string itself rather than verifying it: hashing the empty box, or
    // anything else, would change it.
    EXPECT_EQ(scalar("select U_Pass from Users where U_Name='clerk'"), stored);

    ASSERT_EQ(call("Update_User", {"shop", "", operatorPacket(id.c_str(), "clerk", "new", 1), warePacket({"主仓库"})}).result, 0);
    const std::string changed = scalar("select U_Pass from Users where U_Name='clerk'");
    EXPECT_TRUE(engine::verifyPassword("new", changed));
    // The new password replaces the old one instead of being accepted beside it.
    EXPECT_FALSE(engine::verifyPassword("pa55", changed));
}

TEST_F(Organisation, OperatorSavesAreCheckedByTheServer)
{
    // One refused save. Each header or warehouse list has a single fault and is valid otherwise,
    // so the message shows which check answered.
    struct Case {
        json header;
        json wares;
        const char* message;
    };
    const std::string adminId = operatorId("admin");
    // Has to exist before the table is used, since one case tries to add a second clerk.
    addOperator("clerk");
    const Case cases[] = {
        {operatorPacket("", " ", "x", 0), warePacket({"主仓库"}), "操作员名称不能为空！"},
        {operatorPacket("", "clerk", "x", 0), warePacket({"主仓库"}), "操作员名称已经存在：clerk"},
        {operatorPacket("", "new", "x", 0, "99", "?"), warePacket({"主仓库"}), "分店不存在：99"},
        {operatorPacket("", "new", "x", 0), warePacket({}), "请选择可操作的仓库！"},
        {operatorPacket("", "new", "x", 0), warePacket({"没有的仓库"}), "仓库不存在：没有的仓库"},
        {operatorPacket(adminId.c_str(), "root", "", 1), warePacket({"主仓库"}), "admin为系统管理员，不能修改名称！"},
    };
    for (const Case& c : cases) EXPECT_EQ(call("Update_User", {"shop", "", c.header, c.wares}).message, c.message);
    // Must come before the next save, which does create an operator called 'new'. It shows that a
    // refused save left no half-written operator and that admin was not renamed.
    EXPECT_EQ(count("Users", "U_Name in ('new', 'root')"), 0);
    // The branch name comes from the branch table, not from the packet.
    ASSERT_EQ(call("Update_User", {"shop", "", operatorPacket("", "new", "x", 0, "01", "别的名字"), warePacket({"主仓库"})}).result, 0);
    // The packet said 别的名字 for branch 01, and the stored name is still the one the branch has.
    EXPECT_EQ(scalar("select Chain_Name from Users where U_Name='new'"), "总店");
}

TEST_F(Organisation, RightsStringsAreStoredAtTheirModulesFullLength)
{
    addOperator("clerk");
    const std::string id = operatorId("clerk");
    // A new operator starts with every right of the editor denied, at full length; the positions kept
    // past the editor's (U_Setup 26, 29, 30 and U_POS 10) are granted to every operator.
    const std::string setupKept = "00010011", posKept = "1";
    // U_Setup is 22 editor positions plus 8 kept ones, 30 in all; the ones in 00010011 fall on
    // positions 26, 29 and 30. U_POS is 9 plus 1. Mobile_Jbxx has 14 positions and none kept.
    EXPECT_EQ(scalar("select U_Setup || '/' || U_POS || '/' || Mobile_Jbxx from Users where U_Name='clerk'"),
              std::string(22, '0') + setupKept + "/" + std::string(9, '0') + posKept + "/" + std::string(14, '0'));

    // "11x1" is stored as 1101: a character other than 1 counts as denied and does not shift the
    // ones after it.
    ASSERT_EQ(call("Update_User_qx", {"shop", "", rightsPacket(id.c_str(), "11x1", "")}).result, 0);
    // 4 characters sent, 18 zeros added to reach the editor's 22, then the 8 kept positions. What
    // the editor sends never reaches those last 8.
    EXPECT_EQ(scalar("select U_Setup from Users where id='" + id + "'"), "1101" + std::string(18, '0') + setupKept); // short: padded
    // 40 ones were sent and 34 are stored.
    EXPECT_EQ(scalar("select U_Sale from Users where id='" + id + "'"), std::string(34, '1'));          // long: cut
    // 3 characters plus 17 zeros make the 20 positions of this module.
    EXPECT_EQ(scalar("select U_Kc from Users where id='" + id + "'"), "101" + std::string(17, '0'));
    EXPECT_EQ(scalar("select U_POS from Users where id='" + id + "'"), std::string(9, '0') + posKept);  // empty
    // Empty strings become all zeros at the length of their module, 10 and 12 here, not an empty
    // column.
    EXPECT_EQ(scalar("select U_Money || '/' || Mobile_Xsgl from Users where id='" + id + "'"),
              std::string(10, '0') + "/" + std::string(12, '0'));
    EXPECT_EQ(scalar("select Mobile_Myyg || '/' || yhje from Users where id='" + id + "'"), "无/50.0");

    const CallResult admin = call("Update_User_qx", {"shop", "", rightsPacket(operatorId("admin").c_str(), "0", "0")});
    EXPECT_EQ(admin.message, "admin为系统管理员，已有所有权限，不能授权了！");
    // The refused call had sent "0", so 30 ones show that nothing of it was written.
    EXPECT_EQ(scalar("select U_Setup from Users where U_Name='admin'"), std::string(30, '1'));
}

// Strings stored before the kept positions existed, or shorter than their module, are padded by the
// upgrade: the editor's missing positions denied, the kept ones at their value; full strings stay.
TEST_F(Organisation, TheUpgradePadsEveryShortRightsStringWithEachPositionsDefault)
{
    // Works on the shop's database directly, because the upgrade is run by the store and not by a
    // method a client calls.
    auto db = server.app().accounts().find("shop")->connect();
    // Removing the record of this migration makes it count as not yet applied. The two operators
    // are inserted by SQL, since Update_User would have stored their strings at full length
    // already.
    db->exec("delete from SchemaMigration where id = 'master-rights-001';"
             "insert into Users (id, U_Name, U_Setup, U_Kc, U_POS, Mobile_Kcgl) values "
             "('81', 'old1', '1111111111111111111111', '11111111111111111', '111111111', null),"
             "('82', 'old2', '111111111111111111111111111111', '11111111111111111111', '1111111110', '1')");
    // The result is the number of migrations run: just the one whose record was removed.
    EXPECT_EQ(server::store::applyMigrations(*db), 1);
    // For 81, 22 ones gain 00010011, 17 gain 000, 9 gain a 1, and the null becomes seven zeros.
    // For 82 the full strings stay, including the 0 at the end of U_POS, which the default would
    // have granted; only '1' grows to 1000000. The ordered inner query puts 81 first.
    EXPECT_EQ(scalar("select group_concat(U_Setup || '/' || U_Kc || '/' || U_POS || '/' || Mobile_Kcgl, ' ') from "
                     "(select * from Users where id in ('81', '82') order by id)"),
              std::string(22, '1') + "00010011/" + std::string(17, '1') + "000/" + std::string(9, '1') + "1/0000000 " +
                  std::string(30, '1') + "/" + std::string(20, '1') + "/" + std::string(9, '1') + "0/1000000");
}

// --- branches ------------------------------------------------------------------------------------------

TEST_F(Organisation, BranchSavesAreCheckedByTheServer)
{
    // Branch 02 has to exist first, so that the cases can collide once with its number and once
    // with its name.
    ASSERT_EQ(call("Update_Chain", {"shop", "", branchPacket("02", "一分店", 0)}).result, 0);
    // The zt of each packet matters: 02 is refused when added again, and 09 is refused because it
    // is changed without existing.
    const std::pair<json, const char*> cases[] = {
        {branchPacket("01", "总店", 1, true), "总店不能停止使用！"},
        {branchPacket("02", "二分店", 0), "分店编号已经存在：02"},
        {branchPacket("03", "一分店", 0), "分店名称已经存在：一分店"},
        {branchPacket("", "x", 0), "分店编号不能为空，请重新输入！"},
        {branchPacket("03", " ", 0), "分店名称不能为空，请重新输入！"},
        {branchPacket("09", "x", 1), "分店不存在：09"},
    };
    for (const auto& [p, message] : cases) EXPECT_EQ(call("Update_Chain", {"shop", "", p}).message, message);
    // The head office takes another name and details, but stays in use.
    EXPECT_EQ(call("Update_Chain", {"shop", "", branchPacket("01", "总部", 1)}).result, 0);
    // Name and stop flag joined: the trailing 0 means the head office is still in use after its
    // rename.
    EXPECT_EQ(scalar("select Chain_Name || Chain_Stop from Chain where Chain_ID='01'"), "总部0");
}

// --- staff and commission ------------------------------------------------------------------------------

TEST_F(Organisation, EmployeesAreNumberedAndAChangeKeepsTheCommissionRule)
{
    // The next free number is the second element of the answer; with no employees it starts at
    // 0001.
    EXPECT_EQ(call("Get_AutoYgid", {"shop", "", ""}).answer[1], "0001");
    addEmployee("0009", "孙七");
    // Counts on from the highest number and pads to four digits, so 0009 leads to 0010 and the
    // unused 0001 is not offered.
    EXPECT_EQ(call("Get_AutoYgid", {"shop", "", ""}).answer[1], "0010");
    EXPECT_EQ(call("Update_ygxx", {"shop", "", employeePacket("0010", "孙七"), 0}).message, "员工姓名已经存在：孙七");
    // Uses a free name, so only the number can be what is refused; the line before does it the
    // other way round.
    EXPECT_EQ(call("Update_ygxx", {"shop", "", employeePacket("0009", "周八"), 0}).message, "员工编号已经存在：0009");

    // Sets mode 3 with 2.5 percent, a rule that would be visibly lost if the next save wrote the
    // zeros in its packet.
    ASSERT_EQ(call("Update_ygxx_tc", {"shop", "", commissionHeader("0009", 3, 2.5), tierPacket({})}).result, 0);
    ASSERT_EQ(call("Update_ygxx", {"shop", "", employeePacket("0009", "孙七", "总店"), 1}).result, 0);
    // The branch from the change arrived, while mode and percent kept their values. No where
    // clause is needed, as 0009 is the only employee.
    EXPECT_EQ(scalar("select Personnel_Tc || '/' || Personnel_Tc_Je || '/' || Chain_Name from PersonnelBasic"), "3/2.5/总店");
}

// One save of a commission rule, with either the message it is refused with or the number of tiers
// it leaves.
struct TierCase {
    const char* what;
    int mode;
    // Lower bound, upper bound and amount, in the order tierPacket expects.
    std::vector<std::tuple<double, double, double>> tiers;
    const char* message; // empty: saved
    int stored;          // tiers kept
};

void PrintTo(const TierCase& c, std::ostream* os) { *os << c.what; }

class CommissionTiers : public Organisation, public ::testing::WithParamInterface<TierCase> {};

TEST_P(CommissionTiers, AreComparedAsFullAmountsAndKeptOnlyInTheirModes)
{
    const TierCase& c = GetParam();
    addEmployee("0001", "员工甲");
    // Gives the employee a rule to begin with, mode 4 and one tier. A refused save must leave it
    // as it is, and an accepted one must replace it.
    ASSERT_EQ(call("Update_ygxx_tc", {"shop", "", commissionHeader("0001", 4), tierPacket({{0, 10, 1}})}).result, 0);
    // Sends 5 percent in each case, also where the mode has no use for it, so the last check can
    // tell whether it was dropped.
    const CallResult r = call("Update_ygxx_tc", {"shop", "", commissionHeader("0001", c.mode, 5), tierPacket(c.tiers)});
    if (*c.message) {
        EXPECT_NE(r.result, 0) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(scalar("select Personnel_Tc from PersonnelBasic"), "4") << c.what; // the rule before stays
        // Still the one tier from the first save: the old tiers are not cleared before the new
        // ones have been accepted.
        EXPECT_EQ(count("Personnel_Tc", "1=1"), 1) << c.what;
        return;
    }
    ASSERT_EQ(r.result, 0) << c.what << ": " << r.message;
    // The header carried no name, so matching on 员工甲 proves it was taken from the employee's
    // record. Where 0 is expected, the tier of the earlier rule must be gone too.
    EXPECT_EQ(count("Personnel_Tc", "Personnel_id='0001' and Personnel_Name='员工甲'"), c.stored) << c.what;
    // Tiers are marked 0 in mode 2 and 1 in mode 4. The modes without tiers expect 0 rows, so the
    // mark chosen for them makes no difference.
    EXPECT_EQ(count("Personnel_Tc", std::string("Tc_zt=") + (c.mode == 2 ? "0" : "1")), c.stored) << c.what;
    // Only mode 3 keeps the 5 percent; in the others the amount is stored as 0.
    EXPECT_EQ(scalar("select Personnel_Tc || '/' || Personnel_Tc_Je from PersonnelBasic"),
              std::to_string(c.mode) + (c.mode == 3 ? "/5.0" : "/0.0"))
        << c.what;
}

// Both bounds belong to a band: 0 to 5000 beside 5000 to 8000 is refused, while starting the next
// at 5000.01 is accepted. The band from 1000.80 to 1000.20 is reversed only in its fractions;
// compared as whole amounts cut to 1000, it would get through.
INSTANTIATE_TEST_SUITE_P(
    Tiers, CommissionTiers,
    ::testing::Values(
        TierCase{"two bands in any order", 2, {{5000.01, 10000, 3}, {0, 5000, 2}}, "", 2},
        TierCase{"fixed amounts", 4, {{0, 999.99, 10}, {1000, 2000, 30}}, "", 2},
        TierCase{"bands that overlap", 2, {{0, 5000, 2}, {4000, 8000, 3}}, "提成等级不能重叠：0.00至5000.00与4000.00至8000.00", 0},
        TierCase{"bands that share a bound", 4, {{0, 5000, 2}, {5000, 8000, 3}}, "提成等级不能重叠：0.00至5000.00与5000.00至8000.00", 0},
        TierCase{"fractions decide the order", 2, {{1000.80, 1000.20, 1}}, "等级上限不能大于等级下限！1000.80至1000.20", 0},
        TierCase{"a reversed band", 2, {{2000, 1000, 1}}, "等级上限不能大于等级下限！2000.00至1000.00", 0},
        TierCase{"profit mode keeps no tiers", 3, {{0, 100, 1}}, "", 0},
        TierCase{"no commission keeps no tiers", 0, {{0, 100, 1}}, "", 0},
        TierCase{"per-product mode keeps no tiers", 1, {{0, 100, 1}}, "", 0}), testing_support::NamedBy<&TierCase::what>());

// --- payment methods and company -----------------------------------------------------------------------

TEST_F(Organisation, ThePaymentMethodsBalanceFollowsItsOpeningUntilAMovementNamesIt)
{
    ASSERT_EQ(call("Update_Settlement", {"shop", "", settlementPacket("银行", 100, 1, "")}).result, 0);
    // A new account's balance starts at its opening amount, so both read 100.
    EXPECT_EQ(scalar("select S_Money || '/' || dqje || '/' || xsqk from Settlement where Settlement='银行'"), "100.0/100.0/1");
    sql("update Settlement set dqje = dqje + 30 where Settlement='银行'"); // money booked by documents
    ASSERT_EQ(call("Update_Settlement", {"shop", "", settlementPacket("银行", 80, 2, "银行")}).result, 0);
    // The opening fell from 100 to 80, and the balance moved by the same 20, from 130 to 110.
    // Setting it to the new opening would have lost the 30 booked in between.
    EXPECT_EQ(scalar("select S_Money || '/' || dqje from Settlement where Settlement='银行'"), "80.0/110.0");

    // From here on a movement names the account, which fixes its opening amount.
    sql("insert into StockChange (id, Zt, P_ID, Settlement) values ('X', 4, 'P', '银行')");
    EXPECT_EQ(call("Update_Settlement", {"shop", "", settlementPacket("银行", 90, 2, "银行")}).message,
              "该付款方式已经在使用，期初金额不能修改！");
    // The opening is sent unchanged at 80, so only the name changes; a rename is still allowed
    // once the account is in use.
    EXPECT_EQ(call("Update_Settlement", {"shop", "", settlementPacket("银行卡", 80, 2, "银行")}).result, 0);
    // Also shows that the rename took effect, since the name it collides with is the new one.
    EXPECT_EQ(call("Update_Settlement", {"shop", "", settlementPacket("银行卡", 0, 1, "")}).message, "付款方式已经存在：银行卡");
}

TEST_F(Organisation, TheCompanyIsOneRowWithAJpegLogoOrNone)
{
    // Four bytes as a JPEG file begins, then four letters: 8 bytes, the length expected back
    // below. The explicit length sets how many bytes are taken from the literal.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg";
    const json logo = engine::variantToJson(engine::Variant::ofBytes(jpeg));
    ASSERT_EQ(call("Update_Company", {"shop", "", "澜岳母婴", "北京路1号", "100000", "传真", "电话", "www.example.cn", logo}).result, 0);
    // Different values in each field, so the single row found afterwards can be told to be the
    // second save and not the first.
    ASSERT_EQ(call("Update_Company", {"shop", "", "澜岳母婴店", "北京路2号", "100001", "f", "t", "n", logo}).result, 0);
    EXPECT_EQ(scalar("select count(*) || '/' || C_Name || '/' || C_Address || '/' || length(C_Image) from Company"), "1/澜岳母婴店/北京路2号/8");

    // Begins with BM as a bitmap file does; the check goes by the content, since no file name or
    // type is sent.
    const json bitmap = engine::variantToJson(engine::Variant::ofBytes("BM...."));
    EXPECT_EQ(call("Update_Company", {"shop", "", "x", "", "", "", "", "", bitmap}).message, "企业标识只能保存JPEG图片！");
    // A null logo is accepted and clears the stored one; it does not mean "keep", as an empty
    // password does for operators.
    ASSERT_EQ(call("Update_Company", {"shop", "", "无图", "", "", "", "", "", nullptr}).result, 0);
    EXPECT_EQ(scalar("select C_Name || '/' || coalesce(C_Image, 'null') from Company"), "无图/null");
}

} // namespace
