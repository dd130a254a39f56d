// The editing keys after the Space bar: Delete, the arrows (scroll, move points, transpose), the
// join and LFO keys, the visualizer, Reveal Mode and the curve runner.

#include "roll/view/PianoRollEditor.h"

#include "roll/commands/SegmentRuns.h"
#include "roll/commands/VisualizerWindows.h"
#include "roll/editing/keys/RollKeyMatch.h"

#include <algorithm>

using namespace RollKeyMatch;

namespace
{
// Tab value of the controller lanes. Values 1 to 3 are a note's own pressure, slide and pan
// curves.
constexpr int kCcLaneTabKind = 4;
/** Deleting points never leaves a curve or lane with fewer than this. */
constexpr size_t kFewestCurvePoints = 2;
constexpr int kOctave = 12;

/** Removes the indices from the highest down while more than the fewest points remain. */
void removePoints (CurvePointList& points, const std::set<int>& indices)
{
    // The set runs in rising order, so walking it backwards erases high indices first and the
    // lower ones stay valid. With four points and indices 0 to 3, it removes 3 and 2, then stops
    // with two left. Indices outside the list are skipped.
    for (auto it = indices.rbegin(); it != indices.rend() && points.size() > kFewestCurvePoints; ++it)
        if (*it >= 0 && *it < (int) points.size())
            points.erase (points.begin() + *it);
}
} // namespace

// Decides whether Delete and the vertical arrows act on pitch points or on notes. Points count in
// the point tool, or in another tool while pointSelectionActive is set, as Ctrl+A in the point
// tool does.
bool PianoRollEditor::hasPointSelection() const noexcept
{
    return ! selection.selectedPoints.empty()
        && (tools.currentTool == RollToolState::pointTool
            || const_cast<PianoRollEditor*> (this)->keyCommands.pointSelectionActive);
}

//==================================================================================================
bool PianoRollEditor::keyDeletes (const juce::KeyPress& key)
{
    if (! hasCode (key, juce::KeyPress::deleteKey) && ! hasCode (key, juce::KeyPress::backspaceKey))
        return false;

    // One press deletes from one target, tried in this order: controller lane points, expression
    // curve points, pitch points, then notes. The open panel therefore comes before the roll.
    auto& panel = expressionPanel;
    const int tab = view.expressionLaneKind;
    const int laneId = view.expressionLaneIndex;

    // The iterator found below points into this local copy, so the copy has to live as long as the
    // iterator is used.
    const auto lanes = noteStore->copyCcLanes();
    const auto lane = std::find_if (lanes.begin(), lanes.end(), [laneId] (const CcLane& l) { return l.id == laneId; });
    const auto* curveNote = panel.exprSelectedPointsNoteId >= 0 ? noteStore->findNote (panel.exprSelectedPointsNoteId) : nullptr;
    // Any tab other than 1 or 2 yields the pan curve, so call this only after checking that the
    // tab is 1 to 3, as the second branch does.
    auto curveOf = [tab] (const Note& n) -> const CurvePointList& { return tab == 1 ? n.pressurePoints : tab == 2 ? n.slidePoints : n.panPoints; };

    // The selected indices are meaningful only for the lane they were picked in, so its id must
    // match the lane on show.
    if (view.expressionPanelOpen && tab == kCcLaneTabKind && laneId >= 0 && laneId == panel.ccSelectedPointsLaneId
        && ! panel.ccSelectedPoints.empty() && lane != lanes.end() && lane->points.size() > kFewestCurvePoints)
    {
        // The undo step is taken before the store changes, so undo returns to the points as they
        // were.
        noteStore->pushUndo();
        // Points are removed from a copy, and the whole list is then handed back in one
        // replacement.
        auto points = lane->points;
        removePoints (points, panel.ccSelectedPoints);
        noteStore->replaceCcLanePoints (laneId, points);
        ccLaneCache = noteStore->copyCcLanes();
        // The indices would name other points now, so the selection is dropped together with its
        // lane id.
        panel.ccSelectedPoints.clear();
        panel.ccSelectedPointsLaneId = -1;
    }
    else if (view.expressionPanelOpen && tab >= 1 && tab <= 3 && ! panel.exprSelectedPoints.empty()
             && curveNote != nullptr && curveOf (*curveNote).size() > kFewestCurvePoints)
    {
        noteStore->pushUndo();
        // The id and the points are copied out before storeCurve writes to the note behind
        // curveNote.
        const int noteId = curveNote->id;
        auto points = curveOf (*curveNote);
        removePoints (points, panel.exprSelectedPoints);

        storeCurve (noteId, tab, points);

        panel.exprSelectedPoints.clear();
        panel.exprSelectedPointsNoteId = -1;
        syncNoteCache();
    }
    else if (hasPointSelection())
    {
        noteStore->pushUndo();

        // From the highest index down, so the indices still to go keep naming their points.
        const std::vector<PointSelection::Entry> doomed (selection.selectedPoints.begin(), selection.selectedPoints.end());

        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            noteStore->deletePitchPoint (it->first, it->second);

        selection.selectedPoints.clear();
        // Segments are tied to pitch points, so they are dropped along with them.
        selection.selectedSegments.clear();
        syncNoteCache();
    }
    else
    {
        std::vector<int> doomed (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end());

        // Unlike a transpose, Delete takes the focus note only when no note is selected.
        if (doomed.empty() && selection.focusNoteId >= 0)
            doomed.push_back (selection.focusNoteId);

        if (! doomed.empty())
        {
            // One undo step covers all the removed notes, and none is added when there is nothing
            // to remove.
            noteStore->pushUndo();

            for (const int id : doomed)
                noteStore->removeNote (id);
        }

        // Everything that could still name a removed note or its points is cleared before the
        // cache is rebuilt.
        selection.selectedNoteIds.clear();
        selection.focusNoteId = -1;
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        syncNoteCache();
    }

    repaintRoll();
    return true;
}

