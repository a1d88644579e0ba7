#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "frelm_core/tag_registry.h"
#include "programming/rgb_data.h"

class InStream;
class OutStream;

// A colour at a place between 0 and 1; the toolkit's gradients and the gradient values of
// custom presets are sets of these.
struct GradientStop
{
    double position = 0.0;
    RGBData colour;

    // By position, then by the colour's six bytes: a set never holds two equal stops. A
    // position that is not a number (damaged data) sorts after all others, so that a set
    // stays ordered whatever it is given.
    bool operator<(const GradientStop &other) const
    {
        const bool unordered = std::isnan(position);
        if (unordered != std::isnan(other.position))
            return !unordered;
        if (!unordered && position != other.position)
            return position < other.position;
        return colour < other.colour;
    }
    bool operator==(const GradientStop &other) const
    {
        return position == other.position && colour == other.colour;
    }
    bool operator!=(const GradientStop &other) const { return !(*this == other); }
};

using GradientStops = std::set<GradientStop>;

struct ColourGradientPoint
{
    std::uint32_t id = 0;
    RGBData colour;
    std::uint16_t midpoint = 0x8000;

    bool operator==(const ColourGradientPoint &other) const
    {
        return id == other.id && colour == other.colour && midpoint == other.midpoint;
    }
    bool operator!=(const ColourGradientPoint &other) const { return !(*this == other); }
};

// A colour gradient of points at 16-bit positions. Points keep their ids while they move,
// so an editor can follow a point the user drags. The renderers look colours up per pixel
// and frame, so lookup neither allocates nor does more than one tree search.
class ColourGradient
{
    STREAM_VALUE_TAG(185)

public:
    using Points = std::map<std::uint16_t, ColourGradientPoint>;
    using Stops = GradientStops;

    ColourGradient() = default;

    // A gradient is valid (and, in a multi-selection, not mixed) when it has a point.
    bool isValid() const { return !m_points.empty(); }
    const Points &points() const { return m_points; }

    // Adds a point, or recolours the one already at the position; returns its id. Only a
    // colour with every component given (mask 0x1F) is taken; otherwise a new point takes
    // the colour of the next point above it, else of the last point, else white.
    std::uint32_t addPoint(std::uint16_t position, const RGBData &colour);
    void removePoint(std::uint32_t id);
    void setColour(std::uint32_t id, const RGBData &colour);
    // Moves a point by delta, past occupied positions in the direction of the move (turning
    // at either end); returns the new position, or the old one when no free place is found.
    std::uint16_t setPosition(std::uint32_t id, std::int16_t delta);
    // Midpoints are not editable: they only come from stored gradients.
    void setMidpoint(std::uint32_t id, std::uint16_t midpoint);

    // Throw std::runtime_error "Invalid colour gradient point lookup" for an unknown id.
    const ColourGradientPoint &getPoint(std::uint32_t id) const;
    std::uint16_t getPosition(std::uint32_t id) const;

    // The colour at a position, interpolated between the points around it. With normalise
    // every colour is first brought to full brightness and, when level is given, the
    // brightness (0x10000 = full) is handed back separately.
    RGBData lookup(std::uint16_t position, bool normalise = false,
                   std::uint32_t *level = nullptr) const;

    void clear();

    // The points as stops at position / 65535; built once and kept until the next change.
    const Stops &toGradientStops() const;
    static ColourGradient fromGradientStops(const Stops &stops);

    bool operator==(const ColourGradient &other) const
    {
        return m_points == other.m_points && m_idToPosition == other.m_idToPosition;
    }
    bool operator!=(const ColourGradient &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    struct PointPlace
    {
        std::map<std::uint32_t, std::uint16_t>::iterator position;
        Points::iterator point;
    };
    // Where the point of an id is kept; an unknown id is a broken assumption of the caller
    // (reported with the given source lines).
    PointPlace placeOf(std::uint32_t id, std::uint32_t idCheckLine, std::uint32_t pointCheckLine);

    Points m_points;
    std::map<std::uint32_t, std::uint16_t> m_idToPosition; // always the inverse of m_points
    mutable Stops m_stops;
};
