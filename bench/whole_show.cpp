// The whole conversion of a large version-1 show, as the window runs it: through the driver,
// then saved as a package. The yardstick is the time gzip -6 takes on a tar of the same
// saved working folder, measured in the same run: conversion plus save should take at most
// twice that, in under 1 GiB.
//
// Counters, the times averaged over the iterations: conversion_s (the driver's whole
// conversion, of which load_s reads the show, converters_s runs the component steps and
// commit_s embeds the resources and commits), save_s, gzip_s, ratio ((conversion + save) /
// gzip), peak_MiB (the high-water mark of the process's resident memory, reset before the
// conversion and read after the save) and close_s (closing the project of the iteration
// before, which a first conversion does not pay; not in the ratio). A conversion that does
// not give the show's counts or its Errors lines ends the run with an error instead of a
// number. With WHOLE_SHOW_STEPS set in the environment, the time of each of the driver's
// steps goes to the standard error.
//
// The show at a twentieth, a quarter, a half and its whole size, so that a phase whose time
// grows faster than the show stands out:
//
//     build/bench/bench_whole_show                                  # all four sizes
//     build/bench/bench_whole_show --benchmark_filter='divisor:1/'  # the whole show
#include <benchmark/benchmark.h>

#include "fixture_library/fixture_library.h"
#include "frelm_core/allocator_tuning.h"
#include "frelm_core/progress.h"
#include "interface/interface_streamers.h"
#include "migration_app/conversion_driver.h"
#include "migration_app/converters/converter_helper.h"
#include "project_store/package/quorvel_project.h"
#include "support/conversion/large_show_generator.h"
#include "support/conversion/test_fixture_library.h"
#include "support/isolated_user_folders.h"
#include "support/log_capture.h"
#include "support/v1_show_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The process's resident high-water mark starts again from what it holds now.
bool resetPeakMemory()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

// VmHWM in bytes, or -1 when the system does not say.
double peakMemoryBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024.0;
        }
    }
    return -1;
}

// Seconds a program takes; negative when it cannot be run or fails.
double secondsOf(const QString &program, const QStringList &arguments,
                 const QString &outputFile = QString())
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// "name: expected -> converted" for each count that differs.
QString differences(const std::map<std::string, std::uint32_t> &expected,
                    const std::map<std::string, std::uint32_t> &converted)
{
    QStringList lines;
    for (const auto &[name, count] : expected) {
        const auto found = converted.find(name);
        const std::uint32_t actual = found == converted.end() ? 0 : found->second;
        if (actual != count)
            lines << QStringLiteral("%1: %2 -> %3")
                         .arg(QString::fromStdString(name))
                         .arg(count)
                         .arg(actual);
    }
    return lines.join(QStringLiteral("; "));
}

// When each of the driver's steps was done, from its outermost progress level.
struct StepClock
{
    QElapsedTimer timer;
    std::map<std::uint32_t, double> doneAt; // step -> seconds since the start

    static void onProgress(std::uint32_t position, std::uint32_t total, void *self)
    {
        StepClock &clock = *static_cast<StepClock *>(self);
        if (total == ConversionDriver::conversionSteps && !clock.doneAt.count(position))
            clock.doneAt[position] = double(clock.timer.nsecsElapsed()) / 1e9;
    }
    double at(std::uint32_t step) const
    {
        const auto found = doneAt.find(step);
        return found == doneAt.end() ? 0 : found->second;
    }
};

// This benchmark library keeps the text of an error by its address: it has to outlive the
// run.
void skipWithError(benchmark::State &state, const QString &text)
{
    static std::string kept;
    kept = text.toStdString();
    state.SkipWithError(kept.c_str());
}

