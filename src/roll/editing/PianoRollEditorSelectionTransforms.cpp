/*
 * Turns the drag of a box grip into new note spans, note numbers and pitch curves. A press raises
 * a flag in selectionEdit and stores there the grip, the box and a copy of the affected notes.
 * Drag events are offered to the gestures in turn; a box gesture whose flag is up builds a new box
 * from the pointer, maps the copies from the old box to it, writes the result to the note store as
 * a batch and syncs the note cache. The release lowers the flags and drops the copies, and also
 * ends a group move.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "model/NotePlacements.h"
#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

#include <algorithm>
#include <cmath>
#include <set>

// Scaling the selection by the grips of its boxes. The notes' box stretches the selected notes in
// time and spreads their pitches (their curves with them); the points' box scales the selected
// pitch points, or moves them by its centre grip, and each note follows its points. Every drag
// event computes from what the press recorded, so the gesture never drifts, and the press holds
// its one undo step.

namespace
{
/** The shortest a stretched note or box side may get, and the narrowest a box may be squeezed. */
constexpr double kShortestSpan = 1.0 / 64.0;
constexpr double kNarrowestNoteBox = 0.25;

/** A pitch span this small is one row: scaling it would only scatter the notes by rounding. */
constexpr double kOneRowSpan = 1.001;

constexpr double kPointBoxMinSide = 0.001;
constexpr double kPointBoxMinPitchSide = 0.01;
/** A points box flatter than this on an axis keeps the points' places on that axis. */
constexpr double kFlatBoxBeats = 1e-4;
constexpr double kFlatBoxPitch = 0.001;
constexpr double kSpanChange = 1e-4;

// Grips run clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7 the top,
// right, bottom and left edges. A corner passes two of these tests, an edge one, and the centre,
// 8, none.
bool gripMovesLeft (int grip) noexcept   { return grip == 0 || grip == 6 || grip == 7; }
bool gripMovesRight (int grip) noexcept  { return grip == 2 || grip == 3 || grip == 4; }
bool gripMovesTop (int grip) noexcept    { return grip == 0 || grip == 1 || grip == 2; }
bool gripMovesBottom (int grip) noexcept { return grip == 4 || grip == 5 || grip == 6; }

/** The beat and pitch of a grip of the box (8: its centre). */
std::pair<double, double> gripPosition (const RollSelectionEditState::Box& box, int grip) noexcept
{
    const double midBeat = (box.startBeat + box.endBeat) * 0.5;
    const double midPitch = (box.lowPitch + box.highPitch) * 0.5;
    // A grip that moves neither side sits midway on that axis, so grip 1 is the middle of the top
    // edge.
    const double beat = gripMovesLeft (grip) ? box.startBeat : gripMovesRight (grip) ? box.endBeat : midBeat;
    const double pitch = gripMovesTop (grip) ? box.highPitch : gripMovesBottom (grip) ? box.lowPitch : midPitch;
    return { beat, pitch };
}

RollSelectionEditState::Box boxOf (const PianoRollEditor::SelectionBounds& bounds) noexcept
{
    return { bounds.minBeat, bounds.maxBeat, bounds.minPitch, bounds.maxPitch };
}
} // namespace

// Adds the pointer's travel since the press to the grip's own place, so a grip caught a few pixels
// off does not jump. At 100 pixels a beat, a grip on beat 4 pressed at x 103 and held at x 153
// gives 4 + 50 / 100 = 4.5.
std::pair<double, double> PianoRollEditor::pointerRelativeToGrip (const RollPress& press, double gripBeat,
                                                                 double gripPitch) const
{
    const auto& s = selectionEdit;
    return { gripBeat + (press.x - s.gripPressX) / getPixelsPerBeat(), gripPitch + pixelsToPitchDelta (press.y - s.gripPressY) };
}

bool PianoRollEditor::dragSelectionGestures (const RollPress& press)
{
    // The first gesture to return true takes the event. The box drags return false while their
    // flag is down, so the list runs on.
    for (auto step : { &PianoRollEditor::dragSelectionBoxTransform, &PianoRollEditor::dragPointBoxTransform,
                       &PianoRollEditor::dragGroupMove, &PianoRollEditor::dragAddedPoint })
        if ((this->*step) (press))
            return true;

    return false;
}

//==================================================================================================
// The notes' box.

