/*
 * Turns a choice from an LFO's popup menu into changes to the note store and the LFO dialog. Each
 * show method passes ids and an index to its handler, which looks the LFO up again when the answer
 * arrives. Changes go to the store first, then the roll's cached copy is refreshed before it is
 * read or drawn again. A pitch LFO stays on its note while the dialog edits it. An expression or
 * lane LFO is taken off before its dialog opens, and a copy kept by the dialog's cancel callback
 * puts it back.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/LfoCurveMaths.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

// The menus on an LFO that lies on a note's pitch curve, on one of its expression curves, or on a
// CC lane: edit it in the LFO dialog, bake it into the curve, or delete it.

namespace
{
// JUCE keeps 0 for a menu dismissed without a choice, so the ids start at 1. The handlers have no
// branch for 0 and do nothing with it.
constexpr int kEditItem = 1;
constexpr int kBakeItem = 2;
constexpr int kDeleteItem = 3;
/** Points this close beside an LFO's span still count as inside it. */
constexpr double kRangeSlack = 0.001;
/** Baking keeps the curve's points this far outside the span. */
constexpr double kBakeSlack = 0.0001;

/** The points an LFO's span runs between: its anchors when both are valid, else the last point
    at or before each end (the first and the last point when there is none). */
std::pair<int, int> rangePointsOf (int ai0, int ai1, double t0, double t1, const CurvePointList& points)
{
    const int count = static_cast<int> (points.size());

    // Anchors are point indices and count only as a pair: if one is negative or past the end, both
    // are dropped and the times decide.
    if (ai0 >= 0 && ai0 < count && ai1 >= 0 && ai1 < count)
        return { ai0, ai1 };

    int from = -1, to = -1;

    // Later matches overwrite earlier ones, so this relies on points in time order. With points at
    // 0, 0.25, 0.5 and 1 and a span of 0.3 to 0.8, from ends at 1 and to at 2.
    for (int i = 0; i < count; ++i)
    {
        if (points[(size_t) i].time <= t0 + kRangeSlack)
            from = i;

        if (points[(size_t) i].time <= t1 + kRangeSlack)
            to = i;
    }

    // For an empty curve this gives 0 and -1, which is no usable range, so callers must test for
    // that or have the range checked before opening a dialog.
    return { from < 0 ? 0 : from, to < 0 ? count - 1 : to };
}

/** The curve with an LFO's generated points in place of its points inside the span. */
CurvePointList bakedCurve (const CurvePointList& curve, double t0, double t1, const CurvePointList& generated)
{
    // With points at 0, 0.25, 0.5 and 1 and a span of 0.25 to 0.5, the points at 0 and 1 stay and
    // the generated ones go between them. The points on the span's ends are dropped too, so they
    // don't double the generated ends. An empty generated list would just cut a hole in the curve,
    // so the bake methods test for it first.
    CurvePointList points;

    for (const auto& p : curve)
        if (p.time < t0 - kBakeSlack)
            points.push_back (p);

    points.insert (points.end(), generated.begin(), generated.end());

    for (const auto& p : curve)
        if (p.time > t1 + kBakeSlack)
            points.push_back (p);

    return points;
}

// Returns a reference into the note, valid only as long as that note's curves are. A type that is
// neither pressure nor slide means pan, and writeExpressionCurveOfType must keep the same mapping
// or a bake would land on another curve.
const CurvePointList& expressionCurveOfType (const Note& note, int type) noexcept
{
    return type == ExprLfo::kPressure ? note.pressurePoints : type == ExprLfo::kSlide ? note.slidePoints : note.panPoints;
}

void writeExpressionCurveOfType (NoteStore& store, int noteId, int type, const CurvePointList& points)
{
    if (type == ExprLfo::kPressure)
        store.setPressurePoints (noteId, points);
    else if (type == ExprLfo::kSlide)
        store.setSlidePoints (noteId, points);
    else
        store.setPanPoints (noteId, points);
}
} // namespace

