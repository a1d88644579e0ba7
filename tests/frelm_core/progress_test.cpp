/*
 * Tests ProgressHandler by driving it through a table of scripted cases and comparing every report
 * with an expected list. Each case turns its progress and info callbacks on or off, then calls the
 * handler. Both callbacks append formatted strings to one shared Events list, so their relative
 * order is checked too. The handler reads an injected clock, a nanosecond counter the case
 * advances itself, so grace periods are tested without waiting. A separate test covers the cancel
 * flag, both the handler's own and one shared from another thread.
 */
#include <gtest/gtest.h>

#include "frelm_core/progress.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a display would see: "P position/total" and "I text|subtext", in order.
struct Events
{
    std::vector<std::string> list;
};

// userData is the Events pointer given to the handler's constructor; both callbacks cast it back.
void onProgress(std::uint32_t position, std::uint32_t total, void *userData)
{
    static_cast<Events *>(userData)->list.push_back("P " + std::to_string(position) + "/"
                                                    + std::to_string(total));
}

void onInfo(const QString &text, const QString &subtext, void *userData)
{
    static_cast<Events *>(userData)->list.push_back("I " + text.toStdString() + "|"
                                                    + subtext.toStdString());
}

// Cases add multiples of this to the clock, while start takes its grace period in milliseconds:
// start(10, 1000) is still held at 999 * ms and released at 1000 * ms.
constexpr std::int64_t ms = 1000000; // nanoseconds

// withProgress and withInfo choose whether the matching callback is passed or nullptr.
struct ProgressCase
{
    const char *name;
    bool withProgress;
    bool withInfo;
    // Drives the handler; `now` is the handler's clock in nanoseconds.
    std::function<void(ProgressHandler &, std::int64_t &now)> run;
    // Everything reported, including by the destructor.
    std::vector<std::string> expected;
};

std::vector<std::string> runCase(const ProgressCase &c)
{
    Events events;
    // The clock starts at 5 ms, and each case moves it forward through the `now` reference it
    // receives.
    std::int64_t now = 5 * ms;
    auto handler = std::make_unique<ProgressHandler>(c.withProgress ? onProgress : nullptr,
                                                     c.withInfo ? onInfo : nullptr, &events);
    // The lambda captures `now` by reference, so every `now +=` in a case is seen by the handler's
    // next check.
    handler->setClock([&now] { return now; });
    c.run(*handler, now);
    // The handler is destroyed before the list is read, so whatever its destructor reports is part
    // of the result; events outlives it.
    handler.reset();
    return events.list;
}

using H = ProgressHandler &;
using T = std::int64_t &;

