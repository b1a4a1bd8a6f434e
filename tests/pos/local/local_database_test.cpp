// The local database file, its schema script and the dual-mode SQL gateway.
#include "pos/till_fixture.h"

#include "common/data/client_data_set.h"
#include "engine/posting/document_bookkeeping.h"
#include "engine/posting/posting_connection.h"
#include "pos/local/local_database.h"
#include "pos/local/local_schema.h"
#include "pos/sale/sale_lines.h"
#include "pos/sale/till_gifts.h"
#include "engine/pricing/line_price.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <set>

using pos_testing::TillSession;

namespace {

// Drives the till's own SQLite file through opening, schema upgrade, offline querying and shared
// document numbering, and compares its results with the server's where both hold the same rows.
// Small helpers turn file bytes, schema, columns and query plans into values that can be compared.
// Two fixtures share the session's dm: LocalDatabase begins with no setup of its own,
// DualModeGateway first puts the same products and stock on both sides. Tests open the file with
// Conn_ClientADO or copyToLocal before they touch dm->Local.Db(), and SetNetMode then decides
// which database Select_SQL and Exec_SQL reach.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the whole schema into one string, so that two runs of the script can be compared with a
// single equality. The LocalSchemaStep table is left out because it is the script's own record of
// steps run.
std::string SchemaText(server::store::Database& db)
{
    // SQLite stores no sql text for the indexes it makes itself for primary keys and unique
    // columns. Without the coalesce, joining that null would turn the whole line into null.
    server::store::Statement st(db.handle(),
                                "select type || ' ' || name || ' ' || coalesce(sql, '') from sqlite_master where name <> 'LocalSchemaStep' "
                                "order by type, name");
    std::string all;
    while (st.step()) all += st.text(0) + "\n";
    return all;
}

// The column names in upper case.
std::set<std::string> Columns(server::store::Database& db, const std::string& table)
{
    server::store::Statement st(db.handle(), "pragma table_info(" + table + ")");
    std::set<std::string> names;
    while (st.step()) names.insert(QString::fromStdString(st.text(1)).toUpper().toStdString());
    return names;
}

// Keeps the order and the letter case of the fields, so comparing two lists also catches columns
// that are swapped or spelled differently.
QStringList FieldNames(const TClientDataSet& ds)
{
    QStringList names;
    for (const auto& f : ds.Fields()) names << QString::fromStdString(f.name);
    return names;
}

class LocalDatabase : public TillSession {};

TEST_F(LocalDatabase, FirstOpenCreatesAnEncryptedFileWithTheDeliveredTables)
{
    QString message;
    // The message is filled on success as well as on failure, so the test checks both the result
    // and the text.
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message)) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("连接本地数据库成功！"));
    EXPECT_EQ(TLocalDatabase::FilePath(), ProgramFile(QStringLiteral("data/POS_Date.dat")));
    for (const char* table : {"PJ_CK", "StockChange", "TempSheet"})
        EXPECT_FALSE(Columns(dm->Local.Db(), table).empty()) << table;
    dm->Local.Execute(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS1', 0)"));
    // Closed before the bytes are read, so that they are those of a file this connection no longer
    // holds open.
    dm->Local.Close();

    // Nothing of the file is readable without the password, and the password appears nowhere in it.
    const QByteArray bytes = FileBytes(TLocalDatabase::FilePath());
    // FileBytes gives an empty array when the file cannot be opened, and an empty array would pass
    // the three checks below that something is absent.
    ASSERT_FALSE(bytes.isEmpty());
    // A plain SQLite file starts with this header and keeps its table names as readable text, so
    // the two checks would fail on a file written without encryption.
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("PJ_CK"));
    EXPECT_FALSE(bytes.contains(TLocalDatabase::Password().toUtf8()));

    ASSERT_TRUE(dm->Local.Conn_ClientADO(message)); // opening again simply reconnects
    EXPECT_EQ(dm->Local.Query(QStringLiteral("select count(*) from pj_ck where POSXS_ZT=0")).rows.size(), 1u);
}