// With editable false, only the edit item is greyed out; baking and deleting need no dialog and
// stay available.
juce::PopupMenu PianoRollEditor::buildLfoMenu (bool laneLabel, bool editable)
{
    juce::PopupMenu menu;
    menu.addItem (kEditItem, laneLabel ? "Edit LFO..." : "Edit LFO", editable);
    menu.addItem (kBakeItem, "Bake LFO to Points");
    menu.addSeparator();
    menu.addItem (kDeleteItem, "Delete LFO");
    return menu;
}

//==================================================================================================
// Pitch LFOs.

void PianoRollEditor::showPitchLfoMenu (int noteId, int lfoIndex, juce::Point<int> screenPosition)
{
    pitchLfoMenuRequest = { noteId, lfoIndex, screenPosition, true };
    // The callback holds ids and an index rather than pointers, because the note may change or go
    // while the menu is open.
    showRollMenu (buildLfoMenu (false, canOpenLfoDialog()), screenPosition,
                  [this, noteId, lfoIndex] (int result) { handlePitchLfoMenuResult (noteId, lfoIndex, result); });
}

void PianoRollEditor::handlePitchLfoMenuResult (int noteId, int lfoIndex, int result)
{
    if (result == kEditItem)
    {
        syncNoteCache();
        const auto* note = findCachedNote (noteId);

        if (note == nullptr || lfoIndex < 0 || lfoIndex >= static_cast<int> (note->pitchLfos.size()))
            return;

        const auto lfo = note->pitchLfos[(size_t) lfoIndex];
        const auto& points = note->pitchPoints;
        const int count = static_cast<int> (points.size());
        int from = -1, to = -1;

        // Unlike rangePointsOf, this looks inward from both ends and ignores the anchors: from is
        // the first point not before the start, to the last one not after the end. With points at
        // 0, 0.25, 0.5 and 1 and a span of 0.2 to 0.6 it gives 1 and 2, where rangePointsOf would
        // give 0 and 2.
        for (int i = 0; i < count; ++i)
        {
            if (from < 0 && points[(size_t) i].time >= lfo.startT - kRangeSlack)
                from = i;

            if (points[(size_t) i].time <= lfo.endT + kRangeSlack)
                to = i;
        }

        lfoSession.targetRanges.clear();
        openLfoDialog (noteId, from < 0 ? 0 : from, to < 0 ? count - 1 : to);

        if (auto* dialog = getLfoDialogOpenOn (noteId))
        {
            // Marks the LFO as the dialog's own, so reanchorNoteLfos leaves it alone while the
            // dialog is open on this note.
            selection.lfoDialogLfoIndex = lfoIndex;
            dialog->setEditingExisting (true);
            // Read before loadSettings, because the LFO passed there carries its own start and
            // end, which need not fall on the points the session was opened on.
            const double t0 = dialog->t0, p0 = dialog->p0, t1 = dialog->t1, p1 = dialog->p1;
            dialog->loadSettings (lfo);
            // The session's range stays on its points.
            dialog->setRange (t0, p0, t1, p1);
        }
    }
    else if (result == kBakeItem)
    {
        noteStore->pushUndo();
        noteStore->bakePitchLfo (noteId, lfoIndex);
        syncNoteCache();
        repaintRoll();
    }
    else if (result == kDeleteItem)
    {
        noteStore->pushUndo();
        noteStore->removePitchLfo (noteId, lfoIndex);
        syncNoteCache();
        repaintRoll();
    }
}

//==================================================================================================
// Expression LFOs.

void PianoRollEditor::showExprLfoMenu (int noteId, int lfoIndex, juce::Point<int> screenPosition)
{
    showRollMenu (buildLfoMenu (false, canOpenLfoDialog()), screenPosition,
                  [this, noteId, lfoIndex] (int result) { handleExprLfoMenuResult (noteId, lfoIndex, result); });
}

