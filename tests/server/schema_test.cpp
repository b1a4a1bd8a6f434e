// The account-set schema (migrations) and the seed of a new and of the demo account set.
#include "engine/common/password.h"
#include "server/store/database.h"
#include "server/store/result_packet.h"
#include "server/store/schema.h"
#include "server/store/seed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using server::store::Database;
using server::store::Statement;

namespace {

// Gives a test its own database file in a directory that goes away with the object. The file
// starts without a schema, so a test calls applyMigrations before it reads or seeds anything.
// Objects declared after the TempDatabase in a test, such as statements, are destroyed before it,
// while the connection is still open.
class TempDatabase {
public:
    TempDatabase()
    {
        // The process id keeps test programs that run side by side apart, and the counter keeps
        // the instances within one process apart: process 4711 gets dk_schema_test_4711_0, then
        // dk_schema_test_4711_1.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("dk_schema_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids come round again, so a run that was killed may have left a directory of the
        // same name. Its old set.db would already hold the schema, and the first applyMigrations
        // would no longer count every migration.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        db_ = std::make_unique<Database>((dir_ / "set.db").string());
    }
    ~TempDatabase()
    {
        // Closes the database before its directory is deleted. Left to the member's own
        // destruction, that would happen after the body of this destructor, with the files already
        // removed under an open connection.
        db_.reset();
        // With an error code remove_all reports a failure instead of throwing it; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Database& db() { return *db_; }

private:
    fs::path dir_;
    std::unique_ptr<Database> db_;
};

// The scalar arrives as text and is parsed here, so this is meant for queries that yield one whole
// number. Text that doesn't begin with a number makes stoll throw, which fails the test; a
// fraction is cut off, "1.5" giving 1.
long long count(Database& db, const std::string& sql) { return std::stoll(db.scalar(sql)); }

std::string schemaText(Database& db)
{
    // SQLite keeps no SQL text for the indexes it creates itself for unique and primary keys,
    // hence the coalesce. The fixed order makes two equal schemas give equal strings.
    Statement st(db.handle(), "select type, name, coalesce(sql, '') from sqlite_master order by type, name");
    std::string all;
    while (st.step()) all += st.text(0) + " " + st.text(1) + " " + st.text(2) + "\n";
    return all;
}

std::vector<std::string> tables(Database& db)
{
    // Leaves out SQLite's own tables, such as sqlite_sequence and the statistics that analyze
    // writes: they don't follow the column conventions and aren't part of the account set.
    Statement st(db.handle(), "select name from sqlite_master where type = 'table' and name not like 'sqlite_%' order by name");
    std::vector<std::string> names;
    while (st.step()) names.push_back(st.text(0));
    return names;
}

struct Column {
    std::string name, type;
};

std::vector<Column> columns(Database& db, const std::string& table)
{
    Statement st(db.handle(), "select name, type from pragma_table_info(?)");
    st.bind(1, table);
    std::vector<Column> out;
    while (st.step()) out.push_back({st.text(0), st.text(1)});
    return out;
}

std::string upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, and a byte of UTF-8 text can be
    // negative where char is signed; the cast to unsigned char prevents that.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns SQLite's plan as text without running the query. Column 3 of each plan row is the
// readable detail; the newline after each one is relied on by StockQueriesUseIndexes to recognise
// the end of a line.
std::string queryPlan(Database& db, const std::string& sql)
{
    Statement st(db.handle(), "explain query plan " + sql);
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

// Checks length, digits and check digit. The first twelve digits are weighted 1, 3, 1, 3 and so
// on: for 6901234567892 the sum is 128, and the check digit must be 10 - 8 = 2, which is the last
// digit.
bool validEan13(const std::string& code)
{
    if (code.size() != 13) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(code[i]))) return false;
        sum += (code[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns 10 into 0 when the sum already ends in 0. The last character needs
    // no digit test of its own: a non-digit minus '0' lies outside 0 to 9 and can't equal the
    // right side.
    return code[12] - '0' == (10 - sum % 10) % 10;
}

// The tables (and some columns) that the programs' screens and SQL text of the system tools, the
// master data and the inventory read and write.
const std::map<std::string, std::vector<std::string>> kRequired = {
    {"Part_Class", {"id", "Father_Num", "Child_Num", "NoteName", "Folder", "FileType", "jf"}},
    {"Customer_Type", {"id", "Father_Num", "Child_Num", "NoteName", "Folder", "FileType"}},
    {"Provide_Type", {"id", "Father_Num", "Child_Num", "NoteName", "Folder", "FileType"}},
    {"UseLog", {"Date_Time", "U_Name", "Content"}},
    {"SMS_Record", {"Date_Time", "Tel", "nr", "M_Name", "zt", "U_Name", "sl", "bz"}},
    {"SMS_SYS", {"SMS_Name", "SMS_Pass", "Net", "Auto_dl", "hysr", "hysr_nr", "hyxf", "hyxf_nr", "hyjf", "hyjf_nr",
                 "dhjf", "dhjf_nr", "khxf", "khxf_nr"}},
    {"Chain", {"Chain_ID", "Chain_Name", "Chain_Tel", "Chain_Address", "Chain_bz", "Chain_Stop"}},
    {"WareBasic", {"id", "W_Name"}},
    {"Settlement", {"Settlement", "S_Money", "jhqk", "xsqk", "dqje"}},
    {"Users", {"id", "U_Name", "U_Pass", "U_Ht", "U_Qt", "U_Mobile", "Chain_ID", "Chain_Name", "U_Setup", "U_Purchase",
               "U_Sale", "U_Kc", "U_Money", "U_Other", "U_Member", "U_POS", "mryg", "yhje", "Mobile_Xsgl", "Mobile_Jhgl",
               "Mobile_Kcgl", "Mobile_Jbxx", "Mobile_Myyg"}},
    {"U_Ware", {"id", "U_Name", "w_name"}},
    {"PartBasic",
     {"P_ID", "P_Name", "P_NameShort", "P_Specifications", "P_Type", "P_Brand", "P_Unit", "P_A_Unit", "Unit_Connec",
      "Unit_Connec_BZ", "P_Tm", "P_Tm1", "P_Address", "P_Costing", "P_Useful_Life", "P_Useful_Life_zt",
      "P_Useful_Life_bz", "P_PurchasePrice1", "P_PurchasePrice2", "P_PurchasePrice3", "P_TradePrice1", "P_TradePrice2",
      "P_TradePrice3", "P_RetailPrice", "P_MinimumPrice", "P_Member_Price", "Lately_PurchasePrice",
      "P_A_Purchase_Price", "P_A_RetailPrice", "P_A_Member_Price", "P_StockUp", "P_StockDown", "P_BZ", "P_StopUse",
      "Kc_SP", "hjwz", "tc", "Tc_Money", "TM_sl", "P_jf", "P_jf_zt", "P_Pz", "P_Gn", "P_SelectZt"}},
    {"Part_image", {"p_id", "p_image"}},
    {"P_Unit", {"P_Unit"}},
    {"P_Type", {"P_Type"}},
    {"P_Brand", {"P_Brand"}},
    {"hjwz", {"hjwz"}},
    {"CustomerBasic", {"C_ID", "C_Name", "C_NameShort", "C_Type", "C_Linkman", "C_Tel", "C_Address", "C_ZT", "C_Stop",
                       "C_Money", "C_Birthday", "C_BZ", "CarNO", "Customer_Qcje", "xszk", "C_Personnel_Name", "mr", "mrsj"}},
    {"ProvideBasic", {"Provide_id", "Provide_Name", "Provide_NameShort", "Provide_Linkman", "Provide_Tel",
                      "Provide_Address", "Provide_Money", "Provide_BZ", "Provide_Stop", "Provide_Qcje", "mr", "P_Type"}},
    {"PersonnelBasic", {"Personnel_id", "Personnel_Name", "Personnel_NameShort", "Personnel_Section", "Personnel_Stop",
                        "Personnel_Repair", "Personnel_Group", "Personnel_BZ", "Personnel_Tc", "Personnel_Tc_Je",
                        "Chain_Name"}},
    {"Personnel_Tc", {"Personnel_id", "Personnel_Name", "Tc_SX", "Tc_XX", "Tc_zt", "Tc_JE", "Tc_bz"}},
    {"Part_Money", {"id", "P_ID", "dzl", "sptj", "tjje", "hytjje", "rq_zt", "rq1", "rq2", "rq3", "dxzk", "Chain_ID", "zsz_zt"}},
    {"Part_Money_mx", {"id", "p_id", "rq", "u_name", "bz", "Chain_ID"}},
    {"Member_dzl", {"id", "hylx", "P_ID", "dzl"}},
    {"cxfa", {"id", "rq", "P_ID", "ksrq", "jzrq", "zt", "xssl", "zsfs", "u_name", "bz"}},
    {"cxfamx", {"id", "cxfa_id", "P_ID", "zssl", "bz"}},
    {"PJ_CK", {"id", "Dj_zt", "Date_Time", "ck_jrrq", "C_id", "C_Name", "Chain_ID", "W_Name", "InvoiceNO",
               "Personnel_Name", "U_Name", "Settlement", "bz", "sm", "HK_Date_Time", "th_zt", "YS_je", "SS_je", "YH_je",
               "yfk_je", "XS_CB", "SS", "YH", "dqje", "FK_Xj", "FK_Czk", "FK_Xyk", "FK_Djq", "FK_jf", "FK_Zfb", "FK_Wx",
               "FK_Qt1", "FK_Qt2", "ZfbWx_ID", "jf", "xf_jf", "fk_zt", "T_YH_je", "T_SS_je", "POSXS_ZT"}},
    {"KhFk", {"Fk_ID", "FkTo_ID", "Fk_je", "Yh_je", "zt", "Settlement", "Date_Time", "fk_jrrq"}},
    {"PJ_RK", {"id", "Dj_zt", "Date_Time", "rk_jrrq", "Provide_id", "Provide_Name", "Chain_ID", "W_Name", "InvoiceNO",
               "Personnel_Name", "u_name", "Settlement", "bz", "sm", "TH_Zt", "YF_je", "SF_je", "YH_je", "yfk_je", "SF",
               "YH", "dqje", "fk_zt"}},
    {"GhsFk", {"Fk_ID", "FkTo_ID", "Fk_je", "YH_JE", "zt", "Settlement", "Date_Time", "fk_jrrq"}},
    {"TempSheet", {"id", "zt", "SaveZT", "P_ID", "sl", "dj", "dzl", "bz", "T_P_Unit", "T_P_Tm", "Useful_Life", "W_Name",
                   "W_Name1", "Provide_id", "Provide_Name", "Date_Time", "Personnel_Name", "Settlement", "dj_bz",
                   "U_Name", "Chain_ID", "Temp_DateTime", "JhRQ", "yfje", "InvoiceNO", "sptj", "Jcxf", "DD_ID"}},
    {"Sys_Setup", {"PurchasePrice_TS", "P_MinimumPrice_TS", "Fkc", "CK_TS", "SelectMH", "POSws", "POSws_zt", "SPid",
                   "SPidws", "MemberID", "SMS_TX", "hysk", "htxsw", "set_xscb", "Setup_ygxx", "Setup_Kcdb",
                   "Setup_Kcdb_Cbj", "Tm_lx", "IC", "IC_LX", "IC_DK", "IC_MM", "jfbz_add", "jfbz_dec", "Tel"}},
    {"Company", {"C_Name", "C_Address", "C_PostalCode", "C_Tel", "C_Fax", "C_Net", "C_Image"}},
    {"Stock", {"id", "P_ID", "W_Name", "Part_SL", "Part_CB", "xssl"}},
    {"Member", {"M_ID", "M_Name", "M_NameShort", "M_Type", "Add_RQ", "M_Integral", "M_Money", "M_Consume", "M_Pass",
                "M_State", "End_Data", "M_Sex", "BirState", "M_Birthday", "M_Tel", "M_Credentials", "M_Address", "M_Bz",
                "zdsj", "End_Rq", "Chain_ID", "SrSMS_ZT"}},
    {"Member_Type", {"id", "M_T_Name", "Dzl", "M_T_Jf", "sx", "xx", "sjbz"}},
    {"StockChange", {"Auto_ID", "id", "Zt", "Ztsm", "P_ID", "W_Name", "w_name_kcdb", "Dj", "dzl", "Sl", "Unit_SL", "T_SL",
                     "Cb", "KC_sl", "T_P_Unit", "T_P_Tm", "Useful_Life", "Date_Time", "jrrq", "U_Name",
                     "Personnel_Name", "DW_ID", "DW_Name", "Settlement", "InvoiceNO", "bz", "Chain_ID", "tcje", "yj",
                     "sptj", "wx_zt", "Compare_ZW"}},
};

} // namespace

// ---------------------------------------------------------------------------------------------

TEST(SchemaTest, MigrationsApplyOnAFreshDatabase)
{
    TempDatabase t;
    // The return value counts the migrations applied by this call, so on an empty file it must
    // equal the length of the whole list, and SchemaMigration must hold as many rows.
    const int applied = server::store::applyMigrations(t.db());
    EXPECT_EQ(applied, static_cast<int>(server::store::allMigrations().size()));
    EXPECT_EQ(count(t.db(), "select count(*) from SchemaMigration"), applied);

    std::set<std::string> ids;
    // insert reports false in second when the id is already in the set, so a repeated id is named
    // in the failure message.
    for (const auto& m : server::store::allMigrations()) EXPECT_TRUE(ids.insert(m.id).second) << "duplicate " << m.id;
    // Pins some ids by their text. Renaming one of them would leave the counts above correct and
    // show up only here.
    for (const char* id : {"core-001", "core-002", "core-003", "master-001", "master-007", "stock-001", "documents-001",
                           "documents-002", "documents-003"})
        EXPECT_TRUE(ids.count(id)) << id;
}

TEST(SchemaTest, EveryTableAndColumnThePartsNameExists)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    // Checks in one direction: a table may have more columns than the list asks for. A missing
    // table stops the test at once, while missing columns are collected, so one run reports them
    // all for that table.
    for (const auto& [table, wanted] : kRequired) {
        auto cols = columns(t.db(), table);
        ASSERT_FALSE(cols.empty()) << "missing table " << table;
        std::set<std::string> have;
        // SQLite ignores case in column names, and the list itself mixes spellings such as U_Name
        // and u_name, so both sides are folded before they are compared.
        for (const auto& c : cols) have.insert(upper(c.name));
        for (const auto& w : wanted) EXPECT_TRUE(have.count(upper(w))) << table << "." << w;
    }
}

TEST(SchemaTest, ApplyingTwiceChangesNothing)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    // Taken after the first run, so that the comparison covers indexes and other schema objects as
    // well as tables. The return value of 0 alone wouldn't show a change to one of them.
    const std::string before = schemaText(t.db());
    EXPECT_EQ(server::store::applyMigrations(t.db()), 0);
    EXPECT_EQ(schemaText(t.db()), before);
}

