/*
 * Helpers that keep the pixel presets from overflowing on stored values: the size of the matrix an
 * element renders on, its duration pinned to int, a preview size in the toolkit's signed sizes and
 * a saturating truncation of a double to int.
 */
#include "programming/presets/pixel_preset_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "programming/frame_array_builder.h"
#include "programming/timeline_fragment.h"

namespace PixelPresetSupport {

std::optional<QSize> targetMatrixSize(const TimelineFragment &fragment)
{
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        FrameArrayBuilder::targetPixelMatrix(fragment);
    if (!matrix)
        return std::nullopt;
    return matrix->getSize();
}

int elementDuration(const TimelineFragment &fragment)
{
    // The difference is taken in 64 bits, so an end before the start or a span wider than int
    // cannot wrap: start 0 and end 3000000000 give INT_MAX.
    return int(std::clamp<std::int64_t>(std::int64_t(fragment.end) - fragment.start,
                                        std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

QSize previewSize(unsigned width, unsigned height)
{
    constexpr unsigned largest = unsigned(std::numeric_limits<int>::max());
    return QSize(int(std::min(width, largest)), int(std::min(height, largest)));
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The comparisons are made in double before the cast, because converting an out-of-range
    // double to int is undefined.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace PixelPresetSupport
