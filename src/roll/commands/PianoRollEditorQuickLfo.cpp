// The quick LFO: the last LFO the LFO dialog applied, laid again at once over the selected runs of
// curve segments, else the span of the selected pitch points, else the whole of each selected note.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "roll/commands/SegmentRuns.h"

#include <algorithm>

namespace
{
/** The point ranges an LFO goes over on the note: its segment runs; else its selected points'
    span when two or more are selected; else the whole note. */
std::vector<std::pair<int, int>> quickLfoRanges (const RollSelectionState& selection, int noteId, int pointCount)
{
    auto ranges = collectIdRuns (selection.selectedSegments, noteId);

    if (! ranges.empty())
        return ranges;

    std::vector<int> points;

    for (const auto& [id, index] : selection.selectedPoints)
        if (id == noteId)
            points.push_back (index);

    if (points.size() < 2)
        return { { 0, pointCount - 1 } };

    const auto [lo, hi] = std::minmax_element (points.begin(), points.end());
    return { { *lo, *hi } };
}

bool overlapsAnyLfo (const Note& note, double t0, double t1) noexcept
{
    return std::any_of (note.pitchLfos.begin(), note.pitchLfos.end(),
                        [&] (const CurveLfo& lfo) { return lfo.startT < t1 && t0 < lfo.endT; });
}
} // namespace

void PianoRollEditor::quickLfo()
{
    keyCommands.commandRequests.add ("quickLfo");

    if (selection.selectedNoteIds.empty() || ! hasLastLfo)
        return;

    syncNoteCache();
    noteStore->pushUndo();

    bool addedEnds = false;

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) != 0 && note.pitchPoints.size() < 2)
        {
            noteStore->ensurePitchEndpoints (note.id);
            addedEnds = true;
        }
    }

    if (addedEnds)
        syncNoteCache();

    for (const auto& note : noteCache)
    {
        const int n = static_cast<int> (note.pitchPoints.size());

        if (selection.selectedNoteIds.count (note.id) == 0 || n < 2)
            continue;

        const auto points = note.pitchPoints;
        const LfoBaseline baseline = [points] (double t) { return evalPitchCurve (points, t); };

        for (const auto& [a, b] : quickLfoRanges (selection, note.id, n))
        {
            if (a < 0 || b < 0 || a >= n || b >= n)
                continue;

            auto lfo = lastLfo;
            lfo.startT = points[(size_t) a].time;
            lfo.endT = points[(size_t) b].time;
            lfo.startValue = points[(size_t) a].value;
            lfo.endValue = points[(size_t) b].value;
            lfo.startAnchor = a;
            lfo.endAnchor = b;
            lfo.generatedPoints = renderCurveLfo (lfo, baseline);

            // A range that already carries an LFO keeps it: the quick key never replaces work.
            if (overlapsAnyLfo (note, lfo.startT, lfo.endT))
                continue;

            noteStore->setPitchLfo (note.id, lfo);
        }
    }

    for (const int id : selection.selectedNoteIds)
        noteStore->propagateToLinkGroup (id);

    syncNoteCache();
    repaintRoll();
}
