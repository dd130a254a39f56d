#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/commands/SegmentRuns.h"
#include "transforms/ChopDialog.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// The Chop dialog session: while the dialog is open every change is written into the selected
// notes' chop blocks at once (and into their linked copies), so the roll and the playback show the
// chop live. Save keeps the blocks, Bake turns the chopped notes into separate notes, Cancel puts
// the old blocks back. Save and Bake remember the settings for the quick chop.

namespace
{
constexpr double kShortestNote = 0.01;
constexpr double kDefaultNoteLength = 4.0;
constexpr double kDefaultTempo = 120.0;
constexpr double kSlowestTempo = 1.0;

// Baked slices carry many sampled points; curves above these counts are thinned to what the ear
// can tell from a straight line.
constexpr size_t kPitchPointsKept = 12;
constexpr double kPitchTolerance = 0.02;
constexpr size_t kExpressionPointsKept = 16;
constexpr double kExpressionTolerance = 0.01;
constexpr double kShortestSpan = 1e-9;

ChopDialog* chopDialogIn (RollDialogs::Slot& slot) noexcept
{
    return dynamic_cast<ChopDialog*> (slot.get());
}

/** Marks the points between first and last that lie farther than the tolerance (in value, at
    their own time) from the straight line between the kept neighbours. */
void markKept (const CurvePointList& points, size_t first, size_t last, double tolerance, std::vector<bool>& kept)
{
    if (last < first + 2)
        return;

    const auto& a = points[first];
    const auto& b = points[last];
    const double span = std::max (b.time - a.time, kShortestSpan);
    size_t farthest = first;
    double farthestDistance = -1.0;

    for (size_t k = first + 1; k < last; ++k)
    {
        const double onLine = a.value + (points[k].time - a.time) / span * (b.value - a.value);
        const double distance = std::abs (points[k].value - onLine);

        if (distance > farthestDistance)
        {
            farthestDistance = distance;
            farthest = k;
        }
    }

    if (farthestDistance > tolerance)
    {
        kept[farthest] = true;
        markKept (points, first, farthest, tolerance, kept);
        markKept (points, farthest, last, tolerance, kept);
    }
}

/** The points that keep the curve within the tolerance of itself, the first and last always. */
CurvePointList reduceCurve (const CurvePointList& points, double tolerance)
{
    if (points.size() < 3)
        return points;

    std::vector<bool> kept (points.size(), false);
    kept.front() = kept.back() = true;
    markKept (points, 0, points.size() - 1, tolerance, kept);

    CurvePointList result;

    for (size_t i = 0; i < points.size(); ++i)
        if (kept[i])
            result.push_back (points[i]);

    return result;
}

/** The chop range of a single note from the opener's points, its selected segments or its
    selected points, in that order of preference; nullopt when none of them gives one. */
std::optional<ChopRange> anchoredRange (const Note& note, int fromPoint, int toPoint,
                                        const RollSelectionState& selection, bool& severalRuns)
{
    const int count = (int) note.pitchPoints.size();
    const auto rangeOf = [&note, count] (int from, int to) -> std::optional<ChopRange>
    {
        if (from < 0 || to >= count || from >= to)
            return std::nullopt;

        const double start = note.pitchPoints[(size_t) from].time;
        const double end = note.pitchPoints[(size_t) to].time;

        // A range that ends at or before its start chops the whole note.
        if (! (start < end))
            return std::nullopt;

        return ChopRange { start, end, from, to };
    };

    if (fromPoint >= 0 && fromPoint < toPoint)
        if (const auto range = rangeOf (fromPoint, toPoint))
            return range;

    const auto runs = collectIdRuns (selection.selectedSegments, note.id);

    if (! runs.empty())
    {
        severalRuns = runs.size() >= 2;
        return rangeOf (runs.front().first, runs.front().second);
    }

    std::vector<int> points;
    selection.selectedPoints.forEachPointOf (note.id, [&points] (int index) { points.push_back (index); });

    if (points.size() >= 2)
    {
        std::sort (points.begin(), points.end());
        return rangeOf (points.front(), points.back());
    }

    return std::nullopt;
}

void loadDialogFrom (ChopDialog& dialog, const ChopSettings& chop)
{
    dialog.slicesSlider.setValue (chop.sliceCount, juce::dontSendNotification);
    dialog.slicesValue.setText (juce::String (chop.sliceCount), juce::dontSendNotification);
    const double gapPercent = chop.gap * 100.0;
    dialog.gapSlider.setValue (gapPercent, juce::dontSendNotification);
    dialog.gapValue.setText (juce::String ((int) gapPercent) + "%", juce::dontSendNotification);
    dialog.setFollowCurve (chop.followCurve);

    if (! chop.shapePoints.empty())    dialog.speedCanvas.setPoints (chop.shapePoints);
    if (! chop.velocityPoints.empty()) dialog.velocityCanvas.setPoints (chop.velocityPoints);
    if (! chop.gapPoints.empty())      dialog.gapCanvas.setPoints (chop.gapPoints);

    dialog.mode = chop.mode;
    dialog.updateModeVisibility();
    dialog.setRate (chop.rhythmRate);
}
} // namespace

