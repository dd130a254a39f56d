#include "voice/panel/VoiceSettingsWindow.h"

VoiceSettingsWindow::VoiceSettingsWindow (std::unique_ptr<juce::Component> content)
    : juce::DocumentWindow (kTitle, juce::Colour (kBackground), juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);
    setContentOwned (content.release(), true);
    setResizable (true, false);

    // A window starts without a constrainer; the limits give it one.
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);

    setAlwaysOnTop (true);
}

VoiceSettingsWindow::~VoiceSettingsWindow() = default;

void VoiceSettingsWindow::replaceContent (std::unique_ptr<juce::Component> content)
{
    // The new panel starts at the window's size, and the window keeps following the panel's
    // height requests as it did the old one's.
    if (auto* old = getContentComponent())
        content->setSize (old->getWidth(), old->getHeight());

    setContentOwned (content.release(), true);
}

void VoiceSettingsWindow::showOver (juce::Component& editor)
{
    // Without a display (a test run) the window stays a component that nothing shows, at its size.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        addToDesktop();
        centreAroundComponent (&editor, getWidth(), getHeight());
    }

    setVisible (true);
}

void VoiceSettingsWindow::closeButtonPressed()
{
    if (onCloseRequested)
        onCloseRequested();
}
