#pragma once

#include "io/DroppedFiles.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

/** The overlay picture read and decoded on a thread of its own: a picture at the size limit takes
    seconds to decode, which the window must not wait for. The first of the given files that
    gives a picture wins; when none does, the last refusal is handed on, so the user hears why.

    The result goes through post to the message thread. A new start cancels and awaits the load
    running; its result, if already posted, is dropped. Destroying the object does the same. */
class OverlayPictureLoad
{
public:
    using Post = std::function<void (std::function<void()>)>;
    /** The picture (or, when it is not valid, its failure) and the name of the file it came from. */
    using Done = std::function<void (DroppedFiles::Picture, const juce::String& fileName)>;

    OverlayPictureLoad() = default;
    ~OverlayPictureLoad();

    void start (const juce::StringArray& paths, Post post, Done done);
    /** Stops the load running and waits for its thread; its result is dropped. */
    void cancel();
    /** Waits for the thread without stopping it (tests). */
    void join();

private:
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (OverlayPictureLoad)
};
