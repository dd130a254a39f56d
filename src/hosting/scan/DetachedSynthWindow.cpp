/*
 * Sets up the native-framed, resizable window around a detached synth and forwards its close
 * button to the owner's callback.
 */
#include "hosting/scan/DetachedSynthWindow.h"

#include "ui/foundation/Settings.h"

DetachedSynthWindow::DetachedSynthWindow (const juce::String& name, std::function<void()> onCloseToUse, bool placeOnDesktop)
    : juce::DocumentWindow (titleFor (name), juce::Colour (kBackground),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, placeOnDesktop),
      onClose (std::move (onCloseToUse))
{
    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setAlwaysOnTop (Settings::get().detachedSynthOnTop);
    setWantsKeyboardFocus (false);
}

DetachedSynthWindow::~DetachedSynthWindow()
{
    onClose = nullptr;
}

void DetachedSynthWindow::closeButtonPressed()
{
    // The owner may delete this window inside the callback, so no member is touched after it.
    if (onClose)
        onClose();
}
