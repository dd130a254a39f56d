// The Stamp tool's chord families, its current chord and the rules by which the panel's clicks
// and the wheel change family, chord and inversion.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/stamps/StampChordFamilies.h"

#include <algorithm>

const std::vector<ChordShape>& PianoRollEditor::getChordFamilyList (int family) const
{
    if (family == ChordShape::kCustomFamilyIndex)
        return customChordShapes;

    return ChordShape::getBuiltInFamily (family).shapes;
}

ChordShape PianoRollEditor::getCurrentStampChord() const
{
    const auto& shapes = getChordFamilyList (stamp.stampFamily);

    // An empty family (only "Custom" can be) stands for the single note.
    if (shapes.empty())
        return ChordShape::getBuiltInFamily (0).shapes.front();

    if (stamp.stampChordIndex < 0)
        return shapes.front();

    return shapes[(size_t) std::min (stamp.stampChordIndex, static_cast<int> (shapes.size()) - 1)];
}

std::vector<int> PianoRollEditor::getCurrentStampIntervals() const
{
    return getCurrentStampChord().intervals;
}

juce::String PianoRollEditor::getCurrentStampChordName() const
{
    return getCurrentStampChord().name;
}

void PianoRollEditor::limitStampInversion()
{
    const int highest = std::max (0, static_cast<int> (getCurrentStampIntervals().size()) - 1);
    stamp.stampInversion = std::min (stamp.stampInversion, highest);
}

void PianoRollEditor::chooseStampFamily (int family, bool byWheel)
{
    const int chords = static_cast<int> (getChordFamilyList (family).size());
    stamp.stampFamily = family;

    // By wheel, an empty family is passed through: the chord and inversion wait for the next step.
    if (chords == 0 && byWheel)
        return;

    stamp.stampChordIndex = chords == 0 ? -1 : juce::jlimit (0, chords - 1, stamp.stampChordIndex);
    limitStampInversion();
}

void PianoRollEditor::chooseStampChord (int index)
{
    stamp.stampChordIndex = index;
    limitStampInversion();
}

PianoRollEditor::StampChordPitches PianoRollEditor::getStampChordPitches (int root) const
{
    return RollStampChord::buildChord (root, applyChordInversion (getCurrentStampIntervals(), stamp.stampInversion),
                                       stamp.stampBass, [this] (int pitch) { return snapPitchToScale (pitch); });
}
