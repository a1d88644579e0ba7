#pragma once

// A database of the object store for one test or benchmark: registered over the arrays it
// is given, made current, and cleaned up at the end.
// Opened on disk, it lives in a temporary folder of its own unless told otherwise. Header-
// only and free of the test framework, so that the benchmarks use it too.
//
//     static const Archive::ArrayInitialiser rows[] = {
//         {1, 0x80000000u, QStringLiteral("records"), 1000},
//         {0xFFFFFFFFu, 0, QString(), 0},
//     };
//     TestSupport::ScratchDatabase database(rows);
//     database.openNew();                       // <temporary folder>/archive.qorv

#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace TestSupport {

// The stream version of the version-2 model the scratch databases write.
constexpr std::uint16_t scratchStreamVersion = Quorvel::archiveVersion;

// A project's settings under another name: the project's file suffixes and hidden file, one
// file per array, binary streams, and no automatic saving (nothing is written unless a test
// saves).
inline Archive::DatabaseInitialiser scratchDatabaseInitialiser(const QString &name)
{
    Archive::DatabaseInitialiser init = Quorvel::projectDatabaseInitialiser();
    init.name = name;
    return init;
}

class ScratchDatabase
{
public:
    // rows: the array table, ended by a row with the array id 0xFFFFFFFF; it must outlive
    // the database.
    explicit ScratchDatabase(const Archive::ArrayInitialiser *rows,
                             const QString &name = QStringLiteral("Scratch"))
        : ScratchDatabase(rows, scratchDatabaseInitialiser(name))
    {}
    ScratchDatabase(const Archive::ArrayInitialiser *rows, const Archive::DatabaseInitialiser &init)
        : id(Archive::initialiseDatabase(init, rows))
    {
        Archive::setCurrentDatabase(id);
    }
    ~ScratchDatabase()
    {
        try {
            Archive::cleanupDatabase(id);
        } catch (const Archive::archive_exception &) {
        }
    }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    Archive::Database *db() const { return Archive::getDb(id); }
    Archive::Array *array(std::uint32_t arrayId) const { return db()->findArray(arrayId); }

    // Starts the database on disk at the path (default: "archive.qorv" in the temporary
    // folder), which must not exist yet.
    void openNew(const QString &path = QString())
    {
        Archive::OpenInitialiser init;
        init.path = path.isEmpty() ? defaultPath() : path;
        init.streamVersion = scratchStreamVersion;
        init.openExisting = false;
        init.metadata = QByteArray("meta");
        Archive::openDatabase(init, id);
    }
    // Opens what is on disk at the path (default as for openNew), accepting stream versions
    // up to the given one.
    void openExisting(const QString &path = QString(),
                      std::uint16_t accepted = scratchStreamVersion)
    {
        Archive::OpenInitialiser init;
        init.path = path.isEmpty() ? defaultPath() : path;
        init.streamVersion = accepted;
        init.openExisting = true;
        Archive::openDatabase(init, id);
    }

    // The temporary folder of this database, removed with it.
    QString folder() const { return m_folder.path(); }

    const std::uint32_t id;

private:
    QString defaultPath() const { return m_folder.path() + QStringLiteral("/archive.qorv"); }

    QTemporaryDir m_folder;
};

} // namespace TestSupport
