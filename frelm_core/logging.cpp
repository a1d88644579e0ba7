#include "frelm_core/logging.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t LineBufferSize = 512;

// The callback registry. Created on first use and never destroyed, so that lines logged while
// static objects are torn down at exit still find it.
struct Registry
{
    std::mutex mutex;
    std::condition_variable deliveryDone;
    // Ordered by the callback's address; a callback is in it at most once.
    std::map<Logging::LogCallback, void *> callbacks;
    // How many deliveries to each callback are under way, over all threads.
    std::map<Logging::LogCallback, int> inFlight;
};

Registry &registry()
{
    static Registry *instance = new Registry;
    return *instance;
}

class DeliveryGuard;

// The deliveries this thread is inside of, as a list through the guards on its stack (a plain
// pointer, so that it stays usable while the program's static objects are destroyed). A
// thread that removes a callback from within that callback must not wait for itself.
thread_local const DeliveryGuard *tInnermostDelivery = nullptr;

int countOwnDeliveries(Logging::LogCallback callback);

bool isTraceLevel(std::uint32_t level)
{
    return level >= LogLevel::TraceFirst && level <= LogLevel::TraceLast;
}

// Marks one delivery to a callback as under way for as long as it lives, also when the
// callback throws.
class DeliveryGuard
{
public:
    DeliveryGuard(Registry &r, Logging::LogCallback callback)
        : m_registry(r),
          m_callback(callback),
          m_outer(tInnermostDelivery)
    {
        tInnermostDelivery = this;
    }
    ~DeliveryGuard()
    {
        tInnermostDelivery = m_outer;
        {
            std::lock_guard<std::mutex> lock(m_registry.mutex);
            auto it = m_registry.inFlight.find(m_callback);
            if (it != m_registry.inFlight.end() && --it->second <= 0)
                m_registry.inFlight.erase(it);
        }
        m_registry.deliveryDone.notify_all();
    }
    DeliveryGuard(const DeliveryGuard &) = delete;
    DeliveryGuard &operator=(const DeliveryGuard &) = delete;

    Logging::LogCallback callback() const { return m_callback; }
    const DeliveryGuard *outer() const { return m_outer; }

private:
    Registry &m_registry;
    Logging::LogCallback m_callback;
    const DeliveryGuard *m_outer;
};

int countOwnDeliveries(Logging::LogCallback callback)
{
    int count = 0;
    for (const DeliveryGuard *g = tInnermostDelivery; g; g = g->outer())
        if (g->callback() == callback)
            ++count;
    return count;
}

void deliver(std::uint32_t level, long time, const char *text)
{
    Registry &r = registry();
    std::vector<Logging::LogCallback> snapshot;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.callbacks.empty())
            return;
        snapshot.reserve(r.callbacks.size());
        for (const auto &entry : r.callbacks)
            snapshot.push_back(entry.first);
    }
    for (Logging::LogCallback callback : snapshot) {
        void *userData = nullptr;
        {
            // A callback removed since the snapshot was taken gets no more lines.
            std::lock_guard<std::mutex> lock(r.mutex);
            auto it = r.callbacks.find(callback);
            if (it == r.callbacks.end())
                continue;
            userData = it->second;
            ++r.inFlight[callback];
        }
        DeliveryGuard guard(r, callback);
        callback(level, time, text, userData);
    }
}

void removeCallback(Logging::LogCallback callback, bool matchUserData, void *userData)
{
    Registry &r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto it = r.callbacks.find(callback);
    if (it == r.callbacks.end())
        return;
    if (matchUserData && it->second != userData)
        return;
    r.callbacks.erase(it);
    // Wait until other threads have left the callback, so that the caller may free its user
    // data. Deliveries on this thread (a callback removing itself) cannot finish first.
    const int own = countOwnDeliveries(callback);
    r.deliveryDone.wait(lock, [&] {
        auto f = r.inFlight.find(callback);
        return (f == r.inFlight.end() ? 0 : f->second) <= own;
    });
}

// vsnprintf into buffer; returns the length of the text actually held.
std::size_t formatInto(char *buffer, std::size_t size, const char *format, va_list args)
{
    buffer[0] = '\0';
    if (!format)
        return 0;
    if (std::vsnprintf(buffer, size, format, args) < 0)
        buffer[0] = '\0';
    return std::strlen(buffer);
}

} // namespace

namespace Logging {

void _gLogVa(std::uint32_t level, const char *format, va_list args)
{
    char text[LineBufferSize];
    const std::size_t length = formatInto(text, sizeof text, format, args);
    // An empty text and one that filled the buffer (and so may have been cut) get no line feed.
    if (!isTraceLevel(level) && length >= 1 && length <= LineBufferSize - 2
        && text[length - 1] != '\n') {
        text[length] = '\n';
        text[length + 1] = '\0';
    }
    const long now = static_cast<long>(std::time(nullptr));
    deliver(level, now, text);
}

void _gLog(std::uint32_t level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    _gLogVa(level, format, args);
    va_end(args);
}

void installLogCallback(LogCallback callback, void *userData)
{
    if (!callback)
        return;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.callbacks.emplace(callback, userData); // keeps the first user data
}

void removeLogCallback(LogCallback callback)
{
    removeCallback(callback, false, nullptr);
}

namespace detail {
void removeLogCallbackFor(LogCallback callback, void *userData)
{
    removeCallback(callback, true, userData);
}
} // namespace detail

} // namespace Logging

void _gDebugTraceVa(int channel, const char *format, va_list args)
{
    Logging::_gLogVa(LogLevel::TraceFirst + static_cast<std::uint32_t>(channel), format, args);
}

void _gDebugTrace(int channel, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    _gDebugTraceVa(channel, format, args);
    va_end(args);
}

void _gDebugPrint(const char *format, ...)
{
    // One entry of the system log: the text and a line feed, written in one piece so that
    // entries from several threads do not mix. Standard error is this platform's system log
    // for a desktop tool.
    char entry[LineBufferSize + 1];
    va_list args;
    va_start(args, format);
    std::size_t length = formatInto(entry, LineBufferSize, format, args);
    va_end(args);
    if (length == 0 || entry[length - 1] != '\n')
        entry[length++] = '\n';
    std::fwrite(entry, 1, length, stderr);
    std::fflush(stderr);
}

void _gInternalError(const std::string &message, std::uint32_t line, const char *file)
{
    _gDebugPrint("Error %s at line %d in file %s\n", message.c_str(), static_cast<int>(line),
                 file ? file : "");
}

void _gFatalError(const std::string &message, std::uint32_t line, const char *file)
{
    _gDebugPrint("Error %s at line %d in file %s\n", message.c_str(), static_cast<int>(line),
                 file ? file : "");
    std::abort();
}
