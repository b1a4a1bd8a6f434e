// The customer display on a pseudo-terminal (the serial port's stand-in), the sales screen shown:
//   BM_RawPortWrite        the total's 12 bytes (ESC s 2, ESC QA 12.5 CR) written with write(2) to the
//                          terminal, opened once: the baseline;
//   BM_TotalChangeToPort   a line's quantity changed on the sales screen, until the display's bytes can be
//                          read at the terminal's other end: the line posted, the totals counted, the
//                          bytes built and written.
// Goal: the bytes handed to the port within 5 ms of the change (the 2400-baud wire itself then takes
// about 80 ms for 20 bytes, outside the till's hands). The other end is drained outside the timing.
//
//   taskset -c 4-7 build-rel/bin/bench_pos_display_bench --benchmark_report_aggregates_only=true
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "platform/pole_display/pole_display.h"
#include "pos/dm.h"
#include "pos/sale/form1.h"
#include "pos/sale/sale_lines.h"
#include "pos/settings/f_xp.h"
#include "pos/till_globals.h"
#include <QLineEdit>
#include "support/screen_bench_main.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// A pseudo-terminal: the till writes to its secondary end, the bench drains the primary.
class TDisplayPty {
public:
    TDisplayPty()
    {
        primary_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::grantpt(primary_);
        ::unlockpt(primary_);
        secondary_ = QString::fromLocal8Bit(::ptsname(primary_));
    }
    ~TDisplayPty() { ::close(primary_); }
    QString Secondary() const { return secondary_; }
    // What arrived, in bytes.
    long Drain()
    {
        char buffer[4096];
        long total = 0;
        for (ssize_t n; (n = ::read(primary_, buffer, sizeof buffer)) > 0;) total += n;
        return total;
    }

private:
    int primary_ = -1;
    QString secondary_;
};

struct DisplayScreen {
    QTemporaryDir folder;
    TDisplayPty pty;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TForm1> form;
    DisplayScreen()
    {
        SetProgramFolderForTests(folder.path());
        dm = std::make_unique<TDM>();
        {
            TIniFile ini(ProgramFile(QStringLiteral("SysSetup.ini")));
            ini.WriteString("COM_KX", "COM1", pty.Secondary());
            ini.WriteInteger("F_xp", "COM_KX", 1);
        } // written out as it closes, before the display reads it
        OpenCustomerDisplay();
        if (!KX_Open) std::fprintf(stderr, "the display did not open on %s\n", qPrintable(pty.Secondary()));
        form = std::make_unique<TForm1>();
        form->resize(1024, 768);
        form->show();
        // One line of 12.50, as a scan leaves it.
        TClientDataSet& lines = form->CDS_Ls;
        lines.Append();
        lines.FieldByName(QStringLiteral("P_id")).SetAsString(QStringLiteral("P012"));
        lines.FieldByName(QStringLiteral("p_name")).SetAsString(QStringLiteral("围兜"));
        lines.FieldByName(QStringLiteral("dj")).SetAsMoney(engine::Money::fromDouble(12.5));
        lines.FieldByName(QStringLiteral("zhj")).SetAsMoney(engine::Money::fromDouble(12.5));
        lines.FieldByName(QStringLiteral("DZL")).SetAsFloat(1);
        lines.FieldByName(QStringLiteral("sl")).SetAsFloat(1);
        lines.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromDouble(12.5));
        lines.FieldByName(QStringLiteral("bz")).SetAsString(QStringLiteral("销售"));
        lines.Post();
        QApplication::processEvents();
        pty.Drain();
    }
    ~DisplayScreen()
    {
        form.reset();
        COM_Close();
        dm.reset();
        SetProgramFolderForTests(QString());
    }
};

std::unique_ptr<DisplayScreen>& ScreenHolder()
{
    static std::unique_ptr<DisplayScreen> screen;
    return screen;
}

DisplayScreen& Screen()
{
    if (!ScreenHolder()) ScreenHolder() = std::make_unique<DisplayScreen>();
    return *ScreenHolder();
}

void BM_RawPortWrite(benchmark::State& state)
{
    DisplayScreen& s = Screen();
    const int fd = ::open(QFile::encodeName(s.pty.Secondary()).constData(), O_WRONLY | O_NOCTTY);
    const QByteArray bytes("\x1Bs2\x1BQA12.5\r");
    for (auto _ : state) {
        if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) state.SkipWithError("write failed");
        while (s.pty.Drain() == 0) {}
    }
    ::close(fd);
}
BENCHMARK(BM_RawPortWrite)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_TotalChangeToPort(benchmark::State& state)
{
    DisplayScreen& s = Screen();
    TClientDataSet& lines = s.form->CDS_Ls;
    // Kept across runs: a run that began where the last one ended would leave the total as it was.
    static int quantity = 1;
    for (auto _ : state) {
        quantity = quantity % 9 + 1;
        lines.First();
        lines.Edit();
        lines.FieldByName(QStringLiteral("sl")).SetAsFloat(quantity);
        lines.FieldByName(QStringLiteral("zje")).SetAsMoney(engine::Money::fromDouble(12.5 * quantity));
        lines.Post();
        // Timed until the bytes can be read at the other end of the terminal.
        long arrived = 0;
        for (int round = 0; arrived == 0 && round < 100000; ++round) {
            arrived = s.pty.Drain();
            if (arrived == 0) QApplication::processEvents();
        }
        if (arrived == 0) {
            state.SkipWithError("nothing reached the display");
            break;
        }
    }
}
BENCHMARK(BM_TotalChangeToPort)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // The screen goes while the application still exists.
    return testing_support::RunScreenBenchmarks(argc, argv, [] { ScreenHolder().reset(); });
}
