/*
 * Runs LFO dialog sessions over a range of curve points, once for note curves and once for CC
 * lanes. Opening checks the range and copies the whole curve into a session struct; the dialog's
 * callbacks carry copies of that struct, so a preview is built from the saved points and not from
 * the preview before it. Apply puts the saved points back, pushes undo and then attaches the LFO.
 * An LFO taken off for editing waits in lfoSession until apply or cancel clears it. Note curves
 * are followed by syncNoteCache, lane points by recopyCcLanes, before the repaint.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"
#include "roll/commands/LfoCurveMaths.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

// The LFO dialog over a range of a note's pressure, slide or pan points, and over a range of a
// CC lane's points. Both preview by writing the wave into the curve (no undo entry), store an LFO
// on Apply and put the curve back on Cancel. The dialog works from 0 to 1 on a -6..+6 scale.

namespace
{
// Any code other than 1 or 2 means pan. writeExpressionCurve uses the same mapping, so change the
// two together or a session would read one curve and overwrite another. The result points into the
// note and is valid only as long as the note is.
const CurvePointList* expressionCurveOf (const Note& note, int curveCode) noexcept
{
    return curveCode == 1 ? &note.pressurePoints : curveCode == 2 ? &note.slidePoints : &note.panPoints;
}

void writeExpressionCurve (NoteStore& store, int noteId, int curveCode, const CurvePointList& points)
{
    if (curveCode == 1)
        store.setPressurePoints (noteId, points);
    else if (curveCode == 2)
        store.setSlidePoints (noteId, points);
    else
        store.setPanPoints (noteId, points);
}

/** The saved points outside the range around the middle points. */
CurvePointList spliceRange (const CurvePointList& saved, int from, int to, const CurvePointList& middle)
{
    // Both end points of the range are dropped along with the inner ones, so the middle has to
    // bring its own. With 6 saved points, from 1, to 3 and a middle of 5, the result has 1 + 5 + 2
    // = 8 points.
    CurvePointList points (saved.begin(), saved.begin() + from);
    points.insert (points.end(), middle.begin(), middle.end());
    points.insert (points.end(), saved.begin() + to + 1, saved.end());
    return points;
}

// Null both when no dialog is open and when the open component is not an LFODialog, so callers
// check before use.
LFODialog* sessionDialog (RollDialogs& dialogs) noexcept
{
    return dynamic_cast<LFODialog*> (dialogs.lfoDialog.get());
}

/** The LFO of the dialog's controls in the dialog's space: span t0..t1, values on the -6..+6 scale. */
CurveLfo dialogLfo (const LFODialog& dialog, double t0, double t1, double v0, double v1)
{
    CurveLfo lfo = dialog.getLfo();
    lfo.startT = t0;
    lfo.endT = t1;
    lfo.startValue = LfoCurveMaths::toSemitones (v0);
    lfo.endValue = LfoCurveMaths::toSemitones (v1);
    // Stored LFOs use the anchors as point indices into the curve. A wave rendered in the dialog's
    // space has no such points, hence -1.
    lfo.startAnchor = -1;
    lfo.endAnchor = -1;
    lfo.generatedPoints.clear();
    return lfo;
}
} // namespace

// Passed as the gatherTargets step of both openers. It resets lfoSession as a whole, so an edited
// LFO placed there before this runs is lost and must be set afterwards.
void PianoRollEditor::forgetLfoSessionsForNewDialog()
{
    lfoSession = {};
    selection.lfoDialogNoteId = -1;
    selection.lfoDialogLfoIndex = -1;
    selection.lfoDialogBasePoints.clear();
}

//==================================================================================================
bool PianoRollEditor::canOpenExprLfoDialog (int noteId, int curveCode, int fromPoint, int toPoint) const
{
    const auto* note = findCachedNote (noteId);

    if (note == nullptr)
        return false;

    const auto& curve = *expressionCurveOf (*note, curveCode);
    // The strict comparison requires at least two points. A curve of 4 points accepts 0 to 3 but
    // refuses 2 to 2 and 0 to 4.
    return 0 <= fromPoint && fromPoint < toPoint && toPoint < static_cast<int> (curve.size());
}

