#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** What the note settings panel hands over on Apply or Clear. */
struct NoteSettingsResult
{
    /** The name field's text, trimmed: a name of blanks is no name. */
    juce::String name;
    bool autoColour = false;
    juce::uint32 colour = 0xFF22C55E;
    /** Clear: the pitch's entry goes, whatever the fields say. */
    bool clear = false;
};

/** The settings of one MIDI pitch, opened from the roll's keyboard column: a custom name shown on
    the keyboard instead of the note name, and an optional colour that every note of that pitch
    takes. It edits nothing itself: its answers go to the opener's callbacks. */
class CustomNoteSettingsDialog : public juce::Component
{
public:
    CustomNoteSettingsDialog (int noteNumber, const juce::String& noteLabel, const juce::String& currentName,
                              bool autoColour, juce::uint32 colour);
    ~CustomNoteSettingsDialog() override;

    static constexpr int kWidth = 300;
    static constexpr int kHeightWithColour = 260;
    static constexpr int kHeightWithoutColour = 190;
    static constexpr juce::uint32 kDefaultColour = 0xFF22C55E;

    /** The twelve swatches, two rows of six. */
    static constexpr std::array<juce::uint32, 12> kSwatches { 0xFF22C55E, 0xFF3B82F6, 0xFFEF4444, 0xFFF59E0B,
                                                              0xFF8B5CF6, 0xFF06B6D4, 0xFFEC4899, 0xFFF97316,
                                                              0xFFFBBF24, 0xFFA855F7, 0xFF14B8A6, 0xFFE11D48 };

    /** The panel's height for the Auto Color switch: taller while the swatches show. */
    static int scaledHeight (bool autoColour);
    /** The per-cent UI scale clamped to 100 .. 200, over 100. */
    static float layoutScale();

    /** Apply and Clear. */
    std::function<void (const NoteSettingsResult&)> onApply;
    /** Cancel, with the press that chose it. */
    std::function<void (const juce::MouseEvent&)> onCancel;
    /** The Auto Color switch changed to this. */
    std::function<void (bool)> onAutoColourToggled;

    const int noteNumber;
    const juce::String noteLabel;
    juce::uint32 colour;
    bool autoColour;
    int nameFieldTop = 0;

    juce::TextEditor& getNameField() noexcept { return nameField; }
    /** "C5  (MIDI 60)": the pitch's name and its number, under the title. */
    juce::String subtitleText() const { return noteLabel + "  (MIDI " + juce::String (noteNumber) + ")"; }

    /** The hit areas paint() stored, in the panel's pixels. */
    struct Areas
    {
        juce::Rectangle<float> autoColourSwitch, apply, cancel, clear;
        std::vector<juce::Rectangle<float>> swatches;
    };

    const Areas& getAreas() const noexcept { return areas; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::TextEditor nameField;
    Areas areas;

    void layOutAreas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomNoteSettingsDialog)
};
