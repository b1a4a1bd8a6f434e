// The reminders window at a shop's sizes: 50,000 products (a tenth with stock limits), their stock in two
// warehouses, 200,000 members with birthdays spread over both calendars, 2,000 customers with 100,000
// sales-ledger rows, and 200,000 receipt batches with expiry dates.
//  - Opening the window (goal: under 1 s): created as the start-up timer creates it, with its queries
//    (repayments due today, stock limits, expiry within 30 days, birthdays today) answered by the server
//    through the proxy, shown and painted, then closed. Baseline in the same run: the four statements
//    prepared once and stepped to their end.
//
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_reminders_bench
//   taskset -c 2-7 build-rel/bin/bench_reminders_bench --benchmark_repetitions=5
#include "backoffice/core/dm.h"
#include "backoffice/finance/reminders/f_remind.h"
#include "backoffice/finance/reminders/reminders_sql.h"
#include "backoffice/stock/stock_sql.h"
#include "common/core/public_globals.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/birthday_messages.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/bench_back_office.h"
#include "support/raw_statement_bench.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRemindProducts = 50000;
constexpr int kRemindMembers = 200000;
constexpr int kExpiryDays = 30;

void FillRemindShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -500000");
    db.exec("insert into WareBasic (W_Name) values ('分仓')");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRemindProducts) +
            ") insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_StockUp, P_StockDown) select printf('%06d', i), '商品' || i, 'SP' || i, '个',"
            " case when i % 10 = 0 then 50 else 0 end, case when i % 10 = 1 then 20 else 0 end from n");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '主仓库', (cast(P_ID as integer) * 7) % 90, 10 from PartBasic");
    db.exec("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) select P_ID, '分仓', (cast(P_ID as integer) * 3) % 10, 10 from PartBasic");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kRemindMembers) +
            ") insert into Member (M_ID, M_Name, M_Type, BirState, M_Birthday, M_Tel) select printf('M%07d', i), '会员' || i, '普通会员',"
            " i % 5 = 0, printf('%02d-%02d', 1 + i % 12, 1 + (i / 12) % 28), '139' || printf('%08d', i) from n");
    db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) insert into CustomerBasic (C_ID, C_Name, C_Tel)"
            " select printf('K%04d', i), '客户' || i, '138' || printf('%08d', i) from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999)"
            " insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, HK_Date_Time) select 'X' || i, 1,"
            " date('now', '-' || (i % 365) || ' days'), printf('K%04d', 1 + i % 2000), '客户', 100, case when i % 3 = 0 then 40 else 100 end,"
            " 0, 0, date('now', '-' || (i % 365) || ' days', '+30 days') from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 199999)"
            " insert into StockChange (id, Zt, P_ID, W_Name, Date_Time, Sl, Unit_SL, T_SL, Dj, dzl, Useful_Life) select 'R' || (i / 5), 2,"
            " printf('%06d', 1 + (i * 7919) % " + std::to_string(kRemindProducts) + "), '主仓库', date('now', '-' || (i % 365) || ' days'), 5, 5,"
            " case when i % 4 = 0 then 0 else 5 end, 10, 1, date('now', '+' || (i % 720 - 360) || ' days') from n");
    db.exec("analyze");
}

struct RemindShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;

    RemindShop()
    {
        server.app().accounts().find("shop")->write(FillRemindShop);
        GetGUID();
        dm = std::make_unique<TDM>();
        testing_support::ConnectBackOfficeAsAdmin(server);
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓")};
        TIniFile(SysSetupFile()).WriteInteger(QStringLiteral("F_Remind"), QStringLiteral("AdvEdit5"), kExpiryDays);
    }
    std::string path() { return server.app().accounts().find("shop")->path(); }
};

RemindShop* g_remindShop = nullptr;

RemindShop& remindShop()
{
    if (!g_remindShop) g_remindShop = new RemindShop;
    return *g_remindShop;
}

void BM_OpenReminders(benchmark::State& state)
{
    remindShop();
    int rows = 0;
    for (auto _ : state) {
        TF_Remind window;
        window.resize(1000, 620);
        window.show();
        QApplication::processEvents(); // shown, the birthdays queried, painted
        rows = window.CDS_Khhk.RecordCount() + window.CDS_Kcbj.RecordCount() + window.CDS_Yxq.RecordCount() + window.CDS_Hysr.RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenReminders)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_OpenRemindersRawStatements(benchmark::State& state)
{
    const QDate today = QDate::currentDate();
    const TBirthdayWindow birthdays = BirthdayWindow(today, 0);
    const std::vector<std::string> statements = {
        RepaymentSql(TRepaymentChoice::Today, today, 0).toStdString(), StockAlertSql(QString(), 0).toStdString(),
        ExpirySql(QString(), today, kExpiryDays, false).toStdString(), BirthdayWindowQuery(birthdays.solar, birthdays.lunar).toStdString()};
    testing_support::RunRawStatements(state, *remindShop().server.app().accounts().find("shop"), statements, "reminder statement");
}
BENCHMARK(BM_OpenRemindersRawStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_remindShop; });
}
