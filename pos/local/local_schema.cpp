/*
 * Brings the till's SQLite file up to the current table design by running a fixed list of SQL
 * changes. BuildScript writes the list through TScriptBuilder, which numbers the groups as they
 * are added, so the order of the calls decides the ids that LocalSchemaStep remembers.
 * Update_Client_Database walks the positions upwards, and Update_Data hands the groups not yet
 * recorded to RunGroup, which executes and records each one as a unit. Later groups use tables and
 * columns of earlier ones, so positions must run in ascending order. A failed group stays
 * unrecorded and the run goes on with the next.
 */
#include "pos/local/local_schema.h"

#include "server/store/database.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace {

// The pieces the script is written with, in SQLite's dialect and the server's column conventions.
std::string add(const std::string& table, const std::string& column, const std::string& type)
{
    // SQLite has no "if not exists" for a new column: the statement fails when the column is
    // already there or the table is missing. RunGroup relies on that failure to leave such a file
    // as it was.
    return "alter table " + table + " add column " + column + " " + type;
}
std::string setAll(const std::string& table, const std::string& assignments)
{
    // There is no where clause, so every row changes. It belongs in a chain behind the add that
    // makes the column, or it could overwrite values already in use.
    return "update " + table + " set " + assignments;
}
// SQLite does not enforce the length. The nocase collation makes comparisons on the column ignore
// the case of ASCII letters.
const std::string kText50 = "varchar(50) collate nocase";
const std::string kText100 = "varchar(100) collate nocase";
// SQLite picks a column's storage by words found in its type: "real" gives floating point here,
// while "money" alone would give numeric.
const std::string kMoney0 = "money real default 0";
const std::string kFlag = "integer";
const std::string kFlag0 = "integer default 0";
// With autoincrement, SQLite does not hand out the id of a deleted row again.
const std::string kCounter = "id integer primary key autoincrement";

// Collects the groups in call order. Ids come from counting, so new groups go at the end of a
// position or into a new one: a group put in between shifts the ids behind it, and files that
// recorded the old ids would skip or repeat the wrong changes.
struct TScriptBuilder {
    std::vector<TSchemaGroup> groups;
    int position = 0;
    int group = 0;

    // Restarts the group count, so each position may be opened only once; a second at(4) would
    // hand out "4.1" again, and its group would count as already run.
    TScriptBuilder& at(int p) { position = p; group = 0; return *this; }
    TScriptBuilder& chain(std::vector<std::string> statements)
    {
        // The count goes up before use, so the first group after at(25) is "25.1" and the third
        // "25.3".
        groups.push_back({std::to_string(position) + "." + std::to_string(++group), std::move(statements)});
        return *this;
    }
    TScriptBuilder& one(std::string statement) { return chain({std::move(statement)}); }
    // A column added and then filled in every row.
    TScriptBuilder& addFilled(const std::string& table, const std::string& column, const std::string& type, const std::string& value)
    {
        // The value is pasted in as SQL: "'00000001'" is a text, while "Date_Time" names the row's
        // own column and copies it. Because the add comes first in the chain, a column that
        // already exists stops the group before its values are overwritten.
        return chain({add(table, column, type), setAll(table, column + " = " + value)});
    }
};

