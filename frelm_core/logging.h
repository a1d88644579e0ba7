#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#if defined(__GNUC__)
#define FRELM_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define FRELM_PRINTF_FORMAT(fmt, first)
#endif

// Log levels used across the application. Levels 104 to 111 are trace channels 0 to 7.
namespace LogLevel {
constexpr std::uint32_t TraceFirst = 104;
constexpr std::uint32_t TraceLast = 111;
constexpr std::uint32_t AutoSaveFailed = 114;
constexpr std::uint32_t Error = 130;
constexpr std::uint32_t Info = 132;
} // namespace LogLevel

namespace Logging {

// Receives every log line: the level, the time in whole seconds since the epoch, the formatted
// line and the user data given when the callback was installed.
typedef void (*LogCallback)(std::uint32_t level, long time, const char *text, void *userData);

// Formats one line (at most 511 bytes; longer text is cut) and hands it to every installed
// callback, in the order of the callbacks' addresses. A line that is not a trace line and does
// not end in a line feed gets one, unless it is empty or was cut.
//
// Callbacks run outside the registry's lock, so a callback may log, install or remove
// callbacks, or let the event loop run.
void _gLog(std::uint32_t level, const char *format, ...) FRELM_PRINTF_FORMAT(2, 3);

// The same with the arguments taken from a va_list.
void _gLogVa(std::uint32_t level, const char *format, va_list args);

namespace detail {
// True only for an argument that is a va_list. A plain overload taking va_list would also take
// a literal 0 or nullptr (as in _gLog(130, "%d", 0)) and read it as a null va_list.
template <typename VaList, typename = void>
struct IsVaList : std::false_type
{};
template <typename VaList>
struct IsVaList<VaList, decltype(_gLogVa(0u, "", std::declval<VaList>()))>
    : std::integral_constant<bool, !std::is_same<std::decay_t<VaList>, std::nullptr_t>::value>
{};
} // namespace detail

// Forwards a va_list to _gLogVa.
template <typename VaList, typename = std::enable_if_t<detail::IsVaList<VaList>::value>>
inline void _gLog(std::uint32_t level, const char *format, VaList args)
{
    _gLogVa(level, format, args);
}

// Adds a callback. A callback that is already installed keeps its first user data.
void installLogCallback(LogCallback callback, void *userData);

// Removes a callback; nothing when it is not installed. When this returns, no other thread is
// still inside the callback, so its user data may be destroyed; the caller therefore must not
// hold anything that the callback waits for on another thread.
void removeLogCallback(LogCallback callback);

namespace detail {
// Removes the callback only while it is installed with this user data (used by owners that
// share one callback function and must not remove another owner's registration).
void removeLogCallbackFor(LogCallback callback, void *userData);
} // namespace detail

} // namespace Logging

// Logs at trace level 104 + channel.
void _gDebugTrace(int channel, const char *format, ...) FRELM_PRINTF_FORMAT(2, 3);
void _gDebugTraceVa(int channel, const char *format, va_list args);

template <typename VaList, typename = std::enable_if_t<Logging::detail::IsVaList<VaList>::value>>
inline void _gDebugTrace(int channel, const char *format, VaList args)
{
    _gDebugTraceVa(channel, format, args);
}

// Writes formatted text (at most 511 bytes) to the system log as one entry.
void _gDebugPrint(const char *format, ...) FRELM_PRINTF_FORMAT(1, 2);

// Reports a broken internal assumption and returns. Callers pass messages such as
// "Logic error: 'expr' is TRUE", the source line and the source file's name.
void _gInternalError(const std::string &message, std::uint32_t line, const char *file);

// Reports a broken internal assumption and ends the process through abort(). Only for states
// the program cannot go on from; bad input is reported through normal errors instead.
// Callers pass messages such as "Assert: 'expr' is FALSE" or "Trap: 'expr' is TRUE".
[[noreturn]] void _gFatalError(const std::string &message, std::uint32_t line, const char *file);
