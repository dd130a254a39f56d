// The clipboard keys: copy, cut and paste of notes and of curve ranges (a CC lane's range in
// beats, a note curve's range as a share of the note), deselect and duplicate. A curve copy fills
// both curve clipboards, so a CC range pastes into a note's curve and the other way round; the
// points travel as times 0..1 across the copied range and are laid over the target range.

#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/editing/keys/RollKeyMatch.h"

#include <algorithm>
#include <cmath>

using namespace RollKeyMatch;

namespace
{
constexpr int kCcLaneTab = 4;
/** Points this close to a range's end count as lying on it. */
constexpr double kOnEdge = 1e-6;
/** A pasted point this close to a kept one moves aside, so that no two share a time. */
constexpr double kTooClose = 0.001;
constexpr double kCurveNudge = 0.0015;
constexpr double kLaneNudge = 0.002;
/** A curve clipboard shorter than this pastes over this share of the note. */
constexpr double kShortestCurveLength = 0.01;
constexpr double kDefaultCurvePasteLength = 0.2;

/** A lane's value with straight lines between its points: the first or last value outside them,
    0.5 for an empty lane. Copies of a range start and end where the lane stood. */
double laneValueAt (const CurvePointList& points, double beat)
{
    if (points.empty())
        return 0.5;

    if (beat <= points.front().time)
        return points.front().value;

    if (beat >= points.back().time)
        return points.back().value;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& a = points[i - 1];
        const auto& b = points[i];

        if (beat <= b.time)
            return b.time - a.time > 0.0 ? a.value + (b.value - a.value) * (beat - a.time) / (b.time - a.time) : b.value;
    }

    return points.back().value;
}

void scaleHandleWidths (CurvePoint& point, double factor) noexcept
{
    point.handleInX *= factor;
    point.handleOutX *= factor;
}

CurvePointList& curveOfTab (Note& note, int tab)
{
    return tab == 1 ? note.pressurePoints : tab == 2 ? note.slidePoints : note.panPoints;
}

/** Lays clipboard points (times 0..1) over [start, end] of a curve: the curve keeps what lies
    outside, and a pasted point near a kept one moves toward the middle of the range. */
CurvePointList layOver (const CurvePointList& curve, const CurvePointList& clip, double start, double end,
                        double nudge, bool limitToOne)
{
    CurvePointList result;

    for (const auto& p : curve)
        if (p.time <= start + kOnEdge || p.time >= end - kOnEdge)
            result.push_back (p);

    const auto kept = result;
    const double length = end - start;

    for (auto p : clip)
    {
        double t = start + p.time * length;
        t = limitToOne ? juce::jlimit (0.0, 1.0, t) : std::max (0.0, t);

        const bool crowded = std::any_of (kept.begin(), kept.end(), [t] (const CurvePoint& k) { return std::abs (k.time - t) < kTooClose; });

        if (crowded)
        {
            t += t < start + length / 2.0 ? nudge : -nudge;
            t = limitToOne ? juce::jlimit (0.0, 1.0, t) : std::max (0.0, t);
        }

        if (p.hasHandles())
            scaleHandleWidths (p, length);

        p.time = t;
        result.push_back (p);
    }

    std::stable_sort (result.begin(), result.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });
    return result;
}

/** Adds the copies to the store and makes them the selection, the first focused; pitch points
    leave the selection. The caller has pushed the undo entry. */
void addCopiesAsSelection (PianoRollEditor& roll, const std::vector<Note>& copies)
{
    auto& selection = roll.selection;
    selection.selectedNoteIds.clear();
    selection.focusNoteId = -1;

    // The copies and their retunes reach the audio thread as one publication.
    roll.noteStore->beginBatch();

    for (const auto& copy : copies)
    {
        const int id = roll.noteStore->addNoteWithData (copy);
        selection.selectedNoteIds.insert (id);

        if (selection.focusNoteId < 0)
            selection.focusNoteId = id;
    }

    roll.snapNoteToTuning (selection.selectedNoteIds);
    roll.noteStore->endBatch();

    selection.selectedPoints.clear();
    selection.selectedSegments.clear();
    roll.keyCommands.pointSelectionActive = false;
    roll.syncNoteCache();
}
} // namespace

