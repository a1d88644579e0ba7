/*
 * Implements Gradient as an implicitly shared value: copies share one reference-counted Data block
 * holding the name and stops, and setName and setStops detach first so a write never shows through
 * other copies. Default gradients all share one static empty block, which isNull tests for by
 * address. Both binary forms, the project's streams and QDataStream, write the name, the stop
 * count, then each stop's position and packed colour. The rest converts stops to and from the
 * toolkit's form, compares them with a position tolerance and generates seeded random stops in a
 * hue, saturation and intensity model.
 */
#include "interface/gradient.h"

#include "frelm_core/colour_space.h"
#include "frelm_core/stream.h"

#include <QDataStream>

#include <algorithm>
#include <atomic>
#include <cmath>

struct Gradient::Data
{
    explicit Data(int references) : references(references) {}
    // A copy starts with one reference, the detaching gradient's own, and never takes the source's
    // count.
    Data(const Data &other) : references(1), name(other.name), stops(other.stops) {}

    std::atomic<int> references;
    QString name;
    GradientStops stops;
};

Gradient::Data *Gradient::emptyData()
{
    // Made on first use, so that gradients built by static initialisers find it, and never
    // freed: the program keeps one reference of its own, so gradients destroyed at exit
    // never release it.
    static Data *const empty = new Data(1);
    return empty;
}

Gradient::Gradient() : d(emptyData())
{
    d->references.fetch_add(1);
}

Gradient::Gradient(const Gradient &other) : d(other.d)
{
    d->references.fetch_add(1);
}

Gradient &Gradient::operator=(const Gradient &other)
{
    if (d != other.d) {
        other.d->references.fetch_add(1);
        // fetch_sub returns the count before the drop, so 1 means this gradient was the last
        // holder.
        if (d->references.fetch_sub(1) == 1)
            delete d;
        d = other.d;
    }
    return *this;
}

Gradient::~Gradient()
{
    if (d->references.fetch_sub(1) == 1)
        delete d;
}

void Gradient::detach()
{
    // A sole holder writes in place. The empty block always counts its program reference plus each
    // holder, so a setter on a null gradient always copies and never writes into the shared block.
    if (d->references.load() == 1)
        return;
    Data *own = new Data(*d);
    if (d->references.fetch_sub(1) == 1)
        delete d; // the other holders let go meanwhile
    d = own;
}

const QString &Gradient::name() const
{
    return d->name;
}

const GradientStops &Gradient::stops() const
{
    return d->stops;
}

void Gradient::setName(const QString &name)
{
    detach();
    d->name = name;
}

void Gradient::setStops(const GradientStops &stops)
{
    detach();
    d->stops = stops;
}

bool Gradient::isNull() const
{
    // Identity, not content: after setName(QString()) a gradient has its own block and is no
    // longer null, though its name and stops equal the empty ones.
    return d == emptyData();
}

bool Gradient::operator==(const Gradient &other) const
{
    return d == other.d
           || (d->name == other.d->name && fuzzyStopsCompare(d->stops, other.d->stops));
}

// ---------------------------------------------------------------------------------------
// Streams

namespace {

std::uint32_t packedColour(const RGBData &colour)
{
    // The fourth value goes in the top byte: red 0x12, green 0x34, blue 0x56 and fourth 0xFF pack
    // to 0xFF123456, the same layout as the toolkit's QRgb.
    return std::uint32_t(colour.fourth) << 24 | std::uint32_t(colour.red) << 16
           | std::uint32_t(colour.green) << 8 | std::uint32_t(colour.blue);
}

RGBData unpackedColour(std::uint32_t packed)
{
    RGBData colour;
    colour.red = std::uint8_t(packed >> 16);
    colour.green = std::uint8_t(packed >> 8);
    colour.blue = std::uint8_t(packed);
    colour.fourth = std::uint8_t(packed >> 24);
    // fifth and mask are not stored, so every read stop gets 128 and 0x1F, the values
    // fromQGradientStops and generated stops also use; a stop saved with other values reads back
    // different.
    colour.fifth = 128;
    colour.mask = 0x1F;
    return colour;
}

// The smallest a stop is in the binary form: a double and a uint32.
constexpr std::uint32_t StopBytes = 12;

} // namespace

OutStream &operator<<(OutStream &out, const Gradient &gradient)
{
    out << gradient.name() << static_cast<unsigned int>(gradient.stops().size());
    for (const GradientStop &stop : gradient.stops())
        out << stop.position << packedColour(stop.colour);
    return out;
}

