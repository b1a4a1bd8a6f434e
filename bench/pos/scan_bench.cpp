// The till on its local file of 50,000 products (SQLCipher, offline mode), a scan without a member:
//   BM_RawScanStatements every statement one scan runs, with the raw SQLite C API on the same
//                        connection, every column of their rows read: the product lookup, the product's
//                        price rule and the file's data version (the gift schemes of the day are held
//                        while it stands), each prepared once and bound per scan, in a loop of their
//                        own: the baseline of a burst of scans;
//   BM_RawLookup         the lookup alone, raw, prepared once;
//   BM_RawScanStatementsBetweenRepaints  the same statements, one scan's where its Enter runs them:
//                        after the repaint of the shown screen with BM_ScanToLine's lines on it and the
//                        code typed into the box (the typing, the lines and the repaint not timed): the
//                        baseline of a scan as the till meets it, the repaints having pushed the
//                        statements' code and pages out of the processor's caches as they push out the
//                        scan's;
//   BM_GatewayLookup     the lookup through the dual-mode gateway into the screen's data set;
//   BM_ScanToLine        a barcode scanned into the product box of the shown sales screen: its keys
//                        typed one by one as a scanner sends them, each repainted in the box, then the
//                        Enter that ends the scan, timed from that key to the line: the lookup, the
//                        stock check, the line price, the gift schemes and the line entering the table
//                        model; the totals and the big-text panel follow at the next turn of the event
//                        loop, as the repaint does, and are not timed here; the screen is repainted
//                        between two scans;
//   BM_ScanToLineInABurst the same from the Enter, scan after scan with no repaint between, as the till
//                        takes codes that come faster than the screen repaints (a scanner's burst, codes
//                        typed while a dialog was open): each code put in the box whole (not timed); the
//                        event loop turns, untimed, when the sale is emptied;
//   BM_ScanToLineShown   BM_ScanToLine with that turn of the event loop: the totals and the panel filled
//                        and placed, and the window's repaint of the grid, the totals and the panel: the
//                        line painted on the screen, at 1024x768;
//   BM_StartToReady      the sales screen from its creation (after the wizard) to shown and ready for the
//                        first scan.
// Goals: the scan to the line in the model within 2x of the raw statements run where the scan runs
// them (BM_ScanToLine against BM_RawScanStatementsBetweenRepaints, BM_ScanToLineInABurst against
// BM_RawScanStatements), the line painted under 10 ms (BM_ScanToLineShown); start to ready under 1 s.
// The goal benchmarks run 5 repetitions each; the summary after the table gives their medians and says
// whether each goal is met.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_pos_scan_bench
//   build-rel/bin/bench_pos_scan_bench --benchmark_report_aggregates_only=true
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "pos/sale/appearance.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/sale/sale_lines.h"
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
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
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

// Every statement the scan of a product runs on the local file, each prepared once and bound per scan
// as the till does: the product lookup, the product's price rule, and the file's data version, by
// which the till knows that the gift schemes of the day it holds are still the file's.
class RawScan {
public:
    explicit RawScan(sqlite3* db)
        : lookup_(db, ProductLookupQuery(QString(), kWarehouse, false).sql.toStdString()), rule_(db, engine::pricing::kPriceRuleSql),
          version_(db, "pragma data_version")
    {
    }
    // False when the lookup did not find exactly one product.
    bool run(int n)
    {
        const bool found = lookup_.run(Values(ProductLookupQuery(Barcode(n), kWarehouse, false))) == 1;
        rule_.run({ProductOfScan(n).toStdString()});
        version_.run({});
        return found;
    }

private:
    RawStatement lookup_, rule_, version_;
};

