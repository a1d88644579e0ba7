#pragma once

#include <atomic>
#include <cstdint>
#include <pthread.h>

#include "frelm_core/thread.h"

// A plain (non-recursive) mutex with an owner and a recursion count. Users get a recursive
// lock from lock()/unlock(): the owner takes it again by counting, everybody else blocks on
// the mutex. The owner word is read by threads that do not hold the mutex, so it is atomic;
// a thread can only ever find its own identity there while it holds the lock.
class CriticalSection
{
public:
    CriticalSection();
    ~CriticalSection();

    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

    int platformLock() const;
    int platformUnlock() const;

    void lock() const
    {
        const std::int32_t me = static_cast<std::int32_t>(Thread::_idMe());
        if (owner.load(std::memory_order_relaxed) == me) {
            ++count;
            return;
        }
        platformLock();
        owner.store(me, std::memory_order_relaxed);
        count = 1;
    }

    void unlock() const
    {
        const std::int32_t me = static_cast<std::int32_t>(Thread::_idMe());
        if (owner.load(std::memory_order_relaxed) != me)
            return; // not ours: ignored
        if (--count == 0) {
            owner.store(-1, std::memory_order_relaxed);
            platformUnlock();
        }
    }

    // Whether the calling thread holds the lock.
    bool heldByMe() const
    {
        return owner.load(std::memory_order_relaxed) == static_cast<std::int32_t>(Thread::_idMe());
    }

    std::int32_t ownerId() const { return owner.load(std::memory_order_relaxed); }
    std::int32_t holdCount() const { return count; }

private:
    mutable std::atomic<std::int32_t> owner;
    mutable std::int32_t count;
    mutable pthread_mutex_t mutex;
};

// Scope guard: every exit of the guarded block, an exception included, unlocks.
class CriticalSectionGuard
{
public:
    explicit CriticalSectionGuard(const CriticalSection &cs) : m_cs(&cs) { m_cs->lock(); }
    ~CriticalSectionGuard() { release(); }
    // Unlocks before the end of the scope; the destructor then does nothing.
    void release()
    {
        if (m_cs) {
            m_cs->unlock();
            m_cs = nullptr;
        }
    }

    CriticalSectionGuard(const CriticalSectionGuard &) = delete;
    CriticalSectionGuard &operator=(const CriticalSectionGuard &) = delete;

private:
    const CriticalSection *m_cs;
};
