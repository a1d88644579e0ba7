#pragma once

#include <QString>

#include "programming/contour_parameters.h"

namespace Quorvel {

// The one-line text of a contour field: its type word, then the angle (linear, conical,
// bilinear), the repeat style and, when the field repeats, the repeat count; the seed of the
// noise; the scales, depth and seed of the Perlin noise. Empty for a type above 6.
QString contourParamsToString(const ContourParameters &contour);

} // namespace Quorvel
