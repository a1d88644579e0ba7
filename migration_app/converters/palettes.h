#pragma once

// Palettes, which become scenes under their version-1 ids.

class ConversionContext;

namespace Converters {

// Palettes.
void convertPaletteShowComponent(ConversionContext &context);

} // namespace Converters
