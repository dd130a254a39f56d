#pragma once

#include "transforms/DialogHeaderDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>

/** The Keyboard MIDI panel over the roll: both rows of the computer keyboard with the note each
    key plays, the layout tabs, the octave and the on/off bar. It reads the roll's switch, octave
    and held keys live through the pointers and changes them only through its callbacks; the
    layout is a preference, which it writes itself. */
class KeyboardMidiDialog : public juce::Component
{
public:
    KeyboardMidiDialog();
    ~KeyboardMidiDialog() override;

    /** One cell of a drawn key row: semitone -1 is an empty cell, a blank label draws none. */
    struct KeyCap
    {
        char label = ' ';
        int keyCode = 0;
        int semitone = -1;
        bool isBlack = false;
    };

    static constexpr int kCapsPerRow = 10;
    using KeyRow = std::array<KeyCap, kCapsPerRow>;

    /** The four drawn rows for a layout (0 QWERTY, 1 AZERTY, 2 QWERTZ; anything else QWERTY):
        upper black, upper white, lower black, lower white. */
    static std::array<KeyRow, 4> keyRowsFor (int layout);
    /** The captions over the two rows, naming their keys for the layout. */
    static juce::String upperRowCaption (int layout);
    static juce::String lowerRowCaption (int layout);
    /** "C4" for 60; empty for a note outside 0..127 (an octave beyond the keys' reach). */
    static juce::String noteName (juce::int64 note);

    /** Where cell `cell` of drawn row `row` (0..3, in keyRowsFor's order) lies in the dialog. */
    juce::Rectangle<float> capBounds (int row, int cell) const;

    std::function<void (bool)> onToggle;
    std::function<void()> onClose;
    std::function<void (int)> onOctaveChange;

    const bool* enabled = nullptr;
    /** Null reads as the default octave 3. */
    const int* octave = nullptr;
    /** Key code -> the note it plays: the keys to light. */
    const std::map<int, int>* heldKeys = nullptr;

    // Written by every paint; the mouse hits the rectangles the last paint left.
    juce::Rectangle<float> toggleBounds, closeBounds, octaveDownBounds, octaveUpBounds;
    std::array<juce::Rectangle<float>, 3> layoutTabBounds;

    /** Moves the dialog by its header, keeping it within reach inside the roll. */
    DialogHeaderDrag headerDrag;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    static constexpr int kDefaultOctave = 3;
    static constexpr int kHighestOctave = 8;

private:
    bool isOn() const noexcept { return enabled != nullptr && *enabled; }
    int currentOctave() const noexcept { return octave != nullptr ? *octave : kDefaultOctave; }

    void paintKeyRow (juce::Graphics& g, const KeyRow& row, int rowIndex, juce::Colour accent) const;
    void paintLayoutTabs (juce::Graphics& g, int layout, juce::Colour accent);
    void paintOctaveRow (juce::Graphics& g);
    void paintToggle (juce::Graphics& g, juce::Colour accent);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardMidiDialog)
};
