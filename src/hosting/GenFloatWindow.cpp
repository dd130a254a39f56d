/*
 * Sets up a floating generator window whose close button asks the mixer panel to drop the window.
 */
#include "hosting/GenFloatWindow.h"

#include "hosting/FxMixerPanel.h"

GenFloatWindow::GenFloatWindow (const juce::String& generatorName, FxMixerPanel& mixer)
    : juce::DocumentWindow (generatorName + juce::String::fromUTF8 (" \xe2\x80\x94 MIDI GEN"), juce::Colour (0xff0a0e1a),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    // Closing from the window's own button handler would delete the window under it: posted.
    juce::Component::SafePointer<FxMixerPanel> panel (&mixer);
    // Captures the safe pointer and not the window itself, so the posted call can run after the
    // window is gone and does nothing once the panel has been deleted.
    onClose = [panel]
    {
        juce::MessageManager::callAsync ([panel]
        {
            if (panel != nullptr)
                panel->generatorWindow.reset();
        });
    };
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
}

GenFloatWindow::~GenFloatWindow()
{
    onClose = nullptr;
}

void GenFloatWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}
