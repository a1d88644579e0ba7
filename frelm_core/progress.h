#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Turns the progress of nested pieces of work into one position and total for a display, and
// carries a text and a subtext that describe the work.
//
// A long operation opens a level with a number of equal steps (or a list of step weights),
// advances it and finishes it; an operation called from inside a step opens a level of its
// own, which divides that one step. A grace period holds back every report while a short
// operation runs. The handler is driven by one thread; only the cancel flag may be set from
// another.
class ProgressHandler
{
public:
    typedef void (*ProgressCallback)(std::uint32_t position, std::uint32_t total, void *userData);
    typedef void (*InfoCallback)(const QString &text, const QString &subtext, void *userData);
    // A monotonic clock reading in nanoseconds.
    typedef std::function<std::int64_t()> Clock;

    struct Level
    {
        std::uint32_t current = 0;          // the step reached
        std::uint32_t maximum = 0;          // the number of steps
        std::vector<std::uint32_t> weights; // weight of each step; empty for equal steps
        std::vector<std::uint32_t> offsets; // sum of the weights before each step
        std::uint32_t total = 0;            // sum of the weights, or maximum
    };

    // Either callback may be null. Without a progress callback no level is ever opened.
    ProgressHandler(ProgressCallback progressCallback, InfoCallback infoCallback, void *userData);
    // Reports (1, 1) when levels are still open, so that a display shows completion.
    ~ProgressHandler();

    ProgressHandler(const ProgressHandler &) = delete;
    ProgressHandler &operator=(const ProgressHandler &) = delete;

    // Opens a level of `maximum` equal steps. The grace period counts only for the outermost
    // level.
    void start(std::uint32_t maximum, std::uint32_t gracePeriodMs = 0);
    // Opens a level with one step per weight.
    void start(const std::vector<std::uint32_t> &weights, std::uint32_t gracePeriodMs = 0);

    // Moves the innermost level to a step; 0 and steps at or beyond the end are ignored.
    void progress(std::uint32_t step);
    // Advances the innermost level, but never onto its last step: only finish completes it.
    void increment(std::uint32_t steps = 1);
    // Completes and closes the innermost level.
    void finish();

    void setText(const QString &text);
    void setSubtext(const QString &subtext);
    const QString &text() const { return m_text; }
    const QString &subtext() const { return m_subtext; }

    // While set, the info callback is not called.
    void setInfoCallbackSuppressed(bool suppressed);

    bool inGracePeriod() const;

    void doProgressCallback();
    void doInfoCallback();

    // Shares the given flag with the owner; a null pointer leaves the handler without one.
    void setCancel(std::shared_ptr<std::atomic<bool>> cancelFlag);
    void cancel();
    void clearCancel();
    // Work that receives the handler checks this between its steps and stops when it is set.
    bool isCancelled() const;

    // Replaces the steady clock behind the grace period (a null clock restores it).
    void setClock(Clock clock);

private:
    void startInternal(std::uint32_t gracePeriodMs);
    std::int64_t now() const;

    ProgressCallback m_progressCallback;
    InfoCallback m_infoCallback;
    void *m_userData;
    std::vector<Level> m_levels; // outermost first
    QString m_text;
    QString m_subtext;
    bool m_infoSuppressed = false;
    std::int64_t m_startTime = 0;   // nanoseconds
    std::int64_t m_gracePeriod = 0; // milliseconds
    bool m_infoPending = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Clock m_clock;
};
