#pragma once

#include "editor/FileJobNotice.h"

#include <atomic>
#include <functional>
#include <thread>

/** A file read and parsed on a thread of its own, shown over the editor as a small notice with the
    file's name, how far the read got and a Cancel button, so that a large file never holds the
    window still.

    The work runs on the thread and returns what is to happen with its result; that completion
    goes through post to the message thread. The owner keeps this object until the completion has
    run (or, after a cancel, until the thread has ended): destroying it cancels the work and waits
    for the thread. */
class BackgroundFileRead : public FileJobNotice
{
public:
    using Completion = std::function<void()>;
    using Work = std::function<Completion (BackgroundFileRead&)>;
    using Post = std::function<void (Completion)>;

    /** Starts the thread at once. The completion the work returns is posted also after a cancel,
        so the owner always hears that the thread has ended; it checks isCancelled itself. */
    BackgroundFileRead (const juce::File& file, Work work, Post post);
    ~BackgroundFileRead() override;

    /** Raises the cancel flag; the work stops at its next check. Cancel on the notice raises it
        before onCancel is called. */
    void cancel();
    bool isCancelled() const noexcept                  { return cancelled.load(); }
    const std::atomic<bool>& cancelFlag() const noexcept { return cancelled; }
    /** True once the work has returned. */
    bool isDone() const noexcept                       { return done.load(); }
    /** Waits for the thread to end (tests; the destructor). */
    void waitUntilDone();

    /** Reads the whole file in blocks, reporting progress up to share of the whole. False when the
        file cannot be read or the read was cancelled. Worker thread. */
    bool readWholeFile (juce::MemoryBlock& into, float share);

private:
    std::atomic<bool> cancelled { false }, done { false };
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (BackgroundFileRead)
};
