#pragma once

// A version-2 project database over the project's array table, in the database folder
// ("archive.qorv") of a working folder, as the design application opens one: new, or
// opened from what is there. Made current; closed and cleaned up at the end, leaving no
// database current. Header-only: it needs the store, which the support library does not
// link.

#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <QString>

#include <cstdint>

namespace TestSupport {

class ProjectDatabase
{
public:
    ProjectDatabase(const QString &workingFolder, bool openExisting,
                    const Archive::ArrayInitialiser *rows = arrayInit)
        : id(Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), rows))
    {
        Archive::setCurrentDatabase(id);
        Archive::OpenInitialiser init;
        init.path = workingFolder + QLatin1Char('/') + Quorvel::archiveFolderName;
        init.streamVersion = Quorvel::archiveVersion;
        init.openExisting = openExisting;
        Quorvel::initialiseOpenInitialiser(init);
        Archive::openDatabase(init, id);
    }
    ~ProjectDatabase()
    {
        try {
            Archive::closeDatabase(id);
        } catch (const Archive::archive_exception &) {
        }
        try {
            Archive::cleanupDatabase(id);
        } catch (const Archive::archive_exception &) {
        }
        Archive::setCurrentDatabase(0xFFFFFFFFu);
    }
    ProjectDatabase(const ProjectDatabase &) = delete;
    ProjectDatabase &operator=(const ProjectDatabase &) = delete;

    const std::uint32_t id;
};

} // namespace TestSupport
