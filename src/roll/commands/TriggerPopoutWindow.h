#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The desktop window the roll's MIDI Triggers window pops out into: a native title bar with only
    a close button, not resizable, kept above other windows while the "detachedSynthOnTop" setting
    is on. It shows the roll's window without owning it and sizes itself to it; its close button
    hands the window back to the roll (onClose). */
class TriggerPopoutWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "MIDI Triggers - Norvalento";
    static constexpr juce::uint32 kBackground = 0xff0a0e1a;

    TriggerPopoutWindow();

    std::function<void()> onClose;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerPopoutWindow)
};
