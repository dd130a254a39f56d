#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The settings of one piano key of the roll's keyboard column: its label name and an optional
    colour for the notes on that key. Made for the key with its current values; it edits nothing
    itself and hands its answers to its opener's callbacks. Its close button is wired here; its
    other controls build on this class. */
class CustomNoteSettingsDialog : public juce::Component
{
public:
    CustomNoteSettingsDialog (int midiNote, const juce::String& keyLabel, const juce::String& name, bool colourOverride,
                              juce::uint32 colour);

    /** The dialog's height for the colour switch: taller while the colour choice shows. */
    static int scaledHeight (bool colourOverride);
    /** The UI scale the dialog is laid out at: the per-cent scale clamped to 100 .. 200, over 100. */
    static float layoutScale();

    /** Applying: the name, the colour switch, the colour, and whether the key's settings are
        cleared instead. */
    std::function<void (const juce::String& name, bool colourOverride, juce::uint32 colour, bool clear)> onApply;
    /** The close button: the owner must post the deletion, never delete at once, since the
        button's own click is still running. */
    std::function<void()> onClose;
    /** The colour switch changed the dialog's height to this. */
    std::function<void (int height)> onResize;

    const int midiNote;
    const juce::String keyLabel;
    juce::String name;
    bool colourOverride;
    juce::uint32 colour;

    juce::TextButton closeButton { "x" };

    static constexpr int kHeightWithColour = 260;
    static constexpr int kHeightWithoutColour = 190;
    static constexpr int kWidth = 300;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomNoteSettingsDialog)
};
