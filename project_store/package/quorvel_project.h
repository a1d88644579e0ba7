#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

#include <QString>
#include <QUuid>

#include "project_store/archive/working_folder.h"
#include "project_store/resources/project_resource_manager.h"

class QIODevice;

// The project-type byte of a package header.
using QuorvelProjectType = std::int8_t;
enum : QuorvelProjectType {
    QuorvelDesignProject = 0,
    QuorvelControllerPackage = 4,
};

// The version-2 project beneath every concrete kind: the 23-byte package header (magic
// "Qorv", version 1, uuid, project type), the parent of its working folders and the upgrade
// of a freshly expanded folder.
class QuorvelBaseProject : public ProjectWorkingFolder
{
    Q_DECLARE_TR_FUNCTIONS(QuorvelBaseProject)

public:
    static constexpr std::uint32_t headerMagic = 0x516F7276; // "Qorv"

    QuorvelBaseProject(bool keepFolder, std::uint32_t maxFolders);

    static bool _writeHeader(QIODevice &device, const QUuid &uuid, const QuorvelProjectType &type);
    // The header's length (23, or 22 for version 0); -2 when the data ends inside it, -1
    // with error set for anything else.
    static int _readHeader(QIODevice &device, QUuid &uuid, QuorvelProjectType &type,
                           QString &error);

    QString getWorkingFolderParentPath() const override;
    bool writeHeader(QIODevice &device, const QUuid &uuid) override;
    int readHeader(QIODevice &device, QUuid &uuid, QString &error) override;
    bool validateExpandedWorkingFolder(const QString &folder) const override;

    QuorvelProjectType type = QuorvelDesignProject;
};

// The design project: binds the working folder to the project's object database (always
// database 0, the current one) and writes the package body, a gzip-compressed tar of the
// database folder, the selected resource files and the custom folders (and, for a
// controller package, its filtered arrays, frame-array files and manifest).
class QuorvelOrinthProject : public QuorvelBaseProject
{
    Q_DECLARE_TR_FUNCTIONS(QuorvelOrinthProject)

public:
    struct Filter
    {
        std::int32_t controller = -1;    // -1: the whole project
        std::int32_t manifestValue = -1; // copied into a controller package's manifest
        ResourceTypes resourceTypes;
        std::set<QUuid> includedResources;
        std::set<QUuid> presentKeys;
    };

    // Decides whether another instance's lock on a working folder may be broken; the
    // application installs one that asks the user. Without one the lock is never broken.
    using LockBreakDecider = std::function<bool()>;
    static void setLockBreakDecider(LockBreakDecider decider);

    QuorvelOrinthProject();
    ~QuorvelOrinthProject() override;

    QUuid getProjectUuid() const override;
    QDateTime getWorkingFolderTimestamp(const QString &folder) const override;
    bool cleanExistingWorkingFolder(const QString &folder, QString &error) override;
    bool canBreakLock() const override;
    bool compressProjectInternal(QIODevice &device, quint64 &size,
                                 ProgressHandler &progress) const override;
    bool compressProjectInternal(QIODevice &device, Filter &filter, quint64 &size,
                                 ProgressHandler &progress) const;

    bool saveProjectForController(Filter &filter, QIODevice *device, bool writeHeader,
                                  quint64 &size, ProgressHandler &progress) const;
    // Records the types and copies the used resource files of those types into the working
    // folder.
    void embedResources(ResourceTypes types, ProjectResourceManager &registry);
    // Replaces this project's resource folders by copies of the other project's.
    void copyResourcesFromProject(const QuorvelOrinthProject &other, ProgressHandler *progress);

    std::uint32_t databaseId = 0xFFFFFFFF;
    std::uint32_t softwareVersion = 0;
    ResourceTypes embeddedResourceTypes;

private:
    mutable std::mutex m_mutex;
};

// Lets the package writer see the content uuid of a frame array (array 9) without knowing
// its class: the frame-array record implements it.
class FrameArrayContent
{
public:
    virtual ~FrameArrayContent();
    virtual QUuid getContentUuid() const = 0;
};

namespace Quorvel {
// The working-folder sub-folder of the frame-array files.
extern const QString frameArrayWorkingFolderName; // "framearrays"
} // namespace Quorvel
