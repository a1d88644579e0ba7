#pragma once

// Adding records to arrays that a large show can fill: a record the store has no room for is
// left out by its converter, which says so, instead of ending the whole conversion.

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

#include <cstdint>

namespace Converters {

// Runs the add; false when the store refused the record because its array has no free slot
// for it (a full array, or the kept id taken or beyond the array). Nothing was added then.
// Every other store error passes on and ends the conversion.
template <class Add>
bool addUnlessNoRoom(Add add)
{
    try {
        add();
        return true;
    } catch (const Archive::archive_exception &error) {
        if (error.code() != Archive::IdAllocationFailedOnAdd)
            throw;
        return false;
    }
}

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
        std::uint32_t id = miscObjectId;
        Archive::addObject(miscArrayId, id, directory);
    }
    return directory;
}

} // namespace Converters
