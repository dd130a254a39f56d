#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

#include <algorithm>
#include <cmath>
#include <limits>

// What a double-click means on its own, after the press and release of both clicks ran: a depth
// point on the active pitch LFO, the rename of this instance in the Link panel, the ruler's range
// cleared, the LFO dialog on an LFO, a straightened segment, a pitch point deleted or added. The
// first rule that applies wins; the roll repaints after a rule that changed something.

namespace
{
/** The active LFO's band answers this far past its ends and above and below it. */
constexpr float kBandSideReach = 10.0f;
constexpr float kBandReach = 22.0f;
/** The band is sampled at this many times across the LFO's span. */
constexpr int kBandSamples = 17;
/** A depth point stays this far inside the span (note time). */
constexpr double kDepthPointInset = 1e-4;
/** A point added by a double-click survives a further double-click this soon. */
constexpr juce::uint32 kNewPointGraceMs = 500;
/** Near a focused note's curve, the pointer is tried this far off in every direction. */
constexpr float kProbeOffset = 4.0f;

using Hit = PianoRollEditor::NoteIndexHit;

/** A depth point on the active LFO, where the pointer lies by its band: with its envelope's value
    there, so the envelope keeps its shape. */
bool addDepthPointOnActiveLfo (PianoRollEditor& roll, const RollPress& press)
{
    const auto* cached = roll.findCachedNote (roll.lfoEdit.lfoEditNoteId);
    const int lfoIndex = roll.lfoEdit.lfoEditIndex;

    if (press.alt() || cached == nullptr || ! RollLfoGeometry::isValidLfo (*cached, lfoIndex))
        return false;

    const Note note = *cached;
    const auto& lfo = note.pitchLfos[(size_t) lfoIndex];
    const auto geometry = roll.getGeometry();
    const auto frame = RollLfoGeometry::NoteFrame::of (geometry, note);

    if (frame.noteW <= 1.0f)
        return false;

    float top = std::numeric_limits<float>::max();
    float bottom = std::numeric_limits<float>::lowest();

    for (int i = 0; i < kBandSamples; ++i)
    {
        const double t = lfo.startT + (lfo.endT - lfo.startT) * i / (kBandSamples - 1);
        const double curve = evalPitchCurve (note.pitchPoints, t);

        for (const double edge : { curve + lfo.depth, curve - lfo.depth })
        {
            top = std::min (top, frame.yAt (edge));
            bottom = std::max (bottom, frame.yAt (edge));
        }
    }

    if (press.x < frame.xAt (lfo.startT) - kBandSideReach || press.x > frame.xAt (lfo.endT) + kBandSideReach
        || press.y < top - kBandReach || press.y > bottom + kBandReach)
        return false;

    const auto inSpan = [&lfo] (double t) { return juce::jlimit (lfo.startT + kDepthPointInset, lfo.endT - kDepthPointInset, t); };
    double t = inSpan ((press.x - frame.noteX) / frame.noteW);

    if (! press.ctrl() && note.lengthBeats > 1e-9)
        t = inSpan ((roll.snapTime (note.startBeat + t * note.lengthBeats, false) - note.startBeat) / note.lengthBeats);

    auto points = lfo.depthPoints;

    if (points.empty())
        points = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

    const double u = (t - lfo.startT) / std::max (lfo.endT - lfo.startT, 1e-9);
    points.emplace_back (u, juce::jlimit (0.0, 1.0, evalPitchCurve (points, u)));
    std::stable_sort (points.begin(), points.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.time < b.time; });

    roll.noteStore->pushUndo();
    roll.noteStore->setPitchLfoDepthPoints (note.id, lfoIndex, points);
    roll.reanchorNoteLfos (note.id);
    roll.syncNoteCache();
    roll.repaintRoll();
    return true;
}

/** The Link panel's name box opens a field to rename this instance. */
bool renameInstance (PianoRollEditor& roll, const RollPress& press)
{
    const auto box = roll.linkPanel.linkNameRect;

    if (! roll.panels.linkPanelOpen || box.getWidth() <= 0.0f || box.getHeight() <= 0.0f || ! box.contains (press.x, press.y))
        return false;

    if (roll.linkRenameEditor != nullptr || roll.processor == nullptr)
        return true;

    roll.showLinkRenameField();
    return true;
}

/** In the ruler, a double-click drops the range. */
bool clearRulerRange (PianoRollEditor& roll, const RollPress& press)
{
    const auto& view = roll.view;
    const bool inRuler = press.y >= static_cast<float> (view.gridTop - view.rulerHeight) && press.y < static_cast<float> (view.gridTop)
                      && press.x >= static_cast<float> (view.keyboardWidth);

    if (! inRuler || ! roll.timeline.rulerRangeActive)
        return false;

    roll.timeline.rulerRangeActive = false;
    roll.timeline.rulerRangeStart = 0.0;
    roll.timeline.rulerRangeEnd = 0.0;
    roll.repaintRoll();
    return true;
}

