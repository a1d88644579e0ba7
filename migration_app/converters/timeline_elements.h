#pragma once

// One version-1 timeline element into one version-2 element: its target keys, its colours,
// its common settings and the parameter record of its type.

#include "programming/timeline_el.h"

#include <QString>

#include <bitset>
#include <cstdint>
#include <functional>

class ConversionContext;

namespace Zith {
struct TimelineEl;
}

namespace Converters {

// The text-preset numbers of one timeline: each text element takes one of 100.
class TextPresetNumbers
{
public:
    static constexpr unsigned count = 100;
    static constexpr std::uint16_t none = 0xFFFF;

    TextPresetNumbers() { m_free.set(); }

    // Takes the lowest free number; none when all are taken.
    std::uint16_t takeNextFreeTextPresetNumber();

private:
    std::bitset<count> m_free; // a set bit is a free number
};

// What the conversion of one element dropped without a line of its own, so that the
// timeline can say once how much it lost.
struct ElementLosses
{
    // The element's type is a video type or has no version-2 counterpart.
    bool unconvertibleType = false;
    // Target keys left out, and why the last of them that had a reason was (empty when none
    // had one: a kind without a version-2 counterpart).
    unsigned keys = 0;
    QString keyFailure;
};

// Converts the element. A result of type None is not to be placed: either the reason was
// logged at level 130, or `losses` says the type did not convert. A text element takes its
// number from takeTextPresetNumber (an empty function raises std::bad_function_call) and a
// version-1 text element on a pixel matrix adds its own font to the project. Runs inside
// the conversion's edit transaction, after the pixel matrices, custom presets, media and
// dynamic text have been converted.
TimelineEl convertTimelineElement(ConversionContext &context, const Zith::TimelineEl &element,
                                  const std::function<std::uint16_t()> &takeTextPresetNumber,
                                  ElementLosses *losses = nullptr);

} // namespace Converters
