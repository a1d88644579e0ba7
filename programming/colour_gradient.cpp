/*
 * Keeps a colour gradient as points at 16-bit positions, each with a colour and a numeric id, and
 * answers the colour at any position by blending the two nearest points. Two maps must always
 * agree: m_points holds the points by position and m_idToPosition gives each id's position, so
 * every method that adds, moves or removes a point updates both. m_stops caches the points as
 * gradient stops; every change clears it and toGradientStops rebuilds it on the next call. The
 * mutators end the program with a fatal error on an unknown id, while getPoint and getPosition
 * throw instead.
 */
#include "programming/colour_gradient.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"

namespace {

const char *const SourceName = "programming/colour_gradient";

// Both reports end the program; the number each caller passes is only handed on to the report.
[[noreturn]] void unknownId(std::uint32_t line)
{
    _gFatalError("Assert: 'iPosition != idToPosition.end()' is FALSE", line, SourceName);
}

[[noreturn]] void missingPoint(std::uint32_t line)
{
    _gFatalError("Assert: 'iPoint != gradientPoints.end()' is FALSE", line, SourceName);
}

// This is the colour a point gets when an incomplete colour is added to an empty gradient.
RGBData white()
{
    return RGBData{255, 255, 255, 255, 128, RGBData::AllComponents};
}

// The brightness of a colour: its largest component scaled so that 255 gives 0x10000.
std::uint32_t brightnessOf(const RGBData &colour)
{
    // For example (128, 64, 0) gives 128 * 65536 / 255 = 32896.
    const std::uint32_t largest = std::max({colour.red, colour.green, colour.blue});
    return largest * 0x10000u / 255u;
}

// The colour at full brightness; black stays black.
RGBData atFullBrightness(RGBData colour, std::uint32_t brightness)
{
    // Each component is scaled by 0x10000 over the brightness. With brightness 32896, (128, 64, 0)
    // becomes (255, 127, 0), so the largest component reaches 255.
    if (brightness != 0) {
        colour.red = static_cast<std::uint8_t>(colour.red * 0x10000u / brightness);
        colour.green = static_cast<std::uint8_t>(colour.green * 0x10000u / brightness);
        colour.blue = static_cast<std::uint8_t>(colour.blue * 0x10000u / brightness);
    }
    return colour;
}

// a + (b - a) x, each step truncated toward zero in single precision.
std::int32_t interpolate(std::int32_t a, std::int32_t b, float x)
{
    // For example a = 10, b = 20, x = 0.25 gives 10 + 2 = 12; the other way round, 20 +
    // trunc(-2.5) gives 18.
    return a + static_cast<std::int32_t>(std::trunc(static_cast<float>(b - a) * x));
}

std::uint8_t interpolateByte(std::uint8_t a, std::uint8_t b, float x)
{
    // With x between 0 and 1 the result lies between a and b; the cap keeps the cast within a
    // byte.
    return static_cast<std::uint8_t>(std::min(255, interpolate(a, b, x)));
}

} // namespace

std::uint32_t ColourGradient::addPoint(std::uint16_t position, const RGBData &colour)
{
    // Only a colour with every component set replaces a stored colour or is taken as it is.
    const bool complete = colour.mask == RGBData::AllComponents;
    const auto existing = m_points.find(position);
    if (existing != m_points.end()) {
        // An incomplete colour at an occupied position changes nothing, and the stop cache is
        // kept.
        if (complete) {
            existing->second.colour = colour;
            m_stops.clear();
        }
        return existing->second.id;
    }

    ColourGradientPoint point;
    // A new id is one above the highest id in use, so after the highest point is removed its id is
    // given out again.
    point.id = m_idToPosition.empty() ? 0 : m_idToPosition.rbegin()->first + 1;
    if (complete) {
        point.colour = colour;
    } else {
        // An incomplete colour is replaced as a whole: by the colour of the next point above, else
        // of the last point, else white.
        const auto above = m_points.upper_bound(position);
        if (above != m_points.end())
            point.colour = above->second.colour;
        else if (!m_points.empty())
            point.colour = m_points.rbegin()->second.colour;
        else
            point.colour = white();
    }
    m_points.emplace(position, point);
    m_idToPosition.emplace(point.id, position);
    m_stops.clear();
    return point.id;
}

