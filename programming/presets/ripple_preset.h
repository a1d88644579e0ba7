#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/rgb_data.h"

class TimelineElParameters;
class TimelineFragment;

// Ripples over a background colour (element type 217): a fixed number of ripples start one
// after another at evenly spaced times of each loop, each at a random centre, and grow
// outward at a set speed for a set lifetime, as rings or filled discs coloured from the
// gradient. The background is the element's first colour.
namespace RipplePreset {

// The parameter record is held by reference and must outlive the renderer. The colour
// operations change nothing: one renderer may serve several threads.
class Renderer : public FrameArrayRenderer
{
public:
    // Sub-pixel samples per axis when anti-aliasing is on.
    static constexpr int ANTIALIASING_SUBPIXELS = 2;

    struct Ripple
    {
        float startTime = std::numeric_limits<float>::infinity(); // loop time
        std::int32_t x = 2147483647;                              // centre, pixels
        std::int32_t y = 2147483647;
        std::uint16_t colourPosition = 0; // on the gradient, for random-colour ripples
    };

    // duration: the element's, in milliseconds; it sets the loop length of a repeat count.
    Renderer(const Parameters &parameters, const QSize &size, int duration,
             const RGBData &background);

    // Whether the record gives ripples to render: at least one ripple, and a loop length
    // (a repeat count of 0 has none). Other renderers must not be asked for colours.
    static bool isRenderable(const Parameters &parameters);

    // 30 frames per second of loop; 0 for a repeat count of 0.
    int getFrameCount(int duration) const override;
    RGBData getColour(int x, int y, double t) const override;
    RGBData getColourInternal(float x, float y, float t) const;
    // The mean of 2 x 2 samples inside the pixel.
    RGBData getColourAtCoordinateAntialiased(float x, float y, float t) const;
    // The background with every ripple that covers the point painted over it, the one that
    // started longest ago first.
    RGBData getColourAtCoordinate(float x, float y, float t) const;
    // The ripple's colour at the point; the empty colour (no red, green or blue) where the
    // ripple does not cover it.
    RGBData getColourWithinRipple(const Ripple &ripple, float x, float y, float t) const;

    const std::vector<Ripple> &getRipples() const { return ripples; }
    float getLifetimeFraction() const { return lifetimeFraction; }

private:
    void generateRipples();
    void generateTimes();
    void generatePositions();
    void generateRandomColours();

    float ringWidth = 0.0f;
    float lifetimeFraction = 0.0f; // of a loop, at most 1
    const Parameters &parameters;
    QSize size;
    int duration = 0;
    std::uint32_t loopLength = 0; // milliseconds
    RGBData background;
    std::vector<Ripple> ripples;
};

// Renders the element's frame file on the pixel matrix of its first key (see
// FrameArrayBuilder::rebuildFrameArray). False for an element that cannot be rendered: no
// ripple record, no ripples, a repeat count of 0, no colour for the background, no such pixel
// matrix.
bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                       const std::atomic<bool> &cancel);
// Half a ripple spacing into a loop of 10 s over a width x height matrix; a null image for a
// record without ripples. A repeat count of 0 shows what a count of 1 shows.
QImage renderImage(const Parameters &parameters, unsigned width, unsigned height,
                   const RGBData &background);
// The preview over the element's first colour; a null pixmap for an element without one.
QPixmap renderIcon(const TimelineElParameters &parameters, unsigned width, unsigned height);
QString getParameterSummary(const Parameters &parameters);

} // namespace RipplePreset
