// Held sales and the shift handover at the till:
//   BM_RawHold/net:...       the statements a hold and its taking back need, prepared once and run with
//                            the raw C API, offline on the till's local file, online through the
//                            account set's writer with its flushed commit and a warm pooled connection
//                            for the reads: the old rows deleted and 50 lines inserted in one
//                            transaction, then the held sale listed and its 50 lines read with their
//                            products and stock (the baseline);
//   BM_HoldAndTakeBack/...   the whole path on the sales screen: End holds the 50-line sale (online
//                            through Save_Temp_Dj_POS on the server started here, offline in the local
//                            file), and the dialog's list, lines and taking back refill the screen,
//                            each line with its stock;
//   BM_FirstHoldAndTakeBack/... the same on a sales screen that has not opened the held-sales dialog
//                            yet: the dialog's first build is part of it;
//   BM_RawHandover           the handover's three statements over a shift of 2,000 sales, raw;
//   BM_HandoverStatistics    "统计" of TF_jb offline: the three queries, the three reports laid out and
//                            the pages in sight painted.
// Goals: hold and take back under 10 ms online and 5 ms offline; the handover statistics under 100 ms.
//
//   BUILD_TYPE=Release cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_pos_hold_bench
//   build-rel/bin/bench_pos_hold_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "common/core/public_globals.h"
#include "common/net/server_gateway.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "pos/dm.h"
#include "pos/held/f_qd.h"
#include "pos/held/held_sales.h"
#include "pos/local/local_schema.h"
#include "pos/sale/form1.h"
#include "pos/shift/f_jb.h"
#include "pos/till_globals.h"
#include "server/store/account_sets.h"
#include "support/checkout_shop.h"
#include "support/raw_statements.h"
#include "support/screen_bench_main.h"
#include "support/table_copy.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QDateTimeEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using engine::Money;

constexpr int kProducts = 2000;
constexpr int kHeldLines = 50;
constexpr int kShiftSales = 2000;
constexpr int kLinesPerShiftSale = 3;

std::string HoldProductId(int n) { return QStringLiteral("P%1").arg(n % kProducts + 1, 5, 10, QLatin1Char('0')).toStdString(); }

// The server with 2,000 products and a shift of 2,000 sales of admin; the local file filled from it.
struct HoldShop {
    testing_support::TestServer server;
    QTemporaryDir folder;
    std::unique_ptr<TDM> dm;

    HoldShop()
    {
        GetGUID(); // the client id the login record names
        server.app().accounts().find("shop")->write([](server::store::Database& db) {
            testing_support::fillCheckoutShop(db, kProducts);
            db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kShiftSales) +
                    ") insert into PJ_CK (id, Dj_zt, U_Name, Date_Time, W_Name, YS_je, SS_je, FK_Xj, FK_Czk, FK_Zfb) select "
                    "printf('LS20261216%04d', i), 1, 'admin', printf('2026-12-16 %02d:%02d:%02d', 8 + i / 240, (i / 4) % 60, i % 60), "
                    "'主仓库', 37.5, 37.5, 20, 10, 7.5 from n");
            db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                    std::to_string(kShiftSales * kLinesPerShiftSale - 1) +
                    ") insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Dj, dzl, Sl, T_P_Unit, Date_Time, U_Name, bz) select "
                    "printf('LS20261216%04d', i / 3 + 1), 4, 'POS销售', printf('P%05d', (i * 7) % 2000 + 1), '主仓库', 12.5, 1, 1, '个', "
                    "printf('2026-12-16 %02d:%02d:%02d', 8 + (i / 3 + 1) / 240, ((i / 3 + 1) / 4) % 60, (i / 3 + 1) % 60), 'admin', '销售;' from n");
            db.exec("insert into LoginRecord (U_Name, AppID) values ('admin', '" + sGUID.toStdString() + "')");
        });
        SetProgramFolderForTests(folder.path());
        // The handover's layouts as shipped beside the program.
        QDir().mkpath(ReportFolder());
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/report"));
        for (const QString& name : shipped.entryList({QStringLiteral("jb*.dkr")}))
            QFile::copy(shipped.filePath(name), ReportFolder() + QLatin1Char('/') + name);
        dm = std::make_unique<TDM>();
        QString message;
        if (!dm->Local.Conn_ClientADO(message)) std::fprintf(stderr, "%s\n", qPrintable(message));
        auto source = server.app().accounts().find("shop")->connect();
        testing_support::copyTables(*source, dm->Local.Db(),
                                    {"PartBasic", "Stock", "Member", "Member_Type", "Member_JF", "Part_Class", "WareBasic", "PJ_CK", "StockChange"});
        Update_Client_Database(dm->Local.Db());
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        Client_Database = QStringLiteral("shop"); // the online hold names its account set
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Posqx = QString(9, QLatin1Char('1'));
        DLsj = QStringLiteral("2026-12-16 08:00:00");
    }
    ~HoldShop()
    {
        SetNetMode(kNetOnline);
        dm.reset();
        SetProgramFolderForTests(QString());
    }
};