// Finds both map entries of an id, so a mutator that gets past it can use the iterators without
// further checks.
ColourGradient::PointPlace ColourGradient::placeOf(std::uint32_t id, std::uint32_t idCheckLine,
                                                   std::uint32_t pointCheckLine)
{
    const auto iPosition = m_idToPosition.find(id);
    if (iPosition == m_idToPosition.end())
        unknownId(idCheckLine);
    const auto iPoint = m_points.find(iPosition->second);
    if (iPoint == m_points.end())
        missingPoint(pointCheckLine);
    return {iPosition, iPoint};
}

void ColourGradient::removePoint(std::uint32_t id)
{
    const PointPlace place = placeOf(id, 85, 88);
    m_points.erase(place.point);
    m_idToPosition.erase(place.position);
    m_stops.clear();
}

void ColourGradient::setColour(std::uint32_t id, const RGBData &colour)
{
    // Unlike addPoint, this stores any colour, complete or not.
    placeOf(id, 321, 324).point->second.colour = colour;
    m_stops.clear();
}

std::uint16_t ColourGradient::setPosition(std::uint32_t id, std::int16_t delta)
{
    const PointPlace place = placeOf(id, 248, 302);
    const std::int32_t current = place.position->second;
    if (delta == 0)
        return static_cast<std::uint16_t>(current);

    // The move is clamped to 0..65535, and a target that clamps back onto the current position is
    // no move.
    std::int32_t target = std::clamp(current + delta, 0, 0xFFFF);
    if (target == current)
        return static_cast<std::uint16_t>(current);

    // An occupied target is passed over in the direction of the move, turning back at either end.
    // Reaching the current position means there is no free place, and the point stays. For
    // example, a point at 100 moved by +10 past points at 110 and 111 lands at 112. A point at
    // 65530 moved by +10 towards a point at 65535 lands at 65534.
    std::int32_t step = target > current ? 1 : -1;
    while (m_points.count(static_cast<std::uint16_t>(target)) != 0) {
        if (target == 0)
            step = 1;
        else if (target == 0xFFFF)
            step = -1;
        target += step;
        if (target == current)
            return static_cast<std::uint16_t>(current);
    }

    // The point is copied before its entry is erased, then stored under the new position with the
    // same id.
    const ColourGradientPoint point = place.point->second;
    m_points.erase(place.point);
    m_points.emplace(static_cast<std::uint16_t>(target), point);
    place.position->second = static_cast<std::uint16_t>(target);
    m_stops.clear();
    return static_cast<std::uint16_t>(target);
}

void ColourGradient::setMidpoint(std::uint32_t, std::uint16_t) {}

const ColourGradientPoint &ColourGradient::getPoint(std::uint32_t id) const
{
    // For an unknown id this throws through getPosition rather than ending the program.
    return m_points.at(getPosition(id));
}

std::uint16_t ColourGradient::getPosition(std::uint32_t id) const
{
    const auto iPosition = m_idToPosition.find(id);
    if (iPosition == m_idToPosition.end() || m_points.count(iPosition->second) == 0)
        throw std::runtime_error("Invalid colour gradient point lookup");
    return iPosition->second;
}

