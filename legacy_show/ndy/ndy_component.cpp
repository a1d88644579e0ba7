#include "legacy_show/ndy/ndy_component.h"

namespace Zith {

namespace {

NDYShowComponent *g_componentBeingLoaded = nullptr;

// Marks the component whose clips are read, for as long as the block is read.
class LoadingScope
{
public:
    explicit LoadingScope(NDYShowComponent *component) : m_previous(g_componentBeingLoaded)
    {
        g_componentBeingLoaded = component;
    }
    ~LoadingScope() { g_componentBeingLoaded = m_previous; }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    NDYShowComponent *m_previous;
};

template <class Resource>
int32_t addResource(ShowVector<Resource> &resources, std::map<Utf8String, int32_t> &idByPath,
                    const Utf8String &path)
{
    auto *resource = new Resource();
    resource->setPath(path, nullptr);
    int32_t id = resources.insert(resource);
    if (id < 0)
        delete resource;
    idByPath[path] = id;
    return id;
}

template <class Resource>
void rebuildPathMap(ShowVector<Resource> &resources, std::map<Utf8String, int32_t> &idByPath)
{
    idByPath.clear();
    for (auto it = resources.begin(); it != resources.end(); ++it)
        idByPath[it->path] = it->getId();
}

int32_t idForPath(const std::map<Utf8String, int32_t> &idByPath, const Utf8String &path)
{
    auto it = idByPath.find(path);
    return it == idByPath.end() ? -1 : it->second;
}

} // namespace

NDYShowComponent *NDYShowComponent::componentBeingLoaded()
{
    return g_componentBeingLoaded;
}

void NDYShowComponent::load(ShowStreamer &s, ShowVector<FontData> *fonts)
{
    const uint16_t v = s.getVersion();
    ndys.load(s, nullptr);
    // Resources are stored from version 317.
    if (v >= 317) {
        videoResources.load(s, nullptr);
        audioResources.load(s, nullptr);
        rebuildPathMap(videoResources, videoIdByPath);
        rebuildPathMap(audioResources, audioIdByPath);
    }
    // Clips are stored from version 203.
    if (v >= 203) {
        LoadingScope scope(this);
        ndyClips.load(s, nullptr);
    }
    // Versions 205 to 218 kept the dynamic-text fonts here.
    if (v >= 205 && v <= 218) {
        if (fonts) {
            fonts->load(s, nullptr);
        } else {
            // Only a caller that breaks the load order gets here; the block is read all the
            // same so that the rest of the file stays in step.
            ShowVector<FontData> unused(16, 16);
            unused.load(s, nullptr);
        }
    }
}

int32_t NDYShowComponent::addNDYVideoResource(const Utf8String &path)
{
    return addResource(videoResources, videoIdByPath, path);
}

int32_t NDYShowComponent::addNDYAudioResource(const Utf8String &path)
{
    return addResource(audioResources, audioIdByPath, path);
}

int32_t NDYShowComponent::getVideoResourceIdForPath(const Utf8String &path) const
{
    return idForPath(videoIdByPath, path);
}

int32_t NDYShowComponent::getAudioResourceIdForPath(const Utf8String &path) const
{
    return idForPath(audioIdByPath, path);
}

} // namespace Zith
