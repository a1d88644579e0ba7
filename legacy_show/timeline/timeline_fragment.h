#pragma once

// One element placed on a version-1 timeline: its times and its element record.

#include "frelm_core/sortvector.h"
#include "legacy_show/timeline/timeline_element.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Zith {

class ShowStreamer;

class TimelineFragment : public sortvector_el
{
public:
    static constexpr uint32_t noTime = 0xFFFFFFFFu;

    // Reads the fragment. Elements of dynamic text presets read the preset of the show being
    // loaded (old ones add a preset to it). An element that cannot be placed is read to its
    // end and keeps the reason in rejection.
    void load(ShowStreamer &s);

    void setStartTime(uint32_t t);
    void setEndTime(uint32_t t);
    void moveStartTime(uint32_t t);
    void setFadeTime(uint32_t t) { fade = t; }
    void setReleaseTime(uint32_t t) { release = t; }

    // Old files drew the seed of type-9 elements at random; the source can be replaced (for
    // example by tests). An empty function restores the C library's generator.
    static void setLegacySeedGenerator(std::function<uint32_t()> generator);

    uint32_t start = noTime;
    uint32_t end = noTime;
    uint32_t fade = noTime;
    uint32_t release = noTime;
    TimelineEl element;

    // Why the element cannot be placed; empty when it can.
    std::string rejection;

private:
    void loadParameters(ShowStreamer &s, uint32_t legacyFlags);
    void copyTextProperties(uint32_t presetId, TextProperties &into);
    void buildGradientFromColours();
};

} // namespace Zith
