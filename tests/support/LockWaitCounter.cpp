/*
 * Puts counting wrappers in front of the blocking pthread calls and sem_wait: each adds to a
 * per-thread tally while that thread is armed, then calls the next definition in link order.
 * LockWaitCounter arms its thread and reports how far the tally has moved since construction, so
 * it must be created, read and destroyed on the same thread.
 */
#include "support/LockWaitCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace
{
thread_local bool armed = false;
thread_local std::size_t waitsOnThisThread = 0;

void noteWait()
{
    if (armed)
        ++waitsOnThisThread;
}

template <typename Fn>
Fn realFunction (const char* name)
{
    // RTLD_NEXT skips the wrapper that asks; a default lookup could find that wrapper again and
    // recurse without end.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}
} // namespace

// Interposed before libc: each forwards to the real function after counting.
extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    static const auto real = realFunction<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    noteWait();
    return real (m);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    static const auto real = realFunction<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
    noteWait();
    return real (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    static const auto real = realFunction<int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> ("pthread_cond_timedwait");
    noteWait();
    return real (c, m, t);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    static const auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    noteWait();
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    static const auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    noteWait();
    return real (l);
}

int sem_wait (sem_t* s)
{
    static const auto real = realFunction<int (*) (sem_t*)> ("sem_wait");
    noteWait();
    return real (s);
}
}

namespace nvtest
{
// The tally is not reset, so counters can nest: one built at tally 5 reads 2 once the tally is 7,
// and an inner counter's waits also show in the outer one. Restoring wasArmed keeps the outer one
// counting.
LockWaitCounter::LockWaitCounter()
    : startCount (waitsOnThisThread), wasArmed (armed)
{
    armed = true;
}

LockWaitCounter::~LockWaitCounter()
{
    armed = wasArmed;
}

std::size_t LockWaitCounter::count() const
{
    return waitsOnThisThread - startCount;
}
} // namespace nvtest
