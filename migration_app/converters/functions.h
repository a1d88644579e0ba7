#pragma once

// Functions: the static set, then the show's own functions the library knows.

class ConversionContext;

namespace Converters {

// Functions, filling the library-index and version-1 function maps.
void convertFunctionShowComponent(ConversionContext &context);

} // namespace Converters