std::vector<TSchemaGroup> BuildScript()
{
    TScriptBuilder s;
    // One group for each column, so a missing table holds back only its own change. In a file that
    // has TempSheet but none of the other tables, 2.3 can run now and the rest on a later run,
    // once their tables exist.
    s.at(2).one(add("WareBasic", "Chain_Name", kText100)).one(add("WareBasic", "Chain_ID", kText100))
        .one(add("TempSheet", "Chain_ID", kText100)).one(add("StockPD", "Chain_ID", kText100))
        .one(add("M_Money", "Chain_ID", kText100)).one(add("Member", "Chain_ID", kText100));
    // SQLite's columns take any length; only the data change of the widened barcode remains.
    s.at(3).one("update PartBasic set p_tm = '' where p_tm = '0'");
    // U_Ware gets every user paired with every warehouse: 3 users and 2 warehouses give 6 rows. In
    // the Customer_Type chain the root row goes in with Father_Num '0' before the update, whose
    // "Father_Num is null" then finds only the older rows; a type with id 7 becomes code '7' under
    // '00000001'. The customers' where clause leaves a C_Type that matches no type name as it is,
    // instead of turning it into null.
    s.at(4).addFilled("PJ_RK", "YFK_JE", "money real", "0").addFilled("PJ_CK", "YFK_JE", "money real", "0")
        .addFilled("ProvideBasic", "Provide_Qcje", "money real", "0")
        .addFilled("CustomerBasic", "Customer_Qcje", "money real", "0").addFilled("Del_pj", "YFK_JE", "money real", "0")
        .chain({"create table U_Ware (" + kCounter + ", U_Name " + kText100 + ", w_name " + kText100 + ")",
                "insert into U_Ware (U_Name, w_name) select u.U_Name, w.W_Name from Users u, WareBasic w"})
        .chain({add("Customer_Type", "Father_Num", kText50), add("Customer_Type", "Child_Num", kText50),
                add("Customer_Type", "NoteName", kText50), add("Customer_Type", "Folder", kFlag),
                add("Customer_Type", "FileType", "integer"),
                "insert into Customer_Type (Father_Num, Child_Num, NoteName, Folder, FileType) values ('0', '00000001', '所有客户', 0, 0)",
                "update Customer_Type set Father_Num = '00000001', Child_Num = cast(id as text), Folder = 0, FileType = 0, "
                "NoteName = Type_Name where Father_Num is null"})
        // Customers name their type by its code from here on (a group of its own: the till holds no customers).
        .chain({"update CustomerBasic set C_Type = (select t.Child_Num from Customer_Type t where t.Type_Name = CustomerBasic.C_Type) "
                "where C_Type in (select Type_Name from Customer_Type)"});
    s.at(5).one("create table Stock_Bj (" + kCounter + ", P_ID " + kText100 + ", P_Name " + kText100 + ", Color_Name " + kText100 +
                ", Size_Name " + kText100 + ", Stock_SX integer, Stock_XX integer, T_Stock_SX integer, T_Stock_XX integer, Stock_Sl money real)");
    s.at(7).one("delete from Often").one(add("TempSheet", "JhRQ", kText50)).one(add("TempSheet", "YFJE", "money real"))
        .one(add("TempSheet", "Settlement", kText100));
    s.at(8).one("delete from Often");
    s.at(9).one("create table M_Integral (" + kCounter + ", M_id " + kText100 + ", Date_Time " + kText50 +
                ", Integral money real, U_Name " + kText50 + ", Integral_bz varchar(250) collate nocase)");
    s.at(10).addFilled("CustomerBasic", "xszk", "money real", "1");
    s.at(14).one(add("Xj_Yh_jl", "T_ID", "varchar(20) collate nocase"));
    // The chain puts in the single settings row with its switches at 0; the text columns, not
    // named in the insert, stay null.
    s.at(15).chain({"create table SMS_SYS (SMS_Name " + kText100 + ", SMS_Pass " + kText50 + ", hysr integer, hysr_nr text collate nocase, "
                    "hyjf integer, hyjf_nr text collate nocase, hyxf integer, hyxf_nr text collate nocase, Net integer, dhjf integer, "
                    "dhjf_nr text collate nocase, Auto_dl integer, khxf integer, khxf_nr text collate nocase)",
                    "insert into SMS_SYS (hysr, hyjf, hyxf, Net, dhjf, Auto_dl, khxf) values (0, 0, 0, 0, 0, 0, 0)"})
        .one("create table SMS_Record (" + kCounter + ", Date_Time " + kText50 + ", Tel text collate nocase, nr text collate nocase, M_Name " +
             kText100 + ", zt varchar(250) collate nocase, U_Name " + kText100 + ", sl integer, bz text collate nocase)")
        .addFilled("Sys_Setup", "SMS_TX", kFlag, "1").addFilled("Member", "SrSMS_ZT", kText50, "''");
    s.at(16).one(add("CustomerBasic", "C_Personnel_Name", kText100)).addFilled("Part_tm", "TM_SL", "integer default 0", "0");
    // The two-column key allows one row for each pair of C_id and P_id, compared without regard to
    // ASCII case.
    s.at(17).one("create table khxsje (C_id " + kText50 + ", P_id " + kText50 + ", je money real, dzl money real, "
                 "constraint event3_key primary key (C_id, P_id))")
        .one("create table khxsthje (C_id " + kText50 + ", P_id " + kText50 + ", je money real, dzl money real, "
             "constraint event1_key primary key (C_id, P_id))");
    // An empty copy of the held-sale lines; it keeps their plain Auto_ID (SQLite adds no key column later).
    s.at(18).chain({"create table T_OpenTempSP as select * from TempSheet where 0",
                    add("T_OpenTempSP", "Select_zt", "integer default 0"), add("T_OpenTempSP", "dj_bz", "varchar(250) collate nocase")})
        .one(add("TempSheet", "dj_bz", "varchar(250) collate nocase"));
    s.at(19).one("create table Part_Money (" + kCounter + ", P_ID " + kText50 + ", dzl money real default 1, sptj integer default 0, "
                 "tjje money real default 0, hytjje money real default 0, rq_zt integer default 0, rq1 " + kText50 + ", rq2 " + kText50 +
                 ", rq3 " + kText50 + ", dxzk integer default 0, Chain_ID " + kText50 + ")")
        .one("create table Part_Money_mx (" + kCounter + ", bz varchar(800) collate nocase, rq " + kText50 + ", u_name " + kText50 +
             ", p_id " + kText50 + ", Chain_ID " + kText50 + ")")
        .one(add("T_Table_POS", "sptj", kFlag0)).one(add("TempSheet", "sptj", kFlag0));
    s.at(20).one(add("Sys_Setup", "jfbz_add", "text collate nocase")).one(add("Sys_Setup", "jfbz_dec", "text collate nocase"));
    // Chain_ID is a group of its own, so the second chain can still fill it for admin when the
    // column was there before and 24.1 fails.
    s.at(24).one(add("Users", "Chain_ID", kText50))
        .chain({add("Users", "Chain_Name", "varchar(250) collate nocase"),
                "update Users set Chain_ID = '01', Chain_Name = '总店' where U_Name = 'admin'"});
    s.at(25).addFilled("Member", "zdsj", kFlag0, "0")
        .chain({add("Member_Type", "sx", kMoney0), add("Member_Type", "xx", kMoney0), add("Member_Type", "sjbz", "varchar(200) collate nocase"),
                setAll("Member_Type", "sx = 0, xx = 0, sjbz = '无'")});
    s.at(27).addFilled("Part_Money", "zsz_zt", "integer default 0", "0");
    // Member_JF starts with one row, with jf_zt at 1, the other numbers at 0 and the dates empty.
    s.at(28).chain({"create table Member_JF (jf_zt integer, jf_je money real, jf_jf money real, jf_Double integer, jf_Double_zt integer, "
                    "rq1 " + kText50 + ", rq2 " + kText50 + ", rq3 " + kText50 + ", jf_Double_sr integer, jf_Double_sl integer, "
                    "jfxf money real, jf_tjsp integer)",
                    "insert into Member_JF (jf_zt, jf_je, jf_jf, jf_Double, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl, jfxf, "
                    "jf_tjsp) values (1, 0, 0, 0, 0, '', '', '', 0, 0, 0, 0)"})
        .addFilled("Part_Class", "jf", "integer default 0", "0").addFilled("PartBasic", "P_jf", "integer default 0", "0")
        .addFilled("PartBasic", "P_jf_zt", kFlag0, "0").addFilled("PJ_CK", "FK_JF", kMoney0, "0").addFilled("PJ_CK", "XF_JF", kMoney0, "0");
    s.at(29).addFilled("Sys_Setup", "POSws_zt", kFlag, "0");
    s.at(32).one("create table Member_dzl (" + kCounter + ", hylx " + kText50 + ", P_ID " + kText50 + ", dzl money real default 1)");
    // End_Rq becomes the greatest Date_Time among the member's StockChange rows with Zt 4 or 5 and
    // an id starting with "LS". Members without such a row keep null.
    s.at(33).chain({add("Member", "End_Rq", kText50),
                    "update Member set End_Rq = (select max(c.Date_Time) from StockChange c where c.Zt in (4, 5) and "
                    "substr(c.id, 1, 2) = 'LS' and c.DW_ID = Member.M_ID) where M_ID in (select DW_ID from StockChange "
                    "where Zt in (4, 5) and substr(id, 1, 2) = 'LS' and coalesce(DW_ID, '') <> '')"})
        .one(add("Sys_Setup", "Tel", "text collate nocase"));
    s.at(36).addFilled("ProvideBasic", "mr", kFlag0, "0").addFilled("CustomerBasic", "mr", kFlag0, "0");
    s.at(37);
    // The loop gives the groups 37.1 to 37.6 in the order of this list, and the ones after it go
    // on from 37.7. Another table name in the list would shift them all. SQLite ignores case in
    // table names, so pj_rk and PJ_RK are the same table.
    for (const char* table : {"Settlement", "Xj_Yh_jl", "pj_rk", "pj_ck", "Fy_Sr_jl", "M_Money"}) s.addFilled(table, "dqje", kMoney0, "0");
    // The closing update is the group 37.11 and needs all four columns; while one is missing it
    // fails and is tried again on the next run.
    s.one(add("Sys_Setup", "IC", kFlag)).one(add("Sys_Setup", "IC_LX", "integer")).one(add("Sys_Setup", "IC_DK", "integer"))
        .one(add("Sys_Setup", "IC_MM", kText50)).one(setAll("Sys_Setup", "IC = 0, IC_LX = 0, IC_DK = 0, IC_MM = ''"));
    s.at(38).one(add("PartBasic", "P_Image", "blob"));
    // A cxfamx row belongs to the cxfa row whose id it holds in cxfa_id. No foreign key is
    // declared, so SQLite does not check this.
    s.at(39).one("create table cxfa (id " + kText50 + " primary key, rq " + kText50 + ", P_ID " + kText50 + ", ksrq " + kText50 +
                 ", jzrq " + kText50 + ", zt integer default 0, xssl money real default 0, zsfs " + kText50 + ", u_name " + kText50 +
                 ", bz varchar(300) collate nocase)")
        .one("create table cxfamx (" + kCounter + ", cxfa_id " + kText50 + ", P_ID " + kText50 + ", zssl money real default 0, "
             "bz varchar(300) collate nocase)");
    s.at(42).one(add("T_Table_POS", "zhj", "money real")).one(add("T_Table_POS", "hyj", "money real"))
        .one(add("TempSheet", "zhj", "money real")).one(add("TempSheet", "hyj", "money real"));
    s.at(44).addFilled("CustomerBasic", "mrsj", "integer default 0", "0");
    s.at(47).one(add("Users", "U_Member", kText50));
    // No update is needed here: SQLite shows the default of an added column in the rows that
    // already exist, so they read 0.
    s.at(52).one(add("TempSheet", "T_Part_SL", kMoney0));
    s.at(55).one(add("Users", "mryg", kText50)).addFilled("Users", "yhje", "money real default 100", "100");
    s.at(56).addFilled("Sys_Setup", "htxsw", "integer", "2");
    s.at(59).chain({add("Users", "U_Mobile", kFlag), setAll("Users", "U_Mobile = 1"), add("Users", "Mobile_Jbxx", kText50),
                    add("Users", "Mobile_Xsgl", kText50), add("Users", "Mobile_Jhgl", kText50), add("Users", "Mobile_Kcgl", kText50)})
        .addFilled("PartBasic", "P_A_TradePrice", kMoney0, "0").addFilled("PartBasic", "P_A_RetailPrice", kMoney0, "0")
        .addFilled("PartBasic", "P_A_Member_Price", kMoney0, "0");
    // Some columns here are also made at earlier positions, such as P_A_RetailPrice at 59 and
    // Part_Money.Chain_ID at 19. Where those ran, the group here fails on every run, which keeps
    // the stored prices from being set back to 0. The jrrq columns of StockChange, pj_rk, pj_ck,
    // GhsFk and KhFk start as copies of each row's Date_Time. StockChange.yj copies dj in existing
    // rows, while a new row that leaves it out gets 100.
    s.at(61).one("create table hyczyh (" + kCounter + ", mc " + kText50 + ", czje money real default 0, yhje money real default 0, "
                 "bz varchar(200) collate nocase)")
        .one(add("PartBasic", "P_AutoID", "integer"))
        .chain({"create table Provide_Type (" + kCounter + ", Type_Name " + kText50 + ", Father_Num " + kText50 + ", Child_Num " + kText50 +
                ", NoteName " + kText50 + ", Folder integer, FileType integer default 0)",
                "insert into Provide_Type (Father_Num, Child_Num, NoteName, Folder, FileType) values ('0', '00000001', '所有供货商', 0, 0)"})
        .addFilled("ProvideBasic", "P_Type", kText50, "'00000001'").addFilled("StockChange", "jrrq", kText50, "Date_Time")
        .addFilled("pj_rk", "rk_jrrq", kText50, "Date_Time").addFilled("pj_ck", "ck_jrrq", kText50, "Date_Time")
        .addFilled("GhsFk", "fk_jrrq", kText50, "Date_Time").addFilled("KhFk", "fk_jrrq", kText50, "Date_Time")
        .one(add("StockChange", "w_name_kcdb", kText50)).addFilled("pj_ck", "POSXS_ZT", kFlag, "0")
        .one(add("Fy_Sr_jl", "jrrq", kText50)).one(add("Fy_Sr_jl", "Chain_name", kText100))
        .one(add("Xj_Yh_jl", "Chain_name", kText100)).one(add("Xj_Yh_jl", "jrrq", kText50))
        .one(add("TempSheet", "Temp_DateTime", kText50)).one(add("StockPD", "zt", kFlag))
        .addFilled("StockChange", "yj", "money real default 100", "dj").addFilled("StockChange", "sptj", kFlag0, "0")
        .one(add("Part_Money", "Chain_ID", kText50)).addFilled("PartBasic", "P_A_Purchase_Price", kMoney0, "0")
        .addFilled("PartBasic", "P_A_RetailPrice", kMoney0, "0").addFilled("PartBasic", "P_A_Member_Price", kMoney0, "0")
        .addFilled("Sys_Setup", "Setup_ygxx", kFlag0, "0").addFilled("PJ_CK", "FK_Zfb", kMoney0, "0")
        .addFilled("PJ_CK", "FK_Wx", kMoney0, "0").addFilled("PJ_CK", "FK_Qt1", kMoney0, "0").addFilled("PJ_CK", "FK_Qt2", kMoney0, "0")
        .one(add("PJ_CK", "ZfbWx_ID", kText50))
        .one("create table M_Jckjf (id " + kText50 + " primary key, Date_Time " + kText50 + ", M_ID " + kText50 + ", Ysje money real, "
             "Ssje money real, Settlement " + kText50 + ", U_Name " + kText50 + ", CzkFk integer, Chain_ID " + kText50 +
             ", Bz " + kText100 + ", dqje money real default 0)")
        .one("create table M_JckjfMx (" + kCounter + ", Jckjf_ID " + kText50 + ", P_ID " + kText50 + ", M_ID " + kText50 +
             ", KyCs integer, SyCs integer, JcBz " + kText100 + ")")
        .one(add("TempSheet", "Jcxf", "integer default 0"));
    // A class's points rate is yuan per point with decimals (1.5 yuan a point); position 28 added it as
    // an integer. SQLite cannot change a column's type, so the table is rebuilt in the class-tree layout.
    s.at(62).chain({"create table Part_Class_rates (id integer primary key autoincrement, Father_Num " + kText50 +
                        " default '0', Child_Num " + kText50 + ", NoteName varchar(100) collate nocase default '', "
                        "Folder integer default 0, FileType integer default 0, jf " + kMoney0 + ")",
                    "insert into Part_Class_rates (id, Father_Num, Child_Num, NoteName, Folder, FileType, jf) "
                    "select id, Father_Num, Child_Num, NoteName, Folder, FileType, coalesce(jf, 0) from Part_Class",
                    "drop table Part_Class", "alter table Part_Class_rates rename to Part_Class",
                    "create index Part_Class_by_code on Part_Class (Child_Num)",
                    "create index Part_Class_by_parent on Part_Class (Father_Num)"});
    // The sale keys of the sales posted offline, with their local numbers, for the upload to send.
    // The open batches that every offline sale line consumes, indexed as on the server, so that a line
    // costs the same however many sales the file holds.
    s.at(63).one("create table PostedDocumentKey (Doc_Key varchar(80) collate nocase not null primary key, Method " + kText50 +
                 ", Doc_ID " + kText50 + ", Posted_At " + kText50 + ")")
        .one("create index StockChange_open_batches on StockChange (P_ID, W_Name, Useful_Life, Auto_ID) where T_SL > 0");
    // The number the server gave an uploaded sale, kept beside the local one.
    s.at(64).one(add("PJ_CK", "Server_ID", kText50));
    // The upload looks each pending sale's key up by its local number.
    s.at(65).one("create index PostedDocumentKey_by_document on PostedDocumentKey (Method, Doc_ID)");
    // Why a pending sale did not go up at its last try (or what the server found when it took it).
    s.at(66).one(add("PJ_CK", "Upload_Note", "varchar(250) collate nocase default ''"));
    // What every scanned line reads of the price and promotion tables this script makes: a product's price
    // rule and member-type rate, its gift scheme and the scheme's gifts, found by index as on the server.
    // Named and written as the server's, so that a download finds them in its own form and keeps them.
    s.at(67).one("create unique index if not exists Part_Money_by_product on Part_Money (P_ID)")
        .one("create index if not exists Member_dzl_by_product on Member_dzl (P_ID, hylx)")
        .one("create index if not exists cxfa_by_product on cxfa (P_ID)")
        .one("create index if not exists cxfamx_by_scheme on cxfamx (cxfa_id)");
    // A member of a local object is not moved on return by itself; without std::move the whole
    // list would be copied.
    return std::move(s.groups);
}