void PianoRollEditor::startSelectionBoxTransform (const RollPress& press, int grip)
{
    noteStore->pushUndo();

    auto& s = selectionEdit;
    s.selectionBoxTransform = true;
    s.transformHandle = grip;
    s.transformBox = boxOf (getNoteSelectionBounds());
    s.gripPressX = press.x;
    s.gripPressY = press.y;
    s.transformSnapshot.clear();

    // Ids rise in list order: each goes in at the end of the map.
    for (const auto& note : noteCache)
        if (selection.selectedNoteIds.count (note.id) > 0)
            s.transformSnapshot.insert_or_assign (s.transformSnapshot.end(), note.id,
                                                  RollSelectionEditState::NoteAtPress { note.startBeat, note.lengthBeats,
                                                                                        note.noteNumber, note.pitchPoints });
}

// The pointer gives a new box, and old and new box give a linear map for the recorded notes. The
// cached notes already carry earlier drag events, so they are not read here.
bool PianoRollEditor::dragSelectionBoxTransform (const RollPress& press)
{
    auto& s = selectionEdit;

    if (! s.selectionBoxTransform)
        return false;

    const auto& box = s.transformBox;
    const int grip = s.transformHandle;
    const auto [gripBeat, gripPitch] = gripPosition (box, grip);
    auto [beat, pitch] = pointerRelativeToGrip (press, gripBeat, gripPitch);

    // The resulting edge is what snaps, not the pointer's travel, so an edge that began off the
    // grid is brought onto it.
    if (! press.ctrl())
        beat = snapTime (beat, false);

    const double newStart = gripMovesLeft (grip) ? std::min (beat, box.endBeat - kShortestSpan) : box.startBeat;
    const double newEnd = gripMovesRight (grip) ? std::max (beat, box.startBeat + kShortestSpan) : box.endBeat;

    const double span = box.highPitch - box.lowPitch;
    const bool keepPitches = span <= kOneRowSpan;
    const double newTop = ! keepPitches && gripMovesTop (grip) ? std::max (pitch, box.lowPitch + 1.0) : box.highPitch;
    const double newBottom = ! keepPitches && gripMovesBottom (grip) ? std::min (pitch, box.highPitch - 1.0) : box.lowPitch;
    const double newSpan = std::max (1.0, newTop - newBottom);
    // The span is over 1.001 here unless pitches are kept, so this cannot divide by zero. A box
    // from 60 to 72 with its top pulled to 78 gives 18 / 12 = 1.5, and a note on 66 lands on 6 /
    // 12 * 18 + 60 = 69.
    const double factor = keepPitches ? 1.0 : newSpan / span;

    const double width = box.endBeat - box.startBeat;
    const double newWidth = std::max (kNarrowestNoteBox, newEnd - newStart);

    std::vector<NotePlacement> placements;
    placements.reserve (s.transformSnapshot.size());

    for (const auto& [id, at] : s.transformSnapshot)
    {
        // The note's place as a fraction of the box. With a box from 4 to 8 stretched to end on
        // 10, a note at 6 of length 1 has u = 0.5, starts at 0.5 * 6 + 4 = 7 and becomes 1.5 long.
        // In a box of almost no width, the notes share the new start.
        const double u = width > 0.001 ? (at.startBeat - box.startBeat) / width : 0.0;
        const double start = std::max (0.0, u * newWidth + newStart);
        const double length = std::max (kShortestSpan, newWidth / std::max (0.001, width) * at.lengthBeats);
        // Rounded from the note number at the press, not from the last drag's, so rounding does
        // not build up.
        const int noteNumber = keepPitches ? at.noteNumber
                                           : juce::jlimit (0, 127, static_cast<int> (std::round ((at.noteNumber - box.lowPitch) / span
                                                                                                   * newSpan + newBottom)));
        placements.push_back ({ id, noteNumber, start, length });
    }

    noteStore->beginBatch();
    placeNotes (*noteStore, placements);

    for (const auto& [id, at] : s.transformSnapshot)
    {
        // A spread of pitches spreads each curve alike, handles included.
        if (std::abs (factor - 1.0) > 0.001 && ! at.pitchPoints.empty())
        {
            auto points = at.pitchPoints;

            for (auto& p : points)
            {
                // Values are offsets in semitones from the note number, so a bend of 2 becomes 3
                // at a factor of 1.5. Times and sideways handles are fractions of the note's
                // length and stretch with it untouched.
                p.value *= factor;
                p.handleInY *= factor;
                p.handleOutY *= factor;
            }

            noteStore->setPitchPoints (id, points);
        }
    }

    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
    return true;
}

//==================================================================================================
// The points' box.

bool PianoRollEditor::pressPointBoxGrips (const RollPress& press)
{
    const int grip = hitTestPointSelectionBox (press.x, press.y);

    if (grip == noGrip)
        return false;

    startPointBoxTransform (press, grip);
    return true;
}

