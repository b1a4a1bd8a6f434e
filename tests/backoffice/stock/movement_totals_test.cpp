// The movement summary (the stock overview's third tab) summed from the server's day totals gives the
// figures it gives from the ledger rows: a seeded random ledger of every kind over a few months and
// up to today (three warehouses, products of three classes, rows the summary leaves out, sales
// without a discount rate, lines without a price), and periods, warehouses, product texts and classes
// from a table of cases and a seeded generator.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "support/case_names.h"

#include "backoffice/reports/ledger_totals.h"
#include "common/data/client_data_set.h"
#include "common/stock/stock_bd.h"

#include <random>

using namespace backoffice_testing;

namespace {

// Serves both to define the Float fields and to read them back, so a figure missing here would not
// be compared.
const char* const kMovementTotalsFigures[] = {"qcsl", "cgsl", "cgje", "xtsl", "xtje", "bysl", "byje", "drsl", "drje", "cfrksl", "cfrkje",
                                              "kbrksl", "kbrkje", "rkzsl", "rkzje", "xssl", "xsje", "ctsl", "ctje", "bssl", "bsje", "dcsl",
                                              "dcje", "cfcksl", "cfckje", "kbcksl", "kbckje", "ckzsl", "ckzje", "qmsl", "qmje"};
const char* const kMovementTotalsWares[] = {"主仓库", "分仓库", "三号仓"};

// Builds one script of three multi-row inserts: products, stock, then ledger rows. The dates hang
// on the current day, so the ledger moves along with the calendar while the seed governs the
// draws.
std::string MovementTotalsLedgerSql(unsigned seed)
{
    std::mt19937 random(seed);
    // Gives 0 to n - 1; n must be above zero. The plain remainder does not vary between standard
    // libraries, as std::uniform_int_distribution may.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string sql = "insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_Tm) values ";
    // The class is 2 + p % 3, so P1 gets 00000003, P2 00000004 and P3 00000002.
    for (int p = 1; p <= 14; ++p)
        sql += std::string(p > 1 ? "," : "") + "('P" + std::to_string(p) + "', '商品" + std::to_string(p) + "', '个', '0000000" +
               std::to_string(2 + p % 3) + "', '69" + std::to_string(p) + "')";
    sql += ";insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ";
    // Every product has a stock row in each warehouse, 42 in all, including products that may have
    // no movement in a period.
    for (int p = 1; p <= 14; ++p)
        for (int w = 0; w < 3; ++w)
            sql += std::string(p > 1 || w ? "," : "") + "('P" + std::to_string(p) + "', '" + kMovementTotalsWares[w] + "', " +
                   std::to_string(pick(80)) + ", " + std::to_string(5 + pick(20)) + ")";
    sql += ";insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Dj, dzl, wx_zt) values ";
    // The offsets drawn below run from 0 to 150, so the last possible day is today.
    const QDate first = QDate::currentDate().addDays(-150);
    // Three rows in a row share an id through i / 3: rows 0 to 2 are D0, rows 3 to 5 are D1.
    for (int i = 0; i < 2500; ++i) {
        const int kind = 1 + pick(16);
        // These kinds get a negative quantity, the others a positive one, each of 1 to 9 pieces.
        const int sign = kind == 3 || kind == 5 || kind == 7 || kind == 9 || kind == 11 || kind == 14 ? -1 : 1;
        const std::string dj = pick(25) == 0 ? "null" : std::to_string(3 + pick(40)) + ".5";
        // The second draw is made only if the first is not 0: about one row in twenty is null, a
        // third of the others 0.9, the rest 1.
        const std::string dzl = pick(20) == 0 ? "null" : pick(3) == 0 ? "0.9" : "1";
        const std::string wx = pick(15) == 0 ? "1" : pick(10) == 0 ? "null" : "0";
        sql += std::string(i ? "," : "") + "('D" + std::to_string(i / 3) + "', " + std::to_string(kind) + ", 'P" + std::to_string(1 + pick(14)) +
               "', '" + kMovementTotalsWares[pick(3)] + "', '" + first.addDays(pick(151)).toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
               " 10:00:00', " + std::to_string(sign * (1 + pick(9))) + ", " + dj + ", " + dzl + ", " + wx + ")";
    }
    return sql;
}

// An empty ware, text or classes is a case without that condition; classes is a quoted list that
// begins with a comma.
struct MovementTotalsCase {
    std::string what;
    QDate from, to;
    QString ware, text, classes;
};

// googletest finds this by the argument's type, so it must stay in the namespace of the struct.
void PrintTo(const MovementTotalsCase& c, std::ostream* os) { *os << c.what; }

std::vector<MovementTotalsCase> MovementTotalsCases()
{
    const QDate today = QDate::currentDate();
    // On 15 May the last whole month is 1 to 30 April, and the case with days on both sides runs
    // from 10 February to 4 May, with March and April whole. On the first three days of a month
    // that end lies after today.
    const QDate monthStart(today.year(), today.month(), 1);
    std::vector<MovementTotalsCase> cases = {
        {"the whole ledger", today.addDays(-200), today, {}, {}, {}},
        {"the last whole month", monthStart.addMonths(-1), monthStart.addDays(-1), {}, {}, {}},
        {"two whole months and days on both sides", monthStart.addMonths(-3).addDays(9), monthStart.addDays(3), {}, {}, {}},
        {"one day a month ago", today.addDays(-30), today.addDays(-30), {}, {}, {}},
        {"one warehouse", today.addDays(-90), today.addDays(-10), QStringLiteral("分仓库"), {}, {}},
        {"a product text", today.addDays(-120), today.addDays(-40), {}, QStringLiteral("P1"), {}},
        {"a class", today.addDays(-100), today, {}, {}, QStringLiteral(",'00000003'")},
        {"a period after today", today.addDays(1), today.addDays(20), {}, {}, {}},
    };
    // Periods start up to 159 days back, so some may begin before the ledger does, and last 1 to
    // 90 days, so some may end after today. The three conditions are drawn separately and can meet
    // in one case. The braces evaluate their members from left to right, which fixes the order of
    // the draws; function arguments would not.
    std::mt19937 random(5122);
    for (int i = 0; i < 10; ++i) {
        const QDate from = today.addDays(-static_cast<int>(random() % 160));
        const QDate to = from.addDays(static_cast<int>(random() % 90));
        cases.push_back({"random period " + std::to_string(i), from, to, random() % 3 == 0 ? QString::fromUtf8(kMovementTotalsWares[random() % 3]) : QString(),
                         random() % 4 == 0 ? QStringLiteral("P") + QString::number(1 + random() % 14) : QString(),
                         random() % 4 == 0 ? QStringLiteral(",'0000000") + QString::number(2 + random() % 3) + QLatin1Char('\'') : QString()});
    }
    return cases;
}

class MovementTotals : public MasterDataSession, public ::testing::WithParamInterface<MovementTotalsCase> {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // The seed is the same for all cases, so they differ only in their period and conditions.
        sql("insert into WareBasic (W_Name) values ('分仓库'), ('三号仓');" + MovementTotalsLedgerSql(61));
    }
    // The summary's rows, each its product and every figure with four decimals.
    QStringList summary(bool fromTotals)
    {
        TStockBD bd;
        bd.rq1 = GetParam().from.toString(QStringLiteral("yyyy-MM-dd"));
        bd.rq2 = GetParam().to.toString(QStringLiteral("yyyy-MM-dd"));
        bd.ckmc = GetParam().ware;
        bd.spmc = GetParam().text;
        bd.splx = GetParam().classes;
        // The only difference between the two ways; left unset, the summary comes from the ledger
        // rows.
        if (fromTotals) bd.totalsOfDays = StockTotalsOfDays;
        TClientDataSet cds;
        cds.AddFieldDef(QStringLiteral("spid"), engine::FieldType::String, 50);
        cds.AddFieldDef(QStringLiteral("spmc"), engine::FieldType::String, 200);
        cds.AddFieldDef(QStringLiteral("dw"), engine::FieldType::String, 20);
        for (const char* f : kMovementTotalsFigures) cds.AddFieldDef(QString::fromLatin1(f), engine::FieldType::Float);
        // The fields have to be defined before this, and the data set created before Load_StockBD
        // fills it.
        cds.CreateDataSet();
        Load_StockBD(cds, bd);
        QStringList rows;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            QStringList cells{cds.FieldByName(QStringLiteral("spid")).AsString()};
            for (const char* f : kMovementTotalsFigures) {
                const double v = cds.FieldByName(QString::fromLatin1(f)).AsFloat();
                // Adding in another order can leave a tiny remainder: -0.00001 would print as
                // -0.0000 and differ from 0.0000, so anything that rounds to zero becomes plain
                // zero.
                cells << QString::number(std::abs(v) < 0.00005 ? 0.0 : v, 'f', 4);
            }
            rows << cells.join(QLatin1Char(' '));
        }
        // Row order is no part of the comparison, only the rows themselves.
        rows.sort();
        return rows;
    }
};

TEST_P(MovementTotals, TheSummaryFromTheTotalsIsTheSummaryFromTheLedger)
{
    const QStringList ledger = summary(false);
    // Two empty lists would be equal and prove nothing. This holds for the period after today as
    // well, where no ledger row falls.
    ASSERT_FALSE(ledger.isEmpty());
    EXPECT_EQ(summary(true), ledger);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementTotals, ::testing::ValuesIn(MovementTotalsCases()), testing_support::NamedBy<&MovementTotalsCase::what>());

} // namespace
