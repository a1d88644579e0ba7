#pragma once

// Audio/video controllers of a version-1 show, their resources and clips.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/dynamic_text.h"

namespace Zith {

class NDYShowComponent
{
public:
    NDYShowComponent() : ndys(40, 40), videoResources(256, 256), audioResources(256, 256), ndyClips(256, 256) {}

    // fonts: the dynamic-text font vector, given for files before version 219, whose fonts
    // were stored with the audio/video controllers.
    void load(ShowStreamer &s, ShowVector<FontData> *fonts);

    ShowVector<NDY> ndys;
    ShowVector<NDYVideoResource> videoResources;
    ShowVector<NDYAudioResource> audioResources;
    ShowVector<NDYClip> ndyClips;
};

} // namespace Zith
