#include "legacy_show/show/show_vector.h"

#if __has_include("frelm_core/progress.h")
#include "frelm_core/progress.h"
#define QM_HAVE_PROGRESS 1
#endif

namespace Zith {

void blockProgressStart(ProgressHandler *progress, uint32_t count)
{
#ifdef QM_HAVE_PROGRESS
    progress->start(count, 0);
#else
    (void)progress; (void)count;
#endif
}

void blockProgressStep(ProgressHandler *progress, uint32_t index)
{
#ifdef QM_HAVE_PROGRESS
    progress->progress(index);
#else
    (void)progress; (void)index;
#endif
}

void blockProgressFinish(ProgressHandler *progress)
{
#ifdef QM_HAVE_PROGRESS
    progress->finish();
#else
    (void)progress;
#endif
}

} // namespace Zith