void convertWholeShow(benchmark::State &state, const TestSupport::LargeShowSize &size)
{
    QTemporaryDir folder;
    TestSupport::LargeShow show = TestSupport::generateLargeShow(size);
    const QString showPath = folder.filePath(QStringLiteral("Whole.kop"));
    const QString packagePath = folder.filePath(QStringLiteral("Whole.ko2"));
    const QString tarPath = folder.filePath(QStringLiteral("working_folder.tar"));
    if (!V1Test::writeFile(showPath.toStdString(), show.bytes)) {
        state.SkipWithError("cannot write the show");
        return;
    }
    show.bytes = std::string();
    state.counters["show_MiB"] = double(QFile(showPath).size()) / (1024.0 * 1024.0);

    TestSupport::TestFixtureLibrary library;
    ConversionDriver driver;
    library.installIn(driver.context());
    StepClock steps;
    ProgressHandler progress(&StepClock::onProgress, nullptr, &steps);

    std::map<std::string, double> sums;
    double peakMiB = 0;
    for (auto _ : state) {
        library.library().removeProjectAndAliasFixtureModels();
        // The project of the iteration before goes first: a first conversion has none.
        QElapsedTimer timer;
        timer.start();
        driver.closeQuorvelShow();
        const double close = double(timer.nsecsElapsed()) / 1e9;
        if (!resetPeakMemory()) {
            state.SkipWithError("cannot reset the memory high-water mark");
            break;
        }
        steps.doneAt.clear();
        TestSupport::LogCapture log;
        steps.timer.start();
        timer.restart();
        const bool converted = driver.convertFile(showPath, progress);
        const double conversion = double(timer.nsecsElapsed()) / 1e9;
        if (qEnvironmentVariableIsSet("WHOLE_SHOW_STEPS")) {
            double before = 0;
            for (const auto &[step, at] : steps.doneAt) {
                std::fprintf(stderr, "step %2u %.3f s\n", step, at - before);
                before = at;
            }
            std::fprintf(stderr, "unload %.3f s\n", conversion - before);
        }
        timer.restart();
        const bool saved = converted && driver.saveQuorvelShow(packagePath);
        const double save = double(timer.nsecsElapsed()) / 1e9;
        const double peak = peakMemoryBytes();
        state.SetIterationTime(conversion + save);
        if (!saved) {
            state.SkipWithError(converted ? "the save failed" : "the conversion failed");
            break;
        }

        state.PauseTiming();
        if (log.errorPaneLines() != show.expectedErrorLines) {
            skipWithError(state, QStringLiteral("the Errors pane differs: ")
                                     + log.errorPaneLines().join(QStringLiteral(" | ")));
            break;
        }
        const auto counts = show.countsInDatabase(driver.getOutputProject()->databaseId);
        if (counts != show.expectedCounts()) {
            skipWithError(state, QStringLiteral("the converted counts differ: ")
                                     + differences(show.expectedCounts(), counts));
            break;
        }
        // The yardstick: gzip -6 over a tar of the folder just saved.
        const QString workingFolder = driver.getOutputProject()->getWorkingFolder();
        const bool tarred =
            secondsOf(QStringLiteral("tar"), {QStringLiteral("-cf"), tarPath, QStringLiteral("-C"),
                                              workingFolder, QStringLiteral(".")})
            >= 0;
        const double gzip = tarred
                                ? secondsOf(QStringLiteral("gzip"),
                                            {QStringLiteral("-6"), QStringLiteral("-c"), tarPath},
                                            QProcess::nullDevice())
                                : -1;
        if (gzip <= 0) {
            state.SkipWithError("cannot tar and gzip the working folder");
            break;
        }
        // Times are averaged over the iterations, the peak is the highest of them.
        sums["close_s"] += close;
        sums["load_s"] += steps.at(1);
        sums["converters_s"] += steps.at(21) - steps.at(2);
        sums["commit_s"] += steps.at(22) - steps.at(21);
        sums["conversion_s"] += conversion;
        sums["save_s"] += save;
        sums["gzip_s"] += gzip;
        peakMiB = std::max(peakMiB, peak / (1024.0 * 1024.0));
        state.counters["tar_MiB"] = double(QFile(tarPath).size()) / (1024.0 * 1024.0);
        QFile::remove(tarPath);
        state.ResumeTiming();
    }
    for (const auto &[name, sum] : sums)
        state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
    if (sums["gzip_s"] > 0)
        state.counters["ratio"] = (sums["conversion_s"] + sums["save_s"]) / sums["gzip_s"];
    state.counters["peak_MiB"] = peakMiB;
}

// The argument divides the show's numbers of records: 1 is the whole show, 20 the test's.
void BM_WholeShow(benchmark::State &state)
{
    const auto divisor = static_cast<unsigned>(state.range(0));
    const TestSupport::LargeShowSize size = TestSupport::LargeShowSize::scaled(divisor);
    convertWholeShow(state, size);
}
BENCHMARK(BM_WholeShow)
    ->ArgName("divisor")
    ->Arg(20)
    ->Arg(4)
    ->Arg(2)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    isolateUserFolders();
    QApplication application(argc, argv);
    // What the tool sets up and loads at start-up.
    tuneAllocatorForLargeShows();
    ConverterHelper::initialise();
    Interface::registerStreamers();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
