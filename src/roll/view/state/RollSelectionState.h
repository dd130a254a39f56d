#pragma once

#include "model/Note.h"
#include "model/NoteIdSet.h"
#include "transforms/PointSelection.h"

#include <set>
#include <utility>
#include <vector>

/** What is selected, focused and hovered. The mouse code writes it; the painters read it. */
struct RollSelectionState
{
    /** The primary selection; a note counts as selected when it is this one or in selectedNoteIds. */
    int focusNoteId = -1;
    NoteIdSet selectedNoteIds;
    /** Selected pitch points as (note id, point index). */
    PointSelection selectedPoints;
    /** Selected pitch-curve segments as (note id, index of the segment's first point). */
    std::set<std::pair<int, int>> selectedSegments;

    /** The selected notes, the focused one counted once. */
    int countSelectedNotes() const noexcept
    {
        const bool focusCounted = focusNoteId >= 0 && selectedNoteIds.count (focusNoteId) == 0;
        return static_cast<int> (selectedNoteIds.size()) + (focusCounted ? 1 : 0);
    }

    /** The curve segment picked by the last press that hit no point; both its points count as
        selected. Cleared before each press. */
    int hoverSegmentNoteId = -1;
    int hoverSegmentIndex = -1;
    /** The pitch point under the mouse (drawn larger). */
    int hoverPointNoteId = -1;
    int hoverPointIndex = -1;

    /** The note and pitch LFO the open LFO dialog edits, and the note times it rewrites. */
    int lfoDialogNoteId = -1;
    int lfoDialogLfoIndex = -1;
    double lfoPreviewT0 = 0.0;
    double lfoPreviewT1 = 1.0;
    CurvePointList lfoDialogBasePoints;

    /** Copies of the notes the Quantize dialog previews, as they were before; emptied when the
        dialog is applied or cancelled. */
    std::vector<Note> preQuantizeNotes;

    /** Pitches sounding as auditions (-1 none) and the computer-keyboard notes held. */
    int auditionPitchA = -1;
    int auditionPitchC = -1;
    std::set<int> computerKeyboardHeldPitches;
};