void PianoRollEditor::startPointBoxTransform (const RollPress& press, int grip)
{
    // Pushed before the pinning below, so that whatever the pinning changes belongs to the same
    // undo step.
    noteStore->pushUndo();

    // An automatic end point holds the value the curve ends on; moved, it keeps its own.
    pinSelectedOriginPoints();

    auto& s = selectionEdit;
    s.pointBoxTransform = true;
    s.pointBoxHandle = grip;
    // Read after the pinning, so the box and the copies below describe the points the drag will
    // move.
    s.pointBox = boxOf (getPointSelectionBounds());
    s.gripPressX = press.x;
    s.gripPressY = press.y;
    s.pointBoxSnapshot.clear();

    for (const auto& note : noteCache)
    {
        if (! selection.selectedPoints.containsNote (note.id))
            continue;

        RollSelectionEditState::PointNoteAtPress at { note.startBeat, note.lengthBeats, note.noteNumber, {} };

        // Unselected points are recorded too, since the drag writes back the whole curve. The
        // selection knows a point by its index in this list.
        for (int i = 0; i < static_cast<int> (note.pitchPoints.size()); ++i)
            at.points.push_back ({ note.pitchPoints[(size_t) i], selection.selectedPoints.contains (note.id, i) });

        s.pointBoxSnapshot[note.id] = std::move (at);
    }
}

// Moves the recorded points in absolute beats and pitches, then refits each note around them: a
// new span, times as fractions of it, and the curve sorted, written and reselected.
bool PianoRollEditor::dragPointBoxTransform (const RollPress& press)
{
    auto& s = selectionEdit;

    if (! s.pointBoxTransform)
        return false;

    const auto& box = s.pointBox;
    const int grip = s.pointBoxHandle;
    const auto [gripBeat, gripPitch] = gripPosition (box, grip);
    auto [beat, pitch] = pointerRelativeToGrip (press, gripBeat, gripPitch);

    // Where each selected point goes, as a map of (beat, pitch) and the scale of its handles.
    double beatOffset = 0.0, pitchOffset = 0.0;
    double newLeft = box.startBeat, newRight = box.endBeat, newBottom = box.lowPitch, newTop = box.highPitch;

    if (grip == gripCentre)
    {
        // The box's centre lands on the grid.
        if (! press.alt())
            beat = snapTime (beat, false);

        // One shift for all selected points keeps their spacing. A centre at 5.3 dragged to 5.8
        // that snaps to 6 shifts them by 0.7. The side and corner grips do not snap.
        beatOffset = beat - gripBeat;
        pitchOffset = pitch - gripPitch;
    }
    else
    {
        if (gripMovesLeft (grip))   newLeft = std::min (beat, box.endBeat - kPointBoxMinSide);
        if (gripMovesRight (grip))  newRight = std::max (beat, box.startBeat + kPointBoxMinSide);
        if (gripMovesTop (grip))    newTop = std::max (pitch, box.lowPitch + kPointBoxMinPitchSide);
        if (gripMovesBottom (grip)) newBottom = std::min (pitch, box.highPitch - kPointBoxMinPitchSide);
    }

    const double width = box.endBeat - box.startBeat;
    const double height = box.highPitch - box.lowPitch;
    const bool flatInTime = width < kFlatBoxBeats;
    const bool flatInPitch = height < kFlatBoxPitch;
    const double widthScale = flatInTime ? 1.0 : (newRight - newLeft) / width;
    const double heightScale = flatInPitch ? 1.0 : (newTop - newBottom) / height;

    const auto place = [&] (double pointBeat, double pointPitch)
    {
        if (grip == gripCentre)
            return std::pair<double, double> { pointBeat + beatOffset, pointPitch + pitchOffset };

        // The distance from the old left or bottom side is scaled and laid off from the new one. A
        // box from 2 to 4 widened to end on 5 has scale 1.5, so a point on 3 goes to 3.5.
        return std::pair<double, double> { flatInTime ? pointBeat : newLeft + (pointBeat - box.startBeat) * widthScale,
                                           flatInPitch ? pointPitch : newBottom + (pointPitch - box.lowPitch) * heightScale };
    };

    noteStore->beginBatch();

    for (const auto& [id, at] : s.pointBoxSnapshot)
    {
        const auto* current = findCachedNote (id);

        // A note deleted meanwhile is left out.
        if (current == nullptr)
            continue;

        // The beat is absolute, and the handle widths are in beats until the note's new length is
        // known.
        struct Placed
        {
            double beat;
            CurvePoint point;
            bool selected;
        };

        std::vector<Placed> placed;

        for (const auto& [point, selected] : at.points)
        {
            Placed p { at.startBeat + point.time * at.lengthBeats, point, selected };

            // Handle widths are kept in beats while the note's span changes under them.
            p.point.handleInX *= at.lengthBeats;
            p.point.handleOutX *= at.lengthBeats;

            if (selected)
            {
                // The map works on whole pitches: a value of 2 on note 60 goes in as 62, and the
                // note number is taken off again afterwards.
                const auto [newBeat, newPitch] = place (p.beat, at.noteNumber + point.value);
                p.beat = std::max (0.0, newBeat);
                p.point.value = newPitch - at.noteNumber;

                if (grip != gripCentre)
                {
                    p.point.handleInX *= widthScale;
                    p.point.handleOutX *= widthScale;
                    p.point.handleInY *= heightScale;
                    p.point.handleOutY *= heightScale;
                }
            }

            placed.push_back (p);
        }

        if (placed.empty())
            continue;

        double earliest = placed.front().beat, latest = placed.front().beat;

        for (const auto& p : placed)
        {
            earliest = std::min (earliest, p.beat);
            latest = std::max (latest, p.beat);
        }

        // The note may start earlier than at the press but not later, while its end follows the
        // last point outwards or inwards. A note from 4 to 6 whose points now end at 7 becomes 3
        // long; points reaching back to 3 move the start there.
        const double start = std::min (at.startBeat, earliest);
        const double end = std::max (latest, at.startBeat + kShortestSpan);
        const double length = std::max (kShortestSpan, end - start);

        // Compared with the present span, not the one at the press: a drag that returns to the
        // first span must still overwrite the previous event's.
        if (std::abs (start - current->startBeat) > kSpanChange || std::abs (length - current->lengthBeats) > kSpanChange)
            noteStore->setNoteSpan (id, start, length);

        for (auto& p : placed)
        {
            // Beat 5.5 in a note that starts on 4 with length 3 becomes 0.5. Dividing the handles
            // by the same length turns them from beats back into fractions.
            p.point.time = juce::jlimit (0.0, 1.0, (p.beat - start) / length);
            p.point.handleInX /= length;
            p.point.handleOutX /= length;
        }

        // The selection follows its points through the sort: a point scaled past a neighbour that
        // was not chosen stays the chosen one.
        std::stable_sort (placed.begin(), placed.end(), [] (const Placed& a, const Placed& b) { return a.point.time < b.point.time; });

        CurvePointList points;

        for (const auto& p : placed)
            points.push_back (p.point);

        noteStore->setPitchPoints (id, points);

        // The selection goes by index, which the sort may have changed. Each index is cleared,
        // then set again if the point now there was chosen: a chosen point 1 that passes point 2
        // leaves 1 unselected and 2 selected.
        for (int i = 0; i < static_cast<int> (placed.size()); ++i)
        {
            selection.selectedPoints.erase (id, i);

            if (placed[(size_t) i].selected)
                selection.selectedPoints.insert (id, i);
        }
    }

    noteStore->endBatch();

    for (const auto& [id, at] : s.pointBoxSnapshot)
    {
        reanchorNoteLfos (id);
        finishPointDrag (id);
    }

    syncNoteCache();
    repaintRoll();
    return true;
}