void PianoRollEditor::openExprLfoDialog (int noteId, int curveCode, int fromPoint, int toPoint)
{
    if (! canOpenLfoDialog())
        return;

    panels.helpOverlayOpen = false;

    if (! canOpenExprLfoDialog (noteId, curveCode, fromPoint, toPoint))
        return;

    const auto* note = findCachedNote (noteId);
    ExprLfoSession session;
    session.noteId = noteId;
    session.curveCode = curveCode;
    session.fromPoint = fromPoint;
    session.toPoint = toPoint;
    // The full curve is copied, not just the range, because preview, apply, cancel and revert all
    // write back a complete curve. The indices stay valid against this copy even when a preview
    // changes the number of live points.
    session.savedPoints = *expressionCurveOf (*note, curveCode);
    session.t0 = session.savedPoints[(size_t) fromPoint].time;
    session.v0 = session.savedPoints[(size_t) fromPoint].value;
    session.t1 = session.savedPoints[(size_t) toPoint].time;
    session.v1 = session.savedPoints[(size_t) toPoint].value;
    const double lengthBeats = note->lengthBeats;

    SessionOpening steps;
    steps.kind = TransformDialogKind::lfo;
    steps.gatherTargets = [this] { forgetLfoSessionsForNewDialog(); };

    // The session is captured by reference here and in installCallbacks, so both steps must run
    // before this function returns. The revert step and the dialog's callbacks hold copies and can
    // run later.
    steps.makeDialog = [this, &session, lengthBeats]
    {
        auto dialog = std::make_unique<LFODialog>();
        // Times here are fractions of the note, so they go with the whole note's length in beats:
        // 0.25 to 0.75 of a 4-beat note covers 2 beats.
        dialog->setRange (session.t0, LfoCurveMaths::toSemitones (session.v0), session.t1,
                          LfoCurveMaths::toSemitones (session.v1));
        dialog->noteBeats = lengthBeats;
        dialog->updateRateReadout (1.0);

        // Without a tempo source the dialog keeps its own default tempo and the readout made
        // above. With one, the readout has to be refreshed after the tempo is set.
        if (timeMarks.tempoSource != nullptr)
        {
            dialog->tempoBpm = timeMarks.tempoSource->load();
            dialog->updateRateReadout (1.0);
        }

        dialog->setBaseCurve (LfoCurveMaths::expressionSampler (session.savedPoints));
        return std::unique_ptr<juce::Component> (std::move (dialog));
    };

    steps.installCallbacks = [this, &session] (juce::Component& component)
    {
        // The cast is unchecked and relies on makeDialog having built an LFODialog.
        auto& dialog = static_cast<LFODialog&> (component);
        // The SafePointer turns null when the editor is deleted, which makes a late callback do
        // nothing.
        juce::Component::SafePointer<PianoRollEditor> roll (this);
        dialog.onPreview = [roll, session] (CurvePointList points) { if (roll != nullptr) roll->previewExprLfo (session, std::move (points)); };
        dialog.onApply = [roll, session] { if (roll != nullptr) roll->applyExprLfo (session); };
        dialog.onCancel = [roll, session] { if (roll != nullptr) roll->cancelExprLfo (session); };
    };

    steps.firstPreview = [this]
    {
        if (auto* dialog = sessionDialog (dialogs))
            dialog->refreshPreview();
    };

    steps.revert = [this, session] { writeExpressionCurve (*noteStore, session.noteId, session.curveCode, session.savedPoints); };
    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewExprLfo (const ExprLfoSession& session, CurvePointList points)
{
    const auto& saved = session.savedPoints;
    CurvePointList middle;

    // Fewer than two points cannot replace the range, so only its two saved end points are kept
    // and the inner ones are left out.
    if (points.size() >= 2)
        for (const auto& p : points)
            middle.push_back (LfoCurveMaths::fromSemitonePoint (p));
    else
        middle = { saved[(size_t) session.fromPoint], saved[(size_t) session.toPoint] };

    writeExpressionCurve (*noteStore, session.noteId, session.curveCode,
                          spliceRange (saved, session.fromPoint, session.toPoint, middle));
    syncNoteCache();
    repaintRoll();
}

void PianoRollEditor::applyExprLfo (const ExprLfoSession& session)
{
    auto* dialog = sessionDialog (dialogs);

    if (dialog == nullptr)
        return;

    // Must come before pushUndo, otherwise the undo entry would hold the previewed wave instead of
    // the curve as it was.
    writeExpressionCurve (*noteStore, session.noteId, session.curveCode, session.savedPoints);

    // An LFO an "Edit LFO" took off for this dialog goes back for the undo entry to hold it; the
    // new one replaces it right after.
    if (lfoSession.editedExprLfo.has_value())
        noteStore->setExprLfo (session.noteId, *lfoSession.editedExprLfo);

    noteStore->pushUndo();

    const auto settings = dialog->getLfo();
    ExprLfo lfo;
    lfo.type = session.lfoType();
    lfo.startT = session.t0;
    lfo.endT = session.t1;
    // The stored LFO takes its range and values from the session, in the curve's own units; only
    // the shape settings come from the dialog, whose values are on its own scale.
    lfo.startValue = session.v0;
    lfo.endValue = session.v1;
    lfo.startAnchor = session.fromPoint;
    lfo.endAnchor = session.toPoint;
    lfo.cycles = settings.cycles;
    lfo.depth = settings.depth;
    lfo.tied = settings.tied;
    lfo.perpendicular = settings.perpendicular;
    lfo.shapePoints = settings.shapePoints;
    lfo.depthPoints = settings.depthPoints;
    lfo.speedPoints = settings.speedPoints;

    // Rendered in the dialog's space over the dialog's base curve, then converted point by point
    // with the same function the preview uses.
    for (const auto& p : renderCurveLfo (dialogLfo (*dialog, session.t0, session.t1, session.v0, session.v1),
                                         dialog->getBaseCurve()))
        lfo.generatedPoints.push_back (LfoCurveMaths::fromSemitonePoint (p));

    noteStore->setExprLfo (session.noteId, lfo);
    noteStore->propagateToLinkGroup (session.noteId);

    lfoSession.editedExprLfo.reset();
    finishTransformSession (TransformDialogKind::lfo, false);
    expressionPanel.exprSelectedPoints.clear();
    expressionPanel.exprSelectedPointsNoteId = -1;
    syncNoteCache();
    repaintRoll();
}

// Works from the session's copy alone, so it does not need the dialog to be there.
void PianoRollEditor::cancelExprLfo (const ExprLfoSession& session)
{
    writeExpressionCurve (*noteStore, session.noteId, session.curveCode, session.savedPoints);
    lfoSession.editedExprLfo.reset();
    finishTransformSession (TransformDialogKind::lfo, false);
    syncNoteCache();
    repaintRoll();
}

//==================================================================================================
bool PianoRollEditor::canOpenCcLaneLfoDialog (int laneId, int fromPoint, int toPoint)
{
    // In beats, the unit of lane point times. Points at 2.0 and 2.005 are refused, 2.0 and 2.5 are
    // accepted; the span later scales the dialog's 0 to 1 onto the lane.
    constexpr double kShortestSpan = 0.01;
    const auto* lane = findCachedCcLane (laneId);

    if (lane == nullptr || fromPoint < 0 || fromPoint >= toPoint || toPoint >= static_cast<int> (lane->points.size()))
        return false;

    return lane->points[(size_t) toPoint].time - lane->points[(size_t) fromPoint].time >= kShortestSpan;
}

void PianoRollEditor::openCcLaneLfoDialog (int laneId, int fromPoint, int toPoint)
{
    if (! canOpenLfoDialog())
        return;

    panels.helpOverlayOpen = false;
    // The range check and the copy below read the cached lanes, so these are refreshed first and
    // the lane pointer is fetched only afterwards.
    recopyCcLanes();

    if (! canOpenCcLaneLfoDialog (laneId, fromPoint, toPoint))
        return;

    const auto* lane = findCachedCcLane (laneId);
    CcLaneLfoSession session;
    session.laneId = laneId;
    session.fromPoint = fromPoint;
    session.toPoint = toPoint;
    session.savedPoints = lane->points;
    session.t0 = session.savedPoints[(size_t) fromPoint].time;
    session.t1 = session.savedPoints[(size_t) toPoint].time;
    session.span = session.t1 - session.t0;
    const double v0 = session.savedPoints[(size_t) fromPoint].value;
    const double v1 = session.savedPoints[(size_t) toPoint].value;

    SessionOpening steps;
    steps.kind = TransformDialogKind::lfo;
    steps.gatherTargets = [this] { forgetLfoSessionsForNewDialog(); };

    steps.makeDialog = [this, &session, v0, v1]
    {
        auto dialog = std::make_unique<LFODialog>();
        // Unlike a note's curve, the lane range is shown as a window from 0 to 1, with noteBeats
        // set to its span. For a range from beat 4 to 6, dialog time 0.25 stands for beat 4.5.
        dialog->setRange (0.0, LfoCurveMaths::toSemitones (v0), 1.0, LfoCurveMaths::toSemitones (v1));
        dialog->noteBeats = session.span;
        dialog->updateRateReadout (1.0);

        if (timeMarks.tempoSource != nullptr)
        {
            dialog->tempoBpm = timeMarks.tempoSource->load();
            dialog->updateRateReadout (1.0);
        }

        dialog->setBaseCurve (LfoCurveMaths::laneWindowSampler (session.savedPoints, session.t0, session.t1));
        return std::unique_ptr<juce::Component> (std::move (dialog));
    };

    steps.installCallbacks = [this, &session] (juce::Component& component)
    {
        auto& dialog = static_cast<LFODialog&> (component);
        juce::Component::SafePointer<PianoRollEditor> roll (this);
        dialog.onPreview = [roll, session] (CurvePointList points) { if (roll != nullptr) roll->previewCcLaneLfo (session, std::move (points)); };
        dialog.onApply = [roll, session] { if (roll != nullptr) roll->applyCcLaneLfo (session); };
        dialog.onCancel = [roll, session] { if (roll != nullptr) roll->cancelCcLaneLfo (session); };
    };

    steps.firstPreview = [this]
    {
        if (auto* dialog = sessionDialog (dialogs))
            dialog->refreshPreview();
    };

    // Looks the lane up by id when it runs, so a lane deleted in the meantime is skipped.
    steps.revert = [this, session]
    {
        if (auto* stored = noteStore->findCcLane (session.laneId))
            stored->points = session.savedPoints;
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewCcLaneLfo (const CcLaneLfoSession& session, CurvePointList points)
{
    const auto& saved = session.savedPoints;
    CurvePointList middle;

    if (points.size() < 2)
        middle = { saved[(size_t) session.fromPoint], saved[(size_t) session.toPoint] };
    else
        for (const auto& p : points)
            middle.push_back (LfoCurveMaths::toLanePoint (p, session.t0, session.span));

    if (auto* lane = noteStore->findCcLane (session.laneId))
    {
        lane->points = spliceRange (saved, session.fromPoint, session.toPoint, middle);
        recopyCcLanes();
    }

    repaintRoll();
}

void PianoRollEditor::applyCcLaneLfo (const CcLaneLfoSession& session)
{
    auto* dialog = sessionDialog (dialogs);
    auto* lane = noteStore->findCcLane (session.laneId);

    // A lane deleted meanwhile: the dialog stays open.
    if (dialog == nullptr || lane == nullptr)
        return;

    lane->points = session.savedPoints;

    // An LFO an "Edit LFO..." took off for this dialog goes back for the undo entry to hold it.
    const bool restored = lfoSession.editedLaneLfo.has_value();

    if (restored)
        lane->lfos.push_back (*lfoSession.editedLaneLfo);

    noteStore->pushUndo();
    // The pointer is fetched again rather than carried across pushUndo, which is why the steps
    // below check it for null.
    lane = noteStore->findCcLane (session.laneId);

    // The restored LFO was pushed last, so pop_back removes exactly that one. If a lane with 2
    // LFOs had one taken off, the undo entry holds 2, this leaves 1, and the new LFO makes 2
    // again; without it there would be 3.
    if (restored && lane != nullptr && ! lane->lfos.empty())
        lane->lfos.pop_back();

    const double v0 = session.savedPoints[(size_t) session.fromPoint].value;
    const double v1 = session.savedPoints[(size_t) session.toPoint].value;
    CurveLfo lfo = dialog->getLfo();
    lfo.startT = session.t0;
    lfo.endT = session.t1;
    lfo.startValue = v0;
    lfo.endValue = v1;
    lfo.startAnchor = session.fromPoint;
    lfo.endAnchor = session.toPoint;
    // Anything the dialog generated is in its 0 to 1 window, so the list is emptied and refilled
    // with points in lane time.
    lfo.generatedPoints.clear();

    for (const auto& p : renderCurveLfo (dialogLfo (*dialog, 0.0, 1.0, v0, v1), dialog->getBaseCurve()))
        lfo.generatedPoints.push_back (LfoCurveMaths::toLanePoint (p, session.t0, session.span));

    if (lane != nullptr)
        lane->lfos.push_back (std::move (lfo));

    recopyCcLanes();
    lfoSession.editedLaneLfo.reset();
    finishTransformSession (TransformDialogKind::lfo, false);
    expressionPanel.ccSelectedPoints.clear();
    expressionPanel.ccSelectedPointsLaneId = -1;
    repaintRoll();
}

void PianoRollEditor::cancelCcLaneLfo (const CcLaneLfoSession& session)
{
    // If the lane is gone there is nothing to restore, but the session below still has to be
    // ended.
    if (auto* lane = noteStore->findCcLane (session.laneId))
    {
        lane->points = session.savedPoints;
        recopyCcLanes();
    }

    lfoSession.editedLaneLfo.reset();
    finishTransformSession (TransformDialogKind::lfo, false);
    repaintRoll();
}
