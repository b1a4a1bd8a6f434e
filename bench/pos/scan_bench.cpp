// The till on its local file of 50,000 products (SQLCipher, offline mode), a scan without a member:
//   BM_RawScanStatements every statement one scan runs, with the raw SQLite C API on the same
//                        connection, every column of their rows read: the product lookup, the product's
//                        price rule and its gift scheme query, each prepared once and bound per scan, in
//                        a loop of their own: the baseline;
//   BM_RawLookup         the lookup alone, raw, prepared once;
//   BM_RawScanStatementsBetweenRepaints  the same, one scan's statements between two repaints of the
//                        shown screen with BM_ScanToLine's lines on it (the lines and the repaint not
//                        timed), as BM_ScanToLine finds the caches; not the goal's baseline;
//   BM_GatewayLookup     the lookup through the dual-mode gateway into the screen's data set;
//   BM_ScanToLine        a barcode typed into the product box and Enter on the shown sales screen: the
//                        lookup, the stock check, the line price, the gift schemes and the line entering
//                        the table model; the totals and the big-text panel follow at the next turn of the
//                        event loop, as the repaint does, and are not timed here;
//   BM_ScanToLineShown   the same with that turn of the event loop: the totals and the panel filled and
//                        placed, and the window's repaint of the grid, the totals and the panel: the line
//                        painted on the screen, at 1024x768;
//   BM_StartToReady      the sales screen from its creation (after the wizard) to shown and ready for the
//                        first scan.
// Goals: the scan to the line in the model within 2x of the raw statements (BM_ScanToLine against
// BM_RawScanStatements), the line painted under 10 ms (BM_ScanToLineShown); start to ready under 1 s.
// The three goal benchmarks run 5 repetitions each; the summary after the table gives their medians
// and says whether each goal is met.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_pos_scan_bench
//   build-rel/bin/bench_pos_scan_bench --benchmark_report_aggregates_only=true
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "pos/sale/appearance.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/sale/sale_lines.h"
#include "pos/sale/till_gifts.h"
#include "pos/till_globals.h"
#include "common/net/server_gateway.h"
#include "engine/pricing/line_price.h"
#include "server/store/database.h"
#include "server/store/schema.h"
#include "support/table_copy.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kProducts = 50000;
const QString kWarehouse = QStringLiteral("主仓库");

QString Barcode(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }

// The program folder with its local file: PartBasic, Stock and the price and promotion tables in the
// server's own shape and indexes (as the download copies them), 50,000 products with stock.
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
            testing_support::copyTableShapes(shape, local, {"PartBasic", "Stock", "Part_Money", "Member_dzl", "cxfa", "cxfamx"});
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

using RawStatement = testing_support::RawBoundStatement;

std::vector<std::string> Values(const TBoundSql& query)
{
    std::vector<std::string> values;
    for (const QString& v : query.values) values.push_back(v.toStdString());
    return values;
}

QString ProductOfScan(int i) { return QStringLiteral("P%1").arg(100000 + i); }

void BM_RawLookup(benchmark::State& state)
{
    sqlite3* db = Fixture().dm->Local.Db().handle();
    RawStatement lookup(db, ProductLookupQuery(QString(), kWarehouse, false).sql.toStdString());
    int i = 0;
    for (auto _ : state) {
        if (lookup.run(Values(ProductLookupQuery(Barcode((i++ * 7919) % kProducts), kWarehouse, false))) != 1)
            state.SkipWithError("the lookup did not find exactly one product");
    }
}
BENCHMARK(BM_RawLookup)->Unit(benchmark::kMillisecond);

// Every statement the scan of a product runs, each prepared once and bound per scan as the till does:
// the product lookup, the product's price rule and its gift scheme of today.
class RawScan {
public:
    explicit RawScan(sqlite3* db)
        : lookup_(db, ProductLookupQuery(QString(), kWarehouse, false).sql.toStdString()), rule_(db, engine::pricing::kPriceRuleSql),
          gifts_(db, GiftSchemeQuery(QString(), QString()).sql.toStdString())
    {
    }
    // False when the lookup did not find exactly one product.
    bool run(int n, const QString& today)
    {
        const bool found = lookup_.run(Values(ProductLookupQuery(Barcode(n), kWarehouse, false))) == 1;
        rule_.run({ProductOfScan(n).toStdString()});
        gifts_.run(Values(GiftSchemeQuery(ProductOfScan(n), today)));
        return found;
    }

private:
    RawStatement lookup_, rule_, gifts_;
};

QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

void BM_RawScanStatements(benchmark::State& state)
{
    RawScan scan(Fixture().dm->Local.Db().handle());
    const QString today = Today();
    int i = 0;
    for (auto _ : state)
        if (!scan.run((i++ * 7919) % kProducts, today)) state.SkipWithError("the lookup did not find exactly one product");
}
BENCHMARK(BM_RawScanStatements)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same lookup through the dual-mode gateway into the screen's data set (packet, field types, rows).
void BM_GatewayLookup(benchmark::State& state)
{
    Fixture();
    TClientDataSet rows;
    int i = 0;
    for (auto _ : state) {
        Select_SQL(ProductLookupQuery(Barcode((i++ * 7919) % kProducts), kWarehouse, false), rows);
        if (rows.RecordCount() != 1) state.SkipWithError("the lookup did not find exactly one product");
    }
}
BENCHMARK(BM_GatewayLookup)->Unit(benchmark::kMillisecond);