// Walks every table found in the database instead of a fixed list, so a table added by a later
// migration comes under the same rules: each column has a declared type, and text columns compare
// without case.
TEST(SchemaTest, EveryColumnFollowsTheConventions)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    for (const auto& table : tables(t.db())) {
        for (const auto& c : columns(t.db(), table)) {
            const std::string type = upper(c.type);
            EXPECT_FALSE(type.empty()) << table << "." << c.name << " has no declared type";
            const char* declType = nullptr;
            const char* collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            ASSERT_EQ(sqlite3_table_column_metadata(t.db().handle(), "main", table.c_str(), c.name.c_str(), &declType,
                                                    &collation, &notNull, &primaryKey, &autoIncrement),
                      SQLITE_OK);
            // Decides by the declared type, so a type like VARCHAR(20) counts as text. A type that
            // names a date or a time is left out, even if it also contains CHAR or TEXT.
            const bool isText = (type.find("CHAR") != std::string::npos || type.find("TEXT") != std::string::npos) &&
                                type.find("DATE") == std::string::npos && type.find("TIME") == std::string::npos;
            // These two tables are exempt from the NOCASE rule; a new table that needs
            // case-sensitive text has to be added here.
            if (isText && table != "SchemaMigration" && table != "LoginRecord") {
                EXPECT_EQ(upper(collation ? collation : ""), "NOCASE") << table << "." << c.name;
            }
        }
    }
}

