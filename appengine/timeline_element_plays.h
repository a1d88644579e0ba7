#pragma once

// What a placed timeline element plays: the one table that both the rebuild's registration
// step and UsageTracker::updateTimelineElementUsage read, so that what one records the
// other takes back. For the usage tracker's own source files.

#include <cstdint>
#include <vector>

#include <QString>

class DynamicText;
class TimelineEl;

namespace TimelineElementPlays {

// The kinds of played object, by the array of the object.
enum Kind : std::uint32_t {
    Scene = 6,
    MediaClip = 7,
    CustomPreset = 10,
    Font = 11,
    DaliScene = 13,
    Nothing = 0xFFFFFFFFu,
};

struct PlayedObject
{
    std::uint32_t kind = Nothing;
    std::uint32_t id = 0xFFFFFFFFu; // may be none: a text without a font
};

// Scene presets play their scene, media presets their clip, script presets their custom
// preset, dynamic texts their font and DALI scene recalls their DALI scene (the 8-bit
// number); every other element plays nothing, as does an element without the parameter
// record of its type.
PlayedObject playedObject(const TimelineEl &element);

// The text a dynamic-text element shows; null for other elements.
const DynamicText *shownText(const TimelineEl &element);

// The text-slot names of the text's slot parts, in order: a slot named twice comes twice.
std::vector<QString> slotNames(const DynamicText &text);

} // namespace TimelineElementPlays
