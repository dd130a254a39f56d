// The Stamp tool's chord families and its current chord, read from its family and chord index.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/stamps/StampChordFamilies.h"

std::vector<ChordShape> PianoRollEditor::getChordFamilyList (int family) const
{
    if (family != ChordShape::kCustomFamilyIndex)
        return ChordShape::getBuiltInFamily (family).shapes;

    std::vector<ChordShape> custom;
    custom.reserve (customChords.size());

    for (const auto& chord : customChords)
        custom.push_back ({ chord.name, chord.intervals });

    return custom;
}

ChordShape PianoRollEditor::getCurrentStampChord() const
{
    const auto shapes = getChordFamilyList (stamp.stampChordType);

    // An empty family (only "Custom" can be) has no chord: every reader sees no intervals, and
    // nothing is placed or sounded.
    if (shapes.empty())
        return {};

    const int index = std::max (0, std::min (stamp.stampChordIndex, static_cast<int> (shapes.size()) - 1));
    return shapes[(size_t) index];
}

std::vector<int> PianoRollEditor::getCurrentStampIntervals() const
{
    return getCurrentStampChord().intervals;
}

PianoRollEditor::StampChordPitches PianoRollEditor::getStampChordPitches (int root) const
{
    return RollStampChord::buildChord (root, applyChordInversion (getCurrentStampIntervals(), stamp.stampInversion),
                                       stamp.stampAddBass, [this] (int pitch) { return snapPitchToScale (pitch); });
}
