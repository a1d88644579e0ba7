#pragma once

#include <cstdint>

#include <QString>

#include "project_store/resources/project_resource_manager.h"

// The resource registry's work on a whole project, over the references the project's
// records hold: filling the registry when a project is opened, noticing changed files and
// giving them new keys, copying the embedded files out, and upgrading old projects.
namespace ProjectResources {

// Indexes the registry's working folder's resource folder and the used resources of the
// current database, then counts one use of every reference.
void activateProject(ProjectResourceManager &registry, ProgressHandler *progress = nullptr);

// Checks every reference against the registry and its file; the used resources whose files
// changed since their keys were made become the registry's changed resources and keys to
// reload.
void indexUsedResources(ProjectResourceManager &registry, std::uint32_t databaseId = 0);

// Gives every reference whose key is still to be reloaded the key of a new entry for its
// file (inside the caller's edit transaction). True when at least one key was replaced.
bool reloadChangedResources(ProjectResourceManager &registry, std::uint32_t databaseId = 0);

// Copies the embedded files of the requested types to the target folder and points the
// records of the current database at the copies (inside the caller's edit transaction).
void extractResourcesFromWorkingFolder(ProjectResourceManager &registry, ResourceTypes types,
                                       const QString &targetFolder);

// Upgrades the resources of an old project (archive version 61 or lower).
void validateProject(const QString &folder, std::uint32_t databaseId, std::uint16_t archiveVersion);

} // namespace ProjectResources
