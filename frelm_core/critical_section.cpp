/*
 * Wraps a pthread mutex with default attributes; owner -1 marks it unheld, and platform calls
 * return pthread error codes.
 */
#include "frelm_core/critical_section.h"

CriticalSection::CriticalSection() : owner(-1), count(0)
{
    pthread_mutex_init(&mutex, nullptr);
}

CriticalSection::~CriticalSection()
{
    pthread_mutex_destroy(&mutex);
}

int CriticalSection::platformLock() const
{
    return pthread_mutex_lock(&mutex);
}

int CriticalSection::platformUnlock() const
{
    return pthread_mutex_unlock(&mutex);
}
