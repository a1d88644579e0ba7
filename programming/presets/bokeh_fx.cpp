/*
 * Draws the bokeh preset. The constructor builds a seeded cloud of discs keyed by depth once.
 * getColour, called per pixel with a loop time, refills visibleItems with the discs in the depth
 * window around that time only when the time changes, then paints them over the background.
 * Several pixels of one time therefore share one gathering pass. BokehFx wraps the renderer for
 * frame rebuilds, previews, icons and the summary text.
 */
#include "programming/presets/bokeh_fx.h"

#include <algorithm>
#include <cmath>

#include <QObject>

#include "programming/minimal_standard_random.h"
#include "programming/presets/pixel_preset_support.h"
#include "programming/presets/summary_text.h"
#include "programming/timeline_fragment.h"

using PixelPresetSupport::ColourBits;
using PixelPresetSupport::PaintedBits;

BokehRenderer::BokehRenderer(const BokehParameters &parameters, const QSize &size)
    : parameters(parameters),
      size(size),
      maxDimension(std::max(0, std::max(size.width(), size.height()))),
      depthHalf(parameters.depth / 100.0 * 0.5)
{
    // The five draws per disc come in a fixed order from a generator seeded by the record, so
    // reordering them changes the cloud a given seed produces.
    MinimalStandardRandom random(parameters.seed);
    const double variance = parameters.itemSizeVariance / 100.0;
    for (unsigned i = 0; i < parameters.itemCount; ++i) {
        const std::uint32_t a = random.uniform(0, 65535);
        const std::uint32_t c = random.uniform(0, 65535);
        const std::uint32_t px = random.uniform(0, 65535);
        const std::uint32_t py = random.uniform(0, 65535);
        const std::uint32_t pz = random.uniform(0, 65535);

        BokehItem item;
        item.colour = parameters.gradient.lookup(std::uint16_t(c), false);
        const double z = pz / 65535.0;
        // The radius is spread about itemSize/100 over a band as wide as the variance: itemSize 20
        // and variance 20 give 0.2 ± 0.1, so 0.1 to 0.3 of the larger side.
        item.radius = a * variance / 65535 + parameters.itemSize / 100.0 - 0.5 * variance;
        item.x = float(px / 65535.0);
        item.y = float(py / 65535.0);
        item.z = float(z);
        items[z] = item;
        // Copies one loop away make a window that reaches past either end see the discs of
        // the other end.
        if (z <= depthHalf) {
            BokehItem copy = item;
            // Depth 40 gives depthHalf 0.2, so a disc at 0.1 gets a copy at 1.1 and one at 0.9 a
            // copy at -0.1; a disc drawn at an existing depth replaces the earlier one.
            copy.z = float(z + 1.0);
            items[z + 1.0] = copy;
        }
        if (z >= 1.0 - depthHalf) {
            BokehItem copy = item;
            copy.z = float(z - 1.0);
            items[z - 1.0] = copy;
        }
    }
}

int BokehRenderer::getFrameCount(int duration) const
{
    return loopFrameCount(parameters.usePeriod, parameters.period, duration);
}

void BokehRenderer::cacheItemsForZ(double t) const
{
    visibleItems.clear();
    // The cache is stamped with t before the early return, so a repeat call with the same t skips
    // the gathering.
    cachedDepth = t;
    // A window of no depth shows no disc (every disc in it would be at an undefined place).
    if (!(depthHalf > 0.0) || std::isnan(t))
        return;
    const auto end = items.upper_bound(t + depthHalf);
    for (auto it = items.lower_bound(t - depthHalf); it != end; ++it) {
        const BokehItem &item = it->second;
        // d runs from -1 at the window's near end to 1 at its far end, so radiusSquared takes a
        // disc from nothing at the far end to r at the middle and √2·r at the near end.
        const double d = (double(item.z) - t) / depthHalf;
        VisibleBokehItem &visible = visibleItems[d];
        visible.radiusSquared = (1.0 - d) * item.radius * item.radius;
        visible.x = item.x;
        visible.y = item.y;
        visible.z = item.z;
        visible.colour = item.colour;
    }
}

RGBData BokehRenderer::getColour(int x, int y, double t) const
{
    if (t != cachedDepth)
        cacheItemsForZ(t);
    RGBData result = parameters.backgroundColour;
    if (visibleItems.empty() || maxDimension == 0)
        return result;
    // Pixel centres are in units of the larger side; on a non-square matrix the shorter axis spans
    // less than 0..1, and discs placed beyond it fall off the matrix.
    const double px = (x + 0.5) / maxDimension;
    const double py = (y + 0.5) / maxDimension;
    // Far to near, so that nearer discs are painted over farther ones.
    for (auto it = visibleItems.rbegin(); it != visibleItems.rend(); ++it) {
        const VisibleBokehItem &disc = it->second;
        const double dx = px - double(disc.x);
        const double dy = py - double(disc.y);
        if (dx * dx + dy * dy > disc.radiusSquared)
            continue;
        // Since the result starts as the background, a background lacking PaintedBits keeps every
        // disc from being painted.
        if ((disc.colour.mask & ColourBits) != ColourBits
            || (result.mask & PaintedBits) != PaintedBits)
            continue;
        // Opaque in the window's middle, clear at both of its ends.
        const unsigned opacity = 255u - unsigned(std::trunc(std::fabs(it->first) * 255.0));
        result = PixelPresetSupport::paintOver(result, disc.colour, opacity);
    }
    return result;
}

bool BokehFx::rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                                const std::atomic<bool> &cancel)
{
    return PixelPresetSupport::rebuildOnTargetMatrix<BokehRenderer, BokehParameters>(
        fragment, contentKey, cancel);
}

QImage BokehFx::renderImage(const BokehParameters &parameters, unsigned width, unsigned height)
{
    return PixelPresetSupport::previewOf<BokehRenderer>(parameters, width, height);
}

QPixmap BokehFx::renderIcon(const BokehParameters &parameters, unsigned width, unsigned height)
{
    return QPixmap::fromImage(renderImage(parameters, width, height));
}

QString BokehFx::getParameterSummary(const BokehParameters &parameters)
{
    QString text = PresetSummary::gradientText(parameters.gradient);
    text += QObject::tr("Background Colour (%1,%2,%3), %4, Item Count %5, Item Size %6, Item Size "
                        "Variance %7, Depth %8%, Seed %9");
    const RGBData &background = parameters.backgroundColour;
    // Each single-argument arg fills the lowest remaining placeholder, so the calls must follow %1
    // to %9; %8% prints a percent sign after the depth, as in Depth 40%.
    return text.arg(unsigned(background.red))
        .arg(unsigned(background.green))
        .arg(unsigned(background.blue))
        .arg(PresetSummary::loopText(parameters.usePeriod, parameters.period))
        .arg(parameters.itemCount)
        .arg(parameters.itemSize)
        .arg(parameters.itemSizeVariance)
        .arg(parameters.depth)
        .arg(parameters.seed);
}
