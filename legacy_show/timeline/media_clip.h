#pragma once

// Media clips and media slots of a version-1 show. A clip names a media file by its path; a slot
// names media chosen while the show runs. Nothing here opens or copies a media file: the
// migration decides what to embed.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <string>

namespace Zith {

class ShowStreamer;

// The folder of a show file: everything before its last slash or backslash, empty when it has
// neither.
std::string showDirectoryOf(const std::string &showPath);
// A stored path beginning with "." is relative to the show's folder: its first two characters
// give way to the folder and a slash. Any other path is kept as stored.
std::string resolveShowRelativePath(const std::string &storedPath,
                                    const std::string &showDirectory);

class VideoClip : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    uint32_t value = 0;
};

class MediaClip : public VideoClip
{
public:
    // The show's folder is the folder of the file the streamer reads.
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    std::string path;
};

class MediaSlot : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String name;
    uint32_t value1 = 10000;
    uint32_t value2 = 0;
};

} // namespace Zith