const std::vector<ProgressCase> progressCases = {
    {"one level of ten equal steps",
     true,
     false,
     [](H h, T) {
         // start reports P 0/10. Progress to 0, to the total or beyond is dropped, but moving
         // backwards is reported.
         h.start(10, 0);
         h.progress(0);  // ignored
         h.progress(10); // at the end: ignored
         h.progress(11); // beyond: ignored
         h.progress(3);
         h.progress(2); // back again
         h.finish();
     },
     {"P 0/10", "P 3/10", "P 2/10", "P 10/10"}},

    {"nested equal levels combine into one position",
     true,
     false,
     [](H h, T) {
         // The nested total is 22 x 4 = 88, and the position is outer step x 4 + inner step: 5 x 4
         // + 1 = 21.
         h.start(22, 0);
         h.progress(5);
         h.start(4, 0); // a nested start reports nothing
         h.progress(1);
         h.finish(); // 5 x 4 + 4 = 24 of 88, neither 0 nor the whole
         h.progress(6);
         h.finish();
     },
     {"P 0/22", "P 5/22", "P 21/88", "P 24/88", "P 6/22", "P 22/22"}},

    {"a level of weights divides the weight of its current step",
     true,
     false,
     [](H h, T) {
         // Weights {1, 3} give a total of 4, and progress(1) lands at offset 1. A nested level of
         // 10 scales the total to 40 and works inside the current step's weight of 3.
         h.start(std::vector<std::uint32_t>{1, 3}, 0);
         h.progress(1);
         h.start(10, 0);
         h.progress(5); // 1 x 10 + 5 x 3 = 25 of 40
         h.finish();    // 40 of 40: completion belongs to the outer level
         h.finish();
     },
     {"P 0/4", "P 1/4", "P 25/40", "P 4/4"}},

    {"equal steps around a level of weights",
     true,
     false,
     [](H h, T) {
         h.start(22, 0);
         h.progress(5);
         // Offsets into {1, 3, 6} are 0, 1 and 4, so step 2 starts at 4 of the level's 10.
         h.start(std::vector<std::uint32_t>{1, 3, 6}, 0);
         h.progress(2);  // 5 x 10 + offset 4 = 54 of 220
         h.increment(1); // never completes the level
         h.finish();     // 6 x 10 = 60 of 220
         h.finish();
     },
     {"P 0/22", "P 5/22", "P 54/220", "P 60/220", "P 22/22"}},

    {"three levels of weights and steps",
     true,
     false,
     [](H h, T) {
         // Outer {2, 2} at offset 2, times the middle total 5, plus middle offset 1 times the
         // outer weight 2, gives 12 of 20. The innermost step then weighs 2 x 4 = 8.
         h.start(std::vector<std::uint32_t>{2, 2}, 0);
         h.progress(1);
         h.start(std::vector<std::uint32_t>{1, 4}, 0);
         h.progress(1);
         h.start(4, 0);
         h.progress(2); // (2 x 5 + 1 x 2) x 4 + 2 x (2 x 4) = 64 of 80
         // These two inner finishes each reach their whole total, so neither reports anything.
         h.finish();
         h.finish();
         h.finish();
     },
     {"P 0/4", "P 2/4", "P 12/20", "P 64/80", "P 4/4"}},

    {"increment never completes a level",
     true,
     false,
     [](H h, T) {
         h.start(4, 0);
         h.progress(1);
         // An increment is clamped to the level's last step, total - 1.
         h.increment(5); // stops at step 3, not 4
         h.increment(1); // already on the last step: nothing
         h.increment(0); // nothing
         h.finish();
     },
     {"P 0/4", "P 1/4", "P 3/4", "P 4/4"}},

    {"increment by one walks a level",
     true,
     false,
     [](H h, T) {
         h.start(3, 0);
         h.increment();
         h.increment();
         h.increment();
         h.finish();
     },
     {"P 0/3", "P 1/3", "P 2/3", "P 3/3"}},

    {"increment on a level of no steps does not wrap around",
     true,
     false,
     [](H h, T) {
         // A level of no steps still reports its start and its finish, both as 0/0.
         h.start(0, 0);
         h.increment(1);
         h.increment(0xFFFFFFFFu);
         h.finish();
     },
     {"P 0/0", "P 0/0"}},

    {"a huge increment stops one short of the end",
     true,
     false,
     [](H h, T) {
         h.start(100, 0);
         h.progress(50);
         // 50 + 0xFFFFFFF0 would pass 32 bits, yet the result is clamped to 99.
         h.increment(0xFFFFFFF0u);
         h.finish();
     },
     {"P 0/100", "P 50/100", "P 99/100", "P 100/100"}},

    {"a nested report at zero is held back",
     true,
     false,
     [](H h, T) {
         h.start(10, 0);
         h.start(5, 0);
         // Zero with a nested level open is not reported; the first report comes after the
         // increment.
         h.doProgressCallback(); // 0 of 50 with two levels open
         h.increment(1);
         // Inner completion at outer step 0 is 0 x 5 + 5 = 5 of 50, which is not the whole, so it
         // is reported.
         h.finish();
         h.finish();
     },
     {"P 0/10", "P 1/50", "P 5/50", "P 10/10"}},

    {"calls with no level open do nothing",
     true,
     false,
     [](H h, T) {
         // Without a start there is no level; none of these calls reports.
         h.progress(3);
         h.increment(2);
         h.finish();
     },
     {}},

    {"the grace period holds the first report",
     true,
     false,
     [](H h, T now) {
         // During the grace period nothing is reported, not even the start's 0/10.
         h.start(10, 1000);
         now += 400 * ms;
         h.progress(3);
         now += 599 * ms; // 999 ms: still held
         h.increment(1);
         now += 1 * ms; // 1000 ms: the grace period is over
         h.progress(5);
         h.finish();
     },
     {"P 5/10", "P 10/10"}},

    {"a nested start has no grace period of its own",
     true,
     false,
     [](H h, T) {
         h.start(10, 0);
         // The 60000 ms grace period is ignored: the nested report at 2/50 arrives immediately.
         h.start(5, 60000);
         h.progress(2);
         h.finish();
         h.finish();
     },
     {"P 0/10", "P 2/50", "P 5/50", "P 10/10"}},

    {"a reused handler takes a new start time",
     true,
     false,
     [](H h, T now) {
         // Only the finish is reported for this run, because the start fell inside its own grace
         // period.
         h.start(2, 1000);
         now += 1500 * ms;
         h.finish();
         h.start(4, 1000); // a new grace period from here
         now += 500 * ms;
         // Held 500 ms after the second start; released when 1000 ms have passed since that start.
         h.progress(1);
         now += 500 * ms;
         h.progress(2);
         h.finish();
     },
     {"P 2/2", "P 2/4", "P 4/4"}},

    {"the destructor finishes open levels",
     true,
     false,
     [](H h, T) {
         // Two levels are left open; the destructor reports completion as 1/1, not as 10/10.
         h.start(10, 0);
         h.progress(4);
         h.start(3, 0);
     },
     {"P 0/10", "P 4/10", "P 1/1"}},

    {"the destructor reports completion even during the grace period",
     true,
     false,
     [](H h, T) { h.start(10, 1000); },
     {"P 1/1"}},

    {"a closed run leaves nothing for the destructor",
     true,
     false,
     [](H h, T) {
         // Once every level is finished, destruction adds no report.
         h.start(2, 0);
         h.finish();
     },
     {"P 0/2", "P 2/2"}},

    {"without a progress callback only the texts are reported",
     false,
     true,
     [](H h, T) {
         // With no progress callback, no level operation reports anything. setText reports with an
         // empty subtext, and setSubtext reports both texts.
         h.start(10, 0);
         h.progress(3);
         h.increment(1);
         h.finish();
         h.setText(QStringLiteral("Loading"));
         h.setSubtext(QStringLiteral("fixtures"));
     },
     {"I Loading|", "I Loading|fixtures"}},

    {"the outermost start reports the texts after the position",
     true,
     true,
     [](H h, T) {
         // setText reports at once, before any level is open. The outermost start then reports its
         // position followed by the texts.
         h.setText(QStringLiteral("Converting"));
         h.start(22, 0);
         h.start(3, 0); // nested: no report of any kind
         h.setSubtext(QStringLiteral("groups"));
         h.finish();
         h.finish();
     },
     {"I Converting|", "P 0/22", "I Converting|", "I Converting|groups", "P 3/66", "P 22/22"}},

    {"texts set in the grace period arrive with the first report after it",
     true,
     true,
     [](H h, T now) {
         // Texts and progress set within the grace period stay silent. The first report after the
         // period carries the texts ahead of the position.
         h.start(10, 1000);
         now += 100 * ms;
         h.setText(QStringLiteral("Loading"));
         h.setSubtext(QStringLiteral("fixtures"));
         h.progress(2);
         now += 900 * ms;
         h.progress(3);
         h.progress(4); // the pending mark stays: texts again
     },
     {"I Loading|fixtures", "P 3/10", "I Loading|fixtures", "P 4/10", "P 1/1"}},

    {"suppressed info reaches nobody",
     true,
     true,
     [](H h, T) {
         // While info is suppressed, nothing is reported: not setText, not the start's texts, not
         // doInfoCallback. The text is still stored and arrives with the later subtext.
         h.setInfoCallbackSuppressed(true);
         h.setText(QStringLiteral("hidden"));
         h.start(2, 0);
         h.doInfoCallback();
         h.setInfoCallbackSuppressed(false);
         h.setSubtext(QStringLiteral("shown"));
         h.finish();
     },
     {"P 0/2", "I hidden|shown", "P 2/2"}},

    {"a product of totals beyond 32 bits keeps its fraction",
     true,
     false,
     [](H h, T) {
         for (int i = 0; i < 3; ++i) {
             // No level is finished in the loop, so each start nests inside the one before it.
             h.start(65536, 0);
             h.progress(1);
         }
         // 65537 of 2^32, then 1 x 2^32 + 1 x 2^16 + 1 of 2^48: each halved until the total
         // fits in 32 bits.
     },
     {"P 0/65536", "P 1/65536", "P 32768/2147483648", "P 32768/2147483648", "P 1/1"}},
};

} // namespace

