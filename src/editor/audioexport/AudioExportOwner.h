#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

class DescribedFileChooser;
class RenderResultPanel;

/** What the audio export needs of the editor window that owns it. The window implements the
    first group; the second has the real behaviour built in and is replaced only by tests.
    Everything is called on the message thread. */
class AudioExportOwner
{
public:
    virtual ~AudioExportOwner() = default;

    /** The component the export's cards cover: they become its children at its full size. */
    virtual juce::Component& getExportCardParent() = 0;

    /** The roll's song end in beats (above 100000 while it is unbounded). */
    virtual double getSongEndBeat() = 0;

    /** The beat span the selected notes cover, when notes are selected. */
    virtual std::optional<juce::Range<double>> getSelectionTimeRange() = 0;

    /** While a render runs the editor's controls and a detached synth window are disabled (false)
        and enabled again afterwards (true). The progress card's Cancel must stay usable. */
    virtual void setEditorEnabledForRender (bool enabled) = 0;

    /** The hosted plug-in's floating window hides while the options card covers the editor and
        comes back when the card closes, whatever the answer. */
    virtual void hideHostedWindow() = 0;
    virtual void restoreHostedWindow() = 0;

    /** The roll's two-line banner. */
    virtual void showBanner (const juce::String& title, const juce::String& subtitle) = 0;

    /** Copies a file over a target through a temporary sibling; false when the target does not
        end up holding the copy. */
    virtual bool saveFileSafely (const juce::File& source, const juce::File& target) = 0;

    /** Asks whether an existing file may be replaced, with the question the sketch commands ask;
        the answer comes later through the callback (true: replace). */
    virtual void askToReplace (const juce::File& target, std::function<void (bool)> onAnswer) = 0;

    //==============================================================================================
    /** An asynchronous message box with one button over the card parent. */
    virtual void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text);

    /** The result window: an alert window titled "Export Audio" with no message and no icon,
        holding the panel and one button "Close"; it deletes itself, and the panel, when
        dismissed. */
    virtual void showResultWindow (std::unique_ptr<RenderResultPanel> panel);

    /** Launches a chooser asynchronously; the callback gets the chosen file (empty when none). */
    virtual void launchChooser (DescribedFileChooser& chooser, std::function<void (const juce::File&)> onChosen);

    /** Runs a call later on the message thread. Called from the render thread too. */
    virtual void postToMessageThread (std::function<void()> call);

    /** Starts the render thread into the slot; false when the system could not start one. */
    virtual bool startRenderThread (std::thread& slot, std::function<void()> body);
};
