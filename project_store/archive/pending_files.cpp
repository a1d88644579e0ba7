#include "project_store/archive/pending_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace Archive {

namespace {

// Data written but still in the page cache would be lost by a crash after the rename,
// leaving an empty file where the old one was.
bool syncToDisk(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

PendingFiles::~PendingFiles()
{
    discard();
}

QString PendingFiles::add(const QString &target)
{
    const QFileInfo info(target);
    // Hidden, so that folder listings of array files and the check for an empty folder
    // never see a temporary file, also one left behind by a crash.
    QTemporaryFile temp(info.absolutePath() + QLatin1String("/.") + info.fileName()
                        + QLatin1String(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open())
        throw std::runtime_error("Unable to open file");
    const QString path = temp.fileName();
    temp.close();
    // A new file is readable by others as a file written in place would be; a replaced one
    // keeps its permissions.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                     | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (info.exists())
        permissions = info.permissions();
    QFile::setPermissions(path, permissions);
    m_files.emplace_back(path, target);
    return path;
}

void PendingFiles::commit()
{
    std::size_t done = 0;
    for (; done < m_files.size(); ++done) {
        if (!syncToDisk(m_files[done].first))
            break;
    }
    if (done == m_files.size()) {
        for (done = 0; done < m_files.size(); ++done) {
            const QByteArray from = QFile::encodeName(m_files[done].first);
            const QByteArray to = QFile::encodeName(m_files[done].second);
            // rename replaces the target in one step, where QFile::rename would refuse an
            // existing one.
            if (std::rename(from.constData(), to.constData()) != 0)
                break;
        }
    }
    const bool ok = done == m_files.size();
    m_files.erase(m_files.begin(), m_files.begin() + static_cast<std::ptrdiff_t>(done));
    discard();
    if (!ok)
        throw std::runtime_error("Error writing to file");
}

void PendingFiles::discard()
{
    for (const auto &file : m_files)
        QFile::remove(file.first);
    m_files.clear();
}

} // namespace Archive
