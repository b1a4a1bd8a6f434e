/*
 * Builds the start-up work as a list of named steps and runs it in the order of adding, whole or
 * one step at a time. The constructor only stores the steps; nothing happens until RunAll or
 * RunStep calls them. Each run is recorded first, so a trace shows a step's id ahead of its texts
 * and waits.
 */
#include "backoffice/core/startup_sequence.h"

#include "backoffice/core/account_set.h"
#include "backoffice/core/chart_colours.h"
#include "backoffice/core/class_trees.h"
#include "backoffice/core/initialization.h"
#include "backoffice/core/main_window.h"
#include "backoffice/core/parameters.h"
#include "backoffice/core/startup.h"
#include "backoffice/core/startup_services.h"
#include "common/net/server_gateway.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int kConnectWaitMs = 1500;

// The splash repaints only here: its texts set before become visible now.
void ProcessWaitingMessages() { QCoreApplication::processEvents(); }

} // namespace

void Load_Class_Trees()
{
    if (!Form1)
        return;
    LoadTree_Ghslx(Form1->RzTreeView3);
    LoadTree_Khlx(Form1->RzTreeView2);
    LoadTree_Splx(Form1->RzTreeView1);
}

void Load_Text_Messages()
{
    const TStartupServices& services = StartupServices();
    RunService(services.Load_Sms);
    RunService(services.SMS_dl);
}

// The status steps capture this, so they must not outlive the object, and a copy's steps would
// still write through the original.
TStartupSequence::TStartupSequence(QLabel* label, std::function<void()> closeSplash) : label_(label)
{
    Add("S1", [] { Set_Ys(); });
    Add("S2", [] { Set_Initialization(); });
    Add("S3", [this] { ShowStatus(QStringLiteral("正在连接服务器....")); });
    // Starting the server and waiting come before LinkData, giving a local server time to come up.
    Add("S4", [] { Open_Server(); });
    Add("S5", [] { StartupWait(kConnectWaitMs); });
    Add("S6", [] { LinkData(); });
    Add("S7", [this] {
        ShowStatus(QStringLiteral("正在加载账套信息...."));
        ProcessWaitingMessages();
    });
    Add("S8", [] { Select_Account_At_Startup(); });
    Add("S9", [this] { ShowStatus(QStringLiteral("正在加载系统参数....")); });
    Add("S10", [] { Set_Setup(); });
    Add("S11", [] { Set_Company(); });
    Add("S12", [] {
        Load_Class_Trees();
        ProcessWaitingMessages();
    });
    Add("S13", [this] { ShowStatus(QStringLiteral("正在验证用户信息....")); });
    Add("S14", [] {
        Load_Text_Messages();
        ProcessWaitingMessages();
    });
    Add("S15", [close = std::move(closeSplash)] {
        if (close)
            close();
    });
}

void TStartupSequence::Add(const char* id, std::function<void()> run)
{
    steps_.push_back({QString::fromLatin1(id), std::move(run)});
}

void TStartupSequence::ShowStatus(const QString& text)
{
    RecordStartup(QStringLiteral("label ") + text);
    if (label_)
        label_->setText(text);
}

// Ids must match whole and in case: "S1" does not find "S10", and "s1" gives false with nothing
// recorded.
bool TStartupSequence::RunStep(const QString& id)
{
    for (const TStep& step : steps_) {
        if (step.Id == id) {
            RecordStartup(step.Id);
            step.Run();
            return true;
        }
    }
    return false;
}

void TStartupSequence::RunAll()
{
    // A step that throws ends the loop, so the later ones, S15 with its closing of the splash
    // included, do not run.
    for (const TStep& step : steps_) {
        RecordStartup(step.Id);
        step.Run();
    }
}
