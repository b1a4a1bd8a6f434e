// The member hub, the member import and the member consumption statistics at a shop's sizes, each
// driven through its screen against the server in the process, beside the raw statements of the same
// work prepared once on a warm pooled connection of the same account set (writes through its writer):
//  - the member list of 200,000 members with a search text (goal: under 200 ms): the hub's query through
//    the proxy into its list, the window repainted; baseline the statement stepped to its end;
//  - an import of 10,000 rows (goal: under 10 s, the window responsive): 导入 on the member import with a
//    10,000-row workbook, 200 rows an ImportMembers call; the longest time the window went without
//    processing events is reported (longest_pause_ms); baseline the 10,000 member inserts committed as
//    the import commits them, 200 a commit, each commit flushed;
//  - the statistics summary of a month over a ledger of 1,000,000 rows (ten months of member till lines,
//    walk-in sales and back-office sales; goal: under 500 ms): the summary page's query through the proxy
//    into its grid; baseline the summary statement stepped to its end. The whole 查询 (both pages, the
//    month's detail lines too) is timed beside it.
//
//   BUILD_TYPE=Release: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_member_hub_bench
//   taskset -c 2-7 build-rel/bench_member_hub_bench
#include "backoffice/core/dm.h"
#include "backoffice/members/hub/f_member.h"
#include "backoffice/members/hub/member_hub_sql.h"
#include "backoffice/members/import/f_m_inputmerber_new.h"
#include "backoffice/members/statistics/f_memberxf.h"
#include "common/core/public_globals.h"
#include "common/data/client_data_set.h"
#include "common/members/member_list.h"
#include "common/net/server_gateway.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"
#include "support/screen_bench_main.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kMembers = 200000;
constexpr int kImportRows = 10000;
constexpr int kImportRowsPerCommit = 200; // as the member import sends them
constexpr int kLedgerRows = 1000000;
constexpr int kLedgerMembers = 5000;
const QString kSearch = QStringLiteral("8888");

void fillMemberShop(server::store::Database& db)
{
    db.exec("pragma cache_size = -500000");
    db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1), ('金卡', 0.9, 1)");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kMembers - 1) + ")"
            " insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Money, M_Integral, M_Consume, M_State, Chain_ID, M_Tel, Add_RQ)"
            " select printf('M%06d', i), '会员' || i, 'hy' || i, case when i % 5 = 0 then '金卡' else '普通' end, i % 300, i % 1000,"
            "  i % 5000, case when i % 50 = 0 then 1 else 0 end, '01', '139' || printf('%08d', (i * 7919) % 100000000), '2025-01-01' from n");
    db.exec("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_TM) select printf('P%04d', i), '商品' || i, 'sp' || i, '个',"
            " '69' || printf('%011d', i) from (with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) select i from n)");
    // Ten months of ledger rows before this month and this month: 70 % member till lines, 10 % walk-in
    // till lines, 10 % returns at the till, 10 % back-office sales.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kLedgerRows - 1) + ")"
            " insert into StockChange (id, Zt, P_ID, T_P_Unit, DW_ID, DW_Name, InvoiceNO, Dj, Sl, dzl, Cb, Date_Time, W_Name)"
            " select case when i % 10 = 9 then 'XS' else 'LS' end || printf('%09d', i / 3), case when i % 10 = 8 then 5 else 4 end,"
            "  printf('P%04d', 1 + i % 2000), '个', case when i % 10 = 7 then '' else printf('M%06d', (i * 31) % " +
            std::to_string(kLedgerMembers) + ") end, case when i % 10 = 7 then '' else '会员' || ((i * 31) % " + std::to_string(kLedgerMembers) +
            ") end, '', 10 + i % 50, case when i % 10 = 8 then -1 else 1 + i % 3 end, 1, 6 + i % 30,"
            "  date('now', 'start of month', '-' || ((i / 10) % 10) || ' months', '+' || (i % 28) || ' days') || ' 10:00:00', '主仓库' from n");
    db.exec("analyze");
}

