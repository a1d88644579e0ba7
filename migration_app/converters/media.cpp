#include "migration_app/converters/media.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "model/object_folder.h"
#include "project_store/resources/project_resource_manager.h"

namespace Converters {

namespace {

// Adds a clip, lists it in the media folder and answers its id.
std::uint32_t addClip(const Archive::ObjectPtr<MediaClip> &clip)
{
    const std::uint32_t id = addWithNewId(MediaClip::ArrayId, clip);
    appendToRootFolder(mediaClipFolderId, MediaClip::ArrayId, id);
    return id;
}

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
    for (const Zith::MediaClip &zithClip : show.mediaClips) {
        const Archive::ObjectPtr<MediaClip> clip = namedClip(zithClip.name, number++);
        // Files of the same content become one resource; the driver copies the used ones
        // into the project at the end.
        if (!zithClip.path.empty()) {
            clip->path = QString::fromStdString(zithClip.path);
            clip->resource = resources.getResourceKey(clip->path);
            resources.modifyUsage(clip->resource, MediaClipResource, true);
        }
        context.mediaClipIdLookup[zithClip.getId()] = addClip(clip);
    }
    // A slot is filled on the controller while the show runs: a clip without a file.
    for (const Zith::MediaSlot &slot : show.mediaSlots)
        context.mediaSlotIdLookup[slot.getId()] = addClip(namedClip(slot.name, number++));
}

} // namespace Converters