void PianoRollEditor::handleExprLfoMenuResult (int noteId, int lfoIndex, int result)
{
    if (result == kEditItem)
    {
        syncNoteCache();
        const auto* note = findCachedNote (noteId);

        if (note == nullptr || lfoIndex < 0 || lfoIndex >= static_cast<int> (note->exprLfos.size()))
            return;

        // A copy, not a reference: the LFO is removed from the store and the cache refreshed
        // below, yet its settings are still needed for the dialog and for a cancel.
        const auto lfo = note->exprLfos[(size_t) lfoIndex];
        const auto& curve = expressionCurveOfType (*note, lfo.type);

        // Without points, rangePointsOf would return 0 and -1, so there is no stretch of curve to
        // open a dialog on.
        if (curve.empty())
            return;

        const auto [from, to] = rangePointsOf (lfo.startAnchor, lfo.endAnchor, lfo.startT, lfo.endT, curve);
        // The dialog calls number the expression curves one above the LFO types, so type 0 is
        // passed as 1.
        const int curveCode = lfo.type + 1;

        // The LFO comes off only when its dialog will open: otherwise it would simply be lost.
        if (! canOpenLfoDialog() || ! canOpenExprLfoDialog (noteId, curveCode, from, to))
            return;

        noteStore->removeExprLfo (noteId, lfoIndex);
        syncNoteCache();
        openExprLfoDialog (noteId, curveCode, from, to);

        if (auto* dialog = getOpenLfoDialog())
        {
            lfoSession.editedExprLfo = lfo;
            dialog->loadSettings (LfoCurveMaths::semitoneViewOf (lfo.startT, lfo.endT, lfo.startValue, lfo.endValue, lfo));
            juce::Component::SafePointer<PianoRollEditor> roll (this);
            // Wraps the cancel action already set instead of replacing it, so both run. The safe
            // pointer covers a roll destroyed before the dialog is cancelled.
            dialog->onCancel = [roll, previous = dialog->onCancel, noteId, lfo]
            {
                if (roll != nullptr)
                    roll->restoreEditedExprLfo (previous, noteId, lfo);
            };
        }
        else
        {
            // No dialog opened despite the checks, so the LFO removed above goes straight back.
            noteStore->setExprLfo (noteId, lfo);
            syncNoteCache();
        }
    }
    else if (result == kBakeItem)
    {
        bakeExprLfo (noteId, lfoIndex);
    }
    else if (result == kDeleteItem)
    {
        noteStore->pushUndo();
        noteStore->removeExprLfo (noteId, lfoIndex);
        syncNoteCache();
        repaintRoll();
    }
}

