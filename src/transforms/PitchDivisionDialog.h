#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Asks for the pitch division (equal steps per octave) with a number field, starting from the
    current one; the roll accepts 2..128 from it. Its field and buttons build on this class. */
class PitchDivisionDialog : public juce::Component
{
public:
    explicit PitchDivisionDialog (int currentDivision) : division (currentDivision) {}

    int getDivision() const noexcept { return division; }

    /** The division the user chose. */
    std::function<void (int division)> onDivisionChosen;

private:
    int division;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDivisionDialog)
};
