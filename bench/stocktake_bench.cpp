// The stocktake and opening stock on an account set of 20,000 products whose ledger holds 2,000,000 rows,
// each beside the least work that does the same job:
//  - a snapshot of the 20,000 stock rows of a warehouse: the new-stocktake query through the program's
//    proxy made into the count list; baseline: the same statement stepped through the SQLite C API,
//    every cell read. Goal: under 1 s.
//  - Save_KcPd of a 20,000-line stocktake whose every line differs (10,000 short, 10,000 over) as the
//    server's dispatcher runs it; baseline: 20,000 ledger rows inserted and committed. Goal: under 2 s.
//    Both wait for the log's background copy of the one before to end, and that wait is timed with them.
//  - a 10,000-row workbook of counts imported into the count list, and one of opening stock booked, with
//    the longest pause of the window's event loop; baseline: the workbook's cells read. Goal: under 10 s.
#include "backoffice/stocktake/f_kcpd.h"
#include "backoffice/stocktake/f_kcpd_in.h"
#include "backoffice/stocktake/f_qcjz_in.h"
#include "backoffice/stocktake/stocktake_counts.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/excel/excel_workbook.h"
#include "common/net/ds_connection.h"
#include "common/net/server_gateway.h"
#include "common/net/server_methods_client.h"
#include "common/settings/program_folder.h"
#include "engine/packet/packet_codec.h"
#include "engine/posting/stocktake_packets.h"
#include "server/rpc/dispatcher.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/sale_packets.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kTakeProducts = 20000;
constexpr long long kTakeLedgerRows = 2000000;
constexpr int kTakeImportRows = 10000;

void FillTakeShop(server::store::AccountSet& set)
{
    set.exclusive([](server::store::Database& db) {
        db.exec("pragma synchronous=off");
        db.exec("begin");
        db.exec("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01')");
        db.exec("insert into PersonnelBasic (Personnel_id, Personnel_Name) values ('01', '张三')");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kTakeProducts) +
                ") insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Tm, P_RetailPrice) select printf('P%05d', i), "
                "'商品' || i, 'sp' || i, '个', '00000001', printf('69%011d', i), 20 from n");
        db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', 1000000, 10 from PartBasic");
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kTakeLedgerRows) +
                ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, T_SL, Cb, KC_sl, T_P_Unit, Useful_Life, "
                "Date_Time, jrrq, U_Name) select printf('CK2025%08d', i / 5), case when i % 10 = 1 then 2 else 4 end, "
                "case when i % 10 = 1 then '进货单' else '销售单' end, printf('P%05d', i % " + std::to_string(kTakeProducts) +
                " + 1), '主仓库', 12.5, 1, 1, 1, case when i % 10 = 1 then 1 else 0 end, 10, 100, '个', "
                "case when i % 10 = 1 then date('2027-01-01', '+' || (i % 300) || ' days') else '' end, "
                "date('2025-01-01', '+' || (i % 700) || ' days'), '2026-01-01 10:00:00', 'admin' from n");
        db.exec("commit");
        db.exec("analyze");
        db.exec("pragma synchronous=full");
    });
}

// A workbook of `rows` product codes with a quantity and a cost.
void WriteTakeWorkbook(const std::string& path, int rows)
{
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "商品编码", nullptr);
    worksheet_write_string(sheet, 0, 1, "数量", nullptr);
    worksheet_write_string(sheet, 0, 2, "成本", nullptr);
    for (int i = 1; i <= rows; ++i) {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(i), 0, testing_support::productCode(i).c_str(), nullptr);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(i), 1, 5 + i % 7, nullptr);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(i), 2, 8.5, nullptr);
    }
    workbook_close(book);
}

