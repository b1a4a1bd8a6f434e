// The mass text-message window on a shop of 100,000 members and a send log of 100,000 rows, against the
// real server and the local gateway in this process:
//  - "群发短信" on the member page: the mobile numbers of the 100,000 loaded members into the number
//    list, beside the baseline of the same numbers picked from the loaded rows and joined into one text;
//  - "发送" of one message to 10,000 numbers until the result is shown, with the longest pause of the
//    window's event loop meanwhile (max_stall_ms), beside the baseline of the one gateway send alone;
//  - the send-log query of all 100,000 rows into the grid's data set, beside the baseline of the same
//    statement read through the SQLite C API, prepared once.
#include "support/screen_bench_main.h"
#include "support/sale_packets.h"
#include "support/test_server.h"
#include "support/warm_baseline.h"
#include "sms_gateway/sms_gateway_fixture.h"

#include "backoffice/members/sms/f_sms.h"
#include "backoffice/members/sms/sms_rules.h"
#include "common/core/public_globals.h"
#include "common/members/member_list.h"
#include "common/net/server_gateway.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/sms/sms_jobs.h"
#include "common/sms/sms_settings.h"
#include "common/sms/u_sms.h"
#include "server/store/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace {

// Each fill counts i from 0 to one below its constant, so the constant is the exact row count. For
// members i % 3 picks the phone: 0 gives a 0571 landline, 1 an empty text, 2 an eleven-digit
// number starting with 13, as 13100000002 for i = 2.
constexpr int kSmsBenchMembers = 100000;
constexpr int kSmsBenchLogRows = 100000;
constexpr int kSmsBenchNumbers = 10000;

// The one shop that the SMS benchmarks share. The form is declared after the server and the
// gateway it talks to, so it would also be destroyed before them.
struct SmsBenchShop {
    testing_support::TempFolder programFolder;
    testing_support::TestServer server{[](server::ServerOptions& o) { o.statementTimeLimit = std::chrono::minutes(30); }};
    LocalSmsGateway gateway{kSmsBenchNumbers * 10 * 1000};
    std::unique_ptr<TF_SMS> form;
    QStringList sendNumbers;

    SmsBenchShop()
    {
        server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
            db.exec("pragma synchronous=off");
            db.exec("begin");
            db.exec("insert into Member_Type (M_T_Name, Dzl, M_T_Jf) values ('普通', 1, 1)");
            // Two members in three have a mobile number, the others a landline or none.
            db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kSmsBenchMembers - 1) +
                    ") insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_Tel, M_State) select 'M' || (100000 + i), '会员' || i, "
                    "'hy' || i, '普通', case i % 3 when 0 then '0571' || (80000000 + i) when 1 then '' else '13' || (100000000 + i) end, "
                    "0 from n");
            // Log rows are 300 seconds apart from 2025-01-01, so the last one (i = 99,999) falls
            // on 2025-12-14 05:15:00.
            db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < " + std::to_string(kSmsBenchLogRows - 1) +
                    ") insert into SMS_Record (Date_Time, Tel, nr, M_Name, zt, U_Name, sl, bz) select "
                    "strftime('%Y-%m-%d %H:%M:%S', '2025-01-01', '+' || (i * 300) || ' seconds'), '13' || (100000000 + i), "
                    "'尊敬的会员您好，本店周末全场八折，欢迎光临！', '', '发送完成！', 'admin', 1, '自定义发送' from n");
            db.exec("update SMS_SYS set SMS_Name = 'shop', Auto_dl = -1");
            db.exec("commit");
            // Gives the query planner statistics of the filled tables, so it must follow the
            // inserts.
            db.exec("analyze");
            db.exec("pragma synchronous=full");
        });
        testing_support::loginOperator(server.port(), "admin", "drovik-BENCH");
        // The program folder is set before ProgramFile is asked for the ini path, so that the
        // gateway address is written under the temporary folder.
        SetProgramFolderForTests(QString::fromStdString(programFolder.str()));
        TIniFile(ProgramFile(QStringLiteral("Sys_Setup.ini"))).WriteString(QStringLiteral("SMS"), QStringLiteral("Net"), gateway.address());
        // Stores the password "secret" in the form StoredGatewayPassword makes of it;
        // BM_RawSend10000Numbers passes the same password in plain.
        server.app().accounts().find("shop")->exclusive([](server::store::Database& db) {
            db.exec("update SMS_SYS set SMS_Pass = '" + StoredGatewayPassword(QStringLiteral("secret")).toStdString() + "'");
        });
        GetGUID();
        Client_Database = QStringLiteral("shop");
        U_Name = QStringLiteral("admin");
        Load_Server(QStringLiteral("127.0.0.1"), QString::number(server.port()));
        form = std::make_unique<TF_SMS>();
        form->resize(1100, 700);
        form->show();
        form->ShowPage(TSmsPage::Members);
        // Loads the member rows once, outside any timing; both number-taking benchmarks then read
        // this same data set.
        form->MemberList->Query();
        // Pads i to eight digits, so 42 becomes 13900000042 and the 10,000 numbers are all
        // different.
        for (int i = 0; i < kSmsBenchNumbers; ++i) sendNumbers << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
        QApplication::processEvents();
    }
};