void PianoRollEditor::openChopDialog (int firstPoint, int lastPoint)
{
    lastChopDialogOpening = { selection.focusNoteId, firstPoint, lastPoint, lastChopDialogOpening.count + 1 };
    openChopSession (firstPoint, lastPoint);
}

void PianoRollEditor::openChopSession (int fromPoint, int toPoint)
{
    ChopRange range;
    bool anchored = false;
    std::vector<Note> saved;

    SessionOpening steps;
    steps.kind = TransformDialogKind::chop;
    steps.precondition = [&]
    {
        if (selection.selectedNoteIds.empty())
            return false;

        panels.helpOverlayOpen = false;
        syncNoteCache();

        if (selection.selectedNoteIds.size() == 1)
        {
            if (const auto* note = findCachedNote (*selection.selectedNoteIds.begin()))
            {
                bool severalRuns = false;

                if (const auto found = anchoredRange (*note, fromPoint, toPoint, selection, severalRuns))
                {
                    range = *found;
                    anchored = true;
                }

                if (severalRuns)
                    showBanner ("Chop applies to the first selected segment", "Select a single segment range for full control");
            }
        }

        for (const auto& note : noteCache)
            if (selection.selectedNoteIds.count (note.id) > 0)
                saved.push_back (note);

        return ! saved.empty();
    };
    steps.gatherTargets = [&]
    {
        sessions.chop = {};
        sessions.chop.savedNotes = saved;
    };
    steps.makeDialog = [&]
    {
        auto dialog = std::make_unique<ChopDialog>();

        if (saved.size() == 1 && saved.front().hasChop)
        {
            const auto& chop = saved.front().chop;
            loadDialogFrom (*dialog, chop);

            if (! anchored)
                range = { chop.rangeStart, chop.rangeEnd, chop.rangeStartAnchor, chop.rangeEndAnchor };
        }

        return dialog;
    };
    steps.installCallbacks = [this, &range] (juce::Component& component)
    {
        auto& dialog = dynamic_cast<ChopDialog&> (component);
        dialog.onPreview = [this, range] (const std::vector<double>&) { previewChop (range); };
        dialog.onSave = [this] { saveChop(); };
        dialog.onBake = [this] { bakeChop(); };
        dialog.onCancel = [this] { cancelChop(); };
    };
    steps.afterShowing = [this] (juce::Component& component)
    {
        auto& dialog = dynamic_cast<ChopDialog&> (component);
        double length = kDefaultNoteLength;

        for (const auto& note : noteCache)
        {
            if (selection.selectedNoteIds.count (note.id) > 0)
            {
                length = note.lengthBeats;
                break;
            }
        }

        dialog.noteLengthBeats = std::max (kShortestNote, length);
        dialog.bpm = std::max (kSlowestTempo, processor != nullptr ? (double) processor->tempoBpm.load() : kDefaultTempo);
        dialog.repaint();
        dialog.toFront (true);
    };
    steps.firstPreview = [this, &range] { previewChop (range); };
    // A roll that goes with the dialog open leaves the notes as they were.
    steps.revert = [this]
    {
        noteStore->beginBatch();

        for (const auto& note : sessions.chop.savedNotes)
        {
            if (! note.hasChop)
            {
                noteStore->clearChop (note.id);
            }
            else if (const auto* stored = noteStore->findNote (note.id))
            {
                auto restored = *stored;
                restored.hasChop = true;
                restored.chop = note.chop;
                noteStore->replaceNote (note.id, restored);
            }

            // The linked copies took every preview; they go back with their source.
            noteStore->propagateToLinkGroup (note.id);
        }

        noteStore->endBatch();
    };

    openTransformSession (std::move (steps));
}

