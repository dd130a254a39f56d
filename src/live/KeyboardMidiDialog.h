#pragma once

#include "transforms/DialogHeaderDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

/** The Keyboard MIDI dialog: switches the computer keyboard's notes on and off and chooses their
    octave. It reads the roll's switch, octave and held keys live through the pointers and changes
    them only through its callbacks. Its drawing and mouse handling are not built yet, so the roll
    does not open it (isPainted). */
class KeyboardMidiDialog : public juce::Component
{
public:
    KeyboardMidiDialog() = default;

    /** Whether the dialog draws itself: until it does, nothing opens it in the app. */
    static constexpr bool isPainted() noexcept { return false; }

    const bool* enabled = nullptr;
    const int* octave = nullptr;
    /** Key code -> the note it plays. */
    const std::map<int, int>* heldKeyNotes = nullptr;
    /** Moves the dialog by its header, keeping it within reach inside the roll. */
    DialogHeaderDrag headerDrag;

    std::function<void (bool)> onEnabledChange;
    std::function<void()> onClose;
    std::function<void (int)> onOctaveChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardMidiDialog)
};
