#pragma once

// Drives the look presets as a look builder would: one cue builder, initialise with the
// placed element, addFixel for each fixel, then the look. Fixel n gets fixture element id n.

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <list>
#include <vector>

#include "model/fixtures/fixture_model_element.h"
#include "programming/look.h"
#include "programming/presets/cue_builder.h"
#include "programming/timeline_fragment.h"
#include "support/pixel_effect_project.h"

namespace LookPresetTest {

inline const RGBData red{255, 0, 0, 255, 128, RGBData::AllComponents};
inline const RGBData green{0, 255, 0, 255, 128, RGBData::AllComponents};
inline const RGBData blue{0, 0, 255, 255, 128, RGBData::AllComponents};
inline const RGBData white{255, 255, 255, 255, 128, RGBData::AllComponents};
inline const RGBData black{0, 0, 0, 255, 128, RGBData::AllComponents};
inline const RGBData grey{128, 128, 128, 255, 128, RGBData::AllComponents};
inline const RGBData unset{0, 0, 0, 0, 128, RGBData::AllComponents};

// An element with an intensity range of 0 to 255 and nothing else.
inline FixtureModelElement intensityElement()
{
    FixtureModelElement element;
    element.parameters[0].ranges.emplace_back(0, 255, QString(), 0);
    return element;
}

// An element with intensity and cyan, magenta and yellow ranges of 0 to 255.
inline FixtureModelElement mixingElement(bool inverted = false)
{
    FixtureModelElement element = intensityElement();
    PixelEffectTest::mixColour(element, 0, 255, inverted);
    return element;
}

// An element placed from 0 to `end` ms with crossfade path 3 and the type's default record.
inline TimelineFragment placed(TimelineElType type, const std::vector<RGBData> &colours,
                               std::int32_t end = 10000)
{
    TimelineEl element;
    element.setType(type);
    element.crossfadePath = 3;
    element.parameters.colours = colours;
    return TimelineFragment(element, TimelineFragment::NoFrameArray, 0, end, 0, 0);
}

template <class Record>
Record &recordOf(TimelineFragment &fragment)
{
    return fragment.element.parameters.get<Record>();
}

// The result of one run: whether initialise took the element, and the look.
struct Built
{
    bool initialised = false;
    Look look;

    const std::vector<Lkel> &lkels() const { return look.getLkels(); }
    // The look elements of one fixel, in look order.
    std::vector<Lkel> of(std::uint32_t fixel) const
    {
        std::vector<Lkel> found;
        for (const Lkel &lkel : look.getLkels())
            if (lkel.getFixElId() == fixel)
                found.push_back(lkel);
        return found;
    }
};

// A preset on a pixel matrix, with the fixels at `positions` (every cell when empty), each
// with slot 0, priority 0, fade 40 and delay 20.
template <class Builder>
Built onMatrix(const TimelineFragment &fragment, const QSize &size,
               const FixtureModelElement &element, std::vector<QPoint> positions = {})
{
    if (positions.empty()) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                positions.emplace_back(x, y);
    }
    Built built;
    CueBuilder cues;
    Builder builder;
    built.initialised = builder.initialise(fragment, size, cues);
    if (built.initialised) {
        std::uint32_t fixel = 0;
        for (const QPoint &position : positions)
            builder.addFixel(position, fixel++, element, 0, 0, 40, 20, cues);
    }
    cues.buildLook(built.look);
    return built;
}

// A preset on an ordered list of `count` fixtures, one fixel each, with the priority.
template <class Builder>
Built onList(const TimelineFragment &fragment, unsigned count, const FixtureModelElement &element,
             int priority = 0)
{
    std::list<unsigned> fixtures;
    for (unsigned i = 0; i < count; ++i)
        fixtures.push_back(100 + i);
    Built built;
    CueBuilder cues;
    Builder builder;
    built.initialised = builder.initialise(fragment, fixtures, cues);
    if (built.initialised) {
        for (unsigned i = 0; i < count; ++i)
            builder.addFixel(i, count, i, element, 0, priority, 40, 20, cues);
    }
    cues.buildLook(built.look);
    return built;
}

// Raw look-element fields that the typed getters hide for some types.
inline std::uint32_t rawTable(const Lkel &lkel)
{
    return (lkel.getWord(2) >> 8) & 0x1Fu;
}
inline std::uint32_t rawStyle(const Lkel &lkel)
{
    return (lkel.getWord(1) >> 12) & 0xFu;
}

} // namespace LookPresetTest
