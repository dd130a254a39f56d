#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The note settings of one key row as the roll uses them: a custom name and an optional colour
    for every note of that pitch. The dialog edits nothing itself; it hands its answers to its
    opener's callbacks. Only the close button is wired here; the fields come with the dialog. */
class CustomNoteSettingsDialog : public juce::Component
{
public:
    CustomNoteSettingsDialog (int midiNote, const juce::String& label, const juce::String& name, bool colourOn,
                              juce::uint32 colour);

    /** The height for the colour switch: 260 x UI scale when on, 190 x UI scale when off (the
        scale in per cent clamped to 100 .. 200). */
    static int scaledHeight (bool colourOn);
    /** The UI scale the dialog is laid out at: the per-cent scale clamped to 100 .. 200, over 100. */
    static float layoutScale();

    /** (name, colour switch, colour, clear) */
    std::function<void (const juce::String&, bool, juce::uint32, bool)> onApply;
    std::function<void()> onClose;
    /** The colour switch changed: the dialog wants the height for it. */
    std::function<void (bool)> onResize;

    const int midiNote;
    const juce::String label;
    juce::String name;
    bool colourOn;
    juce::uint32 colour;

    juce::TextButton closeButton { "x" };

    void paint (juce::Graphics& g) override;
    void resized() override;
};
