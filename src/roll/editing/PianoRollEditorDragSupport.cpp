#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <cmath>

// Small operations the note and point drags call while a drag runs, each kept in one place: the
// open LFO dialog's working curve following its note, a move onto the EDO grid, the fine pitch
// residue of a Ctrl move, the CC lane points that travel with moved notes, and the end-bend guard.

namespace
{
/** The shape of a point: where it lies, its handles and how they are edited; the copy keeps its
    own origin flag. */
void copyPointShape (CurvePoint& to, const CurvePoint& from) noexcept
{
    const bool origin = to.isOrigin;
    to = from;
    to.isOrigin = origin;
}
} // namespace

void PianoRollEditor::syncLfoDialogCurve (const Note& note)
{
    auto* dialog = getLfoDialogOpenOn (note.id);

    if (dialog == nullptr)
        return;

    auto& copy = dialog->workingCurve;
    const auto& points = note.pitchPoints;
    const int c = static_cast<int> (copy.size());
    const int n = static_cast<int> (points.size());
    const int d = n - c;
    const int first = dialog->firstPoint;
    const int last = dialog->lastPoint;

    if (c == 0 || d < 0 || first < 0 || last < first || last > c - 1)
        return;

    // The span's own points belong to the dialog; everything around it follows the note. Points
    // inserted inside the span shift the ones after it, so those are counted from the end.
    for (int i = 0; i < first; ++i)
        copyPointShape (copy[(size_t) i], points[(size_t) i]);

    for (int i = last + 1; i < c; ++i)
        copyPointShape (copy[(size_t) i], points[(size_t) (i + d)]);

    if (dialog->endHandlesFollowNote)
    {
        copy[(size_t) first].handleInX = points[(size_t) first].handleInX;
        copy[(size_t) first].handleInY = points[(size_t) first].handleInY;
        copy[(size_t) last].handleOutX = points[(size_t) (last + d)].handleOutX;
        copy[(size_t) last].handleOutY = points[(size_t) (last + d)].handleOutY;
    }
}

void PianoRollEditor::moveNoteToPitch (int noteId, int pressNoteNumber, double pressMicroPitch, double startBeat,
                                       double pitchDelta)
{
    const double exact = snapPitchToDivision (pressNoteNumber + pressMicroPitch + pitchDelta);
    const int whole = juce::jlimit (0, 127, static_cast<int> (std::llround (exact)));

    // Above 127.5 the rest goes into the micro-pitch, which the store keeps within half a step.
    noteStore->moveNote (noteId, whole, startBeat);
    noteStore->setMicroPitch (noteId, exact - whole);
}

void PianoRollEditor::applyFineResidue (int noteId, double amount, bool ctrl)
{
    if (ctrl && std::abs (amount) > 0.0001)
        noteStore->transposePitchCurve (noteId, amount);
}

void PianoRollEditor::removeFineResidue (int noteId)
{
    noteStore->transposePitchCurve (noteId, -noteGestures.fineResidue);
}

void PianoRollEditor::collectLanePointsUnderNote (int noteId, double startBeat)
{
    const auto* note = findCachedNote (noteId);
    const double length = note != nullptr ? note->lengthBeats : 1.0;
    auto& following = noteGestures.ccFollowPoints;

    for (const auto& found : noteStore->findCcLanePointsInRange (view.expressionLaneIndex, startBeat, startBeat + length))
    {
        // Notes next to each other share the points on their common edge; each moves once.
        const bool known = std::any_of (following.begin(), following.end(),
                                        [&found] (const auto& p) { return p.first == found.index; });

        if (! known)
            following.emplace_back (found.index, found.time);
    }
}

bool PianoRollEditor::canFollowPreviousPoint (const Note& note, int index) noexcept
{
    return index < 1 || (index <= static_cast<int> (note.pitchPoints.size())
                         && note.pitchPoints[(size_t) index - 1].time < 0.999);
}

//==================================================================================================
// The open LFO dialog, as the drags use it (its commands live with the roll's other commands).

LFODialog* PianoRollEditor::getOpenLfoDialog() const noexcept
{
    if (! RollDialogs::isShowing (dialogs.lfoDialog))
        return nullptr;

    return dynamic_cast<LFODialog*> (dialogs.lfoDialog.get());
}

LFODialog* PianoRollEditor::getLfoDialogOpenOn (int noteId) const noexcept
{
    auto* dialog = getOpenLfoDialog();
    return dialog != nullptr && noteId >= 0 && dialog->noteId == noteId ? dialog : nullptr;
}
