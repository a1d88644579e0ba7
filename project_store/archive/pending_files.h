#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace Archive {

// The files of one save: each is written under a hidden temporary name beside its target
// and renamed over the target only when the whole save has been written, so a failed
// write, a full disk or a crash leaves the previous files as they were. Temporary files
// that were not committed are removed by the destructor.
class PendingFiles
{
public:
    PendingFiles() = default;
    ~PendingFiles();

    PendingFiles(const PendingFiles &) = delete;
    PendingFiles &operator=(const PendingFiles &) = delete;

    // Reserves a new temporary file beside `target` and returns its path; the caller
    // writes the file's contents there (and closes it, checking every write). Throws
    // std::runtime_error "Unable to open file" when no temporary file can be made.
    QString add(const QString &target);

    // Makes every written file durable and renames it over its target, in the order they
    // were added. Throws std::runtime_error "Error writing to file" at the first one that
    // fails; the files not yet renamed are removed.
    void commit();

    // Removes the temporary files that were not committed.
    void discard();

    bool empty() const { return m_files.empty(); }

private:
    std::vector<std::pair<QString, QString>> m_files; // temporary path, target
};

} // namespace Archive
