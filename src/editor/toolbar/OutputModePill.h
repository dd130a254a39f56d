#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The toolbar pill naming the output mode and its bend ranges. Its width follows its text, so
    the editor lays the toolbar out again whenever the fields change. */
class OutputModePill : public juce::Component
{
public:
    OutputModePill();

    /** "PW: 12st" in pitch-wheel mode; "PW: 2st   MPE: 48st" in MPE mode with a manager wheel
        range above 0; else "MPE: 48st". */
    juce::String getText() const;

    /** The text's width in pixels in the pill's font (Jura SemiBold 13 at the UI scale). */
    int getTextWidth() const;

    bool pitchWheelMode = false;
    /** The current mode's bend range in semitones. */
    int bendRange = 48;
    /** The MPE manager channel's wheel range in semitones; shown only above 0 in MPE mode. */
    int wheelRange = 2;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputModePill)
};
