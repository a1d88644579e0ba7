/*
 * Sends container assertion failures, with their line, to the program's fatal-error reporter.
 */
#include "frelm_core/sortvector.h"

#include "frelm_core/logging.h"

namespace sortvector_detail {

void fatal(const char *message, unsigned line)
{
    _gFatalError(message, line, "frelm_core/sortvector");
}

} // namespace sortvector_detail
