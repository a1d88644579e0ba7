// The libFuzzer program of one target (QM_FUZZ_TARGET names it); the work is done by the
// target's entry function, which the replay test of the normal build calls as well.
#include "fuzz/entries/fuzz_entries.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#ifndef QM_FUZZ_TARGET
#error "QM_FUZZ_TARGET must name the target"
#endif

namespace {

// The readers explain every refused input on the debug and warning channels; printed for
// each of millions of inputs, that would take most of the run. Critical and fatal messages
// still show.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// Leaks are looked for input by input (libFuzzer's -detect_leaks). The check at exit would
// only find what the toolkit's offscreen platform (5.15) never frees of its screen, and
// report it as a fault of an empty input.
extern "C" const char *__asan_default_options()
{
    return "leak_check_at_exit=0";
}

// Leaks whose allocation lies inside a third-party library's own cache are not the readers':
// the system's font-configuration library keeps what it looks up (a font that panel data
// names) for the rest of the process and never frees it. A leak of the project's code has
// no frame of that library in its allocation stack and stays a fault.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quietMessages);
    // The tool always runs with an application object, and values the readers meet need one
    // (pictures and fonts among stored variants). It gets arguments of its own: the toolkit
    // would take out of the fuzzer's those it knows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QmFuzz::Target *target = [] {
        const QmFuzz::Target *found = QmFuzz::findTarget(QM_FUZZ_TARGET);
        if (!found) {
            std::fprintf(stderr, "no fuzz target named %s\n", QM_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return target->run(data, size);
}
