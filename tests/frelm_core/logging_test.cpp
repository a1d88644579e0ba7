/*
 * Tests Logging's callback registry and line formatting, the assertion sinks that write to
 * standard error, and LoggingMessageHandler. A line is printf-formatted, cut to 511 characters,
 * and gets a line feed unless it is at a trace level from 104 to 111, already ends in one, is
 * empty or was cut. It then goes, with its level, time and user data, to each installed callback
 * in address order. Recorder collects these deliveries under a mutex, and recordA may run a hook
 * that logs again, changes the callbacks or processes events while a delivery is still in
 * progress. LoggingTest clears the recorder and removes both callbacks around every test.
 */
#include <gtest/gtest.h>

#include "frelm_core/logging.h"
#include "frelm_core/message_handler.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One delivery as recorded; the text is copied into a std::string when the callback runs.
struct Line
{
    std::uint32_t level;
    long time;
    std::string text;
    void *userData;
};

// Collects what reaches the installed callbacks; lines may come from several threads.
struct Recorder
{
    std::mutex mutex;
    std::vector<Line> lines;
    std::vector<std::string> order; // which callback got each line
    // Run inside recordA after recording, when set.
    std::function<void(std::uint32_t)> onLine;

    // The lock keeps deliveries from several threads from interleaving inside the vectors; order
    // records which callback got each line.
    void add(const char *who, std::uint32_t level, long time, const char *text, void *userData)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back({level, time, text, userData});
        order.push_back(who);
    }
    // Copies the texts under the lock, so reading them does not race with a late delivery.
    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const Line &l : lines)
            out.push_back(l.text);
        return out;
    }
    // Also drops onLine, so a hook set in one test never runs in the next.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.clear();
        order.clear();
        onLine = nullptr;
    }
};

// Callbacks are plain functions with nothing but user data to go on, so they reach the recorder as
// a global.
Recorder gRecorder;

// The hook runs after add has released the mutex, so a hook that logs again can re-enter add on
// the same thread without locking the mutex twice.
void recordA(std::uint32_t level, long time, const char *text, void *userData)
{
    gRecorder.add("A", level, time, text, userData);
    if (gRecorder.onLine)
        gRecorder.onLine(level);
}

void recordB(std::uint32_t level, long time, const char *text, void *userData)
{
    gRecorder.add("B", level, time, text, userData);
}

// Every test starts and ends with no callback of its own installed.
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override { gRecorder.clear(); }
    // Both callbacks are removed whether or not the test installed them; removing one that is not
    // installed changes nothing.
    void TearDown() override
    {
        gRecorder.onLine = nullptr;
        Logging::removeLogCallback(recordA);
        Logging::removeLogCallback(recordB);
        gRecorder.clear();
    }
};

struct NewlineCase
{
    const char *name;
    std::uint32_t level;
    std::string text;
    std::string expected;
};

} // namespace

// 600 characters are cut to 511 with no line feed, 511 get none, and 510 get one to make 511, so a
// delivered line never exceeds 511 characters; the trace range is 104 to 111.
TEST_F(LoggingTest, LineFeedRules)
{
    const std::string x600(600, 'x');
    const std::vector<NewlineCase> cases = {
        {"error level gets a line feed", 130, "abc", "abc\n"},
        {"info level gets a line feed", 132, "abc", "abc\n"},
        {"trace channel 1 gets none", 105, "abc", "abc"},
        {"first trace level gets none", 104, "abc", "abc"},
        {"last trace level gets none", 111, "abc", "abc"},
        {"level below the trace range gets one", 103, "abc", "abc\n"},
        {"level above the trace range gets one", 112, "abc", "abc\n"},
        {"text ending in a line feed gets no second", 130, "abc\n", "abc\n"},
        {"empty text stays empty", 130, "", ""},
        {"600 characters are cut to 511, no line feed", 130, x600, x600.substr(0, 511)},
        {"exactly 511 characters get none", 130, std::string(511, 'y'), std::string(511, 'y')},
        {"510 characters get one", 130, std::string(510, 'z'), std::string(510, 'z') + "\n"},
        {"a cut trace line", 106, x600, x600.substr(0, 511)},
    };
    Logging::installLogCallback(recordA, nullptr);
    for (const NewlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        gRecorder.clear();
        // The text goes in as a "%s" argument, so its characters are never read as format
        // directives.
        Logging::_gLog(c.level, "%s", c.text.c_str());
        ASSERT_EQ(1u, gRecorder.lines.size());
        EXPECT_EQ(c.level, gRecorder.lines[0].level);
        EXPECT_EQ(c.expected, gRecorder.lines[0].text);
    }
}

