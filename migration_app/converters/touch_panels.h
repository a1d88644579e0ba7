#pragma once

// Touch-panel interfaces imported from the version-1 panel data.

class ConversionContext;

namespace Converters {

// Touch-panel configurations.
void convertWNBShowComponent(ConversionContext &context);

} // namespace Converters
