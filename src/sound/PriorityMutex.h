#pragma once
// The mixer's lock, with priority inheritance: a thread holding it runs at the priority of the
// highest one waiting for it. The audio thread, at a real-time priority, would otherwise wait
// for as long as the system leaves an ordinary thread aside in the middle of its few
// microseconds under the lock (a period of 26 ms instead of 5.3 was measured that way on a
// loaded machine).

#include <pthread.h>

namespace faruna {

class PriorityMutex
{
public:
    PriorityMutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        m_inherits = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0 &&
                     pthread_mutex_init(&m_mutex, &attributes) == 0;
        // Where the system lacks it, an ordinary mutex.
        if (!m_inherits)
            pthread_mutex_init(&m_mutex, nullptr);
        pthread_mutexattr_destroy(&attributes);
    }
    ~PriorityMutex() { pthread_mutex_destroy(&m_mutex); }
    PriorityMutex(const PriorityMutex &) = delete;
    PriorityMutex &operator=(const PriorityMutex &) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }
    void unlock() { pthread_mutex_unlock(&m_mutex); }

    // Whether a waiter's priority passes to the holder.
    bool inheritsPriority() const { return m_inherits; }

private:
    pthread_mutex_t m_mutex;
    bool m_inherits = false;
};

} // namespace faruna
