// Where a note's pitch LFO sits on screen, as the roll's members: the curve overlays draw with
// these and the mouse code tests its presses against the same numbers (RollLfoGeometry).

#include "roll/view/PianoRollEditor.h"

RollLfoGeometry::Inputs PianoRollEditor::makeLfoGeometryInputs() const
{
    RollLfoGeometry::Inputs in;
    in.geometry = getGeometry();
    in.noteWidthFactor = view.noteWidthFactor;
    in.lfoTopCache = &notePaint.bodyScratch.lfoTopCache;
    in.lfoSpeedEditorBounds = lfoEdit.lfoSpeedEditorBounds;
    return in;
}

std::optional<RollLfoGeometry::Peak> PianoRollEditor::getLfoPeakPosition (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::peakPosition (makeLfoGeometryInputs(), note, lfoIndex);
}

std::optional<RollLfoGeometry::ScreenRange> PianoRollEditor::getLfoScreenRange (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::screenRange (makeLfoGeometryInputs(), note, lfoIndex);
}

bool PianoRollEditor::isLfoRangeShown (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::isRangeShown (note, lfoIndex, { lfoEdit.lfoEditNoteId, lfoEdit.lfoEditIndex },
                                          { lfoEdit.lfoHoverNoteId, lfoEdit.lfoHoverIndex },
                                          selection.selectedSegments);
}

float PianoRollEditor::getLfoBracketY (const Note& note, int lfoIndex, float x) const
{
    return RollLfoGeometry::bracketY (makeLfoGeometryInputs(), note, lfoIndex, x);
}

std::optional<RollLfoGeometry::BadgePosition> PianoRollEditor::getLfoBadgePosition (const Note& note, int lfoIndex) const
{
    return RollLfoGeometry::badgePosition (makeLfoGeometryInputs(), note, lfoIndex);
}

std::optional<juce::Point<float>> PianoRollEditor::getLfoPointPosition (const Note& note, int lfoIndex,
                                                                        int pointIndex) const
{
    return RollLfoGeometry::pointPosition (makeLfoGeometryInputs(), note, lfoIndex, pointIndex);
}
