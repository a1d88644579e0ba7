#pragma once

// Custom web interfaces: they have no version-2 form, so the step only warns about them.

class ConversionContext;

namespace Converters {

// One warning when the show has custom web-interface files; nothing is converted.
void convertCustomWebInterfaceShowComponent(ConversionContext &context);

} // namespace Converters
