#pragma once

#include <cstdint>

#include "project_store/archive/database.h"

namespace Quorvel {

// Completes a project database with every object a project must hold at a fixed id: the
// records of the "misc" array, the project replication record, the built-in groups, the
// three root folders, a cue list for every timeline and the built-in crossfade paths,
// effect tables and dimmer curves. Objects already there are left untouched.
//
// Runs inside the calling thread's edit transaction on the database and looks at the
// database as that transaction sees it, so calling it again, before or after a commit, adds
// nothing. A slot that holds an object of another class counts as missing, and adding at it
// then fails with the store's error 16.
void addMissingObjects(std::uint32_t dbId);

// Adds the object that `make` creates at the id of the array unless the slot already holds
// a T, as the calling thread's transaction sees it. True when it added one.
template <class T, class Make>
bool addIfMissing(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId, Make make)
{
    if (Archive::ConstObjectPtr<T>(Archive::getFromContext(arrayId, objectId, dbId)))
        return false;
    std::uint32_t id = objectId;
    Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(make()), dbId);
    return true;
}

template <class T>
bool addIfMissing(std::uint32_t arrayId, std::uint32_t objectId, std::uint32_t dbId)
{
    return addIfMissing<T>(arrayId, objectId, dbId, [] { return new T; });
}

} // namespace Quorvel