// runCase builds a fresh handler for each case, and SCOPED_TRACE names the case that failed.
TEST(ProgressHandler, ArithmeticTable)
{
    for (const ProgressCase &c : progressCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, runCase(c));
    }
}

TEST(ProgressHandler, CancelFlag)
{
    // A handler with no callbacks and no user data still keeps its own cancel flag.
    ProgressHandler h(nullptr, nullptr, nullptr);
    EXPECT_FALSE(h.isCancelled());
    h.cancel();
    EXPECT_TRUE(h.isCancelled());
    h.clearCancel();
    EXPECT_FALSE(h.isCancelled());

    // The owner shares a flag and sets it from another thread while the work runs.
    auto shared = std::make_shared<std::atomic<bool>>(false);
    // After setCancel, isCancelled reads the shared atomic, and clearCancel clears the shared
    // value itself.
    h.setCancel(shared);
    std::thread owner([shared] { shared->store(true); });
    // Joining makes the other thread's store visible before the check.
    owner.join();
    EXPECT_TRUE(h.isCancelled());
    h.clearCancel();
    EXPECT_FALSE(shared->load());

    // With a null flag, cancel has no effect and isCancelled stays false.
    h.setCancel(nullptr);
    h.cancel();
    EXPECT_FALSE(h.isCancelled());
    h.clearCancel();
}
