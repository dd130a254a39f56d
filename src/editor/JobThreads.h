#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/** The background threads of one online-services owner: one thread per job, kept until the
    owner goes away, when they are told to stop and joined.

    A job reads the stop flag (between the reads of a reply, while it waits) and returns soon
    after it is raised, so that closing the host never hangs on a slow server.
*/
class JobThreads
{
public:
    using Job = std::function<void()>;

    /** Starts a thread running the job; throws std::system_error when the system cannot. */
    using ThreadStarter = std::function<std::thread (Job)>;

    explicit JobThreads (ThreadStarter starter = startStdThread);

    /** stopAndJoin(). */
    ~JobThreads();

    /** Runs the job on a new thread. Returns false, and drops the job, when stopping has begun
        or the system could not start a thread: a caller on the message thread never sees an
        exception from here. */
    bool enqueue (Job job);

    /** Raises the stop flag (later jobs are dropped), wakes every waiting job and joins every
        thread. Safe to call more than once. */
    void stopAndJoin();

    /** Waits until every job started so far has ended, without asking them to stop. */
    void joinAll();

    bool isStopping() const noexcept            { return stopping.load(); }
    const std::atomic<bool>& stopFlag() const   { return stopping; }

    /** Waits up to the given time, returning early (with true) as soon as stopping begins. */
    bool waitForStop (int milliseconds);

    /** The number of threads started so far. */
    int getNumStarted() const;

    static std::thread startStdThread (Job job);

private:
    ThreadStarter starter;
    std::atomic<bool> stopping { false };

    mutable std::mutex threadsMutex;
    std::vector<std::thread> threads;
    int numStarted = 0;

    std::mutex stopMutex;
    std::condition_variable stopSignal;

    static void joinOutsideLock (std::vector<std::thread>& taken);
};