TEST_F(LocalDatabase, AWrongPasswordFailsAndLeavesTheFileAsItWas)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    dm->Local.Execute(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS1', 0)"));
    dm->Local.Close();
    // Taken after the close, so the bytes include the row just inserted and can be compared with
    // the file after the failed opening.
    const QByteArray before = FileBytes(TLocalDatabase::FilePath());

    // The changed setting is what the next opening uses as its key. The TIniFile is a temporary,
    // gone at the end of this statement and so before the connection is tried.
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "DB_Password", QStringLiteral("another-key"));
    EXPECT_FALSE(dm->Local.Conn_ClientADO(message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("更新数据失败：连接本地数据库失败！"))) << message.toStdString();
    // The text is shown to the cashier, so it must not repeat the password that was tried.
    EXPECT_FALSE(message.contains(QStringLiteral("another-key")));
    EXPECT_FALSE(dm->Local.Connected());
    // Byte equality shows that the failed opening neither rewrote the file nor replaced it with a
    // new one.
    EXPECT_EQ(FileBytes(TLocalDatabase::FilePath()), before);

    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "DB_Password", QString());
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    // Reading the row back proves that this is the same file with its data, not one created afresh
    // by the second opening.
    EXPECT_EQ(dm->Local.Db().scalar("select id from PJ_CK"), "LS1");
}

TEST_F(LocalDatabase, SchemaScriptRunsEachStepOnceAndASecondRunChangesNothing)
{
    // The script fills some tables from these copies, for instance U_Ware from Users and
    // WareBasic. The call also leaves the local file open, which is why no Conn_ClientADO comes
    // before Db().
    copyToLocal({"PartBasic", "Users", "WareBasic", "Sys_Setup"});
    server::store::Database& db = dm->Local.Db();
    // Older copies: a member table without its later columns, a customer-type table without its tree columns.
    db.exec("create table Member (M_ID varchar(50) collate nocase primary key, M_Name varchar(200), M_Type varchar(100))");
    db.exec("create table Customer_Type (id integer primary key autoincrement, Type_Name varchar(50) collate nocase)");
    // A row from before the tree columns existed; the checks below look at what the upgrade puts
    // into its new columns.
    db.exec("insert into Customer_Type (Type_Name) values ('批发')");

    QPlainTextEdit memo;
    EXPECT_GT(Update_Client_Database(db, &memo), 0);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("升级本地数据库结构完成！"));
    // Taken after the first run and compared after the second, so that a step which runs twice and
    // changes a definition shows up.
    const std::string once = SchemaText(db);
    for (const char* column : {"CHAIN_ID", "SRSMS_ZT", "ZDSJ", "END_RQ"}) EXPECT_TRUE(Columns(db, "Member").count(column)) << column;
    for (const char* column : {"YFK_JE", "FK_JF", "XF_JF", "DQJE", "CK_JRRQ", "FK_ZFB", "ZFBWX_ID"})
        EXPECT_TRUE(Columns(db, "PJ_CK").count(column)) << column;
    for (const char* column : {"JRRQ", "W_NAME_KCDB", "YJ", "SPTJ"}) EXPECT_TRUE(Columns(db, "StockChange").count(column)) << column;
    // The script itself puts in this row. The same count after the second run shows that the
    // insert was not repeated.
    EXPECT_EQ(db.scalar("select count(*) from Member_JF"), "1");
    // The join has no condition, so it counts users times warehouses: U_Ware gets one row for each
    // pair. One user and one warehouse make one row, two users and three warehouses would make
    // six.
    EXPECT_EQ(db.scalar("select count(*) from U_Ware"), db.scalar("select count(*) from Users, WareBasic"));
    // This is the root of the customer-type tree, which the script adds. The older row is then
    // hung under it: its Father_Num is the root's Child_Num, and its NoteName comes from its
    // Type_Name.
    EXPECT_EQ(db.scalar("select count(*) from Customer_Type where Child_Num = '00000001'"), "1");
    EXPECT_EQ(db.scalar("select NoteName || '/' || Father_Num from Customer_Type where Type_Name = '批发'"), "批发/00000001");
    EXPECT_EQ(db.scalar("select count(*) from Provide_Type"), "1");

    // The result is 0 when no step was left to run. The memo is optional, and the upgrade works
    // without one.
    EXPECT_EQ(Update_Client_Database(db), 0);
    EXPECT_EQ(SchemaText(db), once);
    EXPECT_EQ(db.scalar("select count(*) from Member_JF"), "1");
    // The root and the older row make two. A root inserted again by the second run would make
    // three.
    EXPECT_EQ(db.scalar("select count(*) from Customer_Type"), "2");
}