TEST(SchemaTest, MoneyColumnsDeclareMoney)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    const std::vector<std::pair<std::string, std::string>> moneyColumns = {
        {"PartBasic", "P_RetailPrice"}, {"PartBasic", "P_Member_Price"}, {"PartBasic", "Tc_Money"},
        {"CustomerBasic", "C_Money"},   {"CustomerBasic", "xszk"},       {"ProvideBasic", "Provide_Money"},
        {"Settlement", "S_Money"},      {"Settlement", "dqje"},          {"Users", "yhje"},
        {"Part_Class", "jf"},           {"Part_Money", "tjje"},          {"Sys_Setup", "PurchasePrice_TS"},
        {"Stock", "Part_CB"},           {"StockChange", "Dj"},           {"StockChange", "Cb"},
        {"StockChange", "tcje"},        {"Personnel_Tc", "Tc_JE"},       {"cxfamx", "zssl"},
        {"PJ_CK", "YS_je"},             {"PJ_CK", "yfk_je"},             {"PJ_CK", "XS_CB"},
        {"PJ_CK", "FK_Qt2"},            {"KhFk", "Fk_je"},               {"PJ_RK", "YF_je"},
        {"PJ_RK", "dqje"},              {"GhsFk", "YH_JE"},              {"TempSheet", "dj"},
        {"TempSheet", "yfje"},
        {"Member", "M_Money"},          {"Member", "M_Consume"},         {"Member_Type", "sx"},
        {"Member_Type", "xx"},
    };
    for (const auto& [table, column] : moneyColumns) {
        // Stays empty if the column isn't found, so a misspelt or dropped column fails the MONEY
        // check below instead of slipping through.
        std::string type;
        for (const auto& c : columns(t.db(), table))
            if (upper(c.name) == upper(column)) type = c.type;
        EXPECT_NE(upper(type).find("MONEY"), std::string::npos) << table << "." << column << ": " << type;
        // The declared type is the only thing that tells the result packet how to describe a
        // column, so the word MONEY in the schema isn't enough: fieldForDeclaredType must also
        // turn it into a Money field.
        EXPECT_EQ(server::store::fieldForDeclaredType(column.c_str(), type.c_str()).type, engine::FieldType::Money)
            << table << "." << column;
    }
    // Quantities are floats, dates date-times.
    for (const auto& c : columns(t.db(), "Stock")) {
        if (c.name == "Part_SL") {
            EXPECT_EQ(server::store::fieldForDeclaredType("Part_SL", c.type.c_str()).type, engine::FieldType::Float);
        }
    }
    for (const auto& c : columns(t.db(), "StockChange")) {
        if (c.name == "Date_Time") {
            EXPECT_EQ(server::store::fieldForDeclaredType("Date_Time", c.type.c_str()).type, engine::FieldType::DateTime);
        }
    }
}

