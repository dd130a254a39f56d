/*
 * Sets up the pop-out window; the on-top setting is read once, here at construction, and closing
 * does nothing but call onClose.
 */
#include "roll/commands/TriggerPopoutWindow.h"

#include "ui/foundation/Settings.h"

TriggerPopoutWindow::TriggerPopoutWindow()
    : juce::DocumentWindow (kTitle, juce::Colour (kBackground), juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setAlwaysOnTop (Settings::get().detachedSynthOnTop);
}

void TriggerPopoutWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}
