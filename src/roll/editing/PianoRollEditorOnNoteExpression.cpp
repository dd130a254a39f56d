#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/editing/RollPress.h"

#include <cmath>

// Pan, pressure and slide drawn on the notes themselves. While the Pencil's edit layer is one of
// them, every note shows that curve in a band five rows tall above the lowest pitch its pitch
// curve reaches; a press in the focused note's band adds a point and drags it, a press on a point
// grabs it, a double-click deletes it. The three curves differ only by the entries of one table.

namespace
{
using Curve = PianoRollEditor::OnNoteCurve;
using LanePointDrag = RollOnNoteExpressionState::LanePointDrag;

/** What tells the three curves apart: their points, their store edits, their gesture kind and
    their drag state. */
struct OnNoteCurveTraits
{
    CurvePointList Note::* points;
    void (NoteStore::* insert) (int, double, double);
    void (NoteStore::* remove) (int, int);
    void (NoteStore::* move) (int, int, double, double);
    int gestureKind;
    LanePointDrag RollOnNoteExpressionState::* drag;
};

const OnNoteCurveTraits kCurveTraits[] = {
    { &Note::panPoints, &NoteStore::insertPanPoint, &NoteStore::deletePanPoint, &NoteStore::movePanPoint, 10,
      &RollOnNoteExpressionState::pan },
    { &Note::pressurePoints, &NoteStore::insertPressurePoint, &NoteStore::deletePressurePoint,
      &NoteStore::movePressurePoint, 8, &RollOnNoteExpressionState::pressure },
    { &Note::slidePoints, &NoteStore::insertSlidePoint, &NoteStore::deleteSlidePoint, &NoteStore::moveSlidePoint, 9,
      &RollOnNoteExpressionState::slide },
};

const OnNoteCurveTraits& traitsOf (Curve curve) noexcept
{
    return kCurveTraits[static_cast<size_t> (curve)];
}

/** The band's height in rows. */
constexpr float kBandRows = 5.0f;
/** A point answers within this many pixels both ways (a square). */
constexpr float kPointReach = 8.0f;
/** A point inserted by a press is found again this near its time. */
constexpr double kInsertedPointTolerance = 0.002;

/** Where a note lies across the screen: its start and its width in pixels. */
struct NoteSpan
{
    float startX;
    float width;

    NoteSpan (const PianoRollEditor& roll, const Note& note)
        : startX (roll.beatToX (note.startBeat)),
          width (roll.getPixelsPerBeat() * static_cast<float> (note.lengthBeats))
    {
    }

    double timeAt (float x) const noexcept
    {
        return width > 0.0f ? juce::jlimit (0.0, 1.0, static_cast<double> ((x - startX) / width)) : 0.0;
    }
};

/** The note time under x, on the time grid unless Alt frees it. */
double pointerTime (const PianoRollEditor& roll, const Note& note, float x, bool alt)
{
    double t = NoteSpan (roll, note).timeAt (x);

    if (! alt && note.lengthBeats > 1e-9)
        t = juce::jlimit (0.0, 1.0, (roll.snapTime (note.startBeat + t * note.lengthBeats, false) - note.startBeat) / note.lengthBeats);

    return t;
}

double pointerValue (const PianoRollEditor& roll, const Note& note, float y)
{
    return roll.expressionBandOffsetToValue (y - roll.getExpressionBandBaseline (note));
}

void focusNote (PianoRollEditor& roll, int noteId)
{
    roll.selection.focusNoteId = noteId;
    roll.selection.selectedNoteIds.insert (noteId);
}

void startLanePointDrag (PianoRollEditor& roll, const OnNoteCurveTraits& curve, int noteId, int index)
{
    auto& drag = roll.onNoteExpression.*curve.drag;
    drag.lanePointDragActive = true;
    drag.lanePointNoteId = noteId;
    drag.lanePointIndex = index;
    roll.setEditGesture (curve.gestureKind);
    roll.setMouseCursor (roll.cursors.pointCursor);
}

/** The first note, in note order, whose band (from its baseline up five rows, and half a row below
    it) holds the point; -1 none. */
int findNoteBandAt (const PianoRollEditor& roll, float x, float y)
{
    const float rowH = roll.getRowHeight();

    for (const auto& note : roll.noteCache)
    {
        if (note.ghosted)
            continue;

        const NoteSpan span (roll, note);
        const float baseline = roll.getExpressionBandBaseline (note);

        if (x >= span.startX && x <= span.startX + span.width && y >= baseline - kBandRows * rowH
            && y <= baseline + rowH * 0.5f)
            return note.id;
    }

    return -1;
}
} // namespace

//==================================================================================================
PianoRollEditor::OnNoteCurve PianoRollEditor::onNoteCurveOfLayer (int editLayer) noexcept
{
    switch (editLayer)
    {
        case 2:  return OnNoteCurve::pressure;
        case 3:  return OnNoteCurve::slide;
        default: return OnNoteCurve::pan;
    }
}

float PianoRollEditor::getExpressionBandBaseline (const Note& note) const noexcept
{
    // The curve's lowest reach, so the band never covers the note's own line.
    double lowest = note.noteNumber;

    for (const auto& p : note.pitchPoints)
        lowest = std::min (lowest, note.noteNumber + p.value);

    const double row = std::round (lowest);
    const float rowH = getRowHeight();
    return pitchToY (static_cast<int> (row)) + rowH * 0.5f - static_cast<float> (lowest - row) * rowH;
}