// A group of steps is the unit of success: its changes and its entry in LocalSchemaStep stand or
// fall together. That is what lets a till be upgraded before its first download and be completed
// by a later run.
TEST_F(LocalDatabase, AGroupOnAMissingTableFailsWholeAndRunsOnceTheTableExists)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    server::store::Database& db = dm->Local.Db();
    // The result is not checked here, because the point is what the failed group leaves behind and
    // not how many steps ran.
    Update_Client_Database(db);
    EXPECT_EQ(db.scalar("select count(*) from sqlite_master where name = 'U_Ware'"), "0"); // its fill found no Users: undone whole
    // Without an entry for the group the next run tries it again. An entry written in spite of the
    // failure would leave the till without U_Ware for good.
    EXPECT_EQ(db.scalar("select count(*) from LocalSchemaStep where id = '4.6'"), "0");

    copyToLocal({"Users", "WareBasic"});
    Update_Client_Database(db);
    EXPECT_EQ(db.scalar("select count(*) from LocalSchemaStep where id = '4.6'"), "1");
    // One user and one warehouse give exactly one pair, so the fill ran once and over the right
    // tables.
    EXPECT_EQ(db.scalar("select group_concat(U_Name || ':' || w_name) from U_Ware"), "admin:主仓库");
}

// The plan SQLite chooses for a statement, its lines joined.
std::string LocalQueryPlan(server::store::Database& db, const std::string& sql)
{
    // SQLite only plans the statement here and does not run it, so its parameters can stay
    // unbound. Column 3 of the result holds the readable description of a plan step.
    server::store::Statement plan(db.handle(), "explain query plan " + sql);
    std::string lines;
    while (plan.step()) lines += plan.text(3) + "\n";
    return lines;
}

TEST_F(LocalDatabase, TheScriptIndexesWhatEveryLineReadsOfItsPriceAndPromotionTablesAsTheServerDoes)
{
    copyToLocal({"PartBasic"}); // the gifts' rows come from it
    server::store::Database& db = dm->Local.Db();
    Update_Client_Database(db);
    for (const char* index : {"Part_Money_by_product", "Member_dzl_by_product", "cxfa_by_product", "cxfamx_by_scheme"}) {
        const std::string sql = "select sql from sqlite_master where type = 'index' and name = '" + std::string(index) + "'";
        // Checked before the comparison, because an index missing on both sides would otherwise
        // count as equal.
        EXPECT_FALSE(db.scalar(sql).empty()) << index;
        // Compares the stored create statements as text, so a difference in columns, order or even
        // spacing between the script and the server's schema fails the test.
        EXPECT_EQ(db.scalar(sql), serverScalar(sql)) << index; // a download keeps it as it is
    }
    const std::string rule = engine::pricing::kPriceRuleSql;
    const std::string rate = "select coalesce(dzl,1) from Member_dzl where P_ID = ? and hylx = ? order by id limit 1";
    // Only the sql of the gift queries is used and their values are not bound, since the plan is
    // made for the statement as it is kept prepared.
    for (const std::string& read : {rule, rate, GiftSchemeQuery(QString(), QString()).sql.toStdString(),
                                    GiftLinesQuery(QString()).sql.toStdString()}) {
        const std::string plan = LocalQueryPlan(db, read);
        // SQLite writes USING COVERING INDEX when the index alone answers the read, and that text
        // does not match here. A new index that covers one of these reads would need this check
        // changed.
        EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << read << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << read << "\n" << plan; // no table read whole
    }
}

