#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QString>
#include <QUuid>

#include "project_store/resources/resource_registry_access.h"

// The resource references held by the project's records (background images of the
// project-wide plan and of the layouts, files of the media clips and of the interface fonts)
// and the walks over them that the project's resource registry needs: counting uses,
// checking the files against the registry, giving changed files new keys, and upgrading the
// numeric resource keys of old archives.
namespace Quorvel {

// Resource type bits of the references walked here.
constexpr std::uint32_t LayoutImageResourceType = 2;
constexpr std::uint32_t MediaClipResourceType = 4;
constexpr std::uint32_t FontResourceType = 8;

// The array of the interface fonts.
constexpr std::uint32_t InterfaceFontArray = 39;

// What the walks need of an interface font. The fonts belong to the touch-panel library,
// which builds on this one, so they are reached through this interface.
class FontResourceHolder
{
public:
    virtual ~FontResourceHolder();
    virtual std::uint32_t getFontNumber() const = 0;
    virtual QUuid getFontResourceKey() const = 0;
    virtual QString getFontResourcePath() const = 0;
    virtual void setFontResource(const QUuid &key, const QString &path) = 0;
};

// One reference: the record holding it, its type, key, path and the name shown to the user.
struct ResourceReference
{
    std::uint32_t arrayId;
    std::uint32_t objectId;
    std::uint32_t type;
    QUuid key;
    QString path;
    QString name;
};

// Every reference of a database in walk order: the project-wide plan, the layouts, the
// media clips, the interface fonts. fromContext reads through the calling thread's
// transaction, else the committed state.
std::vector<ResourceReference> collectResourceReferences(std::uint32_t dbId, bool fromContext);

// Counts one use of each reference's key under its type, reading through the calling
// thread's transaction view.
void countResourceUses(ResourceRegistryAccess &registry, std::uint32_t dbId = 0);

// Checks every reference against the registry and answers those whose files changed since
// their keys were made.
std::vector<ResourceReference> indexUsedResources(ResourceRegistryAccess &registry,
                                                  std::uint32_t dbId = 0);

// Gives every reference whose key is in reloadKeys the key of a new registry entry for its
// file and writes it into the record (inside the caller's edit transaction). True when at
// least one key was replaced.
bool reloadChangedResources(ResourceRegistryAccess &registry, const std::set<QUuid> &reloadKeys,
                            std::uint32_t dbId = 0);

// Writes a new key and path into the record a reference came from (a modifiable copy in the
// caller's transaction).
void writeResourceReference(const ResourceReference &ref, const QUuid &key, const QString &path,
                            std::uint32_t dbId = 0);

// Upgrades the resource references of a project of archive version 61 or lower: moves the
// files of the old sub-folders "layouts" and "media_clips" of the working folder into the
// resource folder under new keys, resolves the old numbers left by the loads through the
// project's ResourceKeys record, writes the references into the records (inside the
// caller's edit transaction), removes the ResourceKeys record and empties the legacy
// tables. Newer projects are left alone.
void validateLegacyProject(const QString &folder, std::uint32_t dbId, std::uint16_t archiveVersion);

// Name of the project's resource folder inside its working folder.
QString resourceFolderName();

} // namespace Quorvel
