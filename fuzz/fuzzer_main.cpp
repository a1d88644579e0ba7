// The libFuzzer program of one target (QM_FUZZ_TARGET names it); the work is done by the
// target's entry function, which the replay test of the normal build calls as well.
#include "fuzz/entries/fuzz_entries.h"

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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quietMessages);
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
