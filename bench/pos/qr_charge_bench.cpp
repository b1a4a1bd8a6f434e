// A QR-code charge through the local payment gateway (payment_gateway/) in this process, on loopback:
//   BM_RawGatewayPost   one charge request posted with an HTTP client made once (a connection per
//                       request, as the till's client makes) and its JSON answer parsed: the baseline;
//   BM_QrChargeEndToEnd the cashier's "保存" in the Alipay dialog with a code typed: a fresh order number,
//                       the payment client's request on a new connection, the answer, "支付成功！"
//                       answered, the dialog accepted (the window's event loop turning meanwhile).
// Each repetition reports its 99th percentile in ms (counter p99_ms) besides the mean; goal: the end
// to end charge under 10 ms at the 99th percentile. 5 repetitions.
//
//   taskset -c 4-7 build-rel/bin/bench_pos_qr_charge_bench --benchmark_report_aggregates_only=true
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/ui_test_handler.h"
#include "payment_gateway/gateway_service.h"
#include "pos/checkout/f_zfbfk.h"
#include "support/screen_bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

struct ChargeFixture {
    QTemporaryDir folder;
    payment_gateway::TPayGatewayService gateway{payment_gateway::TPayGatewayOptions{"127.0.0.1", 0, "", payment_gateway::TPayMode::Pay, 0}};
    ChargeFixture()
    {
        SetProgramFolderForTests(folder.path());
        gateway.Start();
        TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
        ini.WriteString("DkPay", "Gateway", QStringLiteral("127.0.0.1:%1").arg(gateway.Port()));
        ini.WriteString("POS", "Till_ID", QStringLiteral("B1"));
    }
    ~ChargeFixture() { SetProgramFolderForTests(QString()); }
};

ChargeFixture& Charges()
{
    static ChargeFixture fixture;
    return fixture;
}

// Every message answered with its default button, as a cashier presses Enter; the last one kept.
class TOkHandler : public TUiTestHandler {
public:
    QMessageBox::StandardButton answerMessage(const TMessageRequest& request) override
    {
        lastMessage = request.text;
        return QMessageBox::Ok;
    }
    QString lastMessage;
    void driveDialog(QDialog& dialog) override { dialog.reject(); }
};

using BenchClock = std::chrono::steady_clock;

void ReportP99(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(ms.size() * 0.99))];
}

void BM_RawGatewayPost(benchmark::State& state)
{
    httplib::Client client("127.0.0.1", Charges().gateway.Port());
    std::vector<double> ms;
    long long n = 0;
    for (auto _ : state) {
        const auto start = BenchClock::now();
        const std::string body = nlohmann::json{{"kind", "alipay"}, {"code", "281234567890"}, {"order", "RAW-" + std::to_string(++n)},
                                                {"operator", "admin"}, {"amount_fen", 8650}}
                                     .dump();
        auto answer = client.Post("/pay/charge", body, "application/json");
        if (!answer || nlohmann::json::parse(answer->body).at("state") != "paid") state.SkipWithError("not paid");
        ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
    }
    ReportP99(state, ms);
}
BENCHMARK(BM_RawGatewayPost)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1000);

void BM_QrChargeEndToEnd(benchmark::State& state)
{
    Charges();
    TOkHandler ok;
    TUiTestHandler* previous = InstallUiTestHandler(&ok);
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        TF_ZfbFk dialog;
        dialog.ssje = engine::Money::fromDouble(86.5);
        dialog.Edit1->setText(QStringLiteral("281234567890"));
        state.ResumeTiming();
        const auto start = BenchClock::now();
        dialog.Button1->click();
        // The charge runs on while the window keeps turning: until it closes on the answer.
        QElapsedTimer waited;
        waited.start();
        while (dialog.result() == 0 && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
        if (dialog.result() != QDialog::Accepted) {
            state.SkipWithError(("not paid: " + ok.lastMessage.toStdString()).c_str());
            break;
        }
    }
    InstallUiTestHandler(previous);
    ReportP99(state, ms);
}
BENCHMARK(BM_QrChargeEndToEnd)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(200);

} // namespace

int main(int argc, char** argv) { return testing_support::RunScreenBenchmarks(argc, argv); }
