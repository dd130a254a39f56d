#include "io/SketchSaveQueue.h"

#include "io/SafeFileWrite.h"

#include <system_error>

SketchSaveQueue::SketchSaveQueue (ThreadStarter threadStarter) : starter (std::move (threadStarter)) {}

SketchSaveQueue::~SketchSaveQueue()
{
    waitUntilIdle();

    if (worker.joinable())
        worker.join();
}

std::thread SketchSaveQueue::startStdThread (Job job)
{
    return std::thread (std::move (job));
}

void SketchSaveQueue::setThreadStarter (ThreadStarter newStarter)
{
    const std::lock_guard<std::mutex> guard (lock);
    jassert (! draining);
    starter = std::move (newStarter);
}

void SketchSaveQueue::save (PluginStateDraft draft, const juce::File& target, Completion completion)
{
    auto next = std::make_unique<Save> (Save { std::move (draft), target, std::move (completion) });
    std::unique_lock<std::mutex> guard (lock);
    waiting.push_back (std::move (next));

    if (draining)
        return;

    draining = true;

    // The thread that drained the queue last has left drain() (it cleared the flag on its way
    // out), so joining it here is immediate.
    if (worker.joinable())
        worker.join();

    try
    {
        worker = starter ([this] { drain(); });
    }
    catch (const std::system_error&)
    {
        // Out of threads: the file is written here and now rather than not at all.
        guard.unlock();
        drain();
    }
}

void SketchSaveQueue::drain()
{
    for (;;)
    {
        std::unique_ptr<Save> next;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (waiting.empty())
            {
                draining = false;
                writing = juce::File();
                ended.notify_all();
                return;
            }

            next = std::move (waiting.front());
            waiting.pop_front();
            writing = next->target;
            fraction = 0.0f;
            cancelWriting = false;
        }

        const auto outcome = write (*next);

        if (next->completion)
            next->completion (outcome);

        // The draft goes here, with its share of the notes.
        next.reset();
    }
}

SketchSaveQueue::Outcome SketchSaveQueue::write (const Save& save)
{
    Outcome outcome;
    outcome.target = save.target;
    outcome.result = writeFileSafely (save.target, [this, &save] (juce::OutputStream& out)
    {
        return save.draft.writeTo (out, &cancelWriting, &fraction);
    });

    // A cancel that came once the file was in place changes nothing.
    outcome.cancelled = outcome.result.failed() && cancelWriting.load();
    return outcome;
}

std::optional<SketchSaveQueue::Progress> SketchSaveQueue::getProgress() const
{
    const std::lock_guard<std::mutex> guard (lock);

    if (! draining)
        return std::nullopt;

    // Before the thread has taken the first save, that one is next.
    if (writing == juce::File() && ! waiting.empty())
        return Progress { waiting.front()->target, 0.0f, (int) waiting.size() - 1 };

    return Progress { writing, fraction.load(), (int) waiting.size() };
}

bool SketchSaveQueue::isBusy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return draining;
}

void SketchSaveQueue::cancelAll()
{
    std::deque<std::unique_ptr<Save>> dropped;

    {
        const std::lock_guard<std::mutex> guard (lock);
        dropped.swap (waiting);

        if (draining)
            cancelWriting = true;
    }

    for (const auto& save : dropped)
    {
        if (save->completion)
        {
            Outcome outcome;
            outcome.target = save->target;
            outcome.cancelled = true;
            save->completion (outcome);
        }
    }
}

void SketchSaveQueue::waitUntilIdle()
{
    std::unique_lock<std::mutex> guard (lock);
    ended.wait (guard, [this] { return ! draining; });
}
