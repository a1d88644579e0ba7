#pragma once

#include <cstdint>

#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

namespace TextRecords {

constexpr std::uint32_t MiscArrayId = 0;
constexpr std::uint32_t FontArrayId = 11;

// The committed record of the current database, or a null handle when there is no database,
// no such array or no such object: a text shows what it can without them.
template <class T>
Archive::ConstObjectPtr<T> committed(std::uint32_t arrayId, std::uint32_t objectId)
{
    try {
        return Archive::get(arrayId, objectId);
    } catch (const Archive::archive_exception &) {
        return Archive::ConstObjectPtr<T>();
    }
}

} // namespace TextRecords