struct TakeShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    testing_support::TempFolder programFolder;
    std::string workbook;
    TakeShop()
    {
        FillTakeShop(*server.app().accounts().find("shop"));
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        GetGUID();
        testing_support::loginOperator(server.port(), "admin", sGUID.toStdString());
        Client_Database = QStringLiteral("shop");
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        workbook = (programFolder.path() / "counts.xlsx").string();
        WriteTakeWorkbook(workbook, kTakeImportRows);
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
    // Lets the log's background copy of the last posting end first: a shop's postings of thousands
    // of lines lie minutes apart, not a few milliseconds as a benchmark's iterations do.
    void waitForTheLogCopy()
    {
        auto& checkpointer = server.app().accounts().find("shop")->checkpointer();
        for (int waited = 0; checkpointer.copying() && waited < 6000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TakeShop& takeShop()
{
    static TakeShop shop;
    return shop;
}

QString TakeSnapshotSql() { return SnapshotSql(QStringLiteral("主仓库"), QStringLiteral("00000001"), {}, {}); }

void BM_Snapshot20000Products(benchmark::State& state)
{
    takeShop();
    int rows = 0;
    for (auto _ : state) {
        TClientDataSet snapshot, list;
        if (!Select_SQL(TakeSnapshotSql(), snapshot)) state.SkipWithError("query failed");
        FillCountList(list, snapshot, true);
        rows = list.RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_Snapshot20000Products)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

void BM_RawSnapshotStatement(benchmark::State& state)
{
    auto& shop = takeShop();
    testing_support::WarmReadBaseline raw(*shop.server.app().accounts().find("shop"), {TakeSnapshotSql().toStdString()});
    raw.run(state);
}
BENCHMARK(BM_RawSnapshotStatement)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

std::string TakeDispatchBody(const engine::Packet& lines, const engine::Packet& header)
{
    engine::WireMessage request;
    nlohmann::json params = nlohmann::json::array({"shop", "", ""});
    for (const engine::Packet* p : {&lines, &header}) params.push_back(engine::variantToWire(engine::Variant::ofPacket(*p), request.attachments));
    request.body = {{"params", params}};
    return engine::serializeWire(request);
}

void BM_Post20000LineStocktake(benchmark::State& state)
{
    auto& shop = takeShop();
    static int take = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every line differs from the stock by one unit, half short, half over.
        engine::Packet lines;
        lines.fields = engine::posting::stocktakePostingLineFields();
        auto db = shop.server.app().accounts().find("shop")->connect();
        server::store::Statement st(db->handle(), "select P_ID, Part_SL from Stock where W_Name = '主仓库' order by P_ID");
        for (int i = 0; st.step(); ++i)
            lines.rows.push_back({st.text(0), st.real(1), engine::Money::fromDouble(10), st.real(1) + (i % 2 ? 1 : -1), std::string(),
                                  std::int64_t{0}, engine::Money::fromDouble(10), std::string("个"), 1.0});
        engine::Packet header;
        header.fields = engine::posting::stocktakePostingHeaderFields();
        header.rows.push_back({std::string(), std::string(), std::string("2026-12-15"), std::string("主仓库"), std::string("张三"),
                               std::string(), std::string("库存盘点"), std::string("admin"), std::string("01"), std::string("01"),
                               "PDBENCH" + std::to_string(take++), 0.0, 0.0, 0.0, 0.0, false, engine::Value{}, engine::Value{},
                               std::string()});
        const std::string body = TakeDispatchBody(lines, header);
        state.ResumeTiming();
        shop.waitForTheLogCopy();
        auto out = shop.server.app().dispatcher().call("Save_KcPd", body, "drovik-BENCH");
        if (out.resultForLog != "0") state.SkipWithError(out.body.body.dump().c_str());
    }
}
BENCHMARK(BM_Post20000LineStocktake)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_Raw20000LedgerRowsCommitted(benchmark::State& state)
{
    auto& shop = takeShop();
    // Through the account set's writer, as the posting commits: its commits leave the log's copy to the
    // set's background checkpointer instead of making it inline.
    testing_support::RawWriter writer(*shop.server.app().accounts().find("shop"),
                                      {"insert into StockChange (id, Zt, P_ID, W_Name, Dj, dzl, Sl, Unit_SL, Cb, Date_Time) values "
                                       "(?, 9, ?, '主仓库', 10, 1, -1, -1, 10, '2026-12-15')"});
    static int round = 0;
    auto insert = [&] {
        const std::string id = "RAWPD" + std::to_string(round++);
        writer.write([&](testing_support::RawStatementSet& st) {
            for (int i = 0; i < kTakeProducts; ++i) st[0].run(id, testing_support::productCode(i + 1));
        });
    };
    insert();
    for (auto _ : state) {
        shop.waitForTheLogCopy();
        insert();
    }
}
BENCHMARK(BM_Raw20000LedgerRowsCommitted)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Runs the dialog's import and records the longest time the event loop went without a turn.
template <class Dialog>
void RunTakeImport(benchmark::State& state, Dialog& dialog, int warehouse, double& maxStall)
{
    dialog.AdvComboBox_ck->setCurrentIndex(warehouse);
    if (!dialog.OpenWorkbook(QString::fromStdString(takeShop().workbook))) state.SkipWithError("workbook");
    dialog.AdvComboBox1->setCurrentIndex(0);
    dialog.AdvComboBox2->setCurrentIndex(1);
    if (dialog.AdvComboBox3) dialog.AdvComboBox3->setCurrentIndex(2);
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { maxStall = std::max(maxStall, static_cast<double>(sinceTick.restart())); });
    sinceTick.start();
    ticker.start();
    dialog.Import();
    ticker.stop();
}

void BM_ImportCounts10000Rows(benchmark::State& state)
{
    takeShop();
    double maxStall = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<TF_KcPd>();
        TF_KcPd_in dialog(screen.get());
        state.ResumeTiming();
        RunTakeImport(state, dialog, 0, maxStall);
        rows = screen->CDS_Pd.RecordCount();
        state.PauseTiming();
        screen->CDS_Pd.EmptyDataSet(); // closes without asking
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["max_stall_ms"] = maxStall;
}
BENCHMARK(BM_ImportCounts10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportOpeningStock10000Rows(benchmark::State& state)
{
    auto& shop = takeShop();
    double maxStall = 0;
    for (auto _ : state) {
        TF_Qcjz_in dialog;
        RunTakeImport(state, dialog, 1, maxStall); // 分仓库, where the products have not moved
    }
    benchmark::DoNotOptimize(shop.path());
    state.counters["max_stall_ms"] = maxStall;
}
BENCHMARK(BM_ImportOpeningStock10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_RawReadWorkbook10000Rows(benchmark::State& state)
{
    auto& shop = takeShop();
    for (auto _ : state) {
        ExcelWorkbook book;
        if (!book.open(QString::fromStdString(shop.workbook))) state.SkipWithError("workbook");
        std::size_t chars = 0;
        for (int row = 2; row <= kTakeImportRows + 1; ++row) chars += book.cell(row, 1).size() + book.cell(row, 2).size() + book.cell(row, 3).size();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_RawReadWorkbook10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