// The time is in seconds since the epoch, bracketed by std::time before and after the call; %%
// gives a single percent sign.
TEST_F(LoggingTest, FormatsArgumentsAndStampsTheTime)
{
    Logging::installLogCallback(recordA, nullptr);
    const long before = static_cast<long>(std::time(nullptr));
    Logging::_gLog(132, "%s has %d items (%u%%)", "list", 3, 50u);
    const long after = static_cast<long>(std::time(nullptr));
    ASSERT_EQ(1u, gRecorder.lines.size());
    EXPECT_EQ("list has 3 items (50%)\n", gRecorder.lines[0].text);
    EXPECT_LE(before, gRecorder.lines[0].time);
    EXPECT_GE(after, gRecorder.lines[0].time);
}

namespace {
// These pass a real va_list, so the va_list forms of _gLog and _gDebugTrace are used.
void logThroughVaList(std::uint32_t level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    Logging::_gLog(level, format, args);
    va_end(args);
}

void traceThroughVaList(int channel, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    _gDebugTrace(channel, format, args);
    va_end(args);
}
} // namespace

// Trace channel n is logged at level 104 + n, so channel 2 gives 106 and channel 7 gives 111, and
// trace lines get no line feed.
TEST_F(LoggingTest, VaListFormsAndLiteralZeroArguments)
{
    Logging::installLogCallback(recordA, nullptr);
    logThroughVaList(130, "%s=%d", "n", 7);
    // A literal 0 is an int argument, not a null va_list.
    Logging::_gLog(130, "%d", 0);
    _gDebugTrace(2, "zero %d", 0);
    traceThroughVaList(7, "%s", "last channel");
    Logging::_gLog(130, "[%p]", nullptr); // nor is nullptr
    ASSERT_EQ(5u, gRecorder.lines.size());
    EXPECT_EQ("n=7\n", gRecorder.lines[0].text);
    EXPECT_EQ("0\n", gRecorder.lines[1].text);
    EXPECT_EQ(106u, gRecorder.lines[2].level);
    EXPECT_EQ("zero 0", gRecorder.lines[2].text);
    EXPECT_EQ(111u, gRecorder.lines[3].level);
    EXPECT_EQ("last channel", gRecorder.lines[3].text);
    EXPECT_EQ("[(nil)]\n", gRecorder.lines[4].text); // glibc's text for a null %p
}

// Installing a function that is already installed is ignored, user data included, so the line
// still carries &first.
TEST_F(LoggingTest, SameCallbackInstalledTwiceDeliversOnceWithFirstUserData)
{
    int first = 0;
    int second = 0;
    Logging::installLogCallback(recordA, &first);
    Logging::installLogCallback(recordA, &second);
    Logging::_gLog(130, "once");
    ASSERT_EQ(1u, gRecorder.lines.size());
    EXPECT_EQ(&first, gRecorder.lines[0].userData);
}

