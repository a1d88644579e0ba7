#include "legacy_show/ndy/av_controller.h"

#include "legacy_show/ndy/ndy_component.h"
#include "legacy_show/show/show_streamer.h"

namespace Zith {

void NDY::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    // Controllers are framed from version 213.
    if (v >= 213)
        s.checkReadMagic(NDY_START);
    setId(s.readU16());
    settings->ndySetting = s.readU32();
    if (v >= 213)
        s.checkReadMagic(NDY_END);
}

void NDYResource::load(ShowStreamer &s, ProgressHandler *)
{
    s.checkReadMagic(NDYRESOURCE_START);
    setId(s.readU16());
    s.readutf8string(path);
    useCount = s.readU32();
    s.checkReadMagic(NDYRESOURCE_END);
}

void NDYVideoResource::load(ShowStreamer &s, ProgressHandler *progress)
{
    s.checkReadMagic(NDYVIDEORESOURCE_START);
    NDYResource::load(s, progress);
    s.checkReadMagic(NDYVIDEORESOURCE_END);
}

void NDYVideoResource::setPath(const Utf8String &newPath, ProgressHandler *)
{
    if (&newPath != &path)
        path = newPath;
}

void NDYAudioResource::load(ShowStreamer &s, ProgressHandler *progress)
{
    s.checkReadMagic(NDYAUDIORESOURCE_START);
    NDYResource::load(s, progress);
    s.checkReadMagic(NDYAUDIORESOURCE_END);
}

void NDYAudioResource::setPath(const Utf8String &newPath, ProgressHandler *)
{
    if (&newPath != &path)
        path = newPath;
}

namespace {

// The resource id of an old clip's path: the resource already named by the path, else a new
// one; its use count grows by the clip. Without a component being loaded the clip keeps no
// resource.
template <class Resource>
uint32_t resolveLegacyPath(const Utf8String &path, ShowVector<Resource> &resources,
                           int32_t (NDYShowComponent::*idForPath)(const Utf8String &) const,
                           int32_t (NDYShowComponent::*addResource)(const Utf8String &))
{
    NDYShowComponent *component = NDYShowComponent::componentBeingLoaded();
    if (path.empty() || !component)
        return 0xFFFFFFFFu;
    int32_t id = (component->*idForPath)(path);
    if (id < 0)
        id = (component->*addResource)(path);
    // A full resource container leaves the clip without its file.
    if (id < 0)
        return 0xFFFFFFFFu;
    Resource *resource = resources.find(static_cast<uint32_t>(id));
    if (!resource)
        return 0xFFFFFFFFu;
    ++resource->useCount;
    return static_cast<uint32_t>(id);
}

} // namespace

void NDYClip::load(ShowStreamer &s, ProgressHandler *progress)
{
    const uint16_t v = s.getVersion();
    // Clips are framed from version 213.
    if (v >= 213)
        s.checkReadMagic(NDYCLIP_START);
    VideoClip::load(s, progress);
    if (v < 317) {
        // Before version 317 a clip named its files; resources came with 317.
        Utf8String videoPath, audioPath;
        s.readutf8string(videoPath);
        s.readutf8string(audioPath);
        NDYShowComponent *component = NDYShowComponent::componentBeingLoaded();
        if (component) {
            videoResourceId = resolveLegacyPath(videoPath, component->videoResources,
                                                &NDYShowComponent::getVideoResourceIdForPath,
                                                &NDYShowComponent::addNDYVideoResource);
            audioResourceId = resolveLegacyPath(audioPath, component->audioResources,
                                                &NDYShowComponent::getAudioResourceIdForPath,
                                                &NDYShowComponent::addNDYAudioResource);
        }
    } else {
        videoResourceId = s.readU32();
        audioResourceId = s.readU32();
    }
    clipFlag = s.readBool();
    clipValue = s.readU32();
    clipByte = s.readU8();
    if (v >= 213)
        s.checkReadMagic(NDYCLIP_END);
}

} // namespace Zith
