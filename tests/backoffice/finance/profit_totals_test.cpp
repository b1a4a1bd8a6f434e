// The profit statement's columns read from the server's day totals give the figures its ledger
// statements give: a seeded random ledger of a few months (sales, returns, receipts and kind 4 rows
// of the sales ledger, some amounts and one kind left empty; losses, overflows and purchase returns
// among the other movements; cost changes, expenses, income, top-ups and counted-service payments),
// and the all-time column, the months and the days of a table of cases and of a seeded generator.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "support/case_names.h"

#include "backoffice/finance/finance_sql.h"
#include "backoffice/reports/ledger_totals.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "engine/finance/profit_statement.h"

#include <random>

using namespace backoffice_testing;

namespace {

// A few months of every source the statement reads, from a fixed seed.
std::string ProfitLedgerSql(unsigned seed)
{
    // The engine's number sequence is fixed by the C++ standard. Every draw below comes from this
    // one engine, so adding or removing a draw changes all rows after it.
    std::mt19937 random(seed);
    // Gives 0 to n - 1, so n must be positive. The plain remainder is used instead of a standard
    // distribution, whose results may differ between libraries.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Offsets 0 to 119 cover 2025-11-01 to 2026-02-28, four whole months.
    auto day = [&] { return QDate(2025, 11, 1).addDays(pick(120)).toString(QStringLiteral("yyyy-MM-dd")).toStdString(); };
    // About one amount in nine is null, so both ways of reading must treat empty amounts alike.
    // The digits after the point are not padded: a draw of 5 gives ".5", which is fifty
    // hundredths.
    auto amount = [&](int range) { return pick(9) == 0 ? std::string("null") : std::to_string(pick(range)) + "." + std::to_string(pick(100)); };
    std::string sql = "insert into PJ_CK (id, Dj_zt, Date_Time, W_Name, Chain_ID, YS_je, SS_je, YH_je, FK_Czk, XS_CB) values ";
    for (int i = 0; i < 400; ++i) {
        // Kinds run from 1 to 4, and row 7 alone has a null kind.
        const std::string kind = i == 7 ? "null" : std::to_string(1 + pick(4));
        // The hour is "1" followed by one digit, so times run from 10:00 to 19:00, spread over
        // chains 01 and 02.
        sql += std::string(i ? "," : "") + "('S" + std::to_string(i) + "', " + kind + ", '" + day() + " 1" + std::to_string(pick(10)) +
               ":00:00', '主仓库', '0" + std::to_string(1 + pick(2)) + "', " + amount(300) + ", " + amount(300) + ", " + amount(10) + ", " +
               amount(50) + ", " + amount(200) + ")";
    }
    // The leading semicolon ends the insert before it; the whole ledger is one script of several
    // statements.
    sql += ";insert into StockChange (id, Zt, P_ID, W_Name, Chain_ID, Date_Time, Dj, Sl, Cb, Personnel_Name, U_Name) values ";
    for (int i = 0; i < 1500; ++i) {
        // A third of the rows take any kind from 1 to 16; the rest are split between kind 3 and
        // kinds 9 and 10, so these three have many rows while the others still occur.
        const int kind = pick(3) == 0 ? 1 + pick(16) : (pick(2) == 0 ? 3 : 9 + pick(2));
        // Quantities are 1 to 8. Kinds 3 and 9 are negative except for about one row in ten, which
        // puts both signs under the same kind.
        const int sl = (1 + pick(8)) * (kind == 3 || kind == 9 ? (pick(10) == 0 ? 1 : -1) : 1);
        // Dividing by three gives three neighbouring rows the same document id, M0 to M499, though
        // their dates and kinds are drawn separately.
        sql += std::string(i ? "," : "") + "('M" + std::to_string(i / 3) + "', " + std::to_string(kind) + ", 'P" + std::to_string(pick(6)) +
               "', '" + (pick(2) ? "主仓库" : "分仓库") + "', '0" + std::to_string(1 + pick(2)) + "', '" + day() + " 09:30:00', " +
               amount(60) + ", " + std::to_string(sl) + ", " + amount(40) + ", '张丽', 'admin')";
    }
    sql += ";insert into CB_Change (P_ID, W_Name, Date_Time, y_cb, h_cb, sl) values ";
    // Old and new cost are both drawn from 5 to 10, so some changes are up, some down and some
    // zero.
    for (int i = 0; i < 60; ++i)
        sql += std::string(i ? "," : "") + "('P1', '主仓库', '" + day() + " 17:00:00', " + std::to_string(5 + pick(6)) + ", " +
               std::to_string(5 + pick(6)) + ", " + std::to_string(1 + pick(9)) + ")";
    sql += ";insert into Fy_Sr_jl (mc, je, rq, Settlement, zt, jrrq) values ";
    for (int i = 0; i < 60; ++i)
        sql += std::string(i ? "," : "") + "('房租', " + std::to_string(10 + pick(90)) + ", '" + day() + "', '现金', " + std::to_string(pick(2)) + ", '')";
    sql += ";insert into M_Money (M_ID, M_DataTime, M_M_Money, Settlement) values ";
    for (int i = 0; i < 40; ++i) sql += std::string(i ? "," : "") + "('M1', '" + day() + " 11:00:00', " + std::to_string(50 + pick(200)) + ", '现金')";
    sql += ";insert into M_Jckjf (id, Date_Time, M_ID, Ssje, Settlement, CzkFk) values ";
    for (int i = 0; i < 40; ++i)
        sql += std::string(i ? "," : "") + "('JC" + std::to_string(i) + "', '" + day() + " 12:00:00', 'M1', " + std::to_string(20 + pick(80)) +
               ", '现金', " + std::to_string(pick(2)) + ")";
    return sql + ";";
}


struct ProfitTotalsCase {
    std::string what;
    TProfitColumn column;
    QDate date;
};

// Googletest finds this overload by the argument's type and prints the case name in its messages
// instead of the bytes of the struct.
void PrintTo(const ProfitTotalsCase& c, std::ostream* os) { *os << c.what; }

std::vector<ProfitTotalsCase> ProfitTotalsCases()
{
    // Fixed edges: June 2026 and 2027-01-01 lie after the last ledger day, 2026-02-28, so both
    // ways of reading must also agree where there are no rows.
    std::vector<ProfitTotalsCase> cases = {
        {"all time", TProfitColumn::AllTime, QDate(2026, 1, 15)},
        {"the first month", TProfitColumn::Month, QDate(2025, 11, 20)},
        {"a month after the ledger", TProfitColumn::Month, QDate(2026, 6, 1)},
        {"the first day", TProfitColumn::Day, QDate(2025, 11, 1)},
        {"a day without rows", TProfitColumn::Day, QDate(2027, 1, 1)},
    };
    std::mt19937 random(8103);
    for (int i = 0; i < 12; ++i) {
        // Offsets reach 124, that is 2026-03-05, five days past the last possible ledger row, so a
        // random date may also fall on an empty day or month.
        const QDate date = QDate(2025, 11, 1).addDays(static_cast<int>(random() % 125));
        // Even numbers test months and odd ones days, six of each; the number in the name keeps
        // the names distinct.
        const bool month = i % 2 == 0;
        cases.push_back({std::string(month ? "random month " : "random day ") + std::to_string(i), month ? TProfitColumn::Month : TProfitColumn::Day,
                         date});
    }
    return cases;
}

class ProfitTotals : public MasterDataSession, public ::testing::WithParamInterface<ProfitTotalsCase> {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql(ProfitLedgerSql(61));
    }
    void TearDown() override
    {
        // The switch outlives the fixture, and a test may end with it off, so it is put back on
        // for the tests that follow.
        SetReadsLedgerTotals(true);
        MasterDataSession::TearDown();
    }
    // The leaves' sums of the column, read from the totals or from the ledgers.
    std::vector<std::string> leaves(bool fromTotals)
    {
        // Must be set before the SQL is built, because ProfitLeafSumsSql gives a different text
        // for each setting.
        SetReadsLedgerTotals(fromTotals);
        TClientDataSet cds;
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Select_SQL(ProfitLeafSumsSql(GetParam().column, GetParam().date), cds));
        std::vector<std::string> out;
        // Field n of the result is taken as statement line n. Putting the line's name before the
        // figure makes a mismatch show which line differs; figures are compared as text with four
        // decimals.
        for (int line = 0; line < engine::finance::kProfitLineCount; ++line)
            out.push_back(engine::finance::profitLines()[static_cast<std::size_t>(line)].name + std::string(" ") + cds.Field(line).AsMoney().toString(4));
        return out;
    }
};

TEST_P(ProfitTotals, TheColumnFromTheTotalsIsTheColumnFromTheLedgers)
{
    SetReadsLedgerTotals(true);
    const QString onTotals = ProfitLeafSumsSql(GetParam().column, GetParam().date);
    SetReadsLedgerTotals(false);
    // If the switch had no effect, the comparison below would set one query against itself and
    // pass without proving anything.
    ASSERT_NE(onTotals, ProfitLeafSumsSql(GetParam().column, GetParam().date)); // two ways to compare
    // The two calls may be evaluated in either order; each sets the switch itself before it reads.
    EXPECT_EQ(leaves(true), leaves(false));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfitTotals, ::testing::ValuesIn(ProfitTotalsCases()), testing_support::NamedBy<&ProfitTotalsCase::what>());

} // namespace
