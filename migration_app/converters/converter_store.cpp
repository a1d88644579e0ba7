#include "migration_app/converters/converter_store.h"

#include "frelm_core/logging.h"
#include "model/object_folder.h"
#include "project_store/archive/database.h"

#include <string>

namespace Converters {

namespace {

constexpr std::uint32_t anyId = 0xFFFFFFFFu;
constexpr std::uint32_t currentDatabase = 0;

} // namespace

std::uint32_t addKeepingZithId(std::uint32_t arrayId, std::uint32_t zithId,
                               const Archive::ObjectPtr<Archive::ObjectBase> &record,
                               const char *expression)
{
    std::uint32_t id = zithId;
    Archive::addObject(arrayId, id, record);
    if (id != zithId)
        _gInternalError(std::string("Logic error: '") + expression + "' is FALSE", __LINE__,
                        "show_converter_app");
    return id;
}

std::uint32_t addWithNewId(std::uint32_t arrayId,
                           const Archive::ObjectPtr<Archive::ObjectBase> &record)
{
    std::uint32_t id = anyId;
    Archive::addObject(arrayId, id, record);
    return id;
}

void appendToRootFolder(std::uint32_t folderId, std::uint32_t arrayId, std::uint32_t objectId)
{
    const Archive::ObjectPtr<ObjectFolder> folder =
        Archive::getMod(ObjectFolder::ArrayId, folderId);
    // The show-base step makes the root folders before any record can be listed.
    if (!folder.hasObject()) {
        _gInternalError("Logic error: 'folder' is FALSE", __LINE__, "show_converter_app");
        return;
    }
    folder->addObject(Archive::ObjectTag(currentDatabase, arrayId, objectId), anyId);
}

} // namespace Converters
