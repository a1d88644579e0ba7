#include "frelm_core/log_file.h"

#include "frelm_core/logging.h"

#include <ctime>

namespace {
Logging::LogCallback sharedCallback()
{
    return static_cast<Logging::LogCallback>(&LogFile::callback);
}
} // namespace

LogFile::LogFile(const QString &path, bool append) : m_file(path)
{
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!m_file.open(mode))
        return;
    m_stream.setDevice(&m_file);
    Logging::installLogCallback(sharedCallback(), this);
}

LogFile::~LogFile()
{
    // Only this log file's own registration is removed; when another log file holds the
    // callback, it keeps it. Removal waits for lines still being written here.
    Logging::detail::removeLogCallbackFor(sharedCallback(), this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream.setDevice(nullptr);
    m_file.close();
}

void LogFile::callback(std::uint32_t level, long time, const char *text, void *userData)
{
    if (userData)
        static_cast<LogFile *>(userData)->callback(level, time, text);
}

void LogFile::callback(std::uint32_t, long time, const char *text)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    char stamp[20];
    if (!localtime_r(&t, &local) || std::strftime(stamp, sizeof stamp, "%x %X", &local) == 0)
        stamp[0] = '\0';

    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file.isOpen())
        return;
    // The line is in the local 8-bit encoding and the stream writes in it, so its bytes pass
    // through unchanged. It carries its own line feed (trace lines have none).
    m_stream << QString::fromLocal8Bit(stamp) << " - " << QString::fromLocal8Bit(text ? text : "");
    m_stream.flush();
}
