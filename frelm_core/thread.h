#pragma once

#include <cstdint>
#include <pthread.h>
#include <string>

// One operating-system thread with a priority scale of 0 (lowest) to 6 (highest), plus the
// calling thread's identity, a sleep and a yield. One object starts at most one thread in
// its life; stop() waits for the entry to return (it does not ask it to).
class Thread
{
public:
    typedef std::uint32_t (*Entry)(void *);

    Thread();
    ~Thread();

    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;

    void start(Entry entry, void *userData, const char *name, std::int32_t priority);
    void stop();
    bool isExecuting() const;

    // Identity of the calling thread: a small number given to each thread on first use and
    // never given to another thread, so it can be used as a lock owner.
    static std::uint32_t _idMe();
    static int _sleepMe(std::uint32_t milliseconds);
    static int _relinquishMe();

    // Scheduling priority for a 0..6 priority within a policy's lowest..highest range.
    static int scaledPriority(int lowest, int highest, std::int32_t priority);

private:
    static void *prepareThread(void *arg);

    Entry m_entry;
    void *m_userData;
    std::string m_name;
    pthread_t m_handle;
    bool m_started;
    bool m_finished;
};