//==================================================================================================
void PianoRollEditor::releaseGroupMoveAndTransforms()
{
    auto& s = selectionEdit;
    s.addedPointPending = false;

    if (s.groupMove)
    {
        // The moved notes retune together: one publication for the whole move.
        if (scale.tuningSnapEnabled && ! isPitchDivisionActive())
        {
            NoteIdSet movedIds;

            for (const auto& entry : s.groupMoveSnapshot)
                movedIds.insert (movedIds.end(), entry.first);

            snapNoteToTuning (movedIds);
        }

        s.groupMove = false;
        s.groupMoveSnapshot.clear();
        s.duplicatePendingOnDrag = false;
        s.duplicated = false;
        noteGestures.ccFollowCollected = false;
        noteGestures.ccFollowPoints.clear();
        noteGestures.ccFollowDelta = 0.0;
        syncNoteCache();
        setMouseCursor (getToolCursor());
        repaintRoll();
    }

    if (s.selectionBoxTransform || s.pointBoxTransform)
    {
        if (s.pointBoxTransform)
            syncNoteCache();

        // The drags have already written their results to the store, so ending the gesture only
        // means dropping its state.
        s.selectionBoxTransform = false;
        s.transformHandle = -1;
        s.transformSnapshot.clear();
        s.pointBoxTransform = false;
        s.pointBoxHandle = -1;
        s.pointBoxSnapshot.clear();
        repaintRoll();
    }
}
