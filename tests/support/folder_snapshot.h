#pragma once

// Small helpers shared by the tests of archive and bundle extraction.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// One (position, total) report of a progress callback.
using ProgressReport = std::pair<std::uint32_t, std::uint32_t>;

// A progress callback whose user data is a std::vector<ProgressReport>.
inline void recordProgress(std::uint32_t position, std::uint32_t total, void *userData)
{
    static_cast<std::vector<ProgressReport> *>(userData)->emplace_back(position, total);
}

// Everything below a folder: relative path -> contents ("<dir>" for a folder).
inline std::map<std::string, std::string> folderSnapshot(const QString &root)
{
    std::map<std::string, std::string> result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::string relative = QDir(root).relativeFilePath(path).toStdString();
        if (it.fileInfo().isDir()) {
            result[relative] = "<dir>";
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            result[relative] = file.readAll().toStdString();
        }
    }
    return result;
}

} // namespace TestSupport
