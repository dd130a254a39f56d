#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "MIDI Settings" panel over the editor window: hardware ports and routing. The editor makes
    it once and keeps it while it is open; its rows come with the MIDI routing itself. Until then a
    click anywhere or Escape closes it, so the empty panel never traps the window. */
class RoutingDialog : public juce::Component
{
public:
    RoutingDialog();

    std::function<void()> onClose;

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingDialog)
};
