#pragma once

#include "roll/panels/theme/ThemePanelLayout.h"
#include "roll/view/PianoRollEditor.h"

struct RollPress;

/** The Design (themes) panel's presses (press frame step 22), its colour strips' and LAYOUT
    sliders' drags and their release, on the layout its painter draws. */
class ThemePanelInput
{
public:
    using PressOutcome = PianoRollEditor::PressOutcome;

    static ThemePanelLayout layoutFor (PianoRollEditor& roll);

    static PressOutcome press (PianoRollEditor& roll, const RollPress& press);
    static bool drag (PianoRollEditor& roll, const RollPress& press);
    /** Ends the drags; "Grid Opacity" and "Grid Tone" save the settings file, once. */
    static bool release (PianoRollEditor& roll);

    /** Chooses skin k and gives its note colour to the notes that still wear the old skin's, as
        one undo step. */
    static void chooseSkin (PianoRollEditor& roll, int skin);
    /** Writes the picker's colour into the edited role, the Custom skin made current first. */
    static void writeRoleColour (PianoRollEditor& roll);
    /** LAYOUT slider 0..5 at a fraction 0..1 of its width. */
    static void setLayoutSlider (PianoRollEditor& roll, int slider, float fraction);
    static void pickColourAt (PianoRollEditor& roll, juce::Point<float> at);
    static void showHexEditor (PianoRollEditor& roll);

    static void paint (PianoRollEditor& roll, juce::Graphics& g);
};