HoldShop& TheHoldShop()
{
    static HoldShop shop;
    return shop;
}

using RawHoldStatements = testing_support::RawStatements;

// The statements of a hold (the old rows deleted, the lines written) and of its taking back (the held
// sale listed, its lines read with their products and stock).
const char* const kRawHoldDelete = "delete from TempSheet where id = ?";
const char* const kRawHoldLine =
    "insert into TempSheet (id, P_ID, sl, bz, T_P_Unit, T_P_Tm, Useful_Life, sptj, Jcxf, dj, dzl, W_Name, Provide_id, Provide_Name, Zt, "
    "Date_Time, InvoiceNO, JhRQ, Settlement, Savezt, YFJE, Personnel_Name, Chain_ID, dj_bz, U_Name, Temp_DateTime) values (?, ?, 1, "
    "'销售;', '个', '', '', 0, 0, 12.5, 1, '主仓库', '', '', 41, '2026-12-16', '', '', '', 0, 0, '', '01', '前台挂单', 'admin', ?)";
const char* const kRawHeldList = "select id, W_Name, Personnel_Name, Provide_id, Provide_Name, Date_Time, sum(dj * sl * dzl) from TempSheet "
                                 "where U_Name = 'admin' and zt = 41 and id = ? group by id, W_Name, Personnel_Name, Provide_id, "
                                 "Provide_Name, Date_Time";
const char* const kRawHeldLines = "select TempSheet.P_ID, P_Name, TempSheet.dj, TempSheet.sl, TempSheet.dzl, P_Unit, kc_sp, TempSheet.bz, "
                                  "(select part_sl from stock where stock.p_id = TempSheet.P_ID and stock.w_name = TempSheet.W_Name) "
                                  "from TempSheet, PartBasic where TempSheet.P_ID = PartBasic.P_ID and TempSheet.id = ?";
const std::string kRawHoldId = "T-RAW", kRawHoldTime = "2026-12-16 12:00:00";

// Offline: on the till's local file, the connection the till's own statements run on.
void RunRawHoldOffline(benchmark::State& state, sqlite3* db)
{
    RawHoldStatements raw(db);
    for (auto _ : state) {
        raw.exec("begin immediate");
        raw.run(kRawHoldDelete, kRawHoldId);
        for (int line = 0; line < kHeldLines; ++line) raw.run(kRawHoldLine, kRawHoldId, HoldProductId(line), kRawHoldTime);
        raw.exec("commit");
        raw.run(kRawHeldList, kRawHoldId);
        raw.run(kRawHeldLines, kRawHoldId);
    }
}

