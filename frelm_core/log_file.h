#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdint>
#include <mutex>

// Appends every log line to a file, each preceded by the local date and time and " - ".
//
// All log files share the one callback function and a callback is installed once, so only the
// first log file that opens receives lines; a later one opens its file and stays silent. A log
// file that cannot open its file installs nothing. Destroying the log file removes its
// callback.
class LogFile
{
public:
    // Opens the file write-only, appending when append is set and truncating it otherwise.
    LogFile(const QString &path, bool append);
    ~LogFile();

    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // The log callback; userData is the LogFile to write to.
    static void callback(std::uint32_t level, long time, const char *text, void *userData);
    // Writes one line to this log file.
    void callback(std::uint32_t level, long time, const char *text);

private:
    QFile m_file;
    QTextStream m_stream;
    // Lines may arrive from several threads at once.
    std::mutex m_mutex;
};