TEST(SchemaTest, TextColumnsCompareWithoutCase)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    // Inserted in lower case and looked up in upper or mixed case below, so that each match
    // depends on the collation declared for the column and not on equal bytes.
    t.db().exec("insert into PartBasic (P_ID, P_Name, P_Tm) values ('ab01', 'abc', 'x1')");
    EXPECT_EQ(count(t.db(), "select count(*) from PartBasic where P_Name = 'ABC'"), 1);
    EXPECT_EQ(count(t.db(), "select count(*) from PartBasic where P_ID = 'AB01'"), 1);
    EXPECT_EQ(count(t.db(), "select count(*) from PartBasic where P_Name in ('Abc')"), 1);
    // The key compares without case too: the same code in other case is a duplicate.
    EXPECT_THROW(t.db().exec("insert into PartBasic (P_ID, P_Name) values ('AB01', 'other')"), server::store::DbError);
    // Till sales are found by "LS", "Ls" or "ls" (a column compared directly, or LIKE; the result of a
    // function such as substr() carries no collation in SQLite and compares with case).
    t.db().exec("insert into StockChange (id, Zt, P_ID, W_Name, Date_Time) values ('LS20240101011-5001', 4, 'ab01', '主仓库', '2024-01-01 10:00:00')");
    // LIKE ignores the case of ASCII letters by itself, whatever the collation. The equality and
    // the range in the next two queries do depend on the column's NOCASE.
    EXPECT_EQ(count(t.db(), "select count(*) from StockChange where id like 'ls%'"), 1);
    EXPECT_EQ(count(t.db(), "select count(*) from StockChange where id = 'ls20240101011-5001'"), 1);
    // A prefix search written as a range. Under NOCASE 'LS2024...' sorts between 'ls' and 'lt';
    // compared byte by byte, capital L comes before small l and the row would fall outside.
    EXPECT_EQ(count(t.db(), "select count(*) from StockChange where id >= 'ls' and id < 'lt'"), 1);
    // NOCASE folds ASCII letters only, so the Chinese warehouse name must match exactly, while the
    // product code still matches in other case.
    EXPECT_EQ(count(t.db(), "select count(*) from StockChange where w_name = '主仓库' and p_id = 'AB01'"), 1);
}

