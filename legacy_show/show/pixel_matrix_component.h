#pragma once

// Pixel matrices of a version-1 show.

#include "legacy_show/show/pixel_matrix.h"
#include "legacy_show/show/show_vector.h"

namespace Zith {

class PixelMatrixShowComponent
{
public:
    PixelMatrixShowComponent() : pixelMatrices(256, 256) {}
    ShowVector<PixelMatrix> pixelMatrices;
};

} // namespace Zith
