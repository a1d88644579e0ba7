#include "frelm_core/sortvector.h"

#include <cstdio>
#include <cstdlib>

namespace sortvector_detail {

void fatal(const char *message, unsigned line)
{
    std::fprintf(stderr, "Error %s at line %u in file %s\n", message, line, "frelm_core/sortvector");
    std::abort();
}

} // namespace sortvector_detail