void BM_RawScanStatements(benchmark::State& state)
{
    RawScan scan(Fixture().dm->Local.Db().handle());
    int i = 0;
    for (auto _ : state)
        if (!scan.run((i++ * 7919) % kProducts)) state.SkipWithError("the lookup did not find exactly one product");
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
    // The code as a scanner types it, key by key, each key's repaint of the box done before the next
    // comes; Enter, which ends the scan, is left to the caller.
    void type(int n)
    {
        for (const QChar c : Barcode(n)) {
            QTest::keyClick(form.AdvEdit1, c.toLatin1());
            QApplication::processEvents();
        }
    }
    void pressEnter() { QTest::keyClick(form.AdvEdit1, Qt::Key_Return); }
    void scan(int n)
    {
        type(n);
        pressEnter();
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

// The steps below time only part of each iteration, by a clock of their own: the benchmark's pause and
// resume would add the cost of reading its clocks to a step of a few microseconds.
using Clock = std::chrono::steady_clock;
template <typename Step>
void TimeStep(benchmark::State& state, Step&& step)
{
    const Clock::time_point start = Clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

// The same statements as BM_RawScanStatements in the conditions BM_ScanToLine times a scan in: one
// per step where the scan's Enter would run them, once the code has been typed into the box after the
// repaint of the shown screen, whose sale holds the lines BM_ScanToLine's does (a scan of another
// product, untimed, adds one per step); the typing, the line and the repaint not timed.
void BM_RawScanStatementsBetweenRepaints(benchmark::State& state)
{
    Fixture();
    ShownScreen screen;
    RawScan scan(Fixture().dm->Local.Db().handle());
    int i = 0;
    for (auto _ : state) {
        const int n = (i++ * 7919) % kProducts;
        screen.type(n);
        bool found = false;
        TimeStep(state, [&] { found = scan.run(n); });
        if (!found) state.SkipWithError("the lookup did not find exactly one product");
        screen.form.AdvEdit1->clear();
        screen.addLine(i, (i * 104729) % kProducts);
        screen.repaintBetweenScans();
    }
}
BENCHMARK(BM_RawScanStatementsBetweenRepaints)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseManualTime();

// Scans into a shown sales screen, timed from the Enter; `repaint` also times the window's repaint
// after each scan.
void ScanToLine(benchmark::State& state, bool repaint)
{
    Fixture();
    ShownScreen screen;
    TForm1& form = screen.form;
    int i = 0;
    for (auto _ : state) {
        screen.type((i++ * 7919) % kProducts);
        TimeStep(state, [&] {
            screen.pressEnter();
            if (repaint) QApplication::processEvents(); // the grid, the totals and the panel are repainted
        });
        QApplication::processEvents();
        if (form.CDS_Ls.RecordCount() != (i - 1) % 50 + 1) state.SkipWithError("the scan did not add its line");
        screen.keepSaleShort(i);
        screen.repaintBetweenScans();
    }
}

void BM_ScanToLine(benchmark::State& state) { ScanToLine(state, false); }
BENCHMARK(BM_ScanToLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseManualTime();

void BM_ScanToLineShown(benchmark::State& state) { ScanToLine(state, true); }
BENCHMARK(BM_ScanToLineShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseManualTime();

void BM_ScanToLineInABurst(benchmark::State& state)
{
    Fixture();
    ShownScreen screen;
    TForm1& form = screen.form;
    int i = 0;
    for (auto _ : state) {
        form.AdvEdit1->setText(Barcode((i++ * 7919) % kProducts)); // the burst's keys, already in the box
        TimeStep(state, [&] { screen.pressEnter(); });
        if (form.CDS_Ls.RecordCount() != (i - 1) % 50 + 1) state.SkipWithError("the scan did not add its line");
        if (i % 50 != 0) continue;
        screen.keepSaleShort(i);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ScanToLineInABurst)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseManualTime();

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
        goal(out, "BM_ScanToLine", "BM_RawScanStatementsBetweenRepaints", "scan to line in the model, between repaints",
             "the raw statements between repaints");
        goal(out, "BM_ScanToLineInABurst", "BM_RawScanStatements", "scan to line in the model, in a burst",
             "the raw statements in a loop of their own");
        if (const double* shown = median("BM_ScanToLineShown")) {
            char line[256];
            std::snprintf(line, sizeof line, "scan to line painted on the shown screen (1024x768): %.3f ms; goal under 10 ms: %s\n", *shown,
                          *shown < 10.0 ? "met" : "NOT met");
            out << line;
        }
    }

private:
    const double* median(const std::string& name) const
    {
        const auto found = medians_.find(name);
        return found == medians_.end() ? nullptr : &found->second;
    }
    // The path's median beside its baseline's, and whether it is within 2x of it.
    void goal(std::ostream& out, const std::string& path, const std::string& baseline, const char* pathText, const char* baselineText) const
    {
        const double* measured = median(path);
        const double* raw = median(baseline);
        if (!measured || !raw) return;
        const double ratio = *measured / *raw;
        char line[256];
        std::snprintf(line, sizeof line, "%s: %.3f ms, %.2fx %s (%.3f ms); goal 2x: %s\n", pathText, *measured, ratio, baselineText, *raw,
                      ratio <= 2.0 ? "met" : "NOT met");
        out << line;
    }

    std::map<std::string, double> medians_; // median real time in ms, by benchmark
};

} // namespace

int main(int argc, char** argv)
{
    TScanGoals goals;
    return testing_support::RunScreenBenchmarks(argc, argv, {}, &goals);
}
