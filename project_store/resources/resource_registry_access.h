#pragma once

#include <cstdint>

#include <QString>
#include <QUuid>

namespace Quorvel {

// What the walks over the model's resource references (layouts, media clips, the project's
// default layout) need of the resource registry; the registry implements it.
class ResourceRegistryAccess
{
public:
    virtual ~ResourceRegistryAccess();

    // Counts one use of the key under the type more (add) or less.
    virtual void modifyUsage(const QUuid &key, std::uint32_t type, bool add) = 0;

    // Checks one reference against the registry and its file: 2 for a null key or an
    // unchanged file (the type is then added to the entry's types), 0 for a missing file,
    // 3 when the registry had no entry for the key (it makes one), 1 when the file changed
    // since its key was made.
    virtual int checkResource(std::uint32_t type, const QUuid &key, const QString &path) = 0;

    // Makes a new entry for the current content of a changed file and answers its key.
    virtual QUuid addReloadedResource(const QString &path, std::uint32_t type) = 0;
};

} // namespace Quorvel