InStream &operator>>(InStream &in, Gradient &gradient)
{
    QString name;
    in >> name;
    // A null name leaves the gradient's name as it was, while an empty non-null one is set;
    // likewise a count of 0 leaves the stops, so reading into an existing gradient keeps what the
    // stream does not replace.
    if (!name.isNull())
        gradient.setName(name);
    // The count is read with the size of one stop: an 8-byte double position and a 4-byte colour.
    const std::uint32_t count = in.readCount(StopBytes);
    if (count != 0) {
        GradientStops stops;
        for (std::uint32_t i = 0; i < count; ++i) {
            GradientStop stop;
            std::uint32_t colour = 0;
            in >> stop.position >> colour;
            stop.colour = unpackedColour(colour);
            stops.insert(stop);
        }
        gradient.setStops(stops);
    }
    return in;
}

QDataStream &operator<<(QDataStream &out, const Gradient &gradient)
{
    out << gradient.name() << quint32(gradient.stops().size());
    for (const GradientStop &stop : gradient.stops())
        out << stop.position << quint32(packedColour(stop.colour));
    return out;
}

QDataStream &operator>>(QDataStream &in, Gradient &gradient)
{
    QString name;
    quint32 count = 0;
    in >> name >> count;
    // If the name or count failed to read, the gradient is left completely untouched.
    if (in.status() != QDataStream::Ok)
        return in;
    if (!name.isNull())
        gradient.setName(name);
    if (count == 0)
        return in;
    // The data stream cannot tell how much is left: the reading stops at the first failed
    // value instead, and a damaged gradient keeps the stops it had.
    GradientStops stops;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        GradientStop stop;
        quint32 colour = 0;
        in >> stop.position >> colour;
        stop.colour = unpackedColour(colour);
        if (in.status() == QDataStream::Ok)
            stops.insert(stop);
    }
    // For example, a count of 5 with the stream ending after 3 stops ends the loop on the failed
    // read and discards all 3.
    if (in.status() == QDataStream::Ok)
        gradient.setStops(stops);
    return in;
}

// ---------------------------------------------------------------------------------------
// Toolkit stops, comparisons

QGradientStops toQGradientStops(const GradientStops &stops)
{
    QGradientStops result;
    result.reserve(static_cast<int>(stops.size()));
    for (const GradientStop &stop : stops) {
        const RGBData &c = stop.colour;
        // A colour becomes valid only when its low four mask bits are all set, as with the 0x1F
        // that read and generated stops carry; any other mask gives an invalid QColor.
        const QColor colour =
            (c.mask & 0x0F) == 0x0F ? QColor(c.red, c.green, c.blue, c.fourth) : QColor();
        result.append(QGradientStop(stop.position, colour));
    }
    return result;
}

GradientStops fromQGradientStops(const QGradientStops &stops)
{
    GradientStops result;
    for (const QGradientStop &stop : stops) {
        GradientStop converted;
        converted.position = stop.first;
        if (stop.second.isValid()) {
            const QRgb rgba = stop.second.rgba();
            converted.colour.red = std::uint8_t(qRed(rgba));
            converted.colour.green = std::uint8_t(qGreen(rgba));
            converted.colour.blue = std::uint8_t(qBlue(rgba));
            converted.colour.fourth = std::uint8_t(qAlpha(rgba));
            converted.colour.fifth = 128;
            converted.colour.mask = 0x1F;
        } else {
            converted.colour = RGBData(); // black, alpha 255, mask 0x18
        }
        result.insert(converted);
    }
    return result;
}

bool fuzzyStopsCompare(const GradientStops &a, const GradientStops &b)
{
    if (a.size() != b.size())
        return false;
    auto samePosition = [](double p, double q) {
        // Zero matches only zero; other positions match when their difference times 10^12 is at
        // most the smaller magnitude: 0.5 and 0.5 + 4e-13 give 0.4 <= 0.5 and match, while 0.5 and
        // 0.5 + 1e-12 give 1.0 and do not.
        if (p == 0.0 || q == 0.0)
            return p == q;
        return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q));
    };
    // Stops are paired in iteration order, and colours must match exactly.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->colour != j->colour || !samePosition(i->position, j->position))
            return false;
    }
    return true;
}

bool operator<(const QColor &a, const QColor &b)
{
    // Orders by the whole packed 0xAARRGGBB value, so alpha decides first, then red, green and
    // blue.
    return static_cast<std::uint32_t>(a.rgba()) < static_cast<std::uint32_t>(b.rgba());
}

// ---------------------------------------------------------------------------------------
// Generated stops

namespace {

// The minimal-standard generator: x = x * 48271 mod (2^31 - 1).
class MinimalStandardRandom
{
public:
    // The seed is taken as unsigned, mod 2^31 - 1: seed -1 becomes 4294967295 and then 1. State 0
    // would stay 0 forever, so it becomes 1.
    explicit MinimalStandardRandom(std::int32_t seed)
        : m_state(static_cast<std::uint32_t>(seed) % Modulus)
    {
        if (m_state == 0)
            m_state = 1;
    }