//==================================================================================================
bool PianoRollEditor::keyCopiesOrPastes (const juce::KeyPress& key)
{
    const bool hasNoteSelection = ! selection.selectedNoteIds.empty();

    if (isCtrl (key, 'C'))
    {
        if (! copyCcRange() && ! copyCurveRange())
            copySelectedNotes();
    }
    else if (isCtrl (key, 'X'))
    {
        if (hasNoteSelection)
        {
            copySelectedNotes();
            noteStore->pushUndo();

            for (const int id : std::vector<int> (selection.selectedNoteIds.begin(), selection.selectedNoteIds.end()))
                noteStore->removeNote (id);

            selection.selectedNoteIds.clear();
            selection.selectedPoints.clear();
            selection.selectedSegments.clear();
            selection.focusNoteId = -1;
            syncNoteCache();
        }
    }
    else if (isCtrl (key, 'V') && view.expressionLaneKind == kCcLaneTab && view.expressionLaneIndex >= 0
             && view.expressionPanelOpen
             && ! (keyCommands.ccClipboard.empty() && keyCommands.curveClipboard.empty()))
    {
        pasteIntoCcLane();
    }
    else if (isCtrl (key, 'V') && pasteIntoNoteCurve())
    {
    }
    else if ((isCtrl (key, 'V') || isCtrlShift (key, 'V')) && ! aroundGrid.noteClipboard.empty())
    {
        pasteNotes (isCtrlShift (key, 'V'));
    }
    else if (isCtrl (key, 'D'))
    {
        selection.focusNoteId = -1;
        selection.selectedNoteIds.clear();
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
        timeline.rulerRangeActive = false;
        aroundGrid.selectingRulerRange = false;
        noteGestures.transformBoxShown = false;
        expressionPanel.ccRangeSelectionShown = false;
        expressionPanel.ccPasteCursorShown = false;
        expressionPanel.exprRangeSelectionShown = false;
        expressionPanel.exprPasteCursorShown = false;
    }
    else if (isCtrl (key, 'B'))
    {
        if (hasNoteSelection)
            duplicateSelectedNotes();
    }
    else
    {
        return false;
    }

    repaintRoll();
    return true;
}

//==================================================================================================
bool PianoRollEditor::copyCcRange()
{
    const auto& panel = expressionPanel;

    if (! panel.ccRangeSelectionShown || view.expressionLaneKind != kCcLaneTab || view.expressionLaneIndex < 0
        || ! view.expressionPanelOpen)
        return false;

    const int laneId = view.expressionLaneIndex;
    const double start = std::min (panel.ccRangeSelectionBeats[0], panel.ccRangeSelectionBeats[1]);
    const double end = std::max (panel.ccRangeSelectionBeats[0], panel.ccRangeSelectionBeats[1]);
    const auto lanes = noteStore->copyCcLanes();
    const auto lane = std::find_if (lanes.begin(), lanes.end(), [laneId] (const CcLane& l) { return l.id == laneId; });

    if (lane == lanes.end() || ! (start < end) || lane->points.empty())
        return true;

    const double length = end - start;
    auto& clip = keyCommands.ccClipboard;
    clip.clear();
    clip.emplace_back (0.0, laneValueAt (lane->points, start));

    for (auto p : lane->points)
    {
        if (p.time <= start || p.time >= end)
            continue;

        p.time = (p.time - start) / length;
        scaleHandleWidths (p, 1.0 / length);
        clip.push_back (p);
    }

    clip.emplace_back (1.0, laneValueAt (lane->points, end));

    keyCommands.curveClipboard = clip;
    keyCommands.clipboardSourceKind = kCcLaneTab;
    keyCommands.clipboardLength = keyCommands.ccClipboardLength = length;
    keyCommands.ccClipboardLaneId = laneId;
    return true;
}

