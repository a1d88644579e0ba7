/*
 * Reads a saved package back in two steps. The constructor first reads the file's header and lists
 * its archive entries, then has a project object expand the package into a working folder and
 * opens a ProjectDatabase there. Each step that fails sets failure and returns, so a failed open
 * leaves the database null. Every query then answers empty: a null handle, no ids, a zero count,
 * or an id of 0xFFFFFFFF. A package whose archive cannot be listed still opens, with no entries.
 */
#include "support/conversion/reopened_package.h"

#include "frelm_core/file_archive.h"
#include "frelm_core/progress.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/project_schema.h"
#include "support/project_database.h"

#include <QFile>

#include <exception>

namespace TestSupport {

namespace {

// What _readHeader answers for a readable header.
constexpr int headerRead = 23;

} // namespace

ReopenedPackage::ReopenedPackage(const QString &packagePath)
{
    {
        // The inner scope closes this file before the project expands the package from the same
        // path.
        QFile file(packagePath);
        if (!file.open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("cannot open %1").arg(packagePath);
            return;
        }
        QString error;
        // projectType stays -1 unless the header is read in full.
        QuorvelProjectType type = -1;
        if (QuorvelBaseProject::_readHeader(file, headerUuid, type, error) != headerRead) {
            failure = QStringLiteral("unreadable header: %1").arg(error);
            return;
        }
        projectType = type;
        FileArchive archive;
        QStringList names;
        if (archive.open(FileArchive::Read, file, FileArchive::TarGz)
            && archive.listContents(names))
            entries = names;
    }

    // A project of its own, as a design application would open the package.
    m_project = std::make_unique<QuorvelOrinthProject>();
    ProgressHandler silent(nullptr, nullptr, nullptr);
    // Any nonzero answer counts as a failure; the progress handler built from null pointers has no
    // one to report to.
    if (m_project->expandProjectToWorkingFolder(packagePath, &silent) != 0) {
        failure = QStringLiteral("cannot expand: %1").arg(m_project->getLastError());
        return;
    }
    try {
        // An exception from opening the expanded database becomes the failure text, and m_database
        // stays null.
        m_database = std::make_unique<ProjectDatabase>(m_project->getWorkingFolder(), true);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
}

ReopenedPackage::~ReopenedPackage() = default;

std::uint32_t ReopenedPackage::databaseId() const
{
    return m_database ? m_database->id : 0xFFFFFFFFu;
}

QUuid ReopenedPackage::databaseUuid() const
{
    // Gives a null QUuid when no database is open, like databaseId's 0xFFFFFFFF.
    return m_database ? Archive::getDatabaseUniqueId(m_database->id) : QUuid();
}

Archive::ConstObjectPtr<Archive::ObjectBase> ReopenedPackage::anyObject(
    std::uint32_t arrayId, std::uint32_t objectId) const
{
    if (!m_database)
        return Archive::ConstObjectPtr<Archive::ObjectBase>();
    // An archive_exception, for an unknown array or object, becomes a null handle, so a test that
    // probes a missing object does not throw.
    try {
        return Archive::get(arrayId, objectId, m_database->id);
    } catch (const Archive::archive_exception &) {
        return Archive::ConstObjectPtr<Archive::ObjectBase>();
    }
}

std::vector<std::uint32_t> ReopenedPackage::objectIds(std::uint32_t arrayId) const
{
    std::vector<std::uint32_t> ids;
    if (!m_database)
        return ids;
    try {
        Archive::Iterator<Archive::ObjectBase> it = Archive::getIterator(arrayId, m_database->id);
        while (it.next())
            ids.push_back(it.current().objectId());
    } catch (const Archive::archive_exception &) {
        // not an array of the project
    }
    return ids;
}

std::uint32_t ReopenedPackage::objectCount() const
{
    std::uint32_t count = 0;
    if (!m_database)
        return count;
    // arrayInit ends with a row whose arrayId is 0xFFFFFFFF, so this sums the object counts of
    // every array listed before that row.
    for (const Archive::ArrayInitialiser *row = arrayInit; row->arrayId != 0xFFFFFFFFu; ++row)
        count += Archive::getArrayObjectCount(row->arrayId, m_database->id);
    return count;
}

} // namespace TestSupport
