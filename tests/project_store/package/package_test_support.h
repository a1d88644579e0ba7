#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "frelm_core/file_archive.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"
#include "project_store/archive/working_folder.h"
#include "project_store/package/quorvel_project.h"
#include "project_store/schema/project_schema.h"
#include "support/file_bytes.h"
#include "support/project_database.h"
#include "support/qt_print.h"

namespace PackageTest {

using TestFiles::readFile;
using TestFiles::writeFile;

// A design-project package made by hand: the header, then a gzip-compressed tar of the given
// entries (name, bytes) in order. Empty when it cannot be written.
inline QByteArray packageBytes(const QUuid &uuid,
                               const std::vector<std::pair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QuorvelBaseProject::_writeHeader(buffer, uuid, QuorvelDesignProject);
    FileArchive archive;
    if (!archive.open(FileArchive::Write, buffer, FileArchive::TarGz))
        return QByteArray();
    for (const auto &entry : entries) {
        if (!archive.addEntry(entry.second, entry.first))
            return QByteArray();
    }
    return archive.close() ? bytes : QByteArray();
}

// A lock file as a process that has ended leaves it: the contents of a real lock of this
// process with the process id replaced by one that no process can have.
inline void writeDeadLock(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + ProjectWorkingFolder::lockFileName;
    QByteArray contents;
    {
        QLockFile real(path);
        ASSERT_TRUE(real.tryLock(0));
        contents = readFile(path);
    }
    const int end = contents.indexOf('\n');
    ASSERT_GT(end, 0);
    contents.replace(0, end, "2147483000");
    ASSERT_TRUE(writeFile(path, contents));
}

// The entry names of a package body that starts at the given offset of the bytes.
inline QStringList packageEntries(const QByteArray &package, int bodyOffset)
{
    QByteArray body = package.mid(bodyOffset);
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    FileArchive archive;
    QStringList names;
    if (!archive.open(FileArchive::Read, buffer, FileArchive::TarGz)
        || !archive.listContents(names))
        ADD_FAILURE() << "the package body is not a readable archive";
    return names;
}

// A project database in the working folder's database folder ("archive.qorv"), made
// current; closed and cleaned up at the end, leaving no database current.
using ProjectDatabase = TestSupport::ProjectDatabase;

} // namespace PackageTest