// Online: the hold written by the account set's writer with its flushed commit, as the server writes
// every call's, and read back on a warm pooled connection, as its queries are; one untimed round first.
void RunRawHoldOnline(benchmark::State& state, server::store::AccountSet& set)
{
    testing_support::RawWriter writer(set, {kRawHoldDelete, kRawHoldLine});
    auto lease = set.connect();
    testing_support::RawStatementSet reads(lease->handle(), {kRawHeldList, kRawHeldLines});
    auto round = [&] {
        writer.write([](testing_support::RawStatementSet& st) {
            st[0].run(kRawHoldId);
            for (int line = 0; line < kHeldLines; ++line) st[1].run(kRawHoldId, HoldProductId(line), kRawHoldTime);
        });
        reads[0].run(kRawHoldId);
        reads[1].run(kRawHoldId);
    };
    round();
    for (auto _ : state) round();
}

void BM_RawHold(benchmark::State& state)
{
    HoldShop& shop = TheHoldShop();
    if (state.range(0) == kNetOffline) return RunRawHoldOffline(state, shop.dm->Local.Db().handle());
    RunRawHoldOnline(state, *shop.server.app().accounts().find("shop"));
}
BENCHMARK(BM_RawHold)->Arg(kNetOnline)->Arg(kNetOffline)->ArgName("net")->Unit(benchmark::kMillisecond);

void FillHeldSale(TForm1& form)
{
    auto f = [&form](const char* name) { return form.CDS_Ls.FieldByName(QString::fromLatin1(name)); };
    form.CDS_Ls.DisableControls();
    for (int line = 0; line < kHeldLines; ++line) {
        form.CDS_Ls.Append();
        f("P_id").SetAsString(QString::fromStdString(HoldProductId(line)));
        f("p_name").SetAsString(QStringLiteral("商品"));
        f("T_P_Unit").SetAsString(QStringLiteral("个"));
        f("P_Unit").SetAsString(QStringLiteral("个"));
        f("dj").SetAsMoney(Money::fromDouble(12.5));
        f("zhj").SetAsMoney(Money::fromDouble(12.5));
        f("DZL").SetAsFloat(1);
        f("sl").SetAsFloat(1);
        f("zje").SetAsMoney(Money::fromDouble(12.5));
        f("bz").SetAsString(QStringLiteral("销售"));
        form.CDS_Ls.Post();
    }
    form.CDS_Ls.EnableControls();
}

// A sales screen as the cashier has it, with its warehouse chosen, shown.
struct HoldScreen {
    TForm1 form;
    HoldScreen()
    {
        form.AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
        form.AdvComboBox_ck->setCurrentIndex(0);
        form.resize(1024, 768);
        form.show();
        QApplication::processEvents();
    }
};

// The hold of the 50-line sale and its taking back through the held-sales dialog, as End opens it on
// the emptied sale; false (with the benchmark's error set) when either fails.
bool HoldAndTakeBack(benchmark::State& state, TForm1& form)
{
    if (!HoldSale(form)) {
        state.SkipWithError("the hold failed");
        return false;
    }
    TF_qd& dialog = form.HeldSalesDialog(); // built the first time End opens it, reset after
    dialog.OpenDj();
    if (!dialog.TakeBack() || form.CDS_Ls.RecordCount() != kHeldLines) {
        state.SkipWithError("the taking back failed");
        return false;
    }
    return true;
}

void BM_HoldAndTakeBack(benchmark::State& state)
{
    TheHoldShop();
    SetNetMode(state.range(0) == kNetOffline ? kNetOffline : kNetOnline);
    Exec_SQL(QStringLiteral("delete from TempSheet"));
    HoldScreen screen;
    TForm1& form = screen.form;
    for (auto _ : state) {
        state.PauseTiming();
        FillHeldSale(form);
        QApplication::processEvents();
        state.ResumeTiming();
        if (!HoldAndTakeBack(state, form)) break;
        state.PauseTiming();
        QApplication::processEvents();
        form.NextSheet(); // a fresh hold each time: the taken-back number is not held again
        Exec_SQL(QStringLiteral("delete from TempSheet"));
        state.ResumeTiming();
    }
    SetNetMode(kNetOnline);
}
BENCHMARK(BM_HoldAndTakeBack)->Arg(kNetOnline)->Arg(kNetOffline)->ArgName("net")->Unit(benchmark::kMillisecond);

