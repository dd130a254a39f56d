#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The toolbar pill naming the output mode and its bend ranges; a press opens the MIDI settings.
    Its width follows its text, so the editor lays the toolbar out again whenever the fields
    change. It holds copies of the processor's settings that the editor's tick keeps current. */
class OutputModePill : public juce::Component
{
public:
    OutputModePill();

    /** One run of the pill's text with its own opacity (times the hover opacity). */
    struct TextRun
    {
        juce::String text;
        float alpha = 1.0f;
    };

    /** The green of pitch-wheel mode; MPE mode takes the skin's accent. */
    static constexpr juce::uint32 kPitchWheelColour = 0xFF22C55E;
    /** The wheel range in MPE mode is shown dimmer than the mode's own range. */
    static constexpr float kWheelRunAlpha = 0.62f;

    /** "PW: " and "12st" in pitch-wheel mode; "PW: ", "2st", "   MPE: ", "48st" in MPE mode with a
        manager wheel range above 0 (the first two dimmer); else "MPE: " and "48st". */
    std::vector<TextRun> getTextRuns() const;

    /** The runs joined: "PW: 12st", "PW: 2st   MPE: 48st" or "MPE: 48st". */
    juce::String getText() const;

    /** The text's width in pixels in the layout's font (Jura SemiBold 13 at the UI scale). */
    int getTextWidth() const;

    /** The colour source: green in pitch-wheel mode, the accent's channels in MPE mode. */
    juce::Colour getModeColour() const;

    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    bool pitchWheelMode = false;
    /** The current mode's bend range in semitones. */
    int bendRange = 48;
    /** The MPE manager channel's wheel range in semitones; shown only above 0 in MPE mode. */
    int wheelRange = 2;
    std::function<void()> onClick;

private:
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputModePill)
};