//==================================================================================================
bool PianoRollEditor::keyScrollsOrTransposes (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool left = hasCode (key, juce::KeyPress::leftKey), right = hasCode (key, juce::KeyPress::rightKey);
    const bool up = hasCode (key, juce::KeyPress::upKey), down = hasCode (key, juce::KeyPress::downKey);

    // Shift moves by a bar, the plain key by one grid unit. With Ctrl or Alt the key passes this
    // test and the next one hands it on.
    if ((left || right) && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        const double step = mods.isShiftDown() ? getBeatsPerBar() : getBeatsPerUnit();
        scrollBeatsBy (left ? -step : step);
        return true;
    }

    if (! up && ! down)
        return false;

    // Without modifiers the vertical arrows only scroll. The changes to points and notes below
    // need Ctrl or Shift.
    if (modifierSet (key) == 0)
    {
        scrollPitchBy (up ? -1 : 1);
        return true;
    }

    if (hasPointSelection() && (mods.isCtrlDown() || mods.isShiftDown()))
    {
        // Ctrl wins when both are held: Ctrl+Up adds 12, Shift+Down subtracts 1.
        const double step = (mods.isCtrlDown() ? kOctave : 1) * (up ? 1.0 : -1.0);
        noteStore->pushUndo();

        // Old values come from the cache while the new ones go to the store, and the cache is
        // refreshed only after the loop. Each point keeps its time, and an index beyond the cached
        // points is skipped.
        for (const auto& [noteId, index] : selection.selectedPoints)
            if (const auto* note = findCachedNote (noteId); note != nullptr && index < (int) note->pitchPoints.size())
                noteStore->movePitchPoint (noteId, index, note->pitchPoints[(size_t) index].time,
                                           note->pitchPoints[(size_t) index].value + step);

        syncNoteCache();
        repaintRoll();
        return true;
    }

    // An arrow with Alt alone is not taken here.
    if (! mods.isCtrlDown() && ! mods.isShiftDown())
        return false;

    transposeByKey (up, mods.isCtrlDown());
    repaintRoll();
    return true;
}

// Works out every target pitch before moving anything, so the transpose happens as a whole or not
// at all. The view then shifts with the notes and the result is auditioned.
void PianoRollEditor::transposeByKey (bool up, bool octave)
{
    // A copy, so adding the focus note or all notes below does not alter what is selected.
    auto targets = selection.selectedNoteIds;

    if (selection.focusNoteId >= 0)
        targets.insert (selection.focusNoteId);

    // With no selection and no focus note, the whole roll is transposed.
    if (targets.empty())
    {
        // Points alone are not notes to move.
        if (! selection.selectedPoints.empty())
            return;

        for (const auto& note : noteCache)
            targets.insert (note.id);
    }

    const int direction = up ? 1 : -1;
    // Octave moves ignore the scale. Single steps follow it only while it is both highlighted and
    // locked.
    const bool scaleStep = ! octave && scale.scaleHighlight && scale.scaleLock;

    // The next pitch in the direction: an octave, a semitone, or the next pitch of the scale;
    // -1 when it lies outside 0..127.
    auto stepFrom = [&] (int pitch)
    {
        // In C major, 65 going up skips 66 and lands on 67. The loop also ends once the pitch
        // leaves 0..127, so a scale with nothing further in that direction yields -1 and does not
        // run on.
        if (octave)
            pitch += direction * kOctave;
        else if (! scaleStep)
            pitch += direction;
        else
            do
                pitch += direction;
            while (pitch >= 0 && pitch <= 127 && ! isPitchInScale (pitch));

        return pitch >= 0 && pitch <= 127 ? pitch : -1;
    };

    // Holds pointers into noteCache, so they must not be used after syncNoteCache below.
    std::vector<std::pair<const Note*, int>> moves;

    for (const auto& note : noteCache)
    {
        if (targets.count (note.id) == 0)
            continue;

        const int target = stepFrom (note.noteNumber);

        // One note that would leave the keyboard holds the whole chord: its shape stays.
        if (target < 0)
            return;

        moves.emplace_back (&note, target);
    }

    // No cached note matched the targets, so no undo step is added.
    if (moves.empty())
        return;

    noteStore->pushUndo();

    for (const auto& [note, target] : moves)
        noteStore->moveNote (note->id, target, note->startBeat);

    // The view moves with the notes, so they stay where the eye left them.
    const int moved = moves.front().second - moves.front().first->noteNumber;
    // The first note's distance stands for all of them, though scale steps can differ by note.
    // Twelve semitones up turns a scrollY of 40 into 28, and the limits keep the view within the
    // 128 rows.
    view.scrollY = juce::jlimit (0.0f, std::max (0.0f, 128.0f - getVisibleRowCount()), view.scrollY - (float) moved);

    syncNoteCache();
    auditionSelection();
}