struct MemberShop {
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TF_Member> hub;
    std::unique_ptr<TF_MemberXF> statistics;
    testing_support::TempFolder folder;
    QString workbook;

    MemberShop()
    {
        server.app().accounts().find("shop")->write(fillMemberShop);
        GetGUID();
        dm = std::make_unique<TDM>();
        if (!Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()))) throw std::runtime_error("no connection");
        Client_Database = QStringLiteral("shop");
        U_Name = QStringLiteral("admin");
        Chain_ID = QStringLiteral("01");
        hub = std::make_unique<TF_Member>();
        hub->resize(1366, 720);
        hub->show();
        statistics = std::make_unique<TF_MemberXF>();
        statistics->resize(1366, 720);
        statistics->show();
        workbook = QString::fromStdString((folder.path() / "members.xlsx").string());
        WriteImportWorkbook();
    }
    server::store::AccountSet& set() { return *server.app().accounts().find("shop"); }

    void WriteImportWorkbook()
    {
        lxw_workbook* book = workbook_new(workbook.toUtf8().constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const char* headers[] = {"会员编号", "会员姓名", "会员类型", "会员积分", "累计消费", "加入日期", "性别", "会员生日", "联系电话", "备注"};
        for (int c = 0; c < 10; ++c) worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), headers[c], nullptr);
        for (int r = 1; r <= kImportRows; ++r) {
            const std::string id = "IMP" + std::to_string(100000 + r), name = "导入会员" + std::to_string(r);
            worksheet_write_string(sheet, r, 0, id.c_str(), nullptr);
            worksheet_write_string(sheet, r, 1, name.c_str(), nullptr);
            worksheet_write_string(sheet, r, 2, r % 4 == 0 ? "金卡" : "普通", nullptr);
            worksheet_write_number(sheet, r, 3, r % 500, nullptr);
            worksheet_write_number(sheet, r, 4, (r % 900) * 1.5, nullptr);
            worksheet_write_string(sheet, r, 5, "2024-05-06", nullptr);
            worksheet_write_string(sheet, r, 6, r % 2 ? "女" : "男", nullptr);
            worksheet_write_string(sheet, r, 7, "3-15", nullptr);
            worksheet_write_number(sheet, r, 8, 13800000000.0 + r, nullptr);
            worksheet_write_string(sheet, r, 9, "批量", nullptr);
        }
        if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("the workbook was not written");
    }
};

MemberShop* g_memberShop = nullptr; // freed before the application ends

MemberShop& memberShop()
{
    if (!g_memberShop) g_memberShop = new MemberShop;
    return *g_memberShop;
}


TMemberConsumptionFilters ThisMonth()
{
    const QDate today = QDate::currentDate();
    return {QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()), QString(), QString()};
}

// The statistics screen over this month.
TF_MemberXF& StatisticsOfThisMonth()
{
    TF_MemberXF& screen = *memberShop().statistics;
    const TMemberConsumptionFilters month = ThisMonth();
    screen.DateTimePicker1->setDate(month.from);
    screen.DateTimePicker2->setDate(month.to);
    return screen;
}

// --- the member list ---------------------------------------------------------------------------------

void BM_MemberListSearch(benchmark::State& state)
{
    MemberShop& shop = memberShop();
    shop.hub->Members->Edit1->setText(kSearch);
    for (auto _ : state) {
        shop.hub->QueryMembers();
        QApplication::processEvents();
    }
    state.counters["rows"] = shop.hub->Members->CDS_Member.RecordCount();
}
BENCHMARK(BM_MemberListSearch)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

void BM_RawMemberListSearch(benchmark::State& state)
{
    testing_support::WarmReadBaseline raw(memberShop().set(), {MemberHubSql({kSearch, QString(), false, QString()}).toStdString()});
    raw.run(state);
}
BENCHMARK(BM_RawMemberListSearch)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