    // A uniform draw in [0, 1).
    double next()
    {
        // The product is formed in 64 bits because a state near 2^31 times 48271 overflows 32.
        m_state = static_cast<std::uint32_t>(std::uint64_t(m_state) * 48271u % Modulus);
        return double(m_state - 1) / double(Modulus - 1);
    }

private:
    static constexpr std::uint32_t Modulus = 2147483647u;
    std::uint32_t m_state;
};

// Fixed-point values of the hue model are 0..0x10000; a computed value that is not a number
// (a variation of infinity) counts as 0.
double truncated(double value)
{
    return std::isfinite(value) ? std::trunc(value) : 0.0;
}

std::uint32_t wrappedHue(double hue)
{
    constexpr double Turn = 65536.0;
    // Whole turns are removed: 140000 drops two turns to 8928, -1000 gains one to 64536; exactly
    // 65536 is kept.
    if (hue > Turn)
        hue -= std::ceil((hue - Turn) / Turn) * Turn;
    else if (hue < 0.0)
        hue += std::ceil(-hue / Turn) * Turn;
    return static_cast<std::uint32_t>(hue);
}

// Saturation and intensity: drawn around the base value, pulled towards the middle as the
// variation grows; anything outside the range counts as full.
std::uint32_t variedLevel(double base, double variation, double draw)
{
    // Variation 0 keeps the base, 1 moves it fully to 32768; base 60000 with variation 0.5 centres
    // on 13616 + 32768 = 46384.
    const double centred = truncated((1.0 - variation) * (base - 32768.0)) + 32768.0;
    // A draw of 0.5 gives the centre itself; a draw of 0.9 with variation 0.5 adds 13107.2, giving
    // 59491 after truncation.
    const double level = truncated((draw - 0.5) * variation * 65536.0 + centred);
    if (level < 0.0 || level > 65536.0)
        return 65536u;
    return static_cast<std::uint32_t>(level);
}

} // namespace

GradientStops generateGradientStops(const GradientStopsGenerationParams &params)
{
    GradientStops stops;
    MinimalStandardRandom random(params.seed);
    // A stop count of 0 or less gives no stops.
    if (params.stopCount <= 0)
        return stops;

    std::uint32_t red = params.baseColour.red;
    std::uint32_t green = params.baseColour.green;
    std::uint32_t blue = params.baseColour.blue;
    // The base colour counts only when the low three mask bits are set; otherwise two draws are
    // used here, so the same seed yields different later stops with and without a base colour.
    if ((params.baseColour.mask & 0x07) != 0x07) {
        // No base colour given: a fully intense colour of random hue and strong saturation.
        const double hueDraw = random.next();
        const double saturationDraw = random.next();
        hsiToRgb(static_cast<std::uint32_t>(hueDraw * 65536.0),
                 static_cast<std::uint32_t>(saturationDraw * 32768.0 + 32768.0), 65536u, red, green,
                 blue);
    }
    std::uint32_t baseHue = 0;
    std::uint32_t baseSaturation = 0;
    std::uint32_t baseIntensity = 0;
    rgbToHsi(red, green, blue, baseHue, baseSaturation, baseIntensity);

    // One stop has even position 0; five stops get spacing 0.25 and even positions 0, 0.25, 0.5,
    // 0.75 and 1.
    const double spacing = params.stopCount == 1 ? 1.0 : 1.0 / double(params.stopCount - 1);
    const double randomness = std::clamp(
        std::isnan(params.positionRandomness) ? 0.0 : params.positionRandomness, 0.0, 1.0);

    for (std::int32_t i = 0; i < params.stopCount; ++i) {
        GradientStop stop;
        // Randomness 0 keeps the even position and 1 makes it a pure draw; with 0.5, the first of
        // five stops and a draw of 0.5 land at 0.25.
        stop.position =
            (1.0 - randomness) * (i * spacing - 0.5) + 0.5 + (random.next() - 0.5) * randomness;
        stop.position = std::clamp(stop.position, 0.0, 1.0);

        // Each stop draws in a fixed order, position, hue, saturation, intensity, on which the
        // seed's reproducibility depends; hue moves by up to half the variation of a turn either
        // way.
        const std::uint32_t hue =
            wrappedHue(truncated(baseHue + (random.next() - 0.5) * params.hueVariation * 65536.0));
        const std::uint32_t saturation =
            variedLevel(baseSaturation, params.saturationVariation, random.next());
        const std::uint32_t intensity =
            variedLevel(baseIntensity, params.intensityVariation, random.next());

        std::uint32_t r = 0;
        std::uint32_t g = 0;
        std::uint32_t b = 0;
        hsiToRgb(hue, saturation, intensity, r, g, b);
        // Channels are capped at 255 before narrowing, so a larger value saturates instead of
        // wrapping.
        stop.colour.red = std::uint8_t(std::min(r, 255u));
        stop.colour.green = std::uint8_t(std::min(g, 255u));
        stop.colour.blue = std::uint8_t(std::min(b, 255u));
        stop.colour.fourth = 255;
        stop.colour.fifth = 128;
        stop.colour.mask = 0x1F;
        stops.insert(stop);
    }
    return stops;
}
