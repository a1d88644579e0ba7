#include "migration_app/converters/media.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/object_folder.h"
#include "project_store/resources/project_resource_manager.h"

#include <optional>

namespace Converters {

namespace {

// The clips or the slots the project has no room for: one line for them all, since a full
// array refuses every one after the first.
class LeftOutClips
{
public:
    LeftOutClips(const char *kind, const char *kinds) : m_kind(kind), m_kinds(kinds) {}

    void report() const
    {
        if (m_count == 1)
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %s, because the project holds no more media clips",
                           m_first.constData());
        else if (m_count != 0)
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert %u %s, the first of them %s, because the project "
                           "holds no more media clips",
                           m_count, m_kinds, m_first.constData());
    }

    // Adds a clip, lists it in the media folder and answers its id; nothing, counted, when
    // the project has no room for it.
    std::optional<std::uint32_t> addClip(const Archive::ObjectPtr<MediaClip> &clip,
                                         std::uint32_t zithId)
    {
        const std::optional<std::uint32_t> id = addRecord(MediaClip::ArrayId, clip);
        if (!id) {
            if (m_count++ == 0)
                m_first = recordLabel(m_kind, zithId, clip->name);
            return std::nullopt;
        }
        appendToRootFolder(mediaClipFolderId, MediaClip::ArrayId, *id);
        return id;
    }

private:
    const char *m_kind;
    const char *m_kinds;
    unsigned m_count = 0;
    QByteArray m_first;
};

Archive::ObjectPtr<MediaClip> namedClip(const Zith::Utf8String &name, std::uint32_t number)
{
    Archive::ObjectPtr<MediaClip> clip(new MediaClip);
    clip->setName(ConverterHelper::convertUtf8StringToQString(name));
    clip->number = number;
    return clip;
}

} // namespace

void convertMediaClipsAndSlots(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    if (show.mediaClips.count() == 0 && show.mediaSlots.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting media clips and media slots...");

    // Clips and slots share one run of numbers.
    std::uint32_t number = 0;
    ProjectResourceManager &resources = ProjectResourceManager::get();
    LeftOutClips leftOutClips("media clip", "media clips");
    for (const Zith::MediaClip &zithClip : show.mediaClips) {
        const Archive::ObjectPtr<MediaClip> clip = namedClip(zithClip.name, number++);
        const std::optional<std::uint32_t> id = leftOutClips.addClip(clip, zithClip.getId());
        if (!id)
            continue;
        // Files of the same content become one resource; the driver copies the used ones
        // into the project at the end.
        if (!zithClip.path.empty()) {
            clip->path = QString::fromStdString(zithClip.path);
            clip->resource = resources.getResourceKey(clip->path);
            resources.modifyUsage(clip->resource, MediaClipResource, true);
        }
        context.mediaClipIdLookup[zithClip.getId()] = *id;
    }
    leftOutClips.report();
    // A slot is filled on the controller while the show runs: a clip without a file.
    LeftOutClips leftOutSlots("media slot", "media slots");
    for (const Zith::MediaSlot &slot : show.mediaSlots) {
        if (const std::optional<std::uint32_t> id =
                leftOutSlots.addClip(namedClip(slot.name, number++), slot.getId()))
            context.mediaSlotIdLookup[slot.getId()] = *id;
    }
    leftOutSlots.report();
}

} // namespace Converters
