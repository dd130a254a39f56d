// The Stamp tool's current chord, read from its family and chord index.

#include "roll/view/PianoRollEditor.h"

ChordShape PianoRollEditor::getCurrentStampChord() const
{
    std::vector<ChordShape> custom;
    const std::vector<ChordShape>* shapes = nullptr;

    if (stamp.stampChordType == ChordShape::kCustomFamilyIndex)
    {
        for (const auto& chord : customChords)
            custom.push_back ({ chord.name, chord.intervals });

        shapes = &custom;
    }
    else
    {
        shapes = &ChordShape::getBuiltInFamily (stamp.stampChordType).shapes;
    }

    // An empty family (only "Custom" can be) places the single note.
    if (shapes->empty())
        return ChordShape::getBuiltInFamily (0).shapes.front();

    const int index = std::max (0, std::min (stamp.stampChordIndex, static_cast<int> (shapes->size()) - 1));
    return (*shapes)[(size_t) index];
}

std::vector<int> PianoRollEditor::getCurrentStampIntervals() const
{
    return getCurrentStampChord().intervals;
}