TEST_F(LocalDatabase, OutOfRangePositionsDoNothing)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    // The file is opened first, so the 0 comes from the position and not from a missing
    // connection.
    for (int position : {0, 1, 6, 62, -3}) EXPECT_EQ(Update_Data(position, dm->Local.Db()), 0) << position;
}

// --- the gateway in both modes ----------------------------------------------------------------------

class DualModeGateway : public TillSession {
protected:
    // The copy comes last, after the products and stock are on the server. A row added after it
    // would exist online only and break the comparisons of the two modes. S001 gets no stock on
    // purpose, as it is the service item.
    void SetUp() override
    {
        TillSession::SetUp();
        addProduct({"P001", "婴儿湿巾", "6901234567892", "", "包", "", 12.8, 0, 0});
        addProduct({"P002", "纸尿裤L码", "6901234567908", "6901234567915", "片", "包", 2.5, 120, 50});
        addProduct({"S001", "包装服务", "", "", "次", "", 5, 0, 0, 1});
        addStock("P001", "主仓库", 10);
        addStock("P002", "主仓库", 500);
        copyToLocal({"PartBasic", "Stock"});
    }
};

TEST_F(DualModeGateway, TheSameTextFillsTheDataSetWithTheSameColumnsInBothModes)
{
    // The four texts cover a search by the start of a number, a look-up by P002's second barcode,
    // renamed and computed columns, and a plain read of one field.
    const QString texts[] = {
        ProductLookupSql(QStringLiteral("P00"), QStringLiteral("主仓库"), true),
        ProductLookupSql(QStringLiteral("6901234567915"), QStringLiteral("主仓库"), false),
        QStringLiteral("select P_ID, P_Name as mc, P_RetailPrice * 2 as twice, count(*) as n from PartBasic group by P_ID order by P_ID"),
        QStringLiteral("select part_sl from stock where p_id='P001' and w_name='主仓库' "),
    };
    // Both data sets are filled from the same text and only the net mode changes in between, so a
    // difference in names, types or rows comes from the gateway's path.
    for (const QString& text : texts) {
        TClientDataSet online, offline;
        SetNetMode(kNetOnline);
        ASSERT_TRUE(Select_SQL(text, online)) << text.toStdString();
        SetNetMode(kNetOffline);
        ASSERT_TRUE(Select_SQL(text, offline)) << text.toStdString();
        EXPECT_EQ(FieldNames(offline), FieldNames(online)) << text.toStdString();
        for (std::size_t i = 0; i < online.Fields().size(); ++i)
            EXPECT_EQ(offline.Fields()[i].type, online.Fields()[i].type) << text.toStdString() << " " << online.Fields()[i].name;
        EXPECT_EQ(offline.data().rows, online.data().rows) << text.toStdString();
    }
}

