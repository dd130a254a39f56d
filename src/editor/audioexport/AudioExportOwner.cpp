/*
 * Supplies the default way to show message boxes and results, launch choosers, post calls and
 * start the render thread. The windows attach to the component that getExportCardParent returns,
 * and the box, the result window and the chooser all return at once and report back through
 * callbacks.
 */
#include "editor/audioexport/AudioExportOwner.h"

#include "editor/audioexport/RenderResultPanel.h"
#include "ui/foundation/FileChoosers.h"

#include <system_error>

void AudioExportOwner::showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (icon, title, text, {}, &getExportCardParent());
}

void AudioExportOwner::showResultWindow (std::unique_ptr<RenderResultPanel> panel)
{
    auto* window = new juce::AlertWindow ("Export Audio", {}, juce::MessageBoxIconType::NoIcon, &getExportCardParent());
    // Hands over only a pointer, as the alert window does not own custom components; the modal
    // callback below takes the ownership.
    window->addCustomComponent (panel.get());
    window->addButton ("Close", 0);

    // The window is deleted after its callbacks have run; the panel goes first, which takes it out
    // of the window's children.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([owned = panel.release()] (int) { delete owned; }), true);
}

void AudioExportOwner::launchChooser (DescribedFileChooser& chooser, std::function<void (const juce::File&)> onChosen)
{
    chooser.launch ([callback = std::move (onChosen)] (const juce::FileChooser& finished) { callback (finished.getResult()); });
}

void AudioExportOwner::postToMessageThread (std::function<void()> call)
{
    juce::MessageManager::callAsync (std::move (call));
}

bool AudioExportOwner::startRenderThread (std::thread& slot, std::function<void()> body)
{
    try
    {
        // The slot must not hold a joinable thread here: assigning over one ends the program.
        slot = std::thread (std::move (body));
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