TEST(SchemaTest, APostingsLoginCheckSeeksTheOperatorsLoginFromItsProgram)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    // Builds 2000 logins of one operator, each with its own AppID (run-1 to run-2000). The
    // operator's name alone thus narrows nothing down, while name and AppID together lead to a
    // single row.
    t.db().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                "insert into LoginRecord (U_Name, AppID, Login_Time) select '收银员', 'run-' || i, datetime('2024-01-01', '+' || i || ' hours') from n");
    // Stores statistics about the rows just inserted, so the planner chooses with the real
    // distribution before it; it has to run after the insert and before the plan is asked for.
    t.db().exec("analyze");
    const std::string plan = queryPlan(t.db(), "select 1 from LoginRecord where U_Name = '收银员' and AppID = 'run-2000' limit 1");
    // Both columns must appear as equality terms. A plan that used the index for U_Name alone
    // would read through all of the operator's logins and wouldn't contain this text.
    EXPECT_NE(plan.find("LoginRecord_by_user_client (U_Name=? AND AppID=?)"), std::string::npos) << plan;
}

TEST(SchemaTest, StockQueriesUseIndexes)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    t.db().exec("analyze");
    // Conditions on substr(Date_Time,1,10) can't seek in a plain index on Date_Time; SQLite needs
    // an index on that same expression. A query changed to another spelling of the expression may
    // therefore lose its index.
    const std::vector<std::string> queries = {
        "select * from Stock where P_ID = '00001' and W_Name = '主仓库'",
        "select * from StockChange where P_ID = '00001' and Zt <> 4",
        "select * from StockChange where Zt = 4 and P_ID = '00001'",
        "select * from StockChange where P_ID = '00001' and W_Name = '主仓库' and Zt in (1,2,5,8,10,12,16) and T_SL > 0",
        "select * from StockChange where id = 'CK202401010001'",
        "select sum(Sl) from StockChange where Zt in (4,5) and substr(Date_Time,1,10) between '2024-01-01' and '2024-01-31'",
        "select sum(Sl) from StockChange where substr(Date_Time,1,10) >= '2024-01-01'",
        "select * from StockChange where Date_Time >= '2024-01-01'",
        "select * from StockChange where W_Name = '主仓库' and substr(Date_Time,1,10) = '2024-01-01'",
        "select * from StockChange where DW_ID = '0002' and Zt = 4",
    };
    for (const auto& q : queries) {
        const std::string plan = queryPlan(t.db(), q);
        // USING appears in a plan line when an index or the primary key serves the access, as in
        // "SEARCH ... USING INDEX ...".
        EXPECT_NE(plan.find("USING"), std::string::npos) << q << "\n" << plan;
        // The newline limits this to a bare walk through the table: a line that goes on after the
        // name, such as "SCAN StockChange USING COVERING INDEX ...", isn't matched.
        EXPECT_EQ(plan.find("SCAN StockChange\n"), std::string::npos) << q << "\n" << plan;
    }
}

