// The follow-up screens at a shop's sizes, on the ledger stock_summary_bench seeds (10,000 products,
// 2,000,000 StockChange rows over the last two years, 60 % sales, 20 % receipts, the rest spread over
// the other kinds), here with main-unit quantities and costs, the sales numbered as back-office ("CK")
// or till ("LS") sales of 50,000 customers, the receipts from 300 suppliers, and 400,000 PJ_CK rows of
// those customers (every tenth a till sale, every tenth a return, some with a null note).
//  - The customer sales tracking's list of 50,000 customers built as its first 查询 builds it (goal:
//    under 2 s): the three statements answered by the server through the proxy, merged on the client,
//    filtered and shown.
//  - The supplier product sales query for the previous calendar month, every supplier (goal: under
//    2 s): its three statements, the merge, the movements of the current product, the window repainted.
//  - The slow-moving list over all of the operator's warehouses and the unsold list ("显示最后一次进货后"
//    30 days) (goal: each under 2 s), end to end the same way.
// The day totals are filled as the rebuild fills them, with the ledger's last day open.
// Baseline in the same run: each path's statements prepared once and stepped to their end through the
// SQLite C API on the same file. The plan SQLite chose for each statement is printed once, so that the
// run shows which index serves it; a statement that reads the whole ledger without an index says so.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_tracking_bench
//   taskset -c 4-7 build-rel/bench_tracking_bench --benchmark_repetitions=5
#include "backoffice/core/dm.h"
#include "backoffice/tracking/f_p_ghsspxs.h"
#include "backoffice/tracking/f_s_khxsfx.h"
#include "backoffice/tracking/f_s_zxsptj.h"
#include "backoffice/tracking/f_spxsfx.h"
#include "backoffice/tracking/tracking_sql.h"
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/bench_back_office.h"
#include "support/test_server.h"

#include <QDateEdit>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>

namespace {

constexpr int kTrackedProducts = 10000;
constexpr int kTrackedMovements = 2000000;
constexpr int kTrackedDays = 730;
constexpr int kTrackedCustomers = 50000;
constexpr int kTrackedLedgerRows = 400000;

void FillTrackedLedgers(server::store::Database& db);

// The totals are filled once from the whole ledger, as the rebuild leaves them (only the ledger's last
// day open), not a few rows per write as a shop's postings close its days.
void FillTrackedShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -1500000");
    server::store::withTotalsRefilledAfter(db, FillTrackedLedgers);
    std::vector<server::store::Migration> indexes;
    server::store::addStockIndexMigrations(indexes);
    server::store::addTrackingIndexMigrations(indexes);
    for (const auto& m : indexes) db.exec(m.sql);
}

void FillTrackedLedgers(server::store::Database& db)
{
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kTrackedProducts) + ")"
            " insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_Type, P_Brand)"
            " select printf('%05d', i), '商品' || i, 'SP' || i, '个', printf('%08d', 2 + i % 10), '69' || printf('%011d', i),"
            " '规格' || (i % 7), '型号' || (i % 13) from n");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 100 + rowid % 50, 10 + rowid % 90 from PartBasic");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '分仓', 20 + rowid % 30, 10 + rowid % 90 from PartBasic");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kTrackedCustomers) + ")"
            " insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Tel, C_Linkman, C_Address, C_Personnel_Name)"
            " select printf('K%05d', i), '客户' || i, 'KH' || i, '00000001', '139' || printf('%08d', i), '联系人' || i,"
            " '地址' || i, '员工' || (i % 12) from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kTrackedMovements - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, Dj, dzl, Cb, DW_ID, DW_Name, T_P_Unit)"
            " select case when kind = 4 then (case when i % 10 = 0 then 'LS' else 'CK' end) || (i / 5) else 'D' || (i / 5) end,"
            "  kind, printf('%05d', 1 + (i * 7919) % " + std::to_string(kTrackedProducts) + "),"
            "  case when i % 4 = 0 then '分仓' else '主仓库' end,"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kTrackedDays) + ") || ' days') || ' 10:00:00',"
            "  q, q, 10 + i % 40, 1, 6 + i % 30,"
            "  case when kind in (4, 5) then printf('K%05d', 1 + (i * 31) % " + std::to_string(kTrackedCustomers) + ")"
            "   else printf('G%03d', i % 300) end,"
            "  case when kind in (4, 5) then '客户' || (1 + (i * 31) % " + std::to_string(kTrackedCustomers) + ")"
            "   else '供货商' || (i % 300) end, '个'"
            " from (select i, case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end as kind,"
            "  case when (case when i % 10 < 6 then 4 when i % 10 < 8 then 2 else 1 + (i * 7) % 16 end) in (3, 5)"
            "  then -(1 + i % 5) else 1 + i % 5 end as q from n)");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kTrackedLedgerRows - 1) + ")"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, bz)"
            " select 'D' || i, case when i % 10 = 5 then 2 else 1 end,"
            "  date('now', '-' || ((i * 104729) % " + std::to_string(kTrackedDays) + ") || ' days') || ' 10:00:00',"
            "  printf('K%05d', 1 + (i * 17) % " + std::to_string(kTrackedCustomers) + "),"
            "  '客户' || (1 + (i * 17) % " + std::to_string(kTrackedCustomers) + "), '主仓库', 50, 48, 2, 0,"
            "  case when i % 10 = 3 then 'POS销售' when i % 10 = 7 then null else '' end from n");
}

