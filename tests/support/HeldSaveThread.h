#pragma once

#include "io/SketchSaveQueue.h"

#include <future>
#include <thread>

namespace nvtest
{
/** Starts a save queue's thread held back until release(): between the gesture and the release
    nothing is written, so a test sees what the window does while a save runs. Release before
    the queue is waited for or destroyed, which otherwise waits for ever. */
class HeldSaveThread
{
public:
    SketchSaveQueue::ThreadStarter starter() const
    {
        return [gate = gate] (SketchSaveQueue::Job job)
        {
            return std::thread ([gate, job = std::move (job)]
            {
                gate.wait();
                job();
            });
        };
    }

    void release()
    {
        if (! released)
            opener.set_value();

        released = true;
    }

    ~HeldSaveThread() { release(); }

private:
    std::promise<void> opener;
    std::shared_future<void> gate = opener.get_future().share();
    bool released = false;
};
} // namespace nvtest