// The first hold of a sales screen: a new screen each time (not timed), so that the held-sales
// dialog is built within the timing.
void BM_FirstHoldAndTakeBack(benchmark::State& state)
{
    TheHoldShop();
    SetNetMode(state.range(0) == kNetOffline ? kNetOffline : kNetOnline);
    Exec_SQL(QStringLiteral("delete from TempSheet"));
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<HoldScreen>();
        FillHeldSale(screen->form);
        QApplication::processEvents();
        state.ResumeTiming();
        if (!HoldAndTakeBack(state, screen->form)) break;
        state.PauseTiming();
        QApplication::processEvents();
        screen->form.NextSheet();
        screen.reset();
        Exec_SQL(QStringLiteral("delete from TempSheet"));
        state.ResumeTiming();
    }
    SetNetMode(kNetOnline);
}
BENCHMARK(BM_FirstHoldAndTakeBack)->Arg(kNetOnline)->Arg(kNetOffline)->ArgName("net")->Unit(benchmark::kMillisecond);

void BM_RawHandover(benchmark::State& state)
{
    RawHoldStatements raw(TheHoldShop().dm->Local.Db().handle());
    const std::string from = "2026-12-16 08:00:00", to = "2026-12-16 23:59:59", user = "admin";
    for (auto _ : state) {
        raw.run("select sum(YS_je), sum(SS_je), sum(YH_je), sum(FK_Xj), sum(FK_Czk), sum(FK_Xyk), sum(FK_Djq), sum(fk_jf), sum(FK_Zfb), "
                "sum(FK_Wx), sum(FK_Qt1), sum(FK_Qt2) from PJ_CK where Dj_zt = 1 and Date_Time >= ? and Date_Time <= ? and U_Name = ? "
                "and substr(id, 1, 2) = 'LS'",
                from, to, user);
        raw.run("select StockChange.P_ID, P_Name, P_Type, P_Brand, T_P_Unit, sum(sl), sum(dj * sl * dzl) from StockChange, PartBasic where "
                "StockChange.P_ID = PartBasic.P_ID and Zt = 4 and Date_Time >= ? and Date_Time <= ? and U_Name = ? and substr(id, 1, 2) = "
                "'LS' group by StockChange.P_ID, P_Name, P_Type, T_P_Unit, P_Brand",
                from, to, user);
        raw.run("select id, Zt, Ztsm, StockChange.P_ID, P_Name, T_P_Unit, Dj, sl, dj * dzl, dj * sl * dzl, dzl, Date_Time, U_Name, W_Name, "
                "DW_Name, DW_id, Personnel_Name from StockChange, PartBasic where StockChange.P_ID = PartBasic.P_ID and Zt = 4 and "
                "Date_Time >= ? and Date_Time <= ? and U_Name = ? and substr(id, 1, 2) = 'LS'",
                from, to, user);
    }
}
BENCHMARK(BM_RawHandover)->Unit(benchmark::kMillisecond);

void BM_HandoverStatistics(benchmark::State& state)
{
    TheHoldShop();
    SetNetMode(kNetOffline);
    TForm1 form;
    TF_jb dialog(form, &form);
    dialog.DateTimePicker1->setDateTime(QDateTime::fromString(QStringLiteral("2026-12-16 08:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    dialog.DateTimePicker2->setDateTime(QDateTime::fromString(QStringLiteral("2026-12-16 23:59:59"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    dialog.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (!dialog.Statistics() || dialog.CDS2.RecordCount() != kShiftSales * kLinesPerShiftSale) {
            state.SkipWithError("the statistics failed");
            break;
        }
        QApplication::processEvents(); // the pages in sight painted
    }
    SetNetMode(kNetOnline);
}
BENCHMARK(BM_HandoverStatistics)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