RGBData ColourGradient::lookup(std::uint16_t position, bool normalise, std::uint32_t *level) const
{
    // An empty gradient answers a default colour and leaves level untouched.
    if (m_points.empty())
        return RGBData();

    // A stored colour as it is, or at full brightness.
    const auto stored = [&](const RGBData &colour) {
        if (!normalise)
            return colour;
        const std::uint32_t brightness = brightnessOf(colour);
        if (level)
            *level = brightness;
        return atFullBrightness(colour, brightness);
    };

    // A single point gives its colour at every position.
    if (m_points.size() == 1)
        return stored(m_points.begin()->second.colour);
    // lower_bound finds the first point at or after the position. Past the last point, exactly at
    // a point, or before the first point, the stored colour is answered without blending.
    const auto above = m_points.lower_bound(position);
    if (above == m_points.end())
        return stored(m_points.rbegin()->second.colour);
    if (above->first == position || above == m_points.begin())
        return stored(above->second.colour);

    const auto below = std::prev(above);
    // x is the position's fraction of the way between the two points. For points at 0 (255, 0, 0)
    // and 100 (0, 0, 255), position 25 gives x = 0.25, red 255 + trunc(-63.75) = 192 and blue 63.
    const float x = static_cast<float>(position - below->first)
                    / static_cast<float>(above->first - below->first);
    RGBData a = below->second.colour;
    RGBData b = above->second.colour;
    // Both ends are brought to full brightness before blending, and level is blended from the two
    // brightnesses with the same x, so hue and brightness are blended apart.
    if (normalise) {
        const std::uint32_t brightnessA = brightnessOf(a);
        const std::uint32_t brightnessB = brightnessOf(b);
        a = atFullBrightness(a, brightnessA);
        b = atFullBrightness(b, brightnessB);
        if (level) {
            *level = static_cast<std::uint32_t>(interpolate(
                static_cast<std::int32_t>(brightnessA), static_cast<std::int32_t>(brightnessB), x));
        }
    }
    RGBData result;
    result.red = interpolateByte(a.red, b.red, x);
    result.green = interpolateByte(a.green, b.green, x);
    result.blue = interpolateByte(a.blue, b.blue, x);
    // A blended colour always has its fourth component at 255 and every mask bit set, whatever the
    // two ends held.
    result.fourth = 255;
    result.fifth = interpolateByte(a.fifth, b.fifth, x);
    result.mask = RGBData::AllComponents;
    return result;
}

void ColourGradient::clear()
{
    m_points.clear();
    m_idToPosition.clear();
    m_stops.clear();
}

const ColourGradient::Stops &ColourGradient::toGradientStops() const
{
    // An empty cache means either that it has not been built since the last change or that there
    // are no points, so a gradient without points rebuilds it on every call.
    if (m_stops.empty()) {
        for (const auto &[position, point] : m_points)
            m_stops.insert(GradientStop{position / 65535.0, point.colour});
    }
    return m_stops;
}

ColourGradient ColourGradient::fromGradientStops(const Stops &stops)
{
    ColourGradient gradient;
    for (const GradientStop &stop : stops) {
        // Stops outside 0..1 (from a script, say) land on the nearer end.
        const double scaled = std::trunc(stop.position * 65535.0);
        // NaN goes to 0. For example, 0.5 gives 32767.5, which is truncated to 32767.
        const double position = std::clamp(std::isnan(scaled) ? 0.0 : scaled, 0.0, 65535.0);
        // Stops at the same position keep the first stop's id, and a later complete colour
        // replaces the earlier one.
        gradient.addPoint(static_cast<std::uint16_t>(position), stop.colour);
    }
    return gradient;
}

void ColourGradient::load(InStream &in)
{
    // Every point of the stored gradient and nothing else, whatever this object held.
    clear();
    std::uint16_t count = 0;
    in >> count;
    in.checkCount(count, 12); // position, id, colour, midpoint
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t position = 0;
        std::uint16_t id = 0;
        ColourGradientPoint point;
        in >> position >> id >> point.colour >> point.midpoint;
        // Ids are read in 16 bits and widened.
        point.id = id;
        // A damaged gradient may repeat a position or an id; the first one stays, so that
        // every id keeps naming exactly one point.
        if (m_points.count(position) != 0 || m_idToPosition.count(point.id) != 0)
            continue;
        m_points.emplace(position, point);
        m_idToPosition.emplace(point.id, position);
    }
}

void ColourGradient::save(OutStream &out) const
{
    // The count has 16 bits; a gradient with a point at every one of the 65536 positions
    // drops its last point rather than write a count that disagrees with the points.
    const std::uint16_t count =
        static_cast<std::uint16_t>(std::min<std::size_t>(m_points.size(), 0xFFFF));
    out << count;
    auto point = m_points.begin();
    for (std::uint16_t i = 0; i < count; ++i, ++point) {
        // Ids are written in 16 bits, the width that load reads them in.
        out << point->first << static_cast<std::uint16_t>(point->second.id) << point->second.colour
            << point->second.midpoint;
    }
}