// ---------------------------------------------------------------------------------------------

TEST(SeedTest, NewAccountSetHasWhatANewShopNeeds)
{
    TempDatabase t;
    Database& db = t.db();
    server::store::applyMigrations(db);
    {
        // Here the seed runs inside the caller's transaction, while NewAccountSetIsIdempotent
        // calls it without one, so it has to work both ways. Without the commit the rows wouldn't
        // be kept for the checks after this block.
        server::store::Transaction tx(db);
        server::store::seedNewAccountSet(db);
        tx.commit();
    }

    // Head office.
    EXPECT_EQ(db.scalar("select Chain_Name from Chain where Chain_ID = '01'"), "总店");

    // admin: id "01", empty password stored as an Argon2id hash, back office and till, every right.
    Statement admin(db.handle(), "select id, U_Pass, U_Ht, U_Qt, Chain_ID, Chain_Name, U_Setup, U_Purchase, U_Sale, U_Kc, "
                                 "U_Money, U_Other, U_Member, U_POS from Users where U_Name = 'admin'");
    ASSERT_TRUE(admin.step());
    EXPECT_EQ(admin.text(0), "01");
    const std::string hash = admin.text(1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_TRUE(engine::verifyPassword("", hash));
    EXPECT_FALSE(engine::verifyPassword("123", hash));
    EXPECT_EQ(admin.integer(2), 1);
    EXPECT_EQ(admin.integer(3), 1);
    EXPECT_EQ(admin.text(4), "01");
    EXPECT_EQ(admin.text(5), "总店");
    // U_Setup and U_POS carry the positions kept past the editor's (26, 29, 30 and 10).
    const int lengths[] = {30, 23, 34, 20, 10, 12, 12, 10};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(admin.text(6 + i), std::string(lengths[i], '1')) << "rights column " << i;
    // No second row: the name admin is used once. The next check adds that no other user may enter
    // the back office.
    EXPECT_FALSE(admin.step());
    EXPECT_EQ(count(db, "select count(*) from Users where u_ht <> 0"), 1);

    // Warehouse, the operator's warehouse row, cash.
    EXPECT_EQ(count(db, "select count(*) from WareBasic"), 1);
    EXPECT_EQ(db.scalar("select W_Name from WareBasic"), "主仓库");
    EXPECT_EQ(count(db, "select count(*) from U_Ware where u_name = 'admin' and w_name = '主仓库'"), 1);
    // The amounts stand in the condition, so a cash row with other values, or a second matching
    // one, makes the count differ from 1.
    EXPECT_EQ(count(db, "select count(*) from Settlement where Settlement = '现金' and jhqk = 0 and xsqk = 0"), 1);

    // Default customer and supplier.
    EXPECT_EQ(db.scalar("select C_ID || '/' || C_Name from CustomerBasic where mr <> 0"), "0001/零售客户");
    EXPECT_EQ(db.scalar("select Provide_id || '/' || Provide_Name from ProvideBasic where mr <> 0"), "0001/默认供货商");
    // SQLite writes the integer 1 as "1" and the real number as "1.0", so the expected text also
    // requires that the value is held as a real.
    EXPECT_EQ(db.scalar("select xszk from CustomerBasic where C_ID = '0001'"), "1.0");

    // Roots of the class trees, with code "00000001" under parent "0".
    EXPECT_EQ(db.scalar("select NoteName from Part_Class where Child_Num = '00000001' and Father_Num = '0'"), "所有商品");
    EXPECT_EQ(db.scalar("select NoteName from Customer_Type where Child_Num = '00000001' and Father_Num = '0'"), "所有客户");
    EXPECT_EQ(db.scalar("select NoteName from Provide_Type where Child_Num = '00000001' and Father_Num = '0'"), "所有供货商");
    // The back office numbers a new class ident_current + 1: the sequence stands at the root's id.
    EXPECT_EQ(db.scalar("select seq from sqlite_sequence where name = 'Part_Class'"), "1");

    // One parameter row, one company row, one text-message settings row.
    EXPECT_EQ(count(db, "select count(*) from Sys_Setup"), 1);
    // Joins four settings into one text to check them together, htxsw first and Tm_lx last. A null
    // in one of them would make the whole result null and fail the comparison.
    EXPECT_EQ(db.scalar("select htxsw || ',' || SPidws || ',' || POSws || ',' || Tm_lx from Sys_Setup"), "2,5,2,2");
    EXPECT_EQ(count(db, "select count(*) from Company"), 1);
    EXPECT_EQ(count(db, "select count(*) from SMS_SYS"), 1);
}

TEST(SeedTest, NewAccountSetIsIdempotent)
{
    TempDatabase t;
    Database& db = t.db();
    server::store::applyMigrations(db);
    server::store::seedNewAccountSet(db);
    // Argon2id hashes carry a salt, so hashing the empty password again would normally give
    // another text. An equal hash after the second seed shows that the stored password was left
    // alone.
    const std::string hash = db.scalar("select U_Pass from Users where U_Name = 'admin'");
    // Notes the row count of each table as text, such as "Chain:1 ". It detects added and removed
    // rows but not changed values, which is why the password is compared separately.
    auto snapshot = [&] {
        std::string s;
        for (const auto& table : tables(db)) s += table + ":" + db.scalar("select count(*) from " + table) + " ";
        return s;
    };
    const std::string before = snapshot();
    server::store::seedNewAccountSet(db);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(db.scalar("select U_Pass from Users where U_Name = 'admin'"), hash);
}

TEST(SeedTest, DemoDataRunsOnTopOfTheNewAccountSet)
{
    TempDatabase t;
    Database& db = t.db();
    server::store::applyMigrations(db);
    server::store::seedNewAccountSet(db);
    {
        server::store::Transaction tx(db);
        server::store::seedDemoData(db);
        tx.commit();
    }

    // Lower limits let the demo catalogue grow without a change here; the exact counts further
    // down are for rows where one more would alter the meaning, such as a second default customer.
    EXPECT_GE(count(db, "select count(*) from PartBasic"), 40);
    EXPECT_GE(count(db, "select count(*) from CustomerBasic"), 10);
    EXPECT_GE(count(db, "select count(*) from ProvideBasic"), 6);
    EXPECT_GE(count(db, "select count(*) from PersonnelBasic"), 6);
    EXPECT_EQ(count(db, "select count(*) from Chain"), 2);
    EXPECT_EQ(count(db, "select count(*) from WareBasic"), 2);
    EXPECT_GE(count(db, "select count(*) from Settlement"), 4);
    EXPECT_GE(count(db, "select count(*) from Users"), 3);
    EXPECT_EQ(count(db, "select count(*) from CustomerBasic where mr <> 0"), 1);
    EXPECT_EQ(count(db, "select count(*) from ProvideBasic where mr <> 0"), 1);

    // Every product sits in an existing class under the root, every partner in an existing type.
    EXPECT_EQ(count(db, "select count(*) from PartBasic left join Part_Class on P_Specifications = Child_Num where NoteName is null"), 0);
    EXPECT_EQ(count(db, "select count(*) from CustomerBasic left join Customer_Type on C_Type = Child_Num where NoteName is null"), 0);
    EXPECT_EQ(count(db, "select count(*) from ProvideBasic left join Provide_Type on P_Type = Child_Num where NoteName is null"), 0);
    // The root is left out because its parent '0' is a marker and not the code of a class.
    EXPECT_EQ(count(db, "select count(*) from Part_Class where Father_Num <> '0' and Father_Num not in (select Child_Num from Part_Class)"), 0);
    // A class code is the row's id padded with zeros to eight digits, so id 12 must carry
    // '00000012'. Demo classes inserted with a code that doesn't follow the id would break this.
    EXPECT_EQ(count(db, "select count(*) from Part_Class where Child_Num <> printf('%08d', id)"), 0);

    // Barcodes are valid EAN-13 and unique; every price kind is filled.
    Statement products(db.handle(), "select P_ID, P_Tm, P_Tm1, P_A_Unit, Kc_SP, P_PurchasePrice1, P_PurchasePrice2, "
                                    "P_PurchasePrice3, P_TradePrice1, P_TradePrice2, P_TradePrice3, P_RetailPrice, "
                                    "P_MinimumPrice, P_Member_Price, P_Unit from PartBasic");
    // Shared by P_Tm and P_Tm1, so a code may not occur twice even when one product uses it as its
    // first and another as its second.
    std::set<std::string> barcodes;
    while (products.step()) {
        const std::string id = products.text(0);
        // Products with a non-zero Kc_SP are exempt from the rule for P_Tm.
        if (products.integer(4) == 0) {
            EXPECT_TRUE(validEan13(products.text(1))) << id << " " << products.text(1);
            EXPECT_TRUE(barcodes.insert(products.text(1)).second) << id;
        }
        // P_Tm1 belongs to the second unit: it is checked only for products that have a P_A_Unit.
        if (!products.text(3).empty()) {
            EXPECT_TRUE(validEan13(products.text(2))) << id << " " << products.text(2);
            EXPECT_TRUE(barcodes.insert(products.text(2)).second) << id;
        }
        // Columns 5 to 13 are the nine prices from P_PurchasePrice1 to P_Member_Price. The numbers
        // follow the select above, so a column inserted there shifts them, as well as 5 (purchase)
        // and 11 (retail) in the next check.
        for (int c = 5; c <= 13; ++c) EXPECT_GT(products.real(c), 0.0) << id << " price column " << c;
        EXPECT_LE(products.real(5), products.real(11)) << id;
        EXPECT_FALSE(products.text(14).empty()) << id;
    }

    // Units, sizes (规格), models and shelf places are in their lists.
    EXPECT_EQ(count(db, "select count(*) from PartBasic where P_Unit not in (select P_Unit from P_Unit)"), 0);
    EXPECT_EQ(count(db, "select count(*) from PartBasic where P_Type not in (select P_Type from P_Type)"), 0);

    // Opening stock: the Stock rows agree with the kind-1 ledger rows.
    EXPECT_GT(count(db, "select count(*) from Stock"), 40);
    // Sums the ledger separately for each stock row, matching product and warehouse. Rows of other
    // kinds are left out, so the demo data may not move Part_SL by anything but opening entries.
    EXPECT_EQ(count(db, "select count(*) from Stock s where Part_SL <> (select sum(Sl) from StockChange c where c.Zt = 1 "
                        "and c.P_ID = s.P_ID and c.W_Name = s.W_Name)"),
              0);
    EXPECT_EQ(count(db, "select count(*) from Stock where W_Name not in (select W_Name from WareBasic)"), 0);
    // Entries for products with a shelf life must state a Useful_Life of their own.
    EXPECT_EQ(count(db, "select count(*) from StockChange join PartBasic using (P_ID) where P_Useful_Life > 0 and Useful_Life = ''"), 0);

    // Operators: passwords hashed, "123" verifies; each may use at least one warehouse.
    Statement users(db.handle(), "select U_Name, U_Pass from Users where U_Name <> 'admin'");
    // Counted so that the loop can't pass by finding no operators at all.
    int others = 0;
    while (users.step()) {
        ++others;
        EXPECT_NE(users.text(1), "123");
        EXPECT_TRUE(engine::verifyPassword("123", users.text(1))) << users.text(0);
    }
    EXPECT_GE(others, 2);
    EXPECT_EQ(count(db, "select count(*) from Users where U_Name not in (select U_Name from U_Ware)"), 0);

    // Members carry the short name that member searches match.
    EXPECT_EQ(db.scalar("select M_NameShort from Member where M_Name = '刘晓梅'"), "lxm");
    EXPECT_EQ(count(db, "select count(*) from Member where M_NameShort = ''"), 0);

    // Demo data twice changes nothing.
    auto snapshot = [&] {
        std::string s;
        for (const auto& table : tables(db)) s += table + ":" + db.scalar("select count(*) from " + table) + " ";
        return s;
    };
    // Taken with the demo rows already in place, so a second run that inserted even one of them
    // again would change a count.
    const std::string before = snapshot();
    server::store::seedDemoData(db);
    EXPECT_EQ(snapshot(), before);
}

TEST(SeedTest, DemoDataAloneAlsoSeedsTheNewAccountSet)
{
    TempDatabase t;
    server::store::applyMigrations(t.db());
    // seedNewAccountSet isn't called here: seedDemoData has to supply those rows itself. In the
    // test above they exist beforehand, so it must cope with both states without doubling
    // Sys_Setup or admin.
    server::store::seedDemoData(t.db());
    EXPECT_EQ(count(t.db(), "select count(*) from Users where U_Name = 'admin' and id = '01'"), 1);
    EXPECT_EQ(count(t.db(), "select count(*) from Sys_Setup"), 1);
    EXPECT_EQ(t.db().scalar("select C_Name from Company"), "贝贝乐母婴生活馆");
}
