#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The desktop window of a detached synth page, titled "<name> - Norvalento". Its close button
    runs onClose (the owner docks the page back and deletes the window) and does nothing while
    that is unset. It stays above all windows while "detachedSynthOnTop" is on and never takes
    the keyboard focus, which belongs to the synth's own editor. */
class DetachedSynthWindow : public juce::DocumentWindow
{
public:
    static constexpr juce::uint32 kBackground = 0xFF0A0E1A;

    /** A window kept off the desktop (placeOnDesktop false) is for runs without a display. */
    DetachedSynthWindow (const juce::String& name, std::function<void()> onCloseToUse, bool placeOnDesktop = true);
    ~DetachedSynthWindow() override;

    /** The window title for a synth's name. */
    static juce::String titleFor (const juce::String& name) { return name + " - Norvalento"; }

    void closeButtonPressed() override;

    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetachedSynthWindow)
};
