#pragma once

// The last base of a version-1 show: the file header, the show's folder and the shared show
// data, and the entry through which a show file is read.

#include "frelm_core/hardware.h"
#include "legacy_show/show/shared_show_data.h"

#include <cstdint>
#include <string>

class ProgressHandler;

namespace Zith {

class ShowStreamer;

// The newest file version the reader accepts.
constexpr uint16_t currentArchiveVersion = 454;

struct LoadResult
{
    enum Code : uint32_t { Loaded = 0, CannotOpen = 1, NewerVersion = 2, ReadError = 3 };
    uint32_t code = Loaded;
    // For code 2 the refusal text; for code 3 the text of the error that ended the load.
    std::string message;
};

class ShowBase
{
public:
    ShowBase() = default;
    virtual void initialise(HardwareType type);
    virtual void clean();
    virtual ~ShowBase() = default;
    virtual void load(ShowStreamer &streamer, ProgressHandler &progress);

    LoadResult loadShow(const std::string &path, uint32_t magic, ProgressHandler &progress);
    void storeShowDirectory(const std::string &path);

    SharedShowData sharedShowData;
    std::string name;
    std::string directory;
    bool modified = false;
    uint8_t creatorMajor = 255;
    uint8_t creatorMinor = 255;
    uint8_t creatorBuild = 255;
    uint32_t fileVersion = 0xFFFFFFFFu;

protected:
    ShowBase(const ShowBase &) = delete;
    ShowBase &operator=(const ShowBase &) = delete;
};

} // namespace Zith
