/*
 * Report a message with its source line and file on standard error; fatalError then aborts the
 * process, while internalError returns to its caller.
 */
#include "legacy_show/show/show_assert.h"

#include <cstdio>
#include <cstdlib>

namespace Zith {

void fatalError(const std::string &message, unsigned line, const char *source)
{
    std::fprintf(stderr, "Error %s at line %u in file %s\n", message.c_str(), line, source);
    std::abort();
}

void internalError(const std::string &message, unsigned line, const char *source)
{
    std::fprintf(stderr, "Error %s at line %u in file %s\n", message.c_str(), line, source);
}

} // namespace Zith
