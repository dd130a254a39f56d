/*
 * Runs the caller's work on its own thread and hands the completion it returns to post. Cancelling
 * only raises an atomic flag that the work has to poll, so the destructor's join lasts until the
 * work returns.
 */
#include "editor/BackgroundFileRead.h"

#include "io/CancellableFileRead.h"

BackgroundFileRead::BackgroundFileRead (const juce::File& fileToRead, Work work, Post post)
    : FileJobNotice (fileToRead)
{
    getCancelButton().onClick = [this]
    {
        cancel();

        if (onCancel)
            onCancel();
    };

    worker = std::thread ([this, work = std::move (work), post = std::move (post)]
    {
        auto completion = work (*this);
        // Set before post, so a completion that asks isDone already sees true.
        done = true;
        post (std::move (completion));
    });
}

BackgroundFileRead::~BackgroundFileRead()
{
    cancel();
    waitUntilDone();
}

void BackgroundFileRead::cancel()
{
    cancelled = true;
}

void BackgroundFileRead::waitUntilDone()
{
    if (worker.joinable())
        worker.join();
}

bool BackgroundFileRead::readWholeFile (juce::MemoryBlock& into, float share)
{
    return readFileCancellably (getFile(), into, &cancelled, &progress(), share);
}
