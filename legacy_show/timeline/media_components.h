#pragma once

// Media slots and media clips of a version-1 show.

#include "legacy_show/show/pending_records.h"
#include "legacy_show/show/show_vector.h"
#include "legacy_show/timeline/media_clip.h"

namespace Zith {

class DynamicMediaShowComponent
{
public:
    DynamicMediaShowComponent() : mediaSlots(1024, 1024) {}
    void load(ShowStreamer &s) { mediaSlots.load(s, nullptr); }

    ShowVector<MediaSlot> mediaSlots;
};

class MediaClipShowComponent
{
public:
    MediaClipShowComponent() : mediaClips(256, 256) {}
    ShowVector<MediaClip> mediaClips;
};

} // namespace Zith
