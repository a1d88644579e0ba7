#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <set>

#include <QByteArray>
#include <QCoreApplication>
#include <QFlags>
#include <QString>
#include <QUuid>

#include "project_store/resources/resource_registry_access.h"

class FileArchive;
class ProgressHandler;

// Kinds of resource file a project refers to. In a type mask, EmbeddedResource marks a
// file whose copy in the project's resource folder belongs to the project.
enum ResourceType : std::uint32_t {
    EmbeddedResource = 1,
    LayoutImageResource = 2,
    MediaClipResource = 4,
    FontResource = 8,
};
Q_DECLARE_FLAGS(ResourceTypes, ResourceType)
Q_DECLARE_OPERATORS_FOR_FLAGS(ResourceTypes)

// One resource file known to the registry.
struct ResourceEntry
{
    QUuid key;
    QByteArray hash;      // content hash; empty when the file did not exist
    QString absolutePath; // where the file lies outside the project; empty once embedded
    QString relativePath; // full path of the copy in the working folder's resource folder
    std::array<std::uint32_t, 8> usage{}; // one use counter per type bit 0 to 7
    std::uint32_t typeMask = 0;
};

// A used resource whose file changed on disk since its key was made.
struct ChangedResource
{
    QString name;
    QUuid key;
    QString path;
    std::uint8_t type = 0;
};

// The process-wide registry of a project's resource files (layout images, media clips,
// interface fonts): gives each file content a key, counts the uses of each key per type,
// and knows where the file lies outside the project and where its copy lies in the working
// folder. Used from the thread that owns the project; it has no lock of its own.
class ProjectResourceManager : public Quorvel::ResourceRegistryAccess
{
    Q_DECLARE_TR_FUNCTIONS(ProjectResourceManager)

public:
    // The single registry, created empty on first use.
    static ProjectResourceManager &get();

    ~ProjectResourceManager() override;

    // Content hash of a file; an empty array for a missing file.
    static QByteArray getFileHash(const QString &path);

    // The key of the file with this content; a new entry when there is none.
    QUuid getResourceKey(const QString &path);
    // Keys of every entry whose type mask shares a bit with types.
    std::set<QUuid> getResourceKeys(ResourceTypes types) const;
    // Counts one use of the key under the type (its lowest set bit) more or less. A null or
    // unknown key changes nothing.
    void modifyUsage(const QUuid &key, std::uint32_t type, bool add) override;
    bool isUsed(const QUuid &key, ResourceTypes types) const;
    bool isResourceIdentical(const QString &path, const QUuid &key) const;
    // The copy in the working folder when there is one, else the outside file; empty for an
    // unknown key.
    QString getAbsoluteResourcePath(const QUuid &key) const;
    bool hasEmbeddedResources(ResourceTypes types) const;
    // Deletes the working-folder copies the project does not keep and forgets every entry.
    void deactivateProject(ProgressHandler *progress = nullptr);
    void debugDump() const;

    // Adds an entry for every file of the folder's resource folder whose base name is a
    // key; a key already known keeps its entry.
    void indexEmbeddedResources(const QString &folder);
    // Copies the used files of the requested types into the folder's resource folder.
    void copyResourcesToWorkingFolder(const QString &folder, ResourceTypes types);
    // Adds the selected resources to a package being written: placeholders for the keys in
    // present, the files for the others.
    void addResourcesToArchive(FileArchive &archive, ResourceTypes types,
                               const std::set<QUuid> &included, const std::set<QUuid> &present,
                               ProgressHandler *progress);
    // Forgets the keys given from the keys still to be reloaded.
    void removeChangedResourcesFromReload(const std::list<QUuid> &keys);

    // The file name of an entry's copy in the resource folder: braced key, "." and the
    // complete suffix of its file (the braced key alone when there is no suffix).
    static QString embeddedFileName(const ResourceEntry &entry);

    // What the record walks of the model need (see ResourceRegistryAccess).
    int checkResource(std::uint32_t type, const QUuid &key, const QString &path) override;
    QUuid addReloadedResource(const QString &path, std::uint32_t type) override;

    // Entries in insertion order (for tests and the debug dump). Null for an unknown key.
    std::size_t entryCount() const;
    const ResourceEntry *findEntry(const QUuid &key) const;

    std::list<ChangedResource> changedResources;
    std::set<QUuid> reloadKeys;
    QString workingFolder;

private:
    ProjectResourceManager();

    struct Entries;
    std::unique_ptr<Entries> m_entries;
};