bool PianoRollEditor::copyCurveRange()
{
    const auto& panel = expressionPanel;
    const int tab = view.expressionLaneKind;

    if (! panel.exprRangeSelectionShown || panel.exprRangeSelectionNoteId < 0 || tab == 0 || ! view.expressionPanelOpen)
        return false;

    const auto* found = noteStore->findNote (panel.exprRangeSelectionNoteId);

    if (found == nullptr)
        return true;

    auto note = *found;
    const auto& curve = curveOfTab (note, tab);
    const double start = std::min (panel.exprRangeSelectionFractions[0], panel.exprRangeSelectionFractions[1]);
    const double end = std::max (panel.exprRangeSelectionFractions[0], panel.exprRangeSelectionFractions[1]);

    if (! (start < end) || curve.empty())
        return true;

    const double length = end - start;
    const double widthFactor = length < 1e-9 ? 1.0 : 1.0 / length;

    // An end takes the curve's own point lying on it, handles and all, else the curve's value.
    auto endPoint = [&] (double at, double time)
    {
        const auto onEdge = std::find_if (curve.begin(), curve.end(), [at] (const CurvePoint& p) { return std::abs (p.time - at) <= kOnEdge; });
        CurvePoint p = onEdge != curve.end() ? *onEdge : CurvePoint (at, evalExpressionCurve (curve, at));
        p.time = time;
        scaleHandleWidths (p, widthFactor);
        return p;
    };

    auto& clip = keyCommands.curveClipboard;
    clip.clear();
    clip.push_back (endPoint (start, 0.0));

    for (auto p : curve)
    {
        if (p.time <= start || p.time >= end)
            continue;

        p.time = (p.time - start) / length;
        scaleHandleWidths (p, widthFactor);
        clip.push_back (p);
    }

    clip.push_back (endPoint (end, 1.0));

    keyCommands.clipboardSourceKind = tab;
    keyCommands.clipboardLength = keyCommands.ccClipboardLength = length;
    keyCommands.ccClipboard = clip;
    keyCommands.ccClipboardLaneId = -1;
    return true;
}

void PianoRollEditor::copySelectedNotes()
{
    auto& clipboard = aroundGrid.noteClipboard;
    clipboard.clear();

    const bool rangeValid = timeline.rulerRangeActive && timeline.rulerRangeStart < timeline.rulerRangeEnd;
    double base = rangeValid ? timeline.rulerRangeStart : std::numeric_limits<double>::max();

    if (! rangeValid)
        for (const auto& note : noteCache)
            if (selection.selectedNoteIds.count (note.id) > 0)
                base = std::min (base, note.startBeat);

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) == 0)
            continue;

        auto copy = note;
        copy.startBeat -= base;
        clipboard.push_back (copy);
    }
}

//==================================================================================================
void PianoRollEditor::pasteIntoCcLane()
{
    const auto& panel = expressionPanel;
    const auto& kc = keyCommands;
    const int laneId = view.expressionLaneIndex;

    noteStore->pushUndo();

    const bool fromLane = ! kc.ccClipboard.empty();
    const auto& clip = fromLane ? kc.ccClipboard : kc.curveClipboard;
    const double clipLength = fromLane ? kc.ccClipboardLength : (kc.clipboardLength > 0.01 ? kc.clipboardLength : 1.0);

    double start = 0.0, end = 0.0;

    if (panel.ccRangeSelectionShown)
    {
        start = std::min (panel.ccRangeSelectionBeats[0], panel.ccRangeSelectionBeats[1]);
        end = std::max (panel.ccRangeSelectionBeats[0], panel.ccRangeSelectionBeats[1]);
    }
    else
    {
        start = panel.ccPasteCursorShown ? panel.ccPasteCursorBeat : tools.markerBeat;
        end = start + clipLength;
    }

    start = std::max (0.0, start);

    if (end - start < 0.001)
        end = start + clipLength;

    const auto lanes = noteStore->copyCcLanes();
    const auto lane = std::find_if (lanes.begin(), lanes.end(), [laneId] (const CcLane& l) { return l.id == laneId; });

    if (lane != lanes.end())
        noteStore->replaceCcLanePoints (laneId, layOver (lane->points, clip, start, end, kLaneNudge, false));

    expressionPanel.ccSelectedPoints.clear();
    expressionPanel.ccSelectedPointsLaneId = -1;
}

