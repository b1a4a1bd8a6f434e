// SQL text from the programs runs under the connection's check; the statements the server keeps
// prepared on the same connection are not disturbed by it.
#include "server/store/database.h"
#include "server/store/result_packet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using server::store::Database;

namespace {

class CheckedConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("dk_client_sql_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        db_ = std::make_unique<Database>((dir_ / "set.db").string());
        db_->exec("create table Part_Money (id integer primary key, P_ID varchar(50), dzl real);"
                  "insert into Part_Money (P_ID, dzl) values ('P1', 0.9)");
    }
    void TearDown() override
    {
        db_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::unique_ptr<Database> db_;
};

TEST_F(CheckedConnection, KeptStatementsStayPreparedAcrossClientQueries)
{
    server::store::Statement rule(db_->handle(), "select dzl from Part_Money where P_ID = ?");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(server::store::queryToEncodedRows(*db_, "select * from Part_Money").rowCount, 1u);
        rule.bind(1, std::string_view("P1"));
        ASSERT_TRUE(rule.step());
        EXPECT_DOUBLE_EQ(rule.real(0), 0.9);
        rule.reset();
        // Preparing it again at every step would cost more than the client's query itself.
        EXPECT_EQ(sqlite3_stmt_status(rule.handle(), SQLITE_STMTSTATUS_REPREPARE, 0), 0) << "after client query " << i;
    }
}

TEST_F(CheckedConnection, ClientSqlIsCheckedAndTheServersOwnIsNot)
{
    for (const char* sql : {"attach database ':memory:' as x", "pragma journal_mode=delete", "select load_extension('x')"})
        EXPECT_THROW(server::store::queryToEncodedRows(*db_, sql), server::store::DbError) << sql;
    // The check ends with the client's statement: the server's own pragmas and statements still run.
    EXPECT_NO_THROW(db_->exec("pragma foreign_keys=off"));
    EXPECT_EQ(db_->scalar("pragma journal_mode"), "wal");
}

} // namespace