// The screens' bound queries: the local file binds the values to the statement it keeps prepared, the
// server gets the text with the values as quoted literals; both fill the data set alike, again and again.
TEST_F(DualModeGateway, ABoundQueryGivesWhatItsTextGivesInBothModes)
{
    const TBoundSql queries[] = {
        ProductLookupQuery(QStringLiteral("P00"), QStringLiteral("主仓库"), true),
        ProductLookupQuery(QStringLiteral("6901234567915"), QStringLiteral("主仓库"), false),
        ProductLookupQuery(QStringLiteral("s001"), QStringLiteral("赠品仓"), false), // a non-stock item in any warehouse, any case
        ProductLookupQuery(QStringLiteral("P001"), QStringLiteral("赠品仓"), false), // a stock item without stock there
        ProductLookupQuery(QStringLiteral("x' or '1'='1"), QStringLiteral("主仓库"), true),
        ProductLookupQuery(QStringLiteral("6901234567892"), QStringLiteral("主仓库"), false),
        // Columns without a declared type take the type of what they hold.
        TBoundSql{QStringLiteral("select P_ID, P_RetailPrice * 2 as twice, count(*) as n, null as nothing, P_Name || '' as mc "
                                 "from PartBasic where P_ID like ?1 group by P_ID order by P_ID"),
                  {QStringLiteral("P%")}},
    };
    // Expected row counts in the order of the queries. The first finds P001 and P002, whose
    // numbers start with P00; the last also finds two, because S001 does not start with P. The
    // fifth gives 0 since its quotes are part of the text searched for and not of the statement.
    const int rows[] = {2, 1, 1, 0, 0, 1, 2};
    // The second pass meets statements that were prepared in the first and have served other
    // values since. A value left over from an earlier binding would show as wrong rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(queries); ++i) {
            const TBoundSql& query = queries[i];
            TClientDataSet bound, text, online;
            SetNetMode(kNetOffline);
            ASSERT_TRUE(Select_SQL(query, bound)) << query.Text().toStdString();
            // The same query as plain text with its values written in, run on the same local file.
            // It is the yardstick for the bound form.
            ASSERT_TRUE(Select_SQL(query.Text(), text)) << query.Text().toStdString();
            SetNetMode(kNetOnline);
            ASSERT_TRUE(Select_SQL(query, online)) << query.Text().toStdString();
            EXPECT_EQ(bound.RecordCount(), rows[i]) << query.Text().toStdString();
            // Full equality, sizes included, is asked between the two local results only. Against
            // the server the names and types are compared field by field, without sizes.
            EXPECT_EQ(bound.Fields(), text.Fields()) << query.Text().toStdString(); // names, types and sizes
            EXPECT_EQ(FieldNames(bound), FieldNames(text));
            EXPECT_EQ(FieldNames(bound), FieldNames(online));
            for (std::size_t f = 0; f < online.Fields().size(); ++f) {
                EXPECT_EQ(bound.Fields()[f].type, text.Fields()[f].type) << online.Fields()[f].name;
                EXPECT_EQ(bound.Fields()[f].type, online.Fields()[f].type) << online.Fields()[f].name;
            }
            EXPECT_EQ(bound.data().rows, text.data().rows) << query.Text().toStdString();
            EXPECT_EQ(bound.data().rows, online.data().rows) << query.Text().toStdString();
        }
    }
}

// What is read from the file may be kept until its data version moves on: it does with every write to
// the file, by the till or another program, and with every opening, never with a read.
TEST_F(DualModeGateway, TheLocalFilesDataVersionMovesOnWithEveryWriteAndOpeningOnly)
{
    SetNetMode(kNetOffline);
    // The version is optional, so the test first makes sure that there is one. Two missing
    // versions would compare as equal and make the checks that it stayed the same worthless.
    const std::optional<quint64> first = dm->Local.DataVersion();
    ASSERT_TRUE(first);
    TClientDataSet rows;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select * from PartBasic"), rows));
    ASSERT_TRUE(Select_SQL(ProductLookupQuery(QStringLiteral("P001"), QStringLiteral("主仓库"), false), rows));
    EXPECT_EQ(dm->Local.DataVersion(), first);

    // The name is joined with an empty text and so keeps its value, yet the version moves: it
    // follows the write and not a change of content.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set P_Name = P_Name || '' where P_ID = 'P001'")));
    const std::optional<quint64> written = dm->Local.DataVersion();
    EXPECT_NE(written, first);
    EXPECT_EQ(dm->Local.DataVersion(), written);
    {
        // The version is read once inside the open transaction and once after its commit. Data
        // cached under the old version therefore stays in use until the change is final.
        server::store::Transaction tx(dm->Local.Db());
        dm->Local.Db().exec("update Stock set Part_SL = Part_SL + 1 where P_ID = 'P001'");
        EXPECT_EQ(dm->Local.DataVersion(), written); // not yet committed
        tx.commit();
    }
    const std::optional<quint64> committed = dm->Local.DataVersion();
    EXPECT_NE(committed, written);

    {
        // A second connection with the same key stands for another program. It is closed at the
        // end of the block, before the version is read again. It takes off the one piece that was
        // added above, so the stock is back at its old figure while the version has still moved.
        std::string key = TLocalDatabase::Password().toStdString();
        server::store::Database other(TLocalDatabase::FilePath().toStdString(), key);
        other.exec("update Stock set Part_SL = Part_SL - 1 where P_ID = 'P001'");
    }
    const std::optional<quint64> byOther = dm->Local.DataVersion();
    EXPECT_NE(byOther, committed);

    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message)) << message.toStdString();
    EXPECT_NE(dm->Local.DataVersion(), byOther);
    // A count that began again with each opening could return to its first value, and data kept
    // from then would pass as current.
    EXPECT_NE(dm->Local.DataVersion(), first);
}

