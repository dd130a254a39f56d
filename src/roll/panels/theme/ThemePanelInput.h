#pragma once

#include "roll/panels/theme/ThemePanelLayout.h"
#include "roll/view/PianoRollEditor.h"

struct RollPress;

/** The Design panel's presses, its colour strips' and LAYOUT sliders' drags and their release,
    on the layout its painter draws. */
class ThemePanelInput
{
public:
    using PressOutcome = PianoRollEditor::PressOutcome;

    static ThemePanelLayout layoutFor (const PianoRollEditor& roll);

    static PressOutcome press (PianoRollEditor& roll, const RollPress& press);
    static bool drag (PianoRollEditor& roll, const RollPress& press);
    /** Ends the drags; "Grid Opacity" and "Grid Tone" save their settings. */
    static bool release (PianoRollEditor& roll);

    /** The pointer is over a control that shows the pointing hand: the close button, a theme
        tile, "+ Save", a saved theme, a CUSTOM COLORS control, a switch or "Grid Opacity (". */
    static bool isOverControl (const PianoRollEditor& roll, juce::Point<float> at);

    /** Closes the panel: the hex entry is dropped unapplied and the eyedropper switched off. */
    static void close (PianoRollEditor& roll);

    /** LAYOUT slider (press test order) at a fraction 0..1 of its row. */
    static void setLayoutSlider (PianoRollEditor& roll, int slider, float fraction);
    /** The eyedropper's press: the roll's pixel under it into the selected slot. */
    static void pickColourAt (PianoRollEditor& roll, juce::Point<float> at);
    /** The theme colours are the whole editor's: the components above the roll repaint too. */
    static void repaintAbove (PianoRollEditor& roll);

    static void paint (PianoRollEditor& roll, juce::Graphics& g);
};