// --- the import --------------------------------------------------------------------------------------

void ForgetImportedMembers()
{
    memberShop().set().write([](server::store::Database& db) { db.exec("delete from Member where M_ID like 'IMP%'"); });
}

void BM_Import10000Members(benchmark::State& state)
{
    MemberShop& shop = memberShop();
    double longestPause = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetImportedMembers();
        TF_M_InputMerber_New wizard(shop.hub.get());
        wizard.show();
        if (!wizard.OpenWorkbook(shop.workbook)) {
            state.SkipWithError("the workbook did not open");
            return;
        }
        // The window's own timer: how long it waited between two turns of the event loop.
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longestPause = std::max(longestPause, static_cast<double>(sinceTick.restart()));
        });
        ticks.start();
        sinceTick.start();
        state.ResumeTiming();
        wizard.Button1->click();
        state.PauseTiming();
        ticks.stop();
        if (!wizard.Memo1->toPlainText().endsWith(QStringLiteral("导入成功10000个，导入失败0个"))) state.SkipWithError("rows failed");
        state.ResumeTiming();
    }
    state.counters["longest_pause_ms"] = longestPause;
}
BENCHMARK(BM_Import10000Members)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_RawInsert10000Members(benchmark::State& state)
{
    testing_support::RawWriter writer(memberShop().set(),
                                      {"insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, M_Integral, M_Money, M_Consume, "
                                       "M_Sex, M_Birthday, M_Tel, M_Bz, Chain_ID) values (?, ?, '', ?, '2024-05-06', ?, 0, ?, '女', "
                                       "'03-15', ?, '导入会员；批量', '01')"});
    auto insertAll = [&] {
        for (int first = 1; first <= kImportRows; first += kImportRowsPerCommit) {
            writer.write([&](testing_support::RawStatementSet& st) {
                for (int r = first; r < first + kImportRowsPerCommit && r <= kImportRows; ++r)
                    st[0].run("IMP" + std::to_string(100000 + r), "导入会员" + std::to_string(r), r % 4 == 0 ? "金卡" : "普通",
                              static_cast<long long>(r % 500), (r % 900) * 1.5, std::to_string(13800000000LL + r));
            });
        }
    };
    ForgetImportedMembers();
    insertAll(); // warms the connection
    for (auto _ : state) {
        state.PauseTiming();
        ForgetImportedMembers();
        state.ResumeTiming();
        insertAll();
    }
}
BENCHMARK(BM_RawInsert10000Members)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// --- the statistics ----------------------------------------------------------------------------------

void BM_ConsumptionSummaryMonth(benchmark::State& state)
{
    TF_MemberXF& screen = StatisticsOfThisMonth();
    screen.RzPageControl1->setCurrentIndex(1);
    for (auto _ : state) {
        TQueryScreen::Load(MemberConsumptionSummarySql(screen.ConsumptionFilters()), screen.CDS_Hz);
        QApplication::processEvents();
    }
    state.counters["members"] = screen.CDS_Hz.RecordCount();
}
BENCHMARK(BM_ConsumptionSummaryMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

void BM_RawConsumptionSummaryMonth(benchmark::State& state)
{
    testing_support::WarmReadBaseline raw(memberShop().set(), {MemberConsumptionSummarySql(ThisMonth()).toStdString()});
    state.counters["members"] = static_cast<double>(raw.run(state));
}
BENCHMARK(BM_RawConsumptionSummaryMonth)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

void BM_ConsumptionBothPagesMonth(benchmark::State& state)
{
    TF_MemberXF& screen = StatisticsOfThisMonth();
    for (auto _ : state) {
        screen.Query();
        QApplication::processEvents();
    }
    state.counters["lines"] = screen.CDS_Mx.RecordCount();
}
BENCHMARK(BM_ConsumptionBothPagesMonth)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunScreenBenchmarks(argc, argv, [] { delete g_memberShop; });
}
