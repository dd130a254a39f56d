/*
 * Fills the editor's injected surroundings with the real ones and supplies the default file
 * chooser and message box. The chooser and the box return at once and report later, so the message
 * thread is not blocked.
 */
#include "editor/EditorServices.h"

#include "ui/foundation/FileChoosers.h"

#include <juce_events/juce_events.h>

EditorServices EditorServices::system()
{
    EditorServices services;
    services.displays = &DisplayAreas::system();
    services.clocks = &RollClocks::system();
    // Even a delay of 0 goes through the message queue, so the call never runs inside the caller.
    services.schedule = [] (int delayMs, std::function<void()> call)
    {
        if (delayMs <= 0)
            juce::MessageManager::callAsync (std::move (call));
        else
            juce::Timer::callAfterDelay (delayMs, std::move (call));
    };
    services.browser = &WebBrowserSeam::system();
    services.windowHelpers = &HostedWindowHelpers::forThisPlatform();
    return services;
}

void EditorServices::launchNativeChooser (DescribedFileChooser& chooser, ChooserCompletion completion)
{
    // The completion is moved into the callback, as the launch returns before the user has chosen.
    chooser.launch ([done = std::move (completion)] (const juce::FileChooser& finished) { done (finished.getResult()); });
}

void EditorServices::showAlertBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                   juce::Component* associated)
{
    juce::AlertWindow::showMessageBoxAsync (icon, title, text, {}, associated);
}
