// Deleting a product that was never moved, on an account set whose stock ledger holds 2,000,000 rows
// (the sales of its closed days in their totals, as a shop's few years leave them):
//   BM_DeleteUnusedProductOn2MLedgerRows  Delete_Spxx as the product screen calls it, through the
//                                         program's proxy on its kept connection, timed from the call
//                                         to its answer: the product's check, whether the ledger holds
//                                         a row of it, the deletes, the commit;
//   BM_RawUnusedProductDeleted            the statements that call runs, prepared once, through the
//                                         account set's writer with the same full flush.
// Each product is added before its delete, untimed.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDK_BENCHMARKS=ON && ninja -C build-bench bench_product_delete_bench
//   build-bench/bin/bench_product_delete_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/net/ds_connection.h"
#include "common/net/server_methods_client.h"
#include "engine/stock/stock_readers.h"
#include "large_ledger.h"
#include "support/warm_baseline.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using large_ledger::largeLedger;

server::store::AccountSet& shop() { return *largeLedger().server.app().accounts().find("shop"); }

std::string addUnusedProduct()
{
    static int n = 0;
    const std::string id = "NEW" + std::to_string(++n);
    shop().write([&](server::store::Database& db) {
        server::store::Statement add(db.handle(), "insert into PartBasic (P_ID, P_Name, P_Unit) values (?, '新商品', '个')");
        add.bind(1, id);
        add.step();
    });
    return id;
}

bool productGone(const std::string& id)
{
    return shop().connect()->scalar("select count(*) from PartBasic where P_ID = '" + id + "'") == "0";
}

void BM_DeleteUnusedProductOn2MLedgerRows(benchmark::State& state)
{
    TDSConnection connection;
    connection.HostName = "127.0.0.1";
    connection.Port = QString::number(largeLedger().server.port());
    connection.DSAuthenticationUser = "drovik-DELETE";
    connection.DSAuthenticationPassword = "qarmun";
    connection.Open();
    TServerMethods1Client server(connection);
    QString message;
    server.czydl("shop", message, "admin", connection.DSAuthenticationUser, 61);
    for (auto _ : state) {
        const std::string id = addUnusedProduct();
        const auto started = std::chrono::steady_clock::now();
        const int result = server.Delete_Spxx("shop", message, QString::fromStdString(id));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (result != 0 || !productGone(id)) state.SkipWithError(("the product was not deleted: " + message.toStdString()).c_str());
    }
}
BENCHMARK(BM_DeleteUnusedProductOn2MLedgerRows)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->UseManualTime();

void BM_RawUnusedProductDeleted(benchmark::State& state)
{
    testing_support::RawWriter writer(shop(), {"select 1 from PartBasic where P_ID = ?", "select " + engine::stock::sqlProductHasLedgerRows("?1"),
                                               "delete from Stock where P_ID = ?", "delete from Part_image where p_id = ?",
                                               "delete from Part_Money where P_ID = ?", "delete from Member_dzl where P_ID = ?",
                                               "delete from PartBasic where P_ID = ?"});
    auto deleteOne = [&](const std::string& id) {
        writer.write([&](testing_support::RawStatementSet& st) {
            for (std::size_t i = 0; i < 7; ++i) st[i].run(id);
        });
    };
    deleteOne(addUnusedProduct()); // warms the writer's statements
    for (auto _ : state) {
        const std::string id = addUnusedProduct();
        const auto started = std::chrono::steady_clock::now();
        deleteOne(id);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!productGone(id)) state.SkipWithError("the product was not deleted");
    }
}
BENCHMARK(BM_RawUnusedProductDeleted)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