// Takes the number before the dot: "37.11" gives 37. It relies on the form that chain() writes,
// since std::stoi throws on text that does not start with a number.
int PositionOf(const TSchemaGroup& group) { return std::stoi(group.id.substr(0, group.id.find('.'))); }

void EnsureStepTable(server::store::Database& db)
{
    // The id has to be text: as numbers, 37.1 and 37.10 would be equal, and one group would hide
    // the other.
    db.exec("create table if not exists LocalSchemaStep (id varchar(20) collate nocase primary key, applied varchar(50))");
}

bool AlreadyRan(server::store::Database& db, const TSchemaGroup& group)
{
    // A row means the group succeeded once in this file; a failed group leaves none, so it is
    // offered to RunGroup again.
    server::store::Statement seen(db.handle(), "select 1 from LocalSchemaStep where id = ?");
    seen.bind(1, group.id);
    return seen.step();
}

// Runs the chain in a savepoint: all of it and its record, or nothing.
bool RunGroup(server::store::Database& db, const TSchemaGroup& group)
{
    // A savepoint, unlike "begin", also works inside a transaction the caller has open. Without
    // one, releasing it commits the group.
    db.exec("savepoint schema_group");
    try {
        for (const std::string& statement : group.statements) db.exec(statement);
        // Written inside the same savepoint, so a break in the middle cannot leave a change
        // without its record. now_text() is not built into SQLite: the connection must provide it,
        // or this insert fails and undoes the group.
        server::store::Statement record(db.handle(), "insert into LocalSchemaStep (id, applied) values (?, now_text())");
        record.bind(1, group.id);
        record.step();
        db.exec("release schema_group");
        return true;
    } catch (const server::store::DbError&) {
        // "rollback to" undoes the changes but keeps the savepoint open; the release after it
        // closes it, so that the next group does not start inside this one.
        db.exec("rollback to schema_group");
        db.exec("release schema_group");
        return false;
    }
}

} // namespace

