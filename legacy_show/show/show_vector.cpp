/*
 * Passes ShowVector block progress on to ProgressHandler: start with the record count and 0, one
 * step per record index, then finish.
 */
#include "legacy_show/show/show_vector.h"

#include "frelm_core/progress.h"

namespace Zith {

void blockProgressStart(ProgressHandler *progress, uint32_t count)
{
    progress->start(count, 0);
}

void blockProgressStep(ProgressHandler *progress, uint32_t index)
{
    progress->progress(index);
}

void blockProgressFinish(ProgressHandler *progress)
{
    progress->finish();
}

} // namespace Zith
