// The till on its local file of 50,000 products (SQLCipher, offline mode):
//   BM_RawLookup        the lookup's SQL run with the raw SQLite C API on the same connection, every
//                       column of its row read: the baseline;
//   BM_ScanToLine       a barcode typed into the product box and Enter, through the dual-mode gateway,
//                       the stock check, the line entry and the grid's refresh, to the line shown;
//   BM_StartToReady     the sales screen from its creation (after the wizard) to shown and ready for the
//                       first scan.
// Goals: a scan within 2x of the raw statements and under 20 ms; start to ready under 1 s.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release bench_pos_scan_bench
//   build-release/bin/bench_pos_scan_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "pos/appearance.h"
#include "pos/dm.h"
#include "pos/form1.h"
#include "pos/sale_lines.h"
#include "pos/till_globals.h"
#include "common/net/server_gateway.h"
#include "server/store/database.h"
#include "server/store/schema.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kProducts = 50000;
const QString kWarehouse = QStringLiteral("主仓库");

QString Barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// The program folder with its local file: PartBasic and Stock in the server's own shape and indexes
// (as the download copies them), 50,000 products with stock.
class TillFixture {
public:
    TillFixture()
    {
        SetProgramFolderForTests(folder.path());
        dm = std::make_unique<TDM>();
        QString message;
        if (!dm->Local.Conn_ClientADO(message)) std::fprintf(stderr, "%s\n", qPrintable(message));
        server::store::Database& local = dm->Local.Db();
        {
            server::store::Database shape(folder.filePath(QStringLiteral("shape.db")).toStdString());
            server::store::applyMigrations(shape);
            server::store::Statement ddl(shape.handle(), "select sql from sqlite_master where tbl_name in ('PartBasic', 'Stock', "
                                                          "'Part_Money', 'Member_dzl') "
                                                          "and sql is not null order by type desc");
            while (ddl.step()) local.exec(ddl.text(0));
        }
        server::store::Transaction tx(local);
        server::store::Statement product(local.handle(),
                                         "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Tm, P_Tm1, P_RetailPrice, "
                                         "P_Member_Price, Kc_SP, P_StopUse) values (?, ?, '', '个', ?, '', ?, ?, 0, 0)");
        server::store::Statement stock(local.handle(), "insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values (?, ?, 100000, 5)");
        for (int i = 0; i < kProducts; ++i) {
            const std::string id = QStringLiteral("P%1").arg(100000 + i).toStdString();
            product.bind(1, id).bind(2, QStringLiteral("商品%1").arg(i).toStdString()).bind(3, Barcode(i).toStdString());
            product.bind(4, 10.0 + i % 90).bind(5, 9.0 + i % 90);
            product.step();
            product.reset();
            stock.bind(1, id).bind(2, kWarehouse.toStdString());
            stock.step();
            stock.reset();
        }
        tx.commit();
        SetNetMode(kNetOffline);
        Posqx = QString(9, QLatin1Char('1'));
    }
    ~TillFixture()
    {
        SetNetMode(kNetOnline);
        dm.reset();
        SetProgramFolderForTests(QString());
    }

    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;
};

TillFixture& Fixture()
{
    static TillFixture fixture;
    return fixture;
}

void BM_RawLookup(benchmark::State& state)
{
    sqlite3* db = Fixture().dm->Local.Db().handle();
    int i = 0;
    for (auto _ : state) {
        const std::string sql = ProductLookupSql(Barcode((i++ * 7919) % kProducts), kWarehouse, false).toStdString();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        if (rows != 1) state.SkipWithError("the lookup did not find exactly one product");
    }
}
BENCHMARK(BM_RawLookup)->Unit(benchmark::kMillisecond);

// The same lookup through the dual-mode gateway into the screen's data set (packet, field types, rows).
void BM_GatewayLookup(benchmark::State& state)
{
    Fixture();
    TClientDataSet rows;
    int i = 0;
    for (auto _ : state) {
        Select_SQL(ProductLookupSql(Barcode((i++ * 7919) % kProducts), kWarehouse, false), rows);
        if (rows.RecordCount() != 1) state.SkipWithError("the lookup did not find exactly one product");
    }
}
BENCHMARK(BM_GatewayLookup)->Unit(benchmark::kMillisecond);

void BM_ScanToLine(benchmark::State& state)
{
    Fixture();
    TForm1 form;
    form.AdvComboBox_ck->addItem(kWarehouse);
    form.AdvComboBox_ck->setCurrentIndex(0);
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        form.AdvEdit1->setText(Barcode((i++ * 7919) % kProducts));
        QTest::keyClick(form.AdvEdit1, Qt::Key_Return);
        QApplication::processEvents(); // the grid and the totals are repainted
        if (form.CDS_Ls.RecordCount() != (i - 1) % 50 + 1) state.SkipWithError("the scan did not add its line");
        if (i % 50 == 0) {
            state.PauseTiming();
            form.NextSheet();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ScanToLine)->Unit(benchmark::kMillisecond);

void BM_StartToReady(benchmark::State& state)
{
    Fixture();
    for (auto _ : state) {
        TForm1 form;
        SetBorderStyle(form);
        SetWindowsColor(form);
        form.AdvComboBox_ck->addItem(kWarehouse);
        form.AdvComboBox_ck->setCurrentIndex(0);
        form.resize(1366, 768);
        form.show();
        form.AdvEdit1->setFocus();
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.grab());
    }
}
BENCHMARK(BM_StartToReady)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUiTestMode(true); // an unexpected message fails at once instead of waiting for a person
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