// The sales screen shown as the cashier sees it, with its warehouse chosen.
struct ShownScreen {
    TForm1 form;
    ShownScreen()
    {
        form.AdvComboBox_ck->addItem(kWarehouse);
        form.AdvComboBox_ck->setCurrentIndex(0);
        form.resize(1024, 768);
        form.show();
        QApplication::processEvents();
    }
    void scan(int n)
    {
        form.AdvEdit1->setText(Barcode(n));
        QTest::keyClick(form.AdvEdit1, Qt::Key_Return);
    }
    // What the till does between two scans: every pending repaint, then the whole window once more, so
    // that each timed step starts from the same state of the caches whatever the step before it was.
    void repaintBetweenScans()
    {
        QApplication::processEvents();
        form.repaint();
    }
    // The sale as the scans leave it after `scans` of them: a line more, shown; emptied every 50 lines.
    void addLine(int scans, int n)
    {
        scan(n);
        QApplication::processEvents();
        keepSaleShort(scans);
    }
    void keepSaleShort(int scans)
    {
        if (scans % 50 == 0) form.NextSheet();
    }
};

// The same statements as BM_RawScanStatements in the conditions BM_ScanToLine times a scan in: one
// per step between two repaints of the shown screen, whose sale holds the lines BM_ScanToLine's does
// (a scan of another product, untimed, adds one per step), the timer paused over the line and the
// repaint. Not the goal's baseline: it tells what the statements alone cost where the caches are as a
// scan finds them.
void BM_RawScanStatementsBetweenRepaints(benchmark::State& state)
{
    Fixture();
    ShownScreen screen;
    RawScan scan(Fixture().dm->Local.Db().handle());
    const QString today = Today();
    int i = 0;
    for (auto _ : state) {
        if (!scan.run((i++ * 7919) % kProducts, today)) state.SkipWithError("the lookup did not find exactly one product");
        state.PauseTiming();
        screen.addLine(i, (i * 104729) % kProducts);
        screen.repaintBetweenScans();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawScanStatementsBetweenRepaints)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Scans into a shown sales screen; `repaint` also times the window's repaint after each scan.
void ScanToLine(benchmark::State& state, bool repaint)
{
    Fixture();
    ShownScreen screen;
    TForm1& form = screen.form;
    int i = 0;
    for (auto _ : state) {
        screen.scan((i++ * 7919) % kProducts);
        if (!repaint) state.PauseTiming();
        QApplication::processEvents(); // the grid and the totals are repainted
        if (form.CDS_Ls.RecordCount() != (i - 1) % 50 + 1) state.SkipWithError("the scan did not add its line");
        if (repaint) state.PauseTiming();
        screen.keepSaleShort(i);
        screen.repaintBetweenScans();
        state.ResumeTiming();
    }
}

void BM_ScanToLine(benchmark::State& state) { ScanToLine(state, false); }
BENCHMARK(BM_ScanToLine)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_ScanToLineShown(benchmark::State& state) { ScanToLine(state, true); }
BENCHMARK(BM_ScanToLineShown)->Unit(benchmark::kMillisecond)->Repetitions(5);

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

// The console's table, then the goals: the medians of the goal benchmarks side by side.
class TScanGoals : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred) medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        const auto raw = medians_.find("BM_RawScanStatements");
        const auto model = medians_.find("BM_ScanToLine");
        const auto shown = medians_.find("BM_ScanToLineShown");
        const auto rawBetween = medians_.find("BM_RawScanStatementsBetweenRepaints");
        char line[256];
        if (raw != medians_.end() && model != medians_.end()) {
            const double ratio = model->second / raw->second;
            std::snprintf(line, sizeof line, "scan to line in the model: %.3f ms, %.2fx the raw statements in a loop of their own (%.3f ms); goal 2x: %s\n",
                          model->second, ratio, raw->second, ratio <= 2.0 ? "met" : "NOT met");
            out << line;
        }
        if (rawBetween != medians_.end() && model != medians_.end()) {
            std::snprintf(line, sizeof line, "the raw statements between repaints, as a scan finds the caches: %.3f ms (the scan %.2fx that)\n",
                          rawBetween->second, model->second / rawBetween->second);
            out << line;
        }
        if (shown != medians_.end()) {
            std::snprintf(line, sizeof line, "scan to line painted on the shown screen (1024x768): %.3f ms; goal under 10 ms: %s\n",
                          shown->second, shown->second < 10.0 ? "met" : "NOT met");
            out << line;
        }
    }

private:
    std::map<std::string, double> medians_; // median real time in ms, by benchmark
};

} // namespace

int main(int argc, char** argv)
{
    TScanGoals goals;
    return testing_support::RunScreenBenchmarks(argc, argv, {}, &goals);
}
