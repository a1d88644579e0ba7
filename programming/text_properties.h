#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/tag_registry.h"

class InStream;
class OutStream;

// How a dynamic text moves through its window.
enum TextDirection : std::uint8_t {
    TextScrollLeft = 0,
    TextScrollRight = 1,
    TextScrollDown = 2,
    TextScrollUp = 3,
    TextStatic = 4,
};

enum TextAlignment : std::uint8_t {
    TextAlignLeft = 0,
    TextAlignCentre = 1,
    TextAlignRight = 2,
};

enum TextOrientation : std::uint8_t {
    TextHorizontal = 0,
    TextVertical = 1, // the text turned by a quarter turn
};

// When a new value of a text slot is shown.
enum TextChangeBehaviour : std::uint8_t {
    TextChangeImmediately = 0,
    TextChangeOnLoop = 1, // at the end of the current loop
    TextChangeOnRelease = 2,
};

// The words for a change behaviour, translated; empty for a number without one.
QString textChangeBehaviourName(std::uint8_t behaviour);

// The font and layout of a dynamic text. The enumerated fields and the flags are held as
// bytes so that a multi-selection can hold their mixed values.
class TextProperties
{
    STREAM_VALUE_TAG(195)

public:
    static constexpr std::uint32_t MixedFontId = 0xFFFFFFF8u;
    static constexpr std::uint8_t MixedDirection = 5;
    static constexpr std::uint8_t MixedAlignment = 3;
    static constexpr std::uint8_t MixedChangeBehaviour = 3;
    static constexpr std::uint8_t MixedFlag = 2; // seamless, orientation, flip, mirror
    static constexpr std::int32_t MixedVerticalOffset = 2147483647;
    static constexpr std::uint16_t MixedBlendWidth = 0xFFFF;

    bool operator==(const TextProperties &other) const;
    bool operator!=(const TextProperties &other) const { return !(*this == other); }

    // Multi-selection editing: merge gives each field that differs its mixed value, apply
    // copies each edited field that is not mixed.
    void merge(const TextProperties &other);
    void apply(const TextProperties &edited);

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t fontId = 0xFFFFFFFFu; // object id of the FontData in array 11; none
    std::uint8_t direction = TextScrollLeft;
    std::uint8_t seamless = 0; // 1: scrolling repeats without a gap
    std::uint8_t alignment = TextAlignLeft;
    std::uint8_t orientation = TextHorizontal;
    std::uint8_t flip = 0;           // 1: rows upside down
    std::uint8_t mirror = 0;         // 1: columns reversed
    std::int32_t verticalOffset = 0; // pixels added to the baseline position
    std::uint8_t changeBehaviour = TextChangeImmediately;
    std::uint16_t blendWidth = 4; // pixels of fade at the edges of scrolling text
};
