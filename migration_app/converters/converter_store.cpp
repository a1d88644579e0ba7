/*
 * Implements the adds and the folder listing that converter_store.h declares. addRecord turns only
 * a no-room refusal into an empty answer, while addProjectRecord lets every store error pass on.
 */
#include "migration_app/converters/converter_store.h"

#include "frelm_core/logging.h"
#include "model/object_folder.h"

namespace Converters {

namespace {

// The database part of the tag a folder lists, so the entry points into the database the
// conversion edits.
constexpr std::uint32_t currentDatabase = 0;
// The place in a folder's list after its last entry.
constexpr std::uint32_t atTheEnd = 0xFFFFFFFFu;

} // namespace

std::optional<std::uint32_t> addRecord(std::uint32_t arrayId, const Archive::PointerBase &record,
                                       std::uint32_t id)
{
    // Starts as the id asked for (newRecordId lets the array choose); after the add it holds the
    // id the record got, which is what the caller receives.
    std::uint32_t added = id;
    if (!addsUnlessNoRoom([&] {
            Archive::addObject(arrayId, added, Archive::ObjectPtr<Archive::ObjectBase>(record));
        }))
        return std::nullopt;
    return added;
}

std::uint32_t addProjectRecord(std::uint32_t arrayId, const Archive::PointerBase &record,
                               std::uint32_t id)
{
    std::uint32_t added = id;
    Archive::addObject(arrayId, added, Archive::ObjectPtr<Archive::ObjectBase>(record));
    return added;
}

void appendToRootFolder(std::uint32_t folderId, std::uint32_t arrayId, std::uint32_t objectId)
{
    const Archive::ObjectPtr<ObjectFolder> folder =
        Archive::getMod(ObjectFolder::ArrayId, folderId);
    // The show-base step makes the root folders before any record can be listed.
    if (!folder.hasObject()) {
        // A missing root folder is logged as an internal error and the object stays unlisted, with
        // no throw, so the conversion goes on.
        _gInternalError("Logic error: 'folder' is FALSE", __LINE__, "show_converter_app");
        return;
    }
    folder->addObject(Archive::ObjectTag(currentDatabase, arrayId, objectId), atTheEnd);
}

} // namespace Converters
