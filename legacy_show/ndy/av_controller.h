#pragma once

// Records of the audio/video controllers of a version-1 show: the controllers, the video and
// audio files they play and the clips that pair a video file with an audio file.

#include "legacy_show/show/showthing.h"
#include "legacy_show/timeline/media_clip.h"

#include <cstdint>
#include <memory>

namespace Zith {

class ShowStreamer;

class NDY : public ShowThing
{
public:
    struct Settings
    {
        uint32_t ndySetting = 0xFFFFFFFFu;
    };

    NDY() : settings(new Settings()) {}
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    std::unique_ptr<Settings> settings;
};

class NDYResource : public ShowThing
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    Utf8String path;
    uint32_t useCount = 0; // clips that use the resource
};

class NDYVideoResource : public NDYResource
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    void setPath(const Utf8String &newPath, ProgressHandler *progress);
};

class NDYAudioResource : public NDYResource
{
public:
    void load(ShowStreamer &s, ProgressHandler *progress) override;
    void setPath(const Utf8String &newPath, ProgressHandler *progress);
};

class NDYClip : public VideoClip
{
public:
    // Clips before version 317 named their files by path; the paths become resources of the
    // component being loaded, counted once per clip that names them.
    void load(ShowStreamer &s, ProgressHandler *progress) override;

    uint32_t videoResourceId = 0xFFFFFFFFu;
    uint32_t audioResourceId = 0xFFFFFFFFu;
    bool clipFlag = true;
    uint32_t clipValue = 0;
    uint8_t clipByte = 255;
};

} // namespace Zith