// Built on the first call. The benchmarks call it before their timing loops, so the fill and the
// first query are not measured.
SmsBenchShop& smsShop()
{
    static SmsBenchShop shop;
    return shop;
}

void BM_TakeMemberNumbers(benchmark::State& state)
{
    auto& shop = smsShop();
    for (auto _ : state) {
        shop.form->TakeAllMembers();
        benchmark::DoNotOptimize(shop.form->Label_TelCount->text());
    }
    state.counters["numbers"] = static_cast<double>(shop.form->Numbers().size());
}
BENCHMARK(BM_TakeMemberNumbers)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// Picks and joins the numbers from the same loaded rows, but leaves the form's number list and
// count label alone.
void BM_RawTakeMemberNumbers(benchmark::State& state)
{
    auto& shop = smsShop();
    for (auto _ : state) {
        const QString joined = MobileNumbersOf(shop.form->MemberList->CDS_Member, QStringLiteral("M_Tel")).join(QLatin1Char('\n'));
        benchmark::DoNotOptimize(joined.size());
    }
}
BENCHMARK(BM_RawTakeMemberNumbers)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

// Measures from the click until the form is no longer busy, then goes back so that the next run
// can start from the page again. The numbers and the text are set before the timing.
void BM_Send10000Numbers(benchmark::State& state)
{
    auto& shop = smsShop();
    shop.form->SetNumbers(shop.sendNumbers);
    shop.form->ShowPage(TSmsPage::Custom);
    shop.form->Memo_SMS->setPlainText(QStringLiteral("本店周末全场八折，欢迎光临！"));
    double maxStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(5);
        // Each tick adds the time since the one before it to the maximum: a free event loop gives
        // about 5 ms, a loop blocked for 120 ms about 120. The clock starts before the click, so
        // time spent inside the click handler counts too.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxStall = std::max(maxStall, static_cast<double>(sinceTick.restart()));
        });
        sinceTick.start();
        ticker.start();
        shop.form->Button_Send->click();
        // Waiting must keep the event loop running, or the ticker could not fire. After 60 seconds
        // the run is reported as an error instead of hanging.
        if (!WaitUntil([&] { return !shop.form->Busy(); }, 60000)) state.SkipWithError("the send did not end");
        ticker.stop();
        shop.form->Button_Back->click();
    }
    state.counters["max_stall_ms"] = maxStall;
}
BENCHMARK(BM_Send10000Numbers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_RawSend10000Numbers(benchmark::State& state)
{
    auto& shop = smsShop();
    // Hands over the account and the gateway address before the loop, so that only MultiSend is
    // timed.
    SMS_dl(QStringLiteral("shop"), QStringLiteral("secret"), shop.gateway.address());
    for (auto _ : state) {
        QStringList failed;
        if (SmsGateway().MultiSend(shop.sendNumbers, QStringLiteral("本店周末全场八折，欢迎光临！"), failed) != 0)
            state.SkipWithError("the gateway refused the send");
    }
}
BENCHMARK(BM_RawSend10000Numbers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_LogQuery100000Rows(benchmark::State& state)
{
    auto& shop = smsShop();
    shop.form->ShowPage(TSmsPage::Log);
    for (auto _ : state) {
        shop.form->PickLogRange(4);
        // A lower bound, so further rows in the log do not fail the run; only a short answer does.
        if (shop.form->CDS_Sms.RecordCount() < kSmsBenchLogRows) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_LogQuery100000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_RawLogQuery100000Rows(benchmark::State& state)
{
    auto& shop = smsShop();
    // The range from 2000 to today takes in the whole filled log once the machine's date is past
    // the last row's day. The returned row count is checked against the same bound as the screen's
    // query.
    testing_support::WarmReadBaseline raw(*shop.server.app().accounts().find("shop"),
                                          {SmsRecordSql(QDate(2000, 1, 1), QDate::currentDate(), QString()).toStdString()});
    if (raw.run(state) < kSmsBenchLogRows) state.SkipWithError("rows missing");
}
BENCHMARK(BM_RawLogQuery100000Rows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // The shop is a static and outlives main, but a widget must not outlive the application
    // object, so the form is freed in this callback. Waiting for the SMS jobs comes first, so that
    // none is still running when the form goes.
    return testing_support::RunScreenBenchmarks(argc, argv, [] {
        WaitForSmsJobs();
        smsShop().form.reset();
    });
}
