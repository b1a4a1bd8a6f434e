#pragma once
// The main of a benchmark that creates widgets: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another) in the ui test mode, so that an unexpected message fails at once
// instead of waiting for a person.
#include "common/ui/ui_test_handler.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace testing_support {

// `beforeQuit` runs after the benchmarks, while the application still exists (fixtures holding
// widgets or sessions are dropped there). `display` replaces the console's table when given.
inline int RunScreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {},
                               benchmark::BenchmarkReporter* display = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUiTestMode(true);
    benchmark::Initialize(&argc, argv);
    if (display) benchmark::RunSpecifiedBenchmarks(display);
    else benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit) beforeQuit();
    return 0;
}

} // namespace testing_support