// A query kept prepared from one call to the next follows a change of its table at the very next call,
// as its text run afresh does: the new column with its value, and again on the calls after it.
TEST_F(DualModeGateway, ABoundQueryAfterItsTableChangedGivesTheNewColumnsAtOnce)
{
    SetNetMode(kNetOffline);
    // The same query object is used before and after the change, so its text is the same and the
    // statement prepared for it is found again.
    const TBoundSql query{QStringLiteral("select * from PartBasic where P_ID = ?1"), {QStringLiteral("P001")}};
    TClientDataSet before;
    ASSERT_TRUE(Select_SQL(query, before));
    ASSERT_TRUE(Select_SQL(query, before)); // kept prepared
    ASSERT_EQ(before.RecordCount(), 1);
    ASSERT_FALSE(before.HasField(QStringLiteral("P_Extra")));

    ASSERT_TRUE(Exec_SQL(QStringLiteral("alter table PartBasic add column P_Extra varchar(20) default 'x'")));
    // The first call meets the statement prepared before the column was added, the second the one
    // in use since. Both must agree with the text run afresh.
    for (int call = 0; call < 2; ++call) {
        TClientDataSet bound, text;
        ASSERT_TRUE(Select_SQL(query, bound));
        ASSERT_TRUE(Select_SQL(query.Text(), text));
        EXPECT_EQ(bound.Fields(), text.Fields()) << "call " << call;
        EXPECT_EQ(bound.data().rows, text.data().rows) << "call " << call;
        ASSERT_TRUE(bound.HasField(QStringLiteral("P_Extra"))) << "call " << call;
        // The row was there before the column, so its x comes from the default in the alter
        // statement.
        EXPECT_EQ(bound.FieldByName(QStringLiteral("P_Extra")).AsString(), QStringLiteral("x"));
    }
}