double PianoRollEditor::expressionBandOffsetToValue (float dy) const noexcept
{
    const float rowH = getRowHeight();

    if (rowH < 0.001f)
        return 0.0;

    return juce::jlimit (0.0, 1.0, static_cast<double> (-dy / (rowH * kBandRows)));
}

float PianoRollEditor::expressionBandValueToOffset (double value) const noexcept
{
    return -(getRowHeight() * static_cast<float> (value) * kBandRows);
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findExpressionBandPointAt (OnNoteCurve curve, float x, float y) const noexcept
{
    const auto points = traitsOf (curve).points;

    for (const auto& note : noteCache)
    {
        const NoteSpan span (*this, note);
        const float baseline = getExpressionBandBaseline (note);
        const auto& curvePoints = note.*points;

        for (size_t i = 0; i < curvePoints.size(); ++i)
        {
            const float px = span.startX + static_cast<float> (curvePoints[i].time) * span.width;
            const float py = baseline + expressionBandValueToOffset (curvePoints[i].value);

            if (std::abs (x - px) <= kPointReach && std::abs (y - py) <= kPointReach)
                return { note.id, static_cast<int> (i) };
        }
    }

    return {};
}

void PianoRollEditor::showPitchModeNotice()
{
    showBanner ("Switch to Pitch mode to place notes", "Press Alt+1 or click the Pitch lane button");
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressExpressionLayer (const RollPress& press)
{
    const auto& curve = traitsOf (onNoteCurveOfLayer (tools.toolSubState));

    if (const auto point = findExpressionBandPointAt (onNoteCurveOfLayer (tools.toolSubState), press.x, press.y); point.isHit())
    {
        const auto* note = findCachedNote (point.noteId);

        // A first click on another note's point only brings that note into focus.
        if (note == nullptr || note->id != selection.focusNoteId)
        {
            focusNote (*this, point.noteId);
            return PressOutcome::handled;
        }

        const auto& points = note->*curve.points;
        const int noteId = note->id;

        // A double-click deletes a point; the first one stays, and so do two.
        if (press.clicks > 1 && point.index > 0 && points.size() > 2)
        {
            noteStore->pushUndo();
            (noteStore->*curve.remove) (noteId, point.index);
            syncNoteCache();
            return PressOutcome::handled;
        }

        const double time = points[(size_t) point.index].time;
        const int noteNumber = note->noteNumber;
        startLanePointDrag (*this, curve, noteId, point.index);
        noteStore->pushUndo();
        startPressAudition (noteNumber, 0.0, noteId, time);
        return PressOutcome::handled;
    }

    int noteId = findNoteAt (press.x, press.y, false, false);

    if (noteId >= 0 && press.clicks == 1 && ! press.shift())
    {
        focusNote (*this, noteId);
        return PressOutcome::handled;
    }

    if (noteId < 0)
        noteId = findNoteBandAt (*this, press.x, press.y);

    if (noteId < 0)
    {
        // Beside every note and band: a note would be drawn in the pitch layer.
        showPitchModeNotice();
        return PressOutcome::handled;
    }

    if (noteId != selection.focusNoteId)
    {
        focusNote (*this, noteId);
        return PressOutcome::handled;
    }

    const auto* note = findCachedNote (noteId);
    const double t = pointerTime (*this, *note, press.x, press.alt());
    const double value = pointerValue (*this, *note, press.y);

    noteStore->pushUndo();
    (noteStore->*curve.insert) (noteId, t, value);
    syncNoteCache();

    if (const auto* updated = findCachedNote (noteId))
    {
        const auto& points = updated->*curve.points;

        for (size_t i = 0; i < points.size(); ++i)
        {
            if (std::abs (points[i].time - t) <= kInsertedPointTolerance)
            {
                startLanePointDrag (*this, curve, noteId, static_cast<int> (i));
                break;
            }
        }
    }

    return PressOutcome::handled;
}

bool PianoRollEditor::dragLanePoint (const RollPress& press)
{
    for (const auto& curve : kCurveTraits)
    {
        const auto& drag = onNoteExpression.*curve.drag;

        if (! drag.lanePointDragActive)
            continue;

        const auto* note = findCachedNote (drag.lanePointNoteId);

        if (note == nullptr)
            return true;

        const int noteId = note->id;
        const double t = pointerTime (*this, *note, press.x, press.alt());
        const double value = pointerValue (*this, *note, press.y);

        // The store keeps the point between its neighbours and its value within 0..1.
        (noteStore->*curve.move) (noteId, drag.lanePointIndex, t, value);
        syncNoteCache();

        if (noteGestures.auditionNote >= 0)
            previewNoteExpressionAt (noteId, t);

        repaintRoll();
        return true;
    }

    return false;
}

bool PianoRollEditor::isLanePointDragActive() const noexcept
{
    for (const auto& curve : kCurveTraits)
        if ((onNoteExpression.*curve.drag).lanePointDragActive)
            return true;

    return false;
}

void PianoRollEditor::endLanePointDrag()
{
    for (const auto& curve : kCurveTraits)
        onNoteExpression.*curve.drag = {};
}

void PianoRollEditor::releaseLanePointDrag()
{
    // The audition's note-off went with the other auditions.
    if (! isLanePointDragActive())
        return;

    endLanePointDrag();
    clearEditGesture();
}