struct TrackedShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_p_ghsspxs> supplierSales;
    std::unique_ptr<TF_s_zxsptj> slowMovers;
    std::unique_ptr<TF_spxsfx> unsold;

    TrackedShop()
    {
        server.app().accounts().find("shop")->write(FillTrackedShop);
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓")};
        supplierSales = std::make_unique<TF_p_ghsspxs>();
        slowMovers = std::make_unique<TF_s_zxsptj>();
        unsold = std::make_unique<TF_spxsfx>();
        unsold->AdvEdit2->setText(QStringLiteral("30"));
        const QDate last = QDate::currentDate().addMonths(-1);
        supplierSales->DateTimePicker1->setDate(QDate(last.year(), last.month(), 1));
        supplierSales->DateTimePicker2->setDate(QDate(last.year(), last.month(), last.daysInMonth()));
        for (QWidget* w : {static_cast<QWidget*>(supplierSales.get()), static_cast<QWidget*>(slowMovers.get()),
                           static_cast<QWidget*>(unsold.get())}) {
            w->resize(1300, 800);
            w->show();
        }
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

TrackedShop* g_trackedShop = nullptr; // freed before the application ends (RunScreenBenchmarks' beforeQuit)

TrackedShop& trackedShop()
{
    if (!g_trackedShop) g_trackedShop = new TrackedShop;
    return *g_trackedShop;
}

void StepTrackedStatements(benchmark::State& state, const std::vector<QString>& statements, const std::string& what)
{
    std::vector<std::string> texts;
    for (const QString& sql : statements) texts.push_back(sql.toStdString());
    testing_support::RunRawStatements(state, *trackedShop().server.app().accounts().find("shop"), texts, what);
}

// A new screen each time: the list is built once per opening.
void BM_CustomerListOf50000(benchmark::State& state)
{
    trackedShop();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<TF_s_khxsfx>();
        screen->resize(1300, 800);
        screen->show();
        QApplication::processEvents();
        state.ResumeTiming();
        screen->Query();
        QApplication::processEvents();
        rows = screen->ClientDataSet1.RecordCount();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["customers"] = rows;
}
BENCHMARK(BM_CustomerListOf50000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_CustomerListRawStatements(benchmark::State& state)
{
    StepTrackedStatements(state, {TrackedCustomersSql(), CustomerLastSalesSql(), CustomerTotalsSql()}, "customer list");
}
BENCHMARK(BM_CustomerListRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_SupplierProductSalesMonth(benchmark::State& state)
{
    TrackedShop& shop = trackedShop();
    for (auto _ : state) {
        shop.supplierSales->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.supplierSales->ClientDataSet1.RecordCount();
}
BENCHMARK(BM_SupplierProductSalesMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_SupplierProductSalesRawStatements(benchmark::State& state)
{
    TrackedShop& shop = trackedShop();
    shop.supplierSales->Query();
    const TQueryFilters f = shop.supplierSales->Filters();
    const QString first = shop.supplierSales->ClientDataSet1.IsEmpty()
                              ? QString()
                              : shop.supplierSales->ClientDataSet1.FieldByName(QStringLiteral("spid")).AsString();
    StepTrackedStatements(state,
                          {SupplierPurchasesSql(f), SupplierProductSalesSql(f), SupplierProductStockSql(f), ProductMovementsSql(first, f, 0)},
                          "supplier product sales");
}
BENCHMARK(BM_SupplierProductSalesRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_SlowMovers(benchmark::State& state)
{
    TrackedShop& shop = trackedShop();
    for (auto _ : state) {
        shop.slowMovers->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.slowMovers->CDS.RecordCount();
}
BENCHMARK(BM_SlowMovers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_SlowMoversRawStatements(benchmark::State& state)
{
    StepTrackedStatements(state, {SlowMoversSql(trackedShop().slowMovers->Filters())}, "slow movers");
}
BENCHMARK(BM_SlowMoversRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_UnsoldProducts(benchmark::State& state)
{
    TrackedShop& shop = trackedShop();
    for (auto _ : state) {
        shop.unsold->Query();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.unsold->ClientDataSet1.RecordCount();
}
BENCHMARK(BM_UnsoldProducts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_UnsoldProductsRawStatements(benchmark::State& state)
{
    StepTrackedStatements(state, {LastReceiptsSql(), LastSalesSql(), FirstSalesAfterReceiptSql(), UnsoldStockSql()}, "unsold products");
}
BENCHMARK(BM_UnsoldProductsRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_trackedShop; });
}