// A parameter becomes its value as a quoted literal outside quotes only; one without a value is null.
TEST(BoundSqlText, PutsEachValueInAsAQuotedLiteral)
{
    // Bare question marks take the values in turn, numbered ones by their number, and one value
    // may serve twice. In the fourth case ?3 has only one value to choose from and becomes null.
    // In the last the quote inside %'-- is doubled, so the dashes stay within the literal.
    const struct {
        TBoundSql query;
        const char* text;
    } cases[] = {
        {{QStringLiteral("select ?1, ?2, ?1"), {QStringLiteral("a"), QStringLiteral("O'Neil")}}, "select 'a', 'O''Neil', 'a'"},
        {{QStringLiteral("select ?, ?"), {QStringLiteral("1"), QStringLiteral("2")}}, "select '1', '2'"},
        {{QStringLiteral("select '?1', \"?2\", ?2"), {QStringLiteral("x"), QStringLiteral("y")}}, "select '?1', \"?2\", 'y'"},
        {{QStringLiteral("select ?3"), {QStringLiteral("x")}}, "select null"},
        {{QStringLiteral("where a = ?1 and b like ?1"), {QStringLiteral("%'--")}}, "where a = '%''--' and b like '%''--'"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.query.Text().toStdString(), c.text) << c.query.sql.toStdString();
}

TEST_F(DualModeGateway, AFailingOfflineQueryShowsTheLocalMessageAndKeepsTheDataSet)
{
    SetNetMode(kNetOffline);
    TClientDataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select P_ID from PartBasic order by P_ID"), ds));
    // A copy of the rows of the good query, to be compared after each failure: a failed read must
    // leave what the screen shows.
    const engine::Packet before = ds.data();
    // A missing table, a second statement behind a good one, and a statement that returns no rows.
    // All three are refused.
    for (const char* bad : {"select nothing from NoSuchTable", "select P_ID from PartBasic; delete from PartBasic",
                            "delete from PartBasic"}) {
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), QStringLiteral("本地提示：\r"));
        EXPECT_FALSE(Select_SQL(QString::fromUtf8(bad), ds)) << bad;
        EXPECT_TRUE(ui.done());
        EXPECT_EQ(ds.data(), before) << bad;
    }
    // The three products are still there, so neither delete ran, not even the one behind a valid
    // select.
    EXPECT_EQ(dm->Local.Db().scalar("select count(*) from PartBasic"), "3");
}

TEST_F(DualModeGateway, OfflineStatementsRunLocallyAndAFailureIsReported)
{
    SetNetMode(kNetOffline);
    EXPECT_TRUE(Exec_SQL(QStringLiteral("update Stock set Part_SL = 7 where P_ID = 'P001'")));
    // Part_SL comes back as a real number, which is why the text is 7.0 and not 7.
    EXPECT_EQ(dm->Local.Db().scalar("select Part_SL from Stock where P_ID = 'P001'"), "7.0");
    EXPECT_EQ(serverScalar("select Part_SL from Stock where P_ID = 'P001'"), "10.0"); // the server is not touched
    {
        TScriptedUiHandler ui;
        ui.expectMessageContaining(QString(), QStringLiteral("本地提示："));
        EXPECT_FALSE(Exec_SQL(QStringLiteral("update NoSuchTable set x = 1")));
    }
    SetNetMode(kNetOnline);
    EXPECT_TRUE(Exec_SQL(QStringLiteral("update Stock set Part_SL = 9 where P_ID = 'P001'")));
    EXPECT_EQ(serverScalar("select Part_SL from Stock where P_ID = 'P001'"), "9.0");
    // The online update put 9 on the server and left the local 7 alone, so each mode writes to its
    // own database only.
    EXPECT_EQ(dm->Local.Db().scalar("select Part_SL from Stock where P_ID = 'P001'"), "7.0");
}

// What the cashier reads when a statement fails on the local file: Chinese, naming the download where
// the file lacks the server's data; the database's own words only in brackets after a Chinese text, and
// only where no better text is known.
struct TLocalFailureCase {
    const char* name;
    const char* statement; // run offline through the gateway
    bool query;            // Select_SQL, else Exec_SQL
    const char* shown;     // what follows "本地提示：" and a carriage return
};

class LocalFailures : public DualModeGateway, public ::testing::WithParamInterface<TLocalFailureCase> {};

// Expected when a whole table such as Users or Member is missing from the local file.
const char kDownloadFirst[] = "本地数据库中还没有收银所需的数据，请先在联网状态下更新本地数据库（下载服务器数据）。";
// Expected when the table is there but lacks a column. PJ_CK is created with the file, so the
// failing cases use it with a column that does not exist.
const char kSchemaOld[] = "本地数据库的结构不是最新的，请先在联网状态下更新本地数据库（下载服务器数据）。";