const std::vector<TSchemaGroup>& LocalSchemaScript()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TSchemaGroup> script = BuildScript();
    return script;
}

int LastSchemaPosition()
{
    // Takes the highest position found, so a position added to the script is picked up without
    // another constant to change; an empty script would give 0.
    int last = 0;
    for (const TSchemaGroup& group : LocalSchemaScript()) last = std::max(last, PositionOf(group));
    return last;
}

int Update_Data(int position, server::store::Database& db)
{
    // Made before the loop because AlreadyRan reads the table, and Update_Data may be called
    // directly on a new file.
    EnsureStepTable(db);
    int ran = 0;
    // The tests run from left to right, so RunGroup is reached only for an unrecorded group of
    // this position. A failure adds nothing to the count and does not stop the loop: position 3
    // returns 1 on the run where its update succeeds and 0 before and after.
    for (const TSchemaGroup& group : LocalSchemaScript())
        if (PositionOf(group) == position && !AlreadyRan(db, group) && RunGroup(db, group)) ++ran;
    return ran;
}

int Update_Client_Database(server::store::Database& db, QPlainTextEdit* memo)
{
    int ran = 0;
    // Numbers the script leaves out, such as 6, find no group and add 0.
    for (int position = 1; position <= LastSchemaPosition(); ++position) ran += Update_Data(position, db);
    // The line is added at the end of each pass, even when nothing ran or some groups failed; the
    // returned count tells how many changes were made.
    if (memo) memo->appendPlainText(QStringLiteral("升级本地数据库结构完成！"));
    return ran;
}