void PianoRollEditor::bakeExprLfo (int noteId, int lfoIndex)
{
    syncNoteCache();
    const auto* note = findCachedNote (noteId);

    if (note == nullptr || lfoIndex < 0 || lfoIndex >= static_cast<int> (note->exprLfos.size()))
        return;

    const auto lfo = note->exprLfos[(size_t) lfoIndex];

    if (! lfo.generatedPoints.empty())
    {
        // One undo entry is pushed ahead of both the curve write and the removal. The note pointer
        // used next belongs to the roll's cache, which is not refreshed until both store edits are
        // done.
        noteStore->pushUndo();
        writeExpressionCurveOfType (*noteStore, noteId, lfo.type,
                                    bakedCurve (expressionCurveOfType (*note, lfo.type), lfo.startT, lfo.endT,
                                                lfo.generatedPoints));
    }

    // An LFO without points has nothing to bake: it only goes, without an undo entry.
    noteStore->removeExprLfo (noteId, lfoIndex);
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::restoreEditedExprLfo (const std::function<void()>& previousCancel, int noteId, const ExprLfo& lfo)
{
    // The dialog's earlier cancel action runs first, so the LFO is put back after whatever that
    // action does to the note.
    if (previousCancel)
        previousCancel();

    noteStore->setExprLfo (noteId, lfo);
    syncNoteCache();
    repaintRoll();
}

//==================================================================================================
// CC-lane LFOs.

void PianoRollEditor::showCcLaneLfoMenu (int laneId, int lfoIndex, juce::Point<int> screenPosition)
{
    showRollMenu (buildLfoMenu (true, canOpenLfoDialog()), screenPosition,
                  [this, laneId, lfoIndex] (int result) { handleCcLaneLfoMenuResult (laneId, lfoIndex, result); });
}

void PianoRollEditor::handleCcLaneLfoMenuResult (int laneId, int lfoIndex, int result)
{
    if (result == kEditItem)
    {
        recopyCcLanes();
        const auto* cached = findCachedCcLane (laneId);

        if (cached == nullptr || lfoIndex < 0 || lfoIndex >= static_cast<int> (cached->lfos.size()))
            return;

        const auto lfo = cached->lfos[(size_t) lfoIndex];
        const auto [from, to] = rangePointsOf (lfo.startAnchor, lfo.endAnchor, lfo.startT, lfo.endT, cached->points);

        // The LFO comes off only when its dialog will open: otherwise it would simply be lost.
        if (! canOpenLfoDialog() || ! canOpenCcLaneLfoDialog (laneId, from, to))
            return;

        if (auto* lane = noteStore->findCcLane (laneId))
            lane->lfos.erase (lane->lfos.begin() + lfoIndex);

        recopyCcLanes();
        openCcLaneLfoDialog (laneId, from, to);

        if (auto* dialog = getOpenLfoDialog())
        {
            lfoSession.editedLaneLfo = lfo;
            // The dialog gets an altered copy, while lfo keeps the lane's own times and values for
            // a cancel. A span of 8 to 12 on the lane is shown as 0 to 1, its end values are
            // converted to semitones, and the anchors are cleared because they index the lane's
            // points.
            auto shown = lfo;
            shown.startT = 0.0;
            shown.endT = 1.0;
            shown.startValue = LfoCurveMaths::toSemitones (lfo.startValue);
            shown.endValue = LfoCurveMaths::toSemitones (lfo.endValue);
            shown.startAnchor = shown.endAnchor = -1;
            shown.generatedPoints.clear();
            dialog->loadSettings (shown);

            juce::Component::SafePointer<PianoRollEditor> roll (this);
            dialog->onCancel = [roll, previous = dialog->onCancel, laneId, lfo]
            {
                if (roll != nullptr)
                    roll->restoreEditedCcLaneLfo (previous, laneId, lfo);
            };
        }
    }
    else if (result == kBakeItem)
    {
        bakeCcLaneLfo (laneId, lfoIndex);
    }
    else if (result == kDeleteItem)
    {
        noteStore->pushUndo();

        // The lane is looked up after pushUndo and the index tested again, since the lane may have
        // changed while the menu was open.
        if (auto* lane = noteStore->findCcLane (laneId); lane != nullptr && lfoIndex >= 0
                                                          && lfoIndex < static_cast<int> (lane->lfos.size()))
        {
            lane->lfos.erase (lane->lfos.begin() + lfoIndex);
            recopyCcLanes();
        }

        repaintRoll();
    }
}

void PianoRollEditor::bakeCcLaneLfo (int laneId, int lfoIndex)
{
    auto* lane = noteStore->findCcLane (laneId);

    if (lane == nullptr || lfoIndex < 0 || lfoIndex >= static_cast<int> (lane->lfos.size()))
        return;

    const auto lfo = lane->lfos[(size_t) lfoIndex];

    if (! lfo.generatedPoints.empty())
    {
        noteStore->pushUndo();
        // Fetched again so that no pointer from before pushUndo is used to write to the store.
        lane = noteStore->findCcLane (laneId);

        if (lane == nullptr)
            return;

        lane->points = bakedCurve (lane->points, lfo.startT, lfo.endT, lfo.generatedPoints);
    }

    lane->lfos.erase (lane->lfos.begin() + lfoIndex);
    recopyCcLanes();
    repaintRoll();
}

void PianoRollEditor::restoreEditedCcLaneLfo (const std::function<void()>& previousCancel, int laneId, const CurveLfo& lfo)
{
    if (previousCancel)
        previousCancel();

    if (auto* lane = noteStore->findCcLane (laneId))
    {
        // The LFO returns at the end of the list, not at its old index: cancelling an edit of the
        // first of three leaves it third. Indices taken before the edit may then mean another LFO.
        lane->lfos.push_back (lfo);
        recopyCcLanes();
    }

    repaintRoll();
}
