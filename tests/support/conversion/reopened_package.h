#pragma once

// A saved package read back as the design application opens one: its header, its entries,
// and the project database expanded from it into a working folder of its own, kept open for
// reading while this object lives.

#include "project_store/archive/database.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <vector>

class QuorvelOrinthProject;

namespace TestSupport {

class ProjectDatabase;

class ReopenedPackage
{
public:
    explicit ReopenedPackage(const QString &packagePath);
    ~ReopenedPackage();
    ReopenedPackage(const ReopenedPackage &) = delete;
    ReopenedPackage &operator=(const ReopenedPackage &) = delete;

    // The header was read and the database opened.
    bool isOpen() const { return m_database != nullptr; }
    // Why it could not be opened; empty when it was.
    QString failure;

    // From the package header and its archive.
    QUuid headerUuid;
    int projectType = -1;
    QStringList entries;

    std::uint32_t databaseId() const;
    QUuid databaseUuid() const;

    // The committed object of the array with the id, as class T; a null handle when there
    // is none or it is of another class.
    template <class T = Archive::ObjectBase>
    Archive::ConstObjectPtr<T> object(std::uint32_t arrayId, std::uint32_t objectId) const
    {
        return Archive::ConstObjectPtr<T>(anyObject(arrayId, objectId));
    }
    // The ids of the array's objects in ascending order; empty for an array the project
    // does not have.
    std::vector<std::uint32_t> objectIds(std::uint32_t arrayId) const;
    // The objects of every array of the project.
    std::uint32_t objectCount() const;

private:
    Archive::ConstObjectPtr<Archive::ObjectBase> anyObject(std::uint32_t arrayId,
                                                           std::uint32_t objectId) const;

    std::unique_ptr<QuorvelOrinthProject> m_project;
    std::unique_ptr<ProjectDatabase> m_database;
};

} // namespace TestSupport