// Removal takes effect for the next line.
TEST_F(LoggingTest, RemovingInstalledAndUnknownCallbacks)
{
    Logging::installLogCallback(recordA, nullptr);
    Logging::removeLogCallback(recordB); // not installed: nothing changes
    Logging::_gLog(130, "kept");
    Logging::removeLogCallback(recordA);
    Logging::_gLog(130, "dropped");
    EXPECT_EQ(std::vector<std::string>({"kept\n"}), gRecorder.texts());

    // With no callback the line goes nowhere, and a removed callback can come back.
    Logging::installLogCallback(recordA, nullptr);
    Logging::_gLog(130, "back");
    EXPECT_EQ(std::vector<std::string>({"kept\n", "back\n"}), gRecorder.texts());
}

// Delivery order follows std::less on the function pointers, not the order of installation.
TEST_F(LoggingTest, CallbacksAreCalledInAddressOrder)
{
    Logging::installLogCallback(recordB, nullptr);
    Logging::installLogCallback(recordA, nullptr);
    Logging::_gLog(130, "both");
    const bool aFirst = std::less<Logging::LogCallback>()(recordA, recordB);
    const std::vector<std::string> expected =
        aFirst ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"B", "A"};
    EXPECT_EQ(expected, gRecorder.order);
}

// The nested line is recorded after the outer one; the test passes only if a log call made from
// inside a delivery returns.
TEST_F(LoggingTest, CallbackThatLogsAgainDoesNotDeadlock)
{
    Logging::installLogCallback(recordA, nullptr);
    gRecorder.onLine = [](std::uint32_t level) {
        if (level == 130)
            Logging::_gLog(132, "nested");
    };
    Logging::_gLog(130, "outer");
    EXPECT_EQ(std::vector<std::string>({"outer\n", "nested\n"}), gRecorder.texts());
}

// Only the first and last entries are checked, so the test leaves open whether B also sees the
// line whose delivery installed it.
TEST_F(LoggingTest, CallbackThatInstallsAndRemovesCallbacks)
{
    Logging::installLogCallback(recordA, nullptr);
    gRecorder.onLine = [](std::uint32_t level) {
        if (level != 130)
            return;
        Logging::installLogCallback(recordB, nullptr);
        Logging::removeLogCallback(recordA); // removes itself while running
    };
    Logging::_gLog(130, "first");
    gRecorder.onLine = nullptr;
    Logging::_gLog(132, "second");
    ASSERT_FALSE(gRecorder.lines.empty());
    EXPECT_EQ("A", gRecorder.order.front());
    EXPECT_EQ("first\n", gRecorder.lines.front().text);
    // After the first line only B is installed.
    EXPECT_EQ("B", gRecorder.order.back());
    EXPECT_EQ("second\n", gRecorder.lines.back().text);
}

// The queued call needs a QCoreApplication, which this process must have created before the tests
// run.
TEST_F(LoggingTest, CallbackThatProcessesEventsDoesNotDeadlock)
{
    ASSERT_NE(nullptr, QCoreApplication::instance());
    Logging::installLogCallback(recordA, nullptr);
    // A queued call that logs, as a window's slot would; it runs inside the callback's
    // processEvents, while the first line is still being delivered.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Logging::_gLog(132, "from the event loop"); },
        Qt::QueuedConnection);
    gRecorder.onLine = [](std::uint32_t level) {
        if (level == 130)
            QCoreApplication::processEvents();
    };
    Logging::_gLog(130, "busy");
    EXPECT_EQ(std::vector<std::string>({"busy\n", "from the event loop\n"}), gRecorder.texts());
}

// Each of the 4 x 200 lines at level 130 sets off one echo at level 105, so exactly 1600
// deliveries must arrive, with none lost or doubled.
TEST_F(LoggingTest, LinesFromManyThreadsAllArrive)
{
    Logging::installLogCallback(recordA, nullptr);
    // Each thread's callback also logs again, from inside a delivery on that thread.
    gRecorder.onLine = [](std::uint32_t level) {
        if (level == 130)
            Logging::_gLog(105, "echo");
    };
    constexpr int threads = 4;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                Logging::_gLog(130, "thread %d line %d", t, i);
        });
    for (std::thread &w : workers)
        w.join();
    gRecorder.onLine = nullptr;
    EXPECT_EQ(static_cast<std::size_t>(2 * threads * perThread), gRecorder.lines.size());
}

