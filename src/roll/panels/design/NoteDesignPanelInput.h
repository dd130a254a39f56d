#pragma once

#include "roll/panels/design/NoteDesignPanelLayout.h"
#include "roll/view/PianoRollEditor.h"

struct RollPress;

/** The Note Design panel's presses (press frame step 28), its drags and their release, and its
    painting. Its edits apply to the edited note and then to the selected notes, each press
    taking one undo step right before its first change. */
class NoteDesignPanelInput
{
public:
    using PressOutcome = PianoRollEditor::PressOutcome;

    static NoteDesignPanelLayout layoutFor (PianoRollEditor& roll);

    /** The edited note, then the selected notes. */
    static std::vector<int> targets (PianoRollEditor& roll);
    /** The stops the Expression tab shows: the edited note's own, else its preset's. */
    static std::vector<GradientStop> shownStops (PianoRollEditor& roll);

    static PressOutcome press (PianoRollEditor& roll, const RollPress& press);
    static bool drag (PianoRollEditor& roll, const RollPress& press);
    static bool release (PianoRollEditor& roll);

    /** The picker edits the selected gradient stop of the notes (Expression tab), not a colour
        of the working design. */
    static bool picksIntoStop (PianoRollEditor& roll);
    static void setStopsOnTargets (PianoRollEditor& roll, const std::vector<GradientStop>& stops);
    /** Closes the panel as its Cancel does (a press outside it and Escape too). */
    static void cancel (PianoRollEditor& roll);
    /** "Apply": the working colours onto the notes, as the default design too. */
    static void apply (PianoRollEditor& roll);
    /** Ends a naming by saving what it names (its confirm button and Return): the gradient the
        Expression tab shows, or the working design; a blank name takes the next number. */
    static void saveNamed (PianoRollEditor& roll, bool gradient);

    static void paint (PianoRollEditor& roll, juce::Graphics& g);

private:
    static PressOutcome pressColourTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, juce::Point<float> at);
    static PressOutcome pressStyleTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, juce::Point<float> at);
    static PressOutcome pressExpressionTab (PianoRollEditor& roll, const NoteDesignPanelLayout& l, const RollPress& press);
};
