// The indexes of the follow-up lists: the statements that read every sale or receipt of the stock
// ledger read them from an index alone, on a new account set.
#include "support/test_server.h"

#include "server/store/database.h"
#include "server/store/schema.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::TestServer;

namespace {

// Asks SQLite how it would run a query, without running it, so the checks need no ledger rows. The
// test below runs this for each listed statement inside the account set's write call and searches
// the returned text for the expected index.
std::string TrackingPlan(server::store::Database& db, const std::string& sql)
{
    // The prefix is glued onto the text, so sql must be a single statement. Column 3 of each plan
    // row is the readable detail.
    server::store::Statement st(db.handle(), "explain query plan " + sql);
    std::string plan;
    while (st.step()) plan += st.text(3) + "\n";
    return plan;
}

struct TrackingPlanCase {
    // Becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    const char* sql;
    // Text expected straight after "COVERING INDEX ". It may go on into the constraint: "(Zt=?)"
    // with its closing bracket fails a plan that also narrows by a second column.
    const char* index;
};

class TrackingIndexPlans : public ::testing::TestWithParam<TrackingPlanCase> {};

TEST_P(TrackingIndexPlans, ReadTheLedgerFromACoveringIndex)
{
    TestServer server;
    server.app().accounts().find("shop")->write([](server::store::Database& db) {
        const std::string plan = TrackingPlan(db, GetParam().sql);
        // A plan that says only "USING INDEX" fails, since it still fetches table rows.
        EXPECT_NE(plan.find(std::string("COVERING INDEX ") + GetParam().index), std::string::npos) << plan;
    });
}

// The unary plus in +W_Name keeps SQLite from using that term for an index. Zt <> 4 excludes
// nothing more after Zt = 2, but the planner sees it, so dropping it can change the index chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackingIndexPlans,
    ::testing::Values(
        TrackingPlanCase{"CustomersLastSales",
                         "select DW_ID as dw_id, max(Date_Time) as rq from StockChange where Zt = 4 and substr(id, 1, 2) = 'CK' "
                         "group by DW_ID",
                         "StockChange_by_kind_partner"},
        TrackingPlanCase{"ProductsSalesDates",
                         "select s.P_ID as p_id, max(s.Date_Time) as rq, min(case when s.Date_Time > r.rq then s.Date_Time end) as rq_after "
                         "from StockChange s left join "
                         "(select P_ID, max(Date_Time) as rq from StockChange where Zt = 2 and Zt <> 4 group by P_ID) r on r.P_ID = s.P_ID "
                         "where s.Zt = 4 group by s.P_ID",
                         "StockChange_by_kind_day (Zt=?)"},
        TrackingPlanCase{"ProductsSoldInTheOperatorsWarehouses",
                         "select P_ID, 0.0, sum(Unit_SL), 0.0 from StockChange where Zt in (4, 5) and +W_Name in ('主仓库') group by P_ID",
                         "StockChange_by_kind_day (Zt=?)"},
        TrackingPlanCase{"ProductsLastReceipts",
                         "select P_ID as p_id, DW_Name as dw_name, max(Date_Time) as rq from StockChange where Zt = 2 and Zt <> 4 "
                         "group by P_ID, DW_Name",
                         "StockChange_other_kinds_by_product"},
        TrackingPlanCase{"ProductsReceivedInTheOperatorsWarehouses",
                         "select P_ID, sum(Unit_SL), 0.0, 0.0 from StockChange where Zt in (1, 2, 3) and Zt <> 4 and +W_Name in ('主仓库') "
                         "group by P_ID",
                         "StockChange_by_kind_day (Zt=?)"}),
    [](const ::testing::TestParamInfo<TrackingPlanCase>& info) { return std::string(info.param.name); });

} // namespace
