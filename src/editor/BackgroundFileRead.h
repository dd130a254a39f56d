#pragma once

#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
class BackgroundFileRead : public juce::Component
{
public:
    using Completion = std::function<void()>;
    using Work = std::function<Completion (BackgroundFileRead&)>;
    using Post = std::function<void (Completion)>;

    /** Starts the thread at once. The completion the work returns is posted also after a cancel,
        so the owner always hears that the thread has ended; it checks isCancelled itself. */
    BackgroundFileRead (const juce::File& file, Work work, Post post);
    ~BackgroundFileRead() override;

    /** Raises the cancel flag; the work stops at its next check. */
    void cancel();
    bool isCancelled() const noexcept                  { return cancelled.load(); }
    const std::atomic<bool>& cancelFlag() const noexcept { return cancelled; }
    /** The finished fraction 0..1 the work reports. */
    std::atomic<float>& progress() noexcept            { return fraction; }
    /** True once the work has returned. */
    bool isDone() const noexcept                       { return done.load(); }
    /** Waits for the thread to end (tests; the destructor). */
    void waitUntilDone();

    const juce::File& getFile() const noexcept         { return file; }

    /** Reads the whole file in blocks, reporting progress up to share of the whole. False when the
        file cannot be read or the read was cancelled. Worker thread. */
    bool readWholeFile (juce::MemoryBlock& into, float share);

    /** The notice's text: "Reading" (or the verb set) and the file's name, with the percentage
        done. */
    juce::String getNoticeText() const;
    /** The word the notice starts with, for work that writes a file rather than reading one. */
    void setVerb (const juce::String& newVerb) { verb = newVerb; repaint(); }
    /** Repaints the notice when the percentage moved (the editor's tick). */
    void refresh();

    /** Called when the user presses Cancel, after the flag is raised. */
    std::function<void()> onCancel;
    /** The notice's size at the current UI scale. */
    static juce::Point<int> noticeSize();

    void paint (juce::Graphics&) override;
    void resized() override;

    GlowButton& getCancelButton() noexcept             { return cancelButton; }

private:
    const juce::File file;
    juce::String verb { "Reading" };
    std::atomic<bool> cancelled { false }, done { false };
    std::atomic<float> fraction { 0.0f };
    int shownPercent = -1;
    GlowButton cancelButton;
    std::thread worker;

    JUCE_DECLARE_NON_COPYABLE (BackgroundFileRead)
};