TEST_P(LocalFailures, AreToldInChinese)
{
    const TLocalFailureCase& c = GetParam();
    SetNetMode(kNetOffline);
    TScriptedUiHandler ui;
    // The whole text is compared, not just a part, so any added words from the database would fail
    // the case.
    ui.expectMessage(QString(), QStringLiteral("本地提示：\r") + QString::fromUtf8(c.shown));
    TClientDataSet rows;
    EXPECT_FALSE(c.query ? Select_SQL(QString::fromUtf8(c.statement), rows) : Exec_SQL(QString::fromUtf8(c.statement)));
    EXPECT_TRUE(ui.done());
}

// The first four cases tell a missing table from a missing column, each for a read and a write.
// TheSameSaleTwice passes two inserts in one call, which Exec_SQL accepts, while
// TheGatewaysOwnText shows Select_SQL refusing two statements. The last case has no known text and
// shows the database's own in brackets. The names become test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Statements, LocalFailures,
    ::testing::Values(TLocalFailureCase{"TableNotDownloaded", "select * from Users where u_qt<>0", true, kDownloadFirst},
                      TLocalFailureCase{"TableNotDownloadedOnWrite", "update Member set M_Integral = 0", false, kDownloadFirst},
                      TLocalFailureCase{"ColumnOfANewerSchema", "select NoSuchColumn from PJ_CK", true, kSchemaOld},
                      TLocalFailureCase{"ColumnOfANewerSchemaOnWrite", "insert into PJ_CK (id, NoSuchColumn) values ('LS1', 1)", false,
                                        kSchemaOld},
                      TLocalFailureCase{"TheSameSaleTwice", "insert into PJ_CK (id) values ('LS1'); insert into PJ_CK (id) values ('LS1')",
                                        false, "本地数据库拒绝了这条记录（记录重复或不完整）。"},
                      TLocalFailureCase{"TheGatewaysOwnText", "select 1; select 2", true, "查询只能包含一条语句"},
                      TLocalFailureCase{"NoBetterText", "selec 1", true, "本地数据库出错（near \"selec\": syntax error）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalDatabase, AFileThatCannotBeReadIsToldInChinese)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message));
    dm->Local.Close();
    TIniFile(ProgramFile(QStringLiteral("SysSetup.ini"))).WriteString("POS", "DB_Password", QStringLiteral("another-key"));
    EXPECT_FALSE(dm->Local.Conn_ClientADO(message));
    // The opening and its cause make one message. It names both a wrong password and a damaged
    // file, as an encrypted file that does not open does not tell which it is.
    EXPECT_EQ(message, QStringLiteral("更新数据失败：连接本地数据库失败！本地数据库文件无法读取：密码不正确或文件已损坏。"));
}

} // namespace

namespace {

// The posting code the till shares with the server runs on the local file's SQLite as well.
TEST_F(LocalDatabase, SharedDocumentNumberingRunsOnTheLocalFile)
{
    copyToLocal({"DocumentSequence"});
    // Wraps the handle the till already has open, so the numbering and dm->Local work on one
    // connection and see each other's rows.
    engine::posting::SqliteConnection connection(dm->Local.Db().handle());
    EXPECT_EQ(engine::posting::nextDocumentNumber(connection, "LS", "20261215", "PJ_CK"), "LS202612150001");
    // A sale saved under the next number without going through the sequence, which still stands at
    // 1.
    dm->Local.Execute(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS202612150002', 0)"));
    // The sequence would give 2, but LS202612150002 is taken in PJ_CK, so the number moves on to
    // 0003. The sequence row, kept under the stem LS20261215, then holds 3.
    EXPECT_EQ(engine::posting::nextDocumentNumber(connection, "LS", "20261215", "PJ_CK"), "LS202612150003");
    EXPECT_EQ(dm->Local.Db().scalar("select Last_No from DocumentSequence where Stem = 'LS20261215'"), "3");
}

} // namespace
