// The posting rules' statements: a text is bound as it was when bound, however soon the caller's string
// goes and however often the same statement binds again, longer or shorter, with or without the other
// parameters; a parameter the statement does not have binds nothing.
#include "engine/posting/posting_connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PostingStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "create table T (n integer, a text, b text)", nullptr, nullptr, nullptr), SQLITE_OK);
        conn = std::make_unique<engine::posting::SqliteConnection>(db);
    }
    void TearDown() override
    {
        conn.reset();
        sqlite3_close(db);
    }
    std::string rows()
    {
        std::string out;
        engine::posting::Query& q = conn->query("select n, coalesce(a, 'NULL'), coalesce(b, 'NULL'), typeof(a) from T order by n");
        while (q.step()) out += std::to_string(q.integer(0)) + ":" + q.text(1) + "/" + q.text(2) + "/" + q.text(3) + ";";
        return out;
    }

    sqlite3* db = nullptr;
    std::unique_ptr<engine::posting::SqliteConnection> conn;
};

TEST_F(PostingStatements, BindTheTextAsItWasWhateverBecomesOfTheCallersString)
{
    const std::string longText(300, 'x');
    struct Use {
        long long n;
        std::string a, b;
        bool bindB;
    };
    const std::vector<Use> uses = {
        {1, "短", "第一", true},
        {2, longText, "it's", true}, // longer than before, with a quote
        {3, "", "b", true},          // empty text, not NULL
        {4, "again", "", false},     // b left unbound: NULL, not the last use's text
        {5, std::string("a\0b", 3), "z", true},
    };
    for (const Use& u : uses) {
        engine::posting::Query& insert = conn->query("insert into T (n, a, b) values (?, ?, ?)");
        {
            std::string a = u.a, b = u.b; // gone, and their memory reused, before the statement runs
            insert.bind(1, u.n).bind(2, a);
            if (u.bindB) insert.bind(3, b);
        }
        std::string other(400, 'y'); // reuses the freed memory
        insert.run();
    }
    // The embedded NUL and what follows it are kept.
    EXPECT_EQ(rows(), "1:短/第一/text;2:" + longText + "/it's/text;3:/b/text;4:again/NULL/text;5:" + std::string("a\0b", 3) + "/z/text;");
}

TEST_F(PostingStatements, AParameterTheStatementLacksBindsNothing)
{
    engine::posting::Query& insert = conn->query("insert into T (n, a) values (?, ?)");
    insert.bind(0, "none").bind(3, "none").bind(1, 7LL).bind(2, "seven");
    insert.run();
    EXPECT_EQ(rows(), "7:seven/NULL/text;");
}

} // namespace