/** An LFO's line or badge opens the LFO dialog on it. */
bool openLfoDialogOnLfo (PianoRollEditor& roll, const RollPress& press)
{
    auto lfo = roll.findLfoEnvelopeLineAt (press.x, press.y);

    if (! lfo.isHit())
        lfo = roll.findLfoBadgeAt (press.x, press.y);

    if (roll.findCachedNote (lfo.noteId) == nullptr)
        return false;

    roll.openLfoDialogOn (lfo.noteId, lfo.index);
    return true;
}

/** Alt straightens the curve segment under the pointer; both its points stay. */
bool straightenSegment (PianoRollEditor& roll, const RollPress& press)
{
    if (! press.alt() || roll.tools.toolSubState != PianoRollEditor::kPitchLayer)
        return false;

    const auto segment = roll.findCurveSegmentAt (press.x, press.y);

    if (! segment.isHit())
        return false;

    roll.noteStore->pushUndo();
    roll.noteStore->setPitchPointHandle (segment.noteId, segment.index, false, 0.0, 0.0);
    roll.noteStore->setPitchPointHandle (segment.noteId, segment.index + 1, true, 0.0, 0.0);
    roll.reanchorNoteLfos (segment.noteId);
    roll.syncNoteCache();
    roll.repaintRoll();
    return true;
}

/** The note under the pointer; beside the focused note's curve, the focused note when the pointer
    is a few pixels off it. -1 none. */
int noteUnderDoubleClick (const PianoRollEditor& roll, const RollPress& press)
{
    const int noteId = roll.findNoteAt (press.x, press.y);
    const int focused = roll.selection.focusNoteId;

    if (noteId >= 0 || focused < 0)
        return noteId;

    for (const float dx : { -kProbeOffset, 0.0f, kProbeOffset })
        for (const float dy : { -kProbeOffset, 0.0f, kProbeOffset })
            if ((dx != 0.0f || dy != 0.0f) && roll.findNoteAt (press.x + dx, press.y + dy) == focused)
                return focused;

    return -1;
}

/** A pitch point is deleted, unless a double-click has just added it; a note in focus gets a new
    point where the pointer is (on the curve while pitch snapping is on, on the scale while it is
    locked). Both edit the pitch curve, so only in the pitch layer. */
void editPitchPointOfNote (PianoRollEditor& roll, const RollPress& press, juce::uint32 nowMs)
{
    const int noteId = noteUnderDoubleClick (roll, press);

    if (noteId < 0 || roll.tools.toolSubState != PianoRollEditor::kPitchLayer)
        return;

    if (const auto point = roll.findPitchPointAt (press.x, press.y); point.isHit())
    {
        if (press.clicks > 2 || nowMs - roll.noteGestures.lastDoubleClickPointMs < kNewPointGraceMs)
            return;

        roll.noteStore->pushUndo();
        roll.noteStore->deletePitchPoint (point.noteId, point.index);
        roll.reanchorNoteLfos (point.noteId);
        roll.selection.selectedPoints.erase (point.noteId, point.index);
        roll.syncNoteCache();
        roll.repaintRoll();
        return;
    }

    const auto* cached = roll.findCachedNote (noteId);

    if (cached == nullptr || ! roll.isNoteSelected (noteId) || roll.gestures.pointDragActive || press.alt())
        return;

    const Note note = *cached;
    auto& selection = roll.selection;
    selection.focusNoteId = noteId;
    selection.selectedNoteIds = { noteId };
    selection.selectedPoints.clear();
    selection.selectedSegments.clear();

    const float width = roll.getPixelsPerBeat() * static_cast<float> (note.lengthBeats);
    double t = width > 0.0f ? juce::jlimit (0.0, 1.0, static_cast<double> ((press.x - roll.beatToX (note.startBeat)) / width)) : 0.0;

    if (note.lengthBeats > 1e-9)
        t = juce::jlimit (0.0, 1.0, (roll.snapTime (note.startBeat + t * note.lengthBeats, false) - note.startBeat) / note.lengthBeats);

    const float centreLine = roll.pitchToYFractional (note.getExactPitch()) + roll.getRowHeight() * 0.5f;
    double value = roll.pixelsToPitchDelta (press.y - centreLine);

    if (roll.timeline.pitchSnapEnabled && ! press.ctrl())
        value = note.pitchOffsetAt (note.startBeat + t * note.lengthBeats);

    if (roll.scale.scaleHighlight && roll.scale.scaleLock && ! roll.isPitchDivisionActive() && ! press.ctrl())
        value = roll.snapPitchToScale (note.noteNumber + static_cast<int> (std::round (value))) - note.noteNumber;

    roll.noteStore->pushUndo();
    roll.insertPitchPoint (noteId, t, value);
    roll.noteGestures.lastDoubleClickPointMs = nowMs;
    roll.syncNoteCache();
    roll.repaintRoll();
}
} // namespace

void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto press = RollPress::fromEvent (e);

    for (auto rule : { &addDepthPointOnActiveLfo, &renameInstance, &clearRulerRange })
        if (rule (*this, press))
            return;

    // Nothing more left of the keyboard's edge or above the grid.
    if (press.x < static_cast<float> (view.keyboardWidth) || press.y < static_cast<float> (view.gridTop))
        return;

    for (auto rule : { &openLfoDialogOnLfo, &straightenSegment })
        if (rule (*this, press))
            return;

    editPitchPointOfNote (*this, press, clocks.getMillisecondCounter());
}
