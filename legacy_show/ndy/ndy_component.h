#pragma once

// Audio/video controllers of a version-1 show, their resources and clips.

#include "legacy_show/ndy/av_controller.h"
#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/dynamic_text.h"

#include <map>

namespace Zith {

class NDYShowComponent
{
public:
    static constexpr uint32_t ndySlots = 40;
    static constexpr uint32_t resourceSlots = 256;
    static constexpr uint32_t clipSlots = 256;

    NDYShowComponent()
        : ndys(ndySlots, ndySlots),
          videoResources(resourceSlots, resourceSlots),
          audioResources(resourceSlots, resourceSlots),
          ndyClips(clipSlots, clipSlots)
    {}
    virtual ~NDYShowComponent() = default;

    // fonts: the dynamic-text font vector, given for files before version 219, whose fonts
    // were stored with the audio/video controllers.
    void load(ShowStreamer &s, ShowVector<FontData> *fonts);

    // A resource with the path and use count 0 under the first free id; -1 when full.
    int32_t addNDYVideoResource(const Utf8String &path);
    int32_t addNDYAudioResource(const Utf8String &path);
    // The id recorded for the path, -1 when none.
    int32_t getVideoResourceIdForPath(const Utf8String &path) const;
    int32_t getAudioResourceIdForPath(const Utf8String &path) const;

    // The component whose clips are being read, or null; old clips resolve their paths here.
    static NDYShowComponent *componentBeingLoaded();

    ShowVector<NDY> ndys;
    ShowVector<NDYVideoResource> videoResources;
    ShowVector<NDYAudioResource> audioResources;
    ShowVector<NDYClip> ndyClips;
    std::map<Utf8String, int32_t> videoIdByPath;
    std::map<Utf8String, int32_t> audioIdByPath;
};

} // namespace Zith
