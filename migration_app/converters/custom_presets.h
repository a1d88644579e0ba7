#pragma once

// Custom presets, which keep their version-1 ids.

class ConversionContext;

namespace Converters {

// Custom presets and their scripts.
void convertCustomPresetShowComponent(ConversionContext &context);

} // namespace Converters
