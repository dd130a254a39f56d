#include "editor/JobThreads.h"

#include <chrono>
#include <system_error>

JobThreads::JobThreads (ThreadStarter threadStarter) : starter (std::move (threadStarter)) {}

JobThreads::~JobThreads()
{
    stopAndJoin();
}

std::thread JobThreads::startStdThread (Job job)
{
    return std::thread (std::move (job));
}

bool JobThreads::enqueue (Job job)
{
    const std::lock_guard<std::mutex> lock (threadsMutex);

    if (stopping.load())
        return false;

    try
    {
        threads.push_back (starter (std::move (job)));
        ++numStarted;
        return true;
    }
    catch (const std::system_error&)
    {
        // Out of threads: the online content is a nicety, the host must not suffer for it.
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void JobThreads::stopAndJoin()
{
    {
        const std::lock_guard<std::mutex> lock (stopMutex);
        stopping.store (true);
    }

    stopSignal.notify_all();

    std::vector<std::thread> taken;

    {
        const std::lock_guard<std::mutex> lock (threadsMutex);
        taken.swap (threads);
    }

    joinOutsideLock (taken);
}

void JobThreads::joinAll()
{
    std::vector<std::thread> taken;

    {
        const std::lock_guard<std::mutex> lock (threadsMutex);
        taken.swap (threads);
    }

    joinOutsideLock (taken);
}

void JobThreads::joinOutsideLock (std::vector<std::thread>& taken)
{
    for (auto& thread : taken)
    {
        if (! thread.joinable())
            continue;

        // A job whose own thread ends up here must not join itself (that throws from a
        // destructor and ends the process); it is finishing anyway.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

bool JobThreads::waitForStop (int milliseconds)
{
    std::unique_lock<std::mutex> lock (stopMutex);
    return stopSignal.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return stopping.load(); });
}

int JobThreads::getNumStarted() const
{
    const std::lock_guard<std::mutex> lock (threadsMutex);
    return numStarted;
}
