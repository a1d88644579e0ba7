/*
 * Reads the header of a version-1 show file and resets the show's base state. loadShow first calls
 * clean, opens a ShowStreamer with the given magic and records the file's folder. It then reads
 * the version, reads the creator version from 107 on, and refuses any file newer than
 * currentArchiveVersion. Next it skips or reads the fields added at versions 300, 306 and 124,
 * then hands the open streamer to the virtual load, where derived shows read the rest. Any
 * std::runtime_error raised while reading ends the load with ReadError and that error's text.
 */
#include "legacy_show/show/show_base.h"

#include "legacy_show/show/show_streamer.h"

#include <stdexcept>

namespace Zith {

void ShowBase::initialise(HardwareType)
{
    clean();
}

void ShowBase::clean()
{
    sharedShowData.resetToDefaults();
    modified = false;
    // These are the same all-ones values as the member defaults, so a cleaned show and a new one
    // look alike until loadShow reads a header.
    creatorMajor = creatorMinor = creatorBuild = 255;
    fileVersion = 0xFFFFFFFFu;
    name.clear();
}

void ShowBase::load(ShowStreamer &streamer, ProgressHandler &)
{
    modified = false;
    // From version 62 one byte sits at this point in the stream; it is read and dropped so the
    // next read starts after it.
    if (streamer.getVersion() >= 62)
        streamer.readU8();
}

void ShowBase::storeShowDirectory(const std::string &path)
{
    size_t slash = path.rfind('/');
    size_t backslash = path.rfind('\\');
    if (slash == std::string::npos && backslash == std::string::npos) {
        directory.clear();
        return;
    }
    size_t cut;
    if (slash == std::string::npos)
        cut = backslash;
    else if (backslash == std::string::npos)
        cut = slash;
    else
        cut = slash > backslash ? slash : backslash;
    directory = path.substr(0, cut);
}

LoadResult ShowBase::loadShow(const std::string &path, uint32_t magic, ProgressHandler &progress)
{
    LoadResult result;
    clean();
    ShowStreamer streamer(magic);
    if (!streamer.open(path, ShowStreamer::BINARY_IN)) {
        result.code = LoadResult::CannotOpen;
        return result;
    }
    storeShowDirectory(path);
    try {
        uint16_t v = streamer.readVersion();
        fileVersion = v;
        if (v >= 107) {
            creatorMajor = streamer.readU8();
            creatorMinor = streamer.readU8();
            creatorBuild = streamer.readU8();
        }
        if (v > currentArchiveVersion) {
            result.message = "attempting to load show created in a newer version of software";
            if (v >= 107) {
                result.message +=
                    " (" + std::to_string(creatorMajor) + "." + std::to_string(creatorMinor);
                // Bit 7 of the build byte flags a beta and the low 7 bits are the build number, so
                // build byte 0x83 appears as " BETA 3)".
                result.message += (creatorBuild & 0x80) ? " BETA " : ".";
                result.message += std::to_string(creatorBuild & 0x7F) + ")";
            }
            streamer.close();
            result.code = LoadResult::NewerVersion;
            return result;
        }
        if (v >= 300)
            streamer.skip(2);
        if (v >= 306) {
            GlobalUniqueId ignored;
            streamer.readguid(ignored);
        }
        if (v >= 124)
            streamer.readstring(name);
        load(streamer, progress);
    } catch (const std::runtime_error &e) {
        // The records read so far stay in the show; the caller shows the cause.
        streamer.close();
        result.code = LoadResult::ReadError;
        result.message = e.what();
        return result;
    }
    streamer.close();
    return result;
}

} // namespace Zith
