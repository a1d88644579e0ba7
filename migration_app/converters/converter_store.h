#pragma once

// The one place where the component converters put their records into the output database:
// inside the driver's edit transaction of the current database (0).
//
// Every array of a project holds a fixed number of ids, and a large show can need more. So
// an add answers whether the record got its place: a record the array has no room for (the
// array is full, or the id it keeps is taken or beyond the array) was not added, and the
// converter leaves it out with a line naming it, leaves out whatever needs it, and goes on.
// Any other store error means a broken store: it passes on and ends the conversion.

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/directory.h"
#include "project_store/archive/handles.h"

#include <cstdint>
#include <optional>

namespace Converters {

// The id to ask for when the array is to choose one.
constexpr std::uint32_t newRecordId = 0xFFFFFFFFu;

// Runs a call that adds records; false when one of its adds found no room. What the call
// added before that stays, for the caller to take out again. Every other store error passes
// on.
template <class Call>
[[nodiscard]] bool addsUnlessNoRoom(Call call)
{
    try {
        call();
        return true;
    } catch (const Archive::archive_exception &error) {
        if (error.code() != Archive::IdAllocationFailedOnAdd)
            throw;
        return false;
    }
}

// Adds the record to the array under the id (newRecordId: one the array chooses) and
// answers the id it got, which is the id asked for when one was; nothing when the array
// has no room for it.
[[nodiscard]] std::optional<std::uint32_t> addRecord(std::uint32_t arrayId,
                                                     const Archive::PointerBase &record,
                                                     std::uint32_t id = newRecordId);

// Adds the record to the array of a number directory under the id (as above) and records
// it under the number (not a number, or +infinity: the lowest free whole number); answers
// the number it got, nothing when the array has no room for it. A number the directory
// holds already is the caller's fault and passes on as the store's error.
template <class Directory>
[[nodiscard]] std::optional<decimal> addNumberedRecord(Directory &directory, decimal number,
                                                       const Archive::PointerBase &record,
                                                       std::uint32_t id = newRecordId)
{
    decimal used = number;
    if (!addsUnlessNoRoom([&] { used = directory.add(number, record, id); }))
        return std::nullopt;
    return used;
}

// Adds one of the records every project holds (the misc records, the root folders, the
// first layout, the editors' states) under the id (as above) and answers the id it got. An
// empty project always has room for them: a refusal means a broken store and ends the
// conversion.
std::uint32_t addProjectRecord(std::uint32_t arrayId, const Archive::PointerBase &record,
                               std::uint32_t id = newRecordId);

// The number directory of the misc array's object, for editing inside the conversion's
// transaction. The show-base step makes every directory; a project without one (a converter
// run on its own) gets an empty one.
template <class Directory>
Archive::ObjectPtr<Directory> directoryForEditing(std::uint32_t miscObjectId)
{
    constexpr std::uint32_t miscArrayId = 0;
    Archive::ObjectPtr<Directory> directory = Archive::getMod(miscArrayId, miscObjectId);
    if (!directory.hasObject()) {
        directory = Archive::ObjectPtr<Directory>(new Directory);
        addProjectRecord(miscArrayId, directory, miscObjectId);
    }
    return directory;
}

// The root folders that the show-base step makes.
constexpr std::uint32_t mediaClipFolderId = 0;
constexpr std::uint32_t customPresetFolderId = 1;
// Lists the object at the end of a root folder.
void appendToRootFolder(std::uint32_t folderId, std::uint32_t arrayId, std::uint32_t objectId);

} // namespace Converters
