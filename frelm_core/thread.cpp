/*
 * Starts detached POSIX threads that run an entry function and report completion through one
 * process-wide mutex and condition variable shared by every Thread object; stop() and
 * isExecuting() read each object's finished flag under that mutex. start() maps the 0..6 priority
 * onto the scheduling policy's range, switches to round-robin scheduling from priority 4 up, and
 * falls back to inherited scheduling when the explicit settings or the privileged creation are
 * refused. Per-thread identities come from an atomic counter taken once per thread.
 */
#include "frelm_core/thread.h"

#include "frelm_core/logging.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <exception>
#include <sched.h>

namespace {

// One mutex and condition serve all Thread objects, so a broadcast wakes every waiting stop() and
// each one rechecks its own flag.
pthread_mutex_t s_endMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t s_endCondition = PTHREAD_COND_INITIALIZER;

// Identities start at 1 and are never reused; -1 (all bits set) is never reached in
// practice and means "no owner" to the locks.
std::atomic<std::uint32_t> s_nextThreadId{1};

} // namespace

Thread::Thread()
    : m_entry(nullptr),
      m_userData(nullptr),
      m_handle(),
      m_started(false),
      m_finished(false)
{}

Thread::~Thread()
{
    stop();
}

std::uint32_t Thread::_idMe()
{
    // The thread_local initialiser runs once per thread, so each thread draws the next counter
    // value on its first call; relaxed order is enough because the atomic increment alone keeps
    // the values distinct.
    thread_local const std::uint32_t id = s_nextThreadId.fetch_add(1, std::memory_order_relaxed);
    return id;
}

int Thread::_sleepMe(std::uint32_t milliseconds)
{
    timespec ts;
    // For example 2500 ms gives 2 seconds and 500000000 nanoseconds; the result is nanosleep's, -1
    // when a signal interrupts the sleep early.
    ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    return nanosleep(&ts, nullptr);
}

int Thread::_relinquishMe()
{
    return sched_yield();
}

int Thread::scaledPriority(int lowest, int highest, std::int32_t priority)
{
    // Integer arithmetic truncates: in a 1..99 range, priority 4 gives 1 + 98 * 4 / 6 = 66,
    // priority 0 gives 1 and priority 6 gives 99.
    return lowest + (highest - lowest) * priority / 6;
}

void Thread::start(Entry entry, void *userData, const char *name, std::int32_t priority)
{
    m_entry = entry;
    m_userData = userData;
    m_name = name ? name : "";

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Detached, so nothing ever joins the thread; stop() waits on the finished flag instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);

    int policy = 0;
    if (pthread_attr_getschedpolicy(&attr, &policy) != 0) {
        _gDebugPrint("Unable to set thread priority: couldn't get policy\n");
    } else {
        if (priority >= 4 && policy != SCHED_RR)
            policy = SCHED_RR;
        const int lowest = sched_get_priority_min(policy);
        const int highest = sched_get_priority_max(policy);
        if (lowest == -1 || highest == -1) {
            _gDebugPrint("Unable to set thread priority: couldn't get range\n");
        } else {
            sched_param param;
            param.sched_priority = scaledPriority(lowest, highest, priority);
            if (pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED) != 0
                || pthread_attr_setschedpolicy(&attr, policy) != 0
                || pthread_attr_setschedparam(&attr, &param) != 0) {
                // If any explicit setting fails, inherited scheduling makes the thread ignore the
                // policy and parameter set so far.
                pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
                _gDebugPrint("Unable to set thread priority\n");
            }
        }
    }

    m_started = true;
    int rc = pthread_create(&m_handle, &attr, &Thread::prepareThread, this);
    if (rc == EPERM) {
        // Real-time scheduling needs privileges; run with the inherited policy instead.
        pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        rc = pthread_create(&m_handle, &attr, &Thread::prepareThread, this);
    }
    if (rc != 0) {
        _gDebugPrint("Unable to create thread, error code %d\n", rc);
        // With no thread created, marking it finished lets stop() return at once instead of
        // waiting forever.
        pthread_mutex_lock(&s_endMutex);
        m_finished = true;
        pthread_mutex_unlock(&s_endMutex);
    }
    pthread_attr_destroy(&attr);
}

void *Thread::prepareThread(void *arg)
{
    Thread *self = static_cast<Thread *>(arg);
    try {
        // Exceptions from the entry are caught so the finish signal below is always sent; the
        // entry's return value is discarded.
        self->m_entry(self->m_userData);
    } catch (...) {
        _gDebugPrint("Thread %s exited due to uncaught exception\n", self->m_name.c_str());
    }
    // Setting the flag and broadcasting under the mutex means a stop() between its check and its
    // wait cannot miss the wakeup.
    pthread_mutex_lock(&s_endMutex);
    self->m_finished = true;
    pthread_cond_broadcast(&s_endCondition);
    pthread_mutex_unlock(&s_endMutex);
    return nullptr;
}

void Thread::stop()
{
    if (!m_started)
        return;
    pthread_mutex_lock(&s_endMutex);
    // The loop covers spurious wakeups and broadcasts sent for other Thread objects.
    while (!m_finished)
        pthread_cond_wait(&s_endCondition, &s_endMutex);
    pthread_mutex_unlock(&s_endMutex);
    m_started = false;
    m_handle = pthread_t();
}

bool Thread::isExecuting() const
{
    pthread_mutex_lock(&s_endMutex);
    const bool finished = m_finished;
    pthread_mutex_unlock(&s_endMutex);
    return !finished;
}