bool PianoRollEditor::pasteIntoNoteCurve()
{
    const auto& panel = expressionPanel;
    const auto& kc = keyCommands;
    const int tab = view.expressionLaneKind;
    const int noteId = selection.focusNoteId;

    if (kc.curveClipboard.empty() || tab < 1 || tab > 3 || ! view.expressionPanelOpen || noteId < 0)
        return false;

    const auto* found = noteStore->findNote (noteId);

    if (found == nullptr)
        return false;

    auto note = *found;
    noteStore->pushUndo();

    double start = 0.0, end = 0.0;

    if (panel.exprRangeSelectionShown && panel.exprRangeSelectionNoteId == noteId)
    {
        start = std::min (panel.exprRangeSelectionFractions[0], panel.exprRangeSelectionFractions[1]);
        end = std::max (panel.exprRangeSelectionFractions[0], panel.exprRangeSelectionFractions[1]);
    }
    else
    {
        if (panel.exprPasteCursorShown && panel.exprPasteCursorNoteId == noteId)
            start = panel.exprPasteCursorFraction;
        else
            start = note.lengthBeats > 0.0 ? juce::jlimit (0.0, 1.0, (tools.markerBeat - note.startBeat) / note.lengthBeats) : 0.0;

        // A CC range's length in beats is taken as the share of the note: the curve copy is a
        // shape, laid over as much of the note as it covered of its own range, cut at the end.
        const double length = kc.clipboardLength > kShortestCurveLength ? kc.clipboardLength : kDefaultCurvePasteLength;
        end = std::min (1.0, start + length);
    }

    const auto points = layOver (curveOfTab (note, tab), kc.curveClipboard, start, end, kCurveNudge, true);

    storeCurve (noteId, tab, points);

    expressionPanel.exprSelectedPoints.clear();
    expressionPanel.exprSelectedPointsNoteId = -1;
    syncNoteCache();
    return true;
}

//==================================================================================================
void PianoRollEditor::pasteNotes (bool linked)
{
    noteStore->pushUndo();
    std::vector<Note> copies;

    for (auto copy : aroundGrid.noteClipboard)
    {
        const int sourceId = copy.id;
        copy.startBeat += tools.markerBeat;
        copy.linkGroup = 0;

        // A linked copy joins its source's group, made now when it has none; a source deleted
        // since the copy leaves a plain copy.
        if (linked && noteStore->findNote (sourceId) != nullptr)
            copy.linkGroup = noteStore->ensureLinkGroup (sourceId);

        copies.push_back (copy);
    }

    addCopiesAsSelection (*this, copies);
}

void PianoRollEditor::duplicateSelectedNotes()
{
    noteStore->pushUndo();

    const bool rangeValid = timeline.rulerRangeActive && timeline.rulerRangeStart < timeline.rulerRangeEnd;
    double earliest = std::numeric_limits<double>::max(), latest = std::numeric_limits<double>::lowest();
    std::vector<Note> sources;

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) == 0)
            continue;

        sources.push_back (note);
        earliest = std::min (earliest, note.startBeat);
        latest = std::max (latest, note.getEndBeat());
    }

    const double shift = rangeValid ? timeline.rulerRangeEnd - timeline.rulerRangeStart : latest - earliest;

    for (auto& copy : sources)
        copy.startBeat += shift;

    addCopiesAsSelection (*this, sources);
}
