#pragma once

#include <QColor>
#include <QGradientStops>
#include <QMetaType>
#include <QString>

#include <cstdint>

#include "programming/colour_gradient.h"

class InStream;
class OutStream;
class QDataStream;

// A named set of gradient stops, as pages, page switchers and themes hold them. The data
// is shared between copies and copied only when a copy that shares it is changed, so the
// store's copy of an object for each edit costs no more than a reference.
class Gradient
{
public:
    Gradient();
    Gradient(const Gradient &other);
    Gradient &operator=(const Gradient &other);
    ~Gradient();

    const QString &name() const;
    const GradientStops &stops() const;
    void setName(const QString &name);
    void setStops(const GradientStops &stops);

    // True for a gradient that was never given a name or stops: it shares the one empty
    // data block of the program.
    bool isNull() const;

    // Equal when the data is shared, or the names are equal and the stops compare equal
    // with fuzzyStopsCompare.
    bool operator==(const Gradient &other) const;
    bool operator!=(const Gradient &other) const { return !(*this == other); }

private:
    struct Data;
    static Data *emptyData();
    void detach();

    Data *d;
};

Q_DECLARE_METATYPE(Gradient)

// The typed streams: the name, a uint32 count, then per stop the position as a double and
// the colour as a uint32 (alpha << 24 | red << 16 | green << 8 | blue). A null name read
// keeps the gradient's name and a count of 0 keeps its stops.
OutStream &operator<<(OutStream &out, const Gradient &gradient);
InStream &operator>>(InStream &in, Gradient &gradient);

// The same fields through the toolkit's data stream, in the stream's own encodings; this is
// how a gradient travels inside a QVariant.
QDataStream &operator<<(QDataStream &out, const Gradient &gradient);
QDataStream &operator>>(QDataStream &in, Gradient &gradient);

// Toolkit gradient stops for drawing. A colour whose mask does not give red, green, blue and
// alpha becomes an invalid QColor.
QGradientStops toQGradientStops(const GradientStops &stops);
// And back: an invalid colour becomes black with alpha 255 and mask 0x18; pairs that give
// equal stops collapse.
GradientStops fromQGradientStops(const QGradientStops &stops);

// Same number of stops, and each pair in order has the same colour bytes and positions that
// are equal (exactly, when either is 0) within a relative tolerance of 1e-12.
bool fuzzyStopsCompare(const GradientStops &a, const GradientStops &b);

// Orders colours by their 32-bit ARGB value as an unsigned number.
bool operator<(const QColor &a, const QColor &b);

// What generateGradientStops makes stops from.
struct GradientStopsGenerationParams
{
    std::int32_t seed = 0;
    RGBData baseColour; // taken when its mask gives red, green and blue, else drawn
    double hueVariation = 0.0;
    double saturationVariation = 0.0;
    double intensityVariation = 0.0;
    std::int32_t stopCount = 0;
    double positionRandomness = 0.0; // 0 even spacing .. 1 positions drawn at random
};

// A set of stops around a base colour, drawn from the minimal-standard random generator
// started at the seed, so that the same parameters always give the same stops.
GradientStops generateGradientStops(const GradientStopsGenerationParams &params);
