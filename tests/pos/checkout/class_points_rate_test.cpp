// The local copy of the product classes keeps each class's points rate with its decimals.
#include "pos/till_fixture.h"

#include "pos/local/local_schema.h"

using pos_testing::TillSession;

namespace {

class ClassPointsRate : public TillSession {};

TEST_F(ClassPointsRate, AnIntegerRateColumnOfAnOlderCopyBecomesMoneyAndKeepsItsDecimals)
{
    QString message;
    ASSERT_TRUE(dm->Local.Conn_ClientADO(message)) << message.toStdString();
    server::store::Database& db = dm->Local.Db();
    // A copy from before: the class tree with the rate added as an integer.
    db.exec("create table Part_Class (id integer primary key autoincrement, Father_Num varchar(50) collate nocase, "
            "Child_Num varchar(50) collate nocase, NoteName varchar(100) collate nocase, Folder integer, FileType integer)");
    db.exec("insert into Part_Class (Father_Num, Child_Num, NoteName, Folder, FileType) values "
            "('0', '00000001', '所有类型', 0, 0), ('00000001', '00000002', '奶粉', 0, 0)");
    Update_Client_Database(db);
    db.exec("update Part_Class set jf = 2.5 where Child_Num = '00000002'");

    const engine::Packet rates = server::store::queryToPacket(db, "select Child_Num, jf from Part_Class order by Child_Num");
    ASSERT_EQ(rates.rows.size(), 2u);
    EXPECT_EQ(rates.fields[1].type, engine::FieldType::Money);
    EXPECT_EQ(std::get<engine::Money>(rates.rows[0][1]), engine::Money());
    EXPECT_EQ(std::get<engine::Money>(rates.rows[1][1]), engine::Money::fromDouble(2.5));
    EXPECT_EQ(db.scalar("select NoteName || '/' || Father_Num || '/' || id from Part_Class where Child_Num = '00000002'"),
              "奶粉/00000001/2");

    // Once done it stays done: the rates survive the next run.
    EXPECT_EQ(Update_Client_Database(db), 0);
    EXPECT_EQ(db.scalar("select jf from Part_Class where Child_Num = '00000002'"), "2.5");
}

} // namespace
