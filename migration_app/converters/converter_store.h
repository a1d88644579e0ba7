#pragma once

// How the component converters put their records into the output database: inside the
// driver's edit transaction of the current database (0).

#include "project_store/archive/handles.h"

#include <cstdint>

namespace Converters {

// Adds the record under the version-1 id it keeps and answers the id it got. A store that
// gave it another id breaks what later steps rely on: that is reported as the internal
// error of the expression, and the conversion goes on with the stored id.
std::uint32_t addKeepingZithId(std::uint32_t arrayId, std::uint32_t zithId,
                               const Archive::ObjectPtr<Archive::ObjectBase> &record,
                               const char *expression);
// Adds the record under an id the array chooses and answers it.
std::uint32_t addWithNewId(std::uint32_t arrayId,
                           const Archive::ObjectPtr<Archive::ObjectBase> &record);

// The root folders that the show-base step makes.
constexpr std::uint32_t mediaClipFolderId = 0;
constexpr std::uint32_t customPresetFolderId = 1;
// Lists the object at the end of a root folder.
void appendToRootFolder(std::uint32_t folderId, std::uint32_t arrayId, std::uint32_t objectId);

} // namespace Converters
