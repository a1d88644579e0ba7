#include "frelm_core/progress.h"

#include <chrono>
#include <limits>

namespace {

std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ProgressHandler::ProgressHandler(ProgressCallback progressCallback, InfoCallback infoCallback,
                                 void *userData)
    : m_progressCallback(progressCallback),
      m_infoCallback(infoCallback),
      m_userData(userData),
      m_cancel(std::make_shared<std::atomic<bool>>(false))
{}

ProgressHandler::~ProgressHandler()
{
    if (m_progressCallback && !m_levels.empty())
        m_progressCallback(1, 1, m_userData);
}

void ProgressHandler::start(std::uint32_t maximum, std::uint32_t gracePeriodMs)
{
    if (!m_progressCallback)
        return;
    Level level;
    level.maximum = maximum;
    level.total = maximum;
    m_levels.push_back(std::move(level));
    startInternal(gracePeriodMs);
}

void ProgressHandler::start(const std::vector<std::uint32_t> &weights, std::uint32_t gracePeriodMs)
{
    if (!m_progressCallback)
        return;
    Level level;
    level.maximum = static_cast<std::uint32_t>(weights.size());
    level.weights = weights;
    level.offsets.reserve(weights.size());
    std::uint32_t sum = 0;
    for (std::uint32_t w : weights) {
        level.offsets.push_back(sum);
        sum += w;
    }
    level.total = sum;
    m_levels.push_back(std::move(level));
    startInternal(gracePeriodMs);
}

void ProgressHandler::startInternal(std::uint32_t gracePeriodMs)
{
    // Only the outermost level reports its start; a nested level divides a step already shown.
    if (m_levels.size() != 1)
        return;
    m_gracePeriod = gracePeriodMs;
    m_startTime = now();
    doProgressCallback();
    if (m_infoCallback && !m_infoSuppressed) {
        if (inGracePeriod())
            m_infoPending = true;
        else
            m_infoCallback(m_text, m_subtext, m_userData);
    }
}

void ProgressHandler::progress(std::uint32_t step)
{
    if (!m_progressCallback || m_levels.empty() || step == 0)
        return;
    Level &level = m_levels.back();
    if (step >= level.maximum)
        return;
    level.current = step;
    doProgressCallback();
}

void ProgressHandler::increment(std::uint32_t steps)
{
    if (!m_progressCallback || m_levels.empty() || steps == 0)
        return;
    Level &level = m_levels.back();
    // Stop one short of the end: only finish completes a level. Computed wide, so that a
    // level of no steps or a huge increment cannot wrap around.
    const std::uint64_t current = level.current;
    const std::uint64_t maximum = level.maximum;
    std::uint64_t advance = steps;
    if (current + advance >= maximum)
        advance = current + 1 < maximum ? maximum - current - 1 : 0;
    if (advance == 0)
        return;
    level.current = static_cast<std::uint32_t>(current + advance);
    doProgressCallback();
}

void ProgressHandler::finish()
{
    if (!m_progressCallback || m_levels.empty())
        return;
    m_levels.back().current = m_levels.back().maximum;
    doProgressCallback();
    m_levels.pop_back();
}

void ProgressHandler::setText(const QString &text)
{
    m_text = text;
    doInfoCallback();
}

void ProgressHandler::setSubtext(const QString &subtext)
{
    m_subtext = subtext;
    doInfoCallback();
}

void ProgressHandler::setInfoCallbackSuppressed(bool suppressed)
{
    m_infoSuppressed = suppressed;
}

bool ProgressHandler::inGracePeriod() const
{
    return m_gracePeriod > 0 && now() - m_startTime < m_gracePeriod * 1000000;
}

void ProgressHandler::doProgressCallback()
{
    if (!m_progressCallback)
        return;
    if (!m_levels.empty() && inGracePeriod())
        return;
    // Info held back by the grace period goes out with the reports that follow it.
    if (m_infoPending && !m_infoSuppressed && !inGracePeriod() && m_infoCallback)
        m_infoCallback(m_text, m_subtext, m_userData);

    // Combine the levels into one exact fraction: a level of equal steps divides its current
    // step among the inner levels, a level of weights divides the weight of its current step.
    // Worked in long double, which holds every integer below 2^64 exactly, so that deep nesting
    // does not wrap around before the result is brought into 32 bits.
    long double position = 0;
    long double total = 1;
    long double scale = 1;
    for (const Level &level : m_levels) {
        position *= level.total;
        total *= level.total;
        if (level.current >= level.maximum) {
            position += static_cast<long double>(level.total) * scale;
            break; // a complete level ends the combination
        }
        if (level.current != 0) {
            const std::uint32_t done =
                level.weights.empty() ? level.current : level.offsets[level.current];
            position += static_cast<long double>(done) * scale;
        }
        if (!level.weights.empty())
            scale *= level.weights[level.current];
    }

    // With nested levels, 0 and completion belong to the outermost level.
    if (m_levels.size() > 1 && (position == 0 || position == total))
        return;

    const long double limit = std::numeric_limits<std::uint32_t>::max();
    while (total > limit) {
        // Keep the fraction when the product of the totals is beyond 32 bits.
        total = static_cast<long double>(static_cast<std::uint64_t>(total / 2));
        position = static_cast<long double>(static_cast<std::uint64_t>(position / 2));
    }
    m_progressCallback(static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(total),
                       m_userData);
}

void ProgressHandler::doInfoCallback()
{
    if (m_infoSuppressed || !m_infoCallback)
        return;
    if (inGracePeriod())
        m_infoPending = true;
    else
        m_infoCallback(m_text, m_subtext, m_userData);
}

void ProgressHandler::setCancel(std::shared_ptr<std::atomic<bool>> cancelFlag)
{
    m_cancel = std::move(cancelFlag);
}

void ProgressHandler::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void ProgressHandler::clearCancel()
{
    if (m_cancel)
        m_cancel->store(false);
}

bool ProgressHandler::isCancelled() const
{
    return m_cancel && m_cancel->load();
}

void ProgressHandler::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

std::int64_t ProgressHandler::now() const
{
    return m_clock ? m_clock() : steadyNow();
}
