#pragma once

#include "io/PluginStateDraft.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

/** Writes sketch files away from the message thread, one after another.

    A save hands over a draft of the document taken at the moment of the gesture (see
    PluginStateDraft): the queue owns it from then on, so the save needs nothing of the processor
    or the editor and finishes whatever happens to the window. Each file goes through a temporary
    sibling that replaces the target only when it was written whole, so a failed or cancelled
    save leaves the previous file as it was. Saves asked for while one is written wait their turn
    and never interleave: the last one asked for is the last one to land.

    The thread runs only while there is something to save. The queue's owner outlives every
    window, and its destructor waits for the saves still queued: a sketch the user saved is
    written, not dropped. */
class SketchSaveQueue
{
public:
    /** How one save ended, handed to its completion on the saving thread (or, for a save dropped
        by cancelAll, on the caller of cancelAll). */
    struct Outcome
    {
        juce::File target;
        /** Failed with a reason for the user (SafeWriteReason), unless the save was cancelled. */
        juce::Result result = juce::Result::ok();
        bool cancelled = false;
    };

    using Completion = std::function<void (const Outcome&)>;
    using Job = std::function<void()>;
    /** Starts a thread running the job; may throw std::system_error when the system cannot. */
    using ThreadStarter = std::function<std::thread (Job)>;

    explicit SketchSaveQueue (ThreadStarter starter = startStdThread);
    /** Waits until every queued save has been written. */
    ~SketchSaveQueue();

    SketchSaveQueue (const SketchSaveQueue&) = delete;
    SketchSaveQueue& operator= (const SketchSaveQueue&) = delete;

    /** Queues the draft to be written to target after the saves queued before it and returns at
        once. The completion runs once the file is in place, or the save failed or was cancelled. */
    void save (PluginStateDraft draft, const juce::File& target, Completion completion);

    /** What a notice shows: the save being written, how far it got, and how many wait behind it. */
    struct Progress
    {
        juce::File target;
        float fraction = 0.0f;
        int waiting = 0;
    };

    /** Nothing once every save has ended (its completion included). */
    std::optional<Progress> getProgress() const;
    bool isBusy() const;

    /** Stops the save being written, which leaves its target as it was, and drops those waiting.
        Each completion hears that its save was cancelled. */
    void cancelAll();

    /** Waits until every save has ended and its completion has run (tests, benchmarks). */
    void waitUntilIdle();

    /** Replaces how the saving thread is started; only while nothing is saved (tests). */
    void setThreadStarter (ThreadStarter newStarter);

    static std::thread startStdThread (Job job);

private:
    struct Save
    {
        PluginStateDraft draft;
        juce::File target;
        Completion completion;
    };

    void drain();
    Outcome write (const Save& save);

    ThreadStarter starter;
    mutable std::mutex lock;
    std::condition_variable ended;
    std::deque<std::unique_ptr<Save>> waiting;
    juce::File writing;          // the target of the save being written, under the lock
    bool draining = false;       // a thread is in drain(), under the lock
    std::atomic<float> fraction { 0.0f };
    std::atomic<bool> cancelWriting { false };
    std::thread worker;
};