void PianoRollEditor::previewChop (const ChopRange& range)
{
    const auto* dialog = chopDialogIn (dialogs.chopDialog);

    if (dialog == nullptr)
        return;

    ChopShape shape;
    shape.gap = dialog->gapSlider.getValue() / 100.0;
    shape.followCurve = dialog->followCurve;
    shape.velocityPoints = dialog->velocityCanvas.getPoints();
    shape.gapPoints = dialog->gapCanvas.getPoints();
    const auto c = assembleChopBlock (dialog->slicingInput(), shape, { range.start, range.end, range.from, range.to });

    // One publication for the step: playback hears the whole chop change at once, and the sketch
    // is expanded for playback once rather than once per note.
    noteStore->beginBatch();

    for (const auto& saved : sessions.chop.savedNotes)
    {
        const auto* stored = noteStore->findNote (saved.id);

        if (stored == nullptr)
            continue;

        auto chopped = *stored;
        chopped.hasChop = true;
        chopped.chop = c;
        noteStore->replaceNote (saved.id, chopped);
        noteStore->propagateToLinkGroup (saved.id);
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}

namespace
{
void rememberChopSettings (RollToolState& tools, const ChopDialog& dialog)
{
    tools.lastChopSlices = (int) dialog.slicesSlider.getValue();
    tools.lastChopGap = dialog.gapSlider.getValue() / 100.0;
    tools.lastChopSpeedCurve = dialog.speedCanvas.getPoints();
    tools.lastChopVelocityCurve = dialog.velocityCanvas.getPoints();
    tools.lastChopGapCurve = dialog.gapCanvas.getPoints();
    tools.hasLastChopSettings = true;
}

void recordChopUndo (PianoRollEditor& roll, NoteStore& store)
{
    // The previews are no steps of their own, and a cancelled session leaves none: the one step a
    // kept chop makes holds the notes as they were before the dialog opened.
    std::vector<Note> chopped;

    for (const auto& saved : roll.sessions.chop.savedNotes)
        if (const auto* stored = store.findNote (saved.id))
            chopped.push_back (*stored);

    if (auto revert = roll.sessions.reverts.take (TransformDialogKind::chop))
        revert();

    store.pushUndo();
    store.beginBatch();

    for (const auto& note : chopped)
    {
        store.replaceNote (note.id, note);
        store.propagateToLinkGroup (note.id);
    }

    store.endBatch();
}

void postChopClose (PianoRollEditor& roll)
{
    // The dialog's button handler is still running: the dialog goes on a later turn.
    roll.postAsync ([safe = juce::Component::SafePointer<PianoRollEditor> (&roll),
                     dialog = roll.dialogs.chopDialog.get()]
    {
        // A dialog opened meanwhile is another session's.
        if (safe != nullptr && safe->dialogs.chopDialog.get() == dialog)
            safe->closeChopSession();
    });
}
} // namespace

void PianoRollEditor::saveChop()
{
    const auto* dialog = chopDialogIn (dialogs.chopDialog);

    if (dialog == nullptr)
        return;

    rememberChopSettings (tools, *dialog);
    recordChopUndo (*this, *noteStore);
    postChopClose (*this);
}

void PianoRollEditor::bakeChop()
{
    const auto* dialog = chopDialogIn (dialogs.chopDialog);

    if (dialog == nullptr)
        return;

    rememberChopSettings (tools, *dialog);
    recordChopUndo (*this, *noteStore);

    NoteIdSet newIds;

    for (const auto& saved : sessions.chop.savedNotes)
    {
        const auto ids = noteStore->applyChop (saved.id);
        newIds.insert (ids.begin(), ids.end());
    }

    syncNoteCache();

    for (const int id : newIds)
    {
        const auto* cached = findCachedNote (id);

        if (cached == nullptr)
            continue;

        const auto note = *cached;

        if (note.pitchPoints.size() > kPitchPointsKept)
        {
            auto kept = reduceCurve (note.pitchPoints, kPitchTolerance);

            if (kept.size() < note.pitchPoints.size())
                noteStore->setPitchPoints (id, std::move (kept));
        }

        const auto thin = [this, id] (const CurvePointList& curve, void (NoteStore::*store) (int, const CurvePointList&))
        {
            if (curve.size() <= kExpressionPointsKept)
                return;

            const auto kept = reduceCurve (curve, kExpressionTolerance);

            if (kept.size() < curve.size())
                (noteStore->*store) (id, kept);
        };

        thin (note.pressurePoints, &NoteStore::setPressurePoints);
        thin (note.slidePoints, &NoteStore::setSlidePoints);
        thin (note.panPoints, &NoteStore::setPanPoints);
    }

    selection.selectedNoteIds = newIds;

    if (! newIds.empty())
        selection.focusNoteId = *newIds.begin();

    postChopClose (*this);
}

void PianoRollEditor::cancelChop()
{
    if (auto revert = sessions.reverts.take (TransformDialogKind::chop))
        revert();

    postChopClose (*this);
}

void PianoRollEditor::closeChopSession()
{
    finishTransformSession (TransformDialogKind::chop, true);
}
