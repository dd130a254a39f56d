#pragma once

#include "ui/foundation/GlowButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

/** The small notice over the editor while a file is read or written away from the message
    thread: a verb, the file's name and how far the job got, as text and as a bar, with a Cancel
    button. It shows the job; it does not run it. */
class FileJobNotice : public juce::Component
{
public:
    explicit FileJobNotice (const juce::File& file);

    /** The finished fraction 0..1 the job reports. */
    std::atomic<float>& progress() noexcept            { return fraction; }
    const juce::File& getFile() const noexcept         { return file; }
    /** Shows another file (a job that moved on to the next one). */
    void setFile (const juce::File& newFile);

    /** The notice's text: "Reading" (or the verb set) and the file's name, with the percentage
        done. */
    juce::String getNoticeText() const;
    /** The word the notice starts with, for work that writes a file rather than reading one. */
    void setVerb (const juce::String& newVerb) { verb = newVerb; repaint(); }
    /** Repaints the notice when the percentage moved (the editor's tick). */
    void refresh();

    /** Called when the user presses Cancel. */
    std::function<void()> onCancel;
    /** The notice's size at the current UI scale. */
    static juce::Point<int> noticeSize();

    void paint (juce::Graphics&) override;
    void resized() override;

    GlowButton& getCancelButton() noexcept             { return cancelButton; }

private:
    juce::File file;
    juce::String verb { "Reading" };
    std::atomic<float> fraction { 0.0f };
    int shownPercent = -1;
    GlowButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE (FileJobNotice)
};
