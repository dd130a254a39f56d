#pragma once

#include "roll/panels/link/LinkPanelLayout.h"
#include "roll/view/PianoRollEditor.h"

struct RollPress;

/** The Link panel's presses (press frame step 20, with the roll's synth swap prompt it opens), its title drag,
    the merge drag that carries another instance's notes to the grid, and its painting. */
class LinkPanelInput
{
public:
    using PressOutcome = PianoRollEditor::PressOutcome;

    /** The panel where it stands, with a row for each of `otherInstances`. */
    static LinkPanelLayout layoutFor (PianoRollEditor& roll, int otherInstances);

    static PressOutcome press (PianoRollEditor& roll, const RollPress& press);
    /** The merge drag and the title drag; false when neither runs. */
    static bool drag (PianoRollEditor& roll, const RollPress& press);
    /** Ends the title drag, or drops the merge drag's notes when released over the grid. */
    static bool release (PianoRollEditor& roll, const RollPress& press);

    /** Shows or hides an instance's notes over this roll (this instance's "Original" layer too). */
    static void toggleShown (PianoRollEditor& roll, NorvalentoAudioProcessor* instance);

    static void paintPanel (PianoRollEditor& roll, juce::Graphics& g);
    static void paintMergeDrag (PianoRollEditor& roll, juce::Graphics& g);

private:
    static PressOutcome pressSynthShareCard (PianoRollEditor& roll, const RollPress& press);
    static PressOutcome pressPanel (PianoRollEditor& roll, const RollPress& press);
    static void showNotice (PianoRollEditor& roll, const juce::String& text);
};
