// The readers' rules of the stock ledgers, as plain functions and as the SQL text the screens send,
// over the same seeded ledgers: both must give the figures worked out by hand.
#include "support/stock_ledger_cases.h"

#include "engine/stock/stock_readers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

using testing_support::StockLedgerCase;

namespace {

// Drops the warehouse name: the readers under test take quantity and cost and work over the rows
// of a ledger case together.
std::vector<engine::stock::StockRow> StockRowsOf(const StockLedgerCase& c)
{
    std::vector<engine::stock::StockRow> rows;
    for (const auto& s : c.stock) rows.push_back({s.quantity, s.cost});
    return rows;
}

class StockReaderRules : public ::testing::TestWithParam<StockLedgerCase> {};

TEST_P(StockReaderRules, GiveTheFiguresOfTheLedger)
{
    const StockLedgerCase& c = GetParam();
    const auto rows = StockRowsOf(c);
    EXPECT_DOUBLE_EQ(engine::stock::stockOver(rows), c.quantity);
    EXPECT_DOUBLE_EQ(engine::stock::averageCost(rows), c.averageCost);
    EXPECT_DOUBLE_EQ(engine::stock::valueAtCost(rows), c.valueAtCost);
    EXPECT_DOUBLE_EQ(engine::stock::valueAtRetail(rows, testing_support::kStockLedgerRetailPrice), c.valueAtRetail);
    std::vector<engine::stock::Movement> moves;
    std::vector<engine::stock::BatchRow> batches;
    // One pass over the ledger feeds two readers: movements need the date to reach back to a past
    // day, batches need the expiry and what is left of them.
    for (const auto& l : c.ledger) {
        moves.push_back({l.kind, l.sl, l.date});
        batches.push_back({l.kind, l.expiry, l.left});
    }
    // Starts from the present quantity, so the movements must be the ones that led up to it.
    EXPECT_DOUBLE_EQ(engine::stock::pastDayStock(c.quantity, moves, testing_support::kStockLedgerPastDay), c.stockAtPastDay);
    EXPECT_DOUBLE_EQ(engine::stock::batchesRemaining(batches), c.batchesLeft);
}

// The SQL forms on a database of the ledger's own shape.
class StockReaderSql : public ::testing::TestWithParam<StockLedgerCase> {
protected:
    // Each test gets a new in-memory database, so rows of one ledger case never reach another.
    void SetUp() override
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        // From here on db_ owns the connection and closes it when the fixture goes.
        db_.reset(raw);
        // Auto_ID is an integer primary key, which SQLite fills in by itself; the inserts below
        // leave it out.
        exec("create table Stock (P_ID text, W_Name text, Part_SL real, Part_CB real);"
             "create table StockChange (Auto_ID integer primary key, Zt integer, Sl real, Date_Time text, Useful_Life text, T_SL real)");
    }
    void exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Runs a query and returns the first column of its first row. It uses EXPECT because the
    // ASSERT macros need a function that returns void.
    double number(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        // Stays as the result if the statement fails to prepare or gives no row, so that a failed
        // query is not mistaken for a figure of 0.
        double value = -999;
        if (st && sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_double(st, 0);
        // Needed before the database closes, as sqlite3_close refuses while a statement is open;
        // on a null statement it does nothing.
        sqlite3_finalize(st);
        return value;
    }
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// Loads the ledger case into tables and puts the SQL fragments into whole queries. The expected
// figures are the ones the plain functions are held to, which keeps the two forms in step.
TEST_P(StockReaderSql, GiveTheSameFiguresAsTheRules)
{
    const StockLedgerCase& c = GetParam();
    for (const auto& s : c.stock)
        exec("insert into Stock values ('P1', '" + s.warehouse + "', " + std::to_string(s.quantity) + ", " + std::to_string(s.cost) + ")");
    for (const auto& l : c.ledger)
        exec("insert into StockChange (Zt, Sl, Date_Time, Useful_Life, T_SL) values (" + std::to_string(l.kind) + ", " + std::to_string(l.sl) +
             ", '" + l.date + "', '" + l.expiry + "', " + std::to_string(l.left) + ")");
    // Quantity and value go in as SQL text, already summed. A sum over no rows is NULL in SQL, so
    // coalesce turns an empty stock into 0.
    const std::string q = "coalesce(sum(Part_SL), 0)", v = "coalesce(sum(Part_SL * Part_CB), 0)";
    EXPECT_DOUBLE_EQ(number("select " + engine::stock::sqlAverageCost(q, v) + " from Stock"), c.averageCost);
    // The fragment gives what must be added to undo a movement. Added to the present quantity for
    // movements dated after the past day, it leads back to the stock at the end of that day;
    // movements on the day itself stay in. The first ten characters cut off a time, and dates in
    // year-month-day order compare correctly as text.
    const std::string undone = engine::stock::sqlUndoneQuantity("Zt", "Sl");
    EXPECT_DOUBLE_EQ(number("select " + std::to_string(c.quantity) + " + coalesce(sum(" + undone +
                            "), 0) from StockChange where substr(Date_Time, 1, 10) > '" + testing_support::kStockLedgerPastDay + "'"),
                     c.stockAtPastDay);
    // The fragment is a condition that picks the batches to count; their remaining quantities are
    // then summed.
    EXPECT_DOUBLE_EQ(number("select coalesce(sum(T_SL), 0) from StockChange where " +
                            engine::stock::sqlBatchInStock("Zt", "Useful_Life", "T_SL")),
                     c.batchesLeft);
}

INSTANTIATE_TEST_SUITE_P(Ledgers, StockReaderRules, ::testing::ValuesIn(testing_support::StockLedgerCases()),
                         testing_support::NamedBy<&StockLedgerCase::what>());
INSTANTIATE_TEST_SUITE_P(Ledgers, StockReaderSql, ::testing::ValuesIn(testing_support::StockLedgerCases()),
                         testing_support::NamedBy<&StockLedgerCase::what>());

// sl is the quantity with the sign the ledger stores; in and out are the two columns expected from
// it.
struct LedgerSideCase {
    std::string what;
    int kind;
    double sl, in, out;
};

class LedgerSides : public ::testing::TestWithParam<LedgerSideCase> {};

// Every kind lands on its side of the product ledger, in the function and in its SQL form alike.
TEST_P(LedgerSides, PutEachKindOnItsSide)
{
    const LedgerSideCase& c = GetParam();
    EXPECT_DOUBLE_EQ(engine::stock::ledgerIn(c.kind, c.sl), c.in);
    EXPECT_DOUBLE_EQ(engine::stock::ledgerOut(c.kind, c.sl), c.out);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Literal numbers stand where a screen would pass column names, so the select needs no table
    // and gives exactly one row.
    const std::string sql = "select " + engine::stock::sqlLedgerIn(std::to_string(c.kind), std::to_string(c.sl)) + ", " +
                            engine::stock::sqlLedgerOut(std::to_string(c.kind), std::to_string(c.sl));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 0), c.in);
    EXPECT_DOUBLE_EQ(sqlite3_column_double(st, 1), c.out);
    // The statement goes before the connection, which would otherwise refuse to close.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Outgoing kinds are stored negative and shown positive, as kind 3 with -2 gives 2 out. Sales are
// the exception: kind 4 keeps its sign, so 3 gives 3 out and -1 gives -1 out, still on the out
// side. A sales return, kind 5, is stored as -1 and shows as 1 in. Kind 15 lands on neither side.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LedgerSides,
    ::testing::Values(LedgerSideCase{"opening stock in", 1, 6, 6, 0}, LedgerSideCase{"receipt in", 2, 4, 4, 0},
                      LedgerSideCase{"purchase return out", 3, -2, 0, 2}, LedgerSideCase{"sale out with its sign", 4, 3, 0, 3},
                      LedgerSideCase{"negative sale stays negative", 4, -1, 0, -1}, LedgerSideCase{"sales return in positive", 5, -1, 1, 0},
                      LedgerSideCase{"unnamed kind six out", 6, -1, 0, 1}, LedgerSideCase{"transfer out", 7, -2, 0, 2},
                      LedgerSideCase{"transfer in", 8, 2, 2, 0}, LedgerSideCase{"loss out", 9, -1, 0, 1},
                      LedgerSideCase{"overflow in", 10, 1, 1, 0}, LedgerSideCase{"split whole out", 11, -1, 0, 1},
                      LedgerSideCase{"split parts in", 12, 3, 3, 0}, LedgerSideCase{"bundle in", 13, 1, 1, 0},
                      LedgerSideCase{"bundle parts out", 14, -2, 0, 2}, LedgerSideCase{"kind fifteen nowhere", 15, 9, 0, 0}),
    testing_support::NamedBy<&LedgerSideCase::what>());

// A price of 10 at rate 0.9 is 9 net; 3 units make 27, their cost at 6 is 18, and the profit is 9.
// Mind the argument order: lineAmount takes price, quantity, rate, while grossProfit takes price,
// rate, cost, quantity.
TEST(StockReaderLines, AmountCostAndProfitOfALine)
{
    EXPECT_DOUBLE_EQ(engine::stock::lineAmount(10, 3, 0.9), 27);
    EXPECT_DOUBLE_EQ(engine::stock::netPrice(10, 0.9), 9);
    EXPECT_DOUBLE_EQ(engine::stock::soldCost(6, 3), 18);
    EXPECT_DOUBLE_EQ(engine::stock::grossProfit(10, 0.9, 6, 3), 9);
    // A sale and its full return net to nothing.
    EXPECT_DOUBLE_EQ(engine::stock::lineAmount(10, 3, 0.9) + engine::stock::lineAmount(10, -3, 0.9), 0);
}

} // namespace
