#pragma once

// Pixel matrices, which keep their version-1 ids.

class ConversionContext;

namespace Converters {

// Pixel matrices.
void convertPixelMatrixShowComponent(ConversionContext &context);

} // namespace Converters