//==================================================================================================
bool PianoRollEditor::keyRunsNoteTool (const juce::KeyPress& key)
{
    const bool ctrl = key.getModifiers().isCtrlDown();

    if (! ctrl && isAction (key, KeyBindings::quickJoin))
    {
        // With fewer than two notes the key is still taken, but nothing is joined.
        if (selection.selectedNoteIds.size() > 1)
            joinSelectedNotes();
    }
    else if (isCtrlAction (key, KeyBindings::quickJoin))
    {
        openJoinSettingsDialog();
    }
    else if (! ctrl && isAction (key, KeyBindings::quickLFO))
    {
        // The last LFO the dialog applied is laid again at once; without one the dialog opens.
        if (selection.selectedNoteIds.empty() && selection.focusNoteId >= 0)
            selection.selectedNoteIds.insert (selection.focusNoteId);

        // The focus note was made the selection just above, so a single focused note is enough for
        // the quick form.
        if (hasLastLfo && ! selection.selectedNoteIds.empty())
            quickLfo();
        else
            openLfoDialogForSelection (true);
    }
    else if (isCtrlAction (key, KeyBindings::quickLFO))
    {
        openLfoDialogForSelection (true);
    }
    else if (isAction (key, KeyBindings::openLFODialog))
    {
        // Passing false means a note with fewer than two pitch points is not given any, and no
        // dialog opens for it.
        openLfoDialogForSelection (false);
    }
    else if (isAction (key, KeyBindings::toggleOscilloscope))
    {
        if (key.getModifiers().isShiftDown())
        {
            closeAllVisualizers();
        }
        else
        {
            openVisualizer();

            // The pointer is checked again after opening, and without selected notes the new
            // visualizer is left unlocked.
            if (visualizers != nullptr && ! selection.selectedNoteIds.empty())
                visualizers->lockNewestToSelection (noteCache, selection.selectedNoteIds);
        }
    }
    else if (isAction (key, KeyBindings::toggleReveal))
    {
        tools.revealMode = ! tools.revealMode;
    }
    else if (isCtrlShift (key, 'R'))
    {
        view.runnerEnabled = ! view.runnerEnabled;
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

// Settles on one note and a range of its pitch points, then opens the dialog over that range. With
// neither a selection nor a focus note it does nothing. A focus note used this way becomes the
// selection.
void PianoRollEditor::openLfoDialogForSelection (bool ensureEndpoints)
{
    if (selection.selectedNoteIds.empty() && selection.focusNoteId >= 0)
        selection.selectedNoteIds.insert (selection.focusNoteId);

    if (selection.selectedNoteIds.empty())
        return;

    // Only the first selected id is handed to the dialog, however many notes are selected.
    const int target = *selection.selectedNoteIds.begin();

    // The dialog works over pitch points: a bare note gets its two ends first.
    if (ensureEndpoints)
        giveNoteLfoEndpoints (target);

    // Looked up after the endpoints are given, because that step can change the note and its point
    // count.
    const auto* note = findCachedNote (target);
    const int count = note != nullptr ? static_cast<int> (note->pitchPoints.size()) : 0;

    if (count < 2)
        return;

    // The range starts as the whole curve. A selected run of segments replaces it, and failing
    // that, two or more selected points do.
    int from = 0, to = count - 1;
    std::vector<int> points;
    selection.selectedPoints.forEachPointOf (target, [&points] (int i) { points.push_back (i); });

    if (const auto runs = collectIdRuns (selection.selectedSegments, target); ! runs.empty())
    {
        // With several separate runs, only the first sets the range.
        from = runs.front().first;
        to = runs.front().second;
    }
    else if (points.size() >= 2)
    {
        // Points between the outermost two are included even if not selected: 2, 3 and 6 give the
        // range 2 to 6.
        from = *std::min_element (points.begin(), points.end());
        to = *std::max_element (points.begin(), points.end());
    }

    openLfoDialog (target, from, to);
}