namespace {
// A callback that holds its delivery open until released.
struct Gate
{
    // entered tells the test the callback is running, released is what the callback waits on, and
    // left is set only once that wait ends.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released{release.get_future().share()};
    std::atomic<bool> left{false};
};
Gate *gGate = nullptr;

// The callback reaches the gate through gGate, since it is installed with null user data.
void gatedCallback(std::uint32_t, long, const char *, void *)
{
    gGate->entered.set_value();
    gGate->released.wait();
    gGate->left = true;
}
} // namespace

// The logger thread is held inside the callback while another thread removes it; removeLogCallback
// must wait until the callback has returned, so left is already true when it does.
TEST_F(LoggingTest, RemoveReturnsOnlyAfterOtherThreadsLeftTheCallback)
{
    Gate gate;
    gGate = &gate;
    Logging::installLogCallback(gatedCallback, nullptr);
    std::thread logger([] { Logging::_gLog(130, "held"); });
    gate.entered.get_future().wait();

    std::atomic<bool> leftBeforeRemoveReturned{false};
    std::thread remover([&] {
        Logging::removeLogCallback(gatedCallback);
        leftBeforeRemoveReturned = gate.left.load();
    });
    // The yield gives the remover a chance to be inside removeLogCallback before the release,
    // though it does not ensure it.
    std::this_thread::yield();
    gate.release.set_value();
    remover.join();
    logger.join();
    EXPECT_TRUE(leftBeforeRemoveReturned);
    gGate = nullptr;
}

TEST(AssertionSinks, InternalErrorWritesOneEntryAndReturns)
{
    ::testing::internal::CaptureStderr();
    _gInternalError("Logic error: 'count < 3' is TRUE", 12, "show/show");
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("Error Logic error: 'count < 3' is TRUE at line 12 in file show/show\n", written);
}

// _gDebugPrint cuts at 511 characters like _gLog but still adds a line feed to a cut line.
TEST(AssertionSinks, DebugPrintCutsAt511Bytes)
{
    const std::string long700(700, 'q');
    ::testing::internal::CaptureStderr();
    _gDebugPrint("%s", long700.c_str());
    _gDebugPrint("plain %d", 5);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(long700.substr(0, 511) + "\n" + "plain 5\n", written);
}

// The threadsafe style runs the statement in a newly executed copy of the test binary, which suits
// a process that has already started threads; the entry has the same form as for _gInternalError.
TEST(AssertionSinksDeathTest, FatalErrorWritesTheEntryAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(_gFatalError("Assert: 'ptr' is FALSE", 40, "frelm_core/sortvector"),
                 "Error Assert: 'ptr' is FALSE at line 40 in file frelm_core/sortvector");
}

// Text passes through unformatted, so "%" and "%s" stay as written; a title goes in brackets
// before the text; a handler built for trace level 105 produces lines with no line feed.
TEST_F(LoggingTest, LoggingMessageHandlerWritesLinesAtItsLevel)
{
    Logging::installLogCallback(recordA, nullptr);
    LoggingMessageHandler handler(130);
    MessageHandler &sink = handler;
    sink.message(QStringLiteral("50% done, %s stays"));
    sink.message(QStringLiteral("Fixture"), QStringLiteral("Line 3: bad value"));
    LoggingMessageHandler trace(105);
    trace.message(QStringLiteral("traced"));
    ASSERT_EQ(3u, gRecorder.lines.size());
    EXPECT_EQ(130u, gRecorder.lines[0].level);
    EXPECT_EQ("50% done, %s stays\n", gRecorder.lines[0].text);
    EXPECT_EQ("[Fixture] Line 3: bad value\n", gRecorder.lines[1].text);
    EXPECT_EQ(105u, gRecorder.lines[2].level);
    EXPECT_EQ("traced", gRecorder.lines[2].text);
}
