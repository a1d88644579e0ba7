#pragma once

// Broken internal assumptions of the version-1 reader, reported through the core sinks.

#include <string>

namespace Zith {

[[noreturn]] void fatalError(const std::string &message, unsigned line, const char *source);
void internalError(const std::string &message, unsigned line, const char *source);

} // namespace Zith
