/*
 * Builds the ghost labels' texts from the values passed in, keeping no state.
 */
#include "roll/panels/stamps/StampGhostLabel.h"

#include "roll/panels/stamps/StampChordFamilies.h"
#include "roll/view/RollScale.h"

StampGhostLabel StampGhostLabel::make (bool placing, const juce::String& familyName, int root,
                                       const juce::String& chordName, int inversion, double lengthBeats)
{
    StampGhostLabel label;
    label.hint = placing ? "Release to place | drag to set length"
                         : "Scroll: Chord | Ctrl+Scroll: Family | Shift+Scroll: Inversion";
    // The bytes are UTF-8 for the "›" sign and need CharPointer_UTF8, because juce::String expects
    // plain char literals to be ASCII.
    label.family = familyName + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
    label.chord = RollScale::getMidiNoteName (root) + " " + chordName;

    if (inversion > 0)
        label.chord << " (" << getInversionName (inversion) << ")";

    // Always two decimals: a first inversion of 1.5 beats ends in "(1st Inv) | 1.50b".
    label.chord << " | " << juce::String (lengthBeats, 2) << "b";
    return label;
}

juce::String makePatternGhostLabel (const juce::String& name, int noteCount)
{
    return name + " | " + juce::String (noteCount) + " notes";
}
