/*
 * Loads media clips, video clips and media slots, and turns a clip's stored path that begins with
 * "." into one under the show file's folder. Blocks before version 17 use the older markers. From
 * version 203 the id, name and value come through VideoClip::load. Before that, the id and name
 * are read inline and the value is read after the path.
 */
#include "legacy_show/timeline/media_clip.h"

#include "legacy_show/show/show_streamer.h"

namespace Zith {

std::string showDirectoryOf(const std::string &showPath)
{
    // For example, "/data\\x.show" has its slash at 0 and its backslash at 5, giving "/data",
    // while "/a.show" gives an empty folder.
    size_t slash = showPath.rfind('/');
    size_t backslash = showPath.rfind('\\');
    if (slash == std::string::npos && backslash == std::string::npos)
        return std::string();
    size_t cut;
    if (slash == std::string::npos)
        cut = backslash;
    else if (backslash == std::string::npos)
        cut = slash;
    else
        cut = slash > backslash ? slash : backslash;
    return showPath.substr(0, cut);
}

std::string resolveShowRelativePath(const std::string &storedPath, const std::string &showDirectory)
{
    // For example, "./clip.mp4" with folder "/shows" becomes "/shows/clip.mp4".
    if (storedPath.empty() || storedPath[0] != '.')
        return storedPath;
    // A lone "." has no second character to drop: it names the folder itself.
    std::string rest = storedPath.size() >= 2 ? storedPath.substr(2) : std::string();
    return showDirectory + "/" + rest;
}

void VideoClip::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(VIDEOCLIP_START);
    setId(s.readU16());
    s.readutf8string(name);
    value = s.readU32();
    s.checkReadMagic(VIDEOCLIP_END);
}

void MediaClip::load(ShowStreamer &s, ProgressHandler *progress)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(v <= 16 ? MEDIACLIP_START_OLD : MEDIACLIP_START);
    if (v >= 203) {
        VideoClip::load(s, progress); // the clip's common part became a video clip at 203
    } else {
        setId(s.readU16());
        s.readutf8string(name);
    }
    s.readU32(); // a value nothing uses
    std::string stored;
    s.readstring(stored);
    // The folder comes from the path of the file being read, so the same stored path resolves
    // differently for a show file read from another folder.
    path = resolveShowRelativePath(stored, showDirectoryOf(s.getPath()));
    if (v <= 202)
        value = s.readU32();
    s.checkReadMagic(v <= 16 ? MEDIACLIP_END_OLD : MEDIACLIP_END);
}

void MediaSlot::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(MEDIASLOT_START);
    setId(s.readU16());
    s.readutf8string(name);
    value1 = s.readU32();
    value2 = s.readU32();
    s.checkReadMagic(MEDIASLOT_END);
}

} // namespace Zith
