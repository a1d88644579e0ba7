#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/rgb_data.h"

class TimelineFragment;

// One disc of the bokeh cloud; position and radius in units of the matrix's larger side from
// its top-left corner, depth within -depthHalf .. 1 + depthHalf.
struct BokehItem
{
    double radius = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    RGBData colour;
};

// A disc inside the depth window of the current loop time, with its radius for that depth.
struct VisibleBokehItem
{
    double radiusSquared = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    RGBData colour;
};

// Soft discs of colour drifting towards the viewer (element type 216): a fixed cloud of
// random discs spread over a depth of 0 to 1, through which the loop time moves a depth
// window. Discs grow and fade in and out as they pass the window's middle; the cloud wraps
// at both ends so that the loop joins without a seam.
//
// The parameter record is held by reference and must outlive the renderer. One thread at a
// time: getColour keeps the discs of the last loop time asked for.
class BokehRenderer : public FrameArrayRenderer
{
public:
    BokehRenderer(const BokehParameters &parameters, const QSize &size);

    // 30 frames per second of loop; 0 for a repeat count of 0.
    int getFrameCount(int duration) const override;
    RGBData getColour(int x, int y, double t) const override;
    // Collects the discs inside the depth window around t, far to near.
    void cacheItemsForZ(double t) const;

    // The cloud by depth, the wrapped copies included.
    const std::map<double, BokehItem> &getItems() const { return items; }

private:
    const BokehParameters &parameters;
    QSize size;
    int maxDimension = 0;
    double depthHalf = 0.0;
    std::map<double, BokehItem> items;
    mutable double cachedDepth = -1.0;
    mutable std::map<double, VisibleBokehItem> visibleItems;
};

// The bokeh preset's operations.
class BokehFx
{
public:
    // Renders the element's frame file on the pixel matrix of its first key (see
    // FrameArrayBuilder::rebuildFrameArray). False for an element that cannot be rendered: no
    // bokeh record, a repeat count of 0, no such pixel matrix.
    static bool rebuildFrameArray(const TimelineFragment &fragment, unsigned contentKey,
                                  const std::atomic<bool> &cancel);
    // The loop's first frame over a width x height matrix, also for a repeat count of 0
    // (time 0 needs no loop length).
    static QImage renderImage(const BokehParameters &parameters, unsigned width, unsigned height);
    static QPixmap renderIcon(const BokehParameters &parameters, unsigned width, unsigned height);
    static QString getParameterSummary(const BokehParameters &parameters);
};
