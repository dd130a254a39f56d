/*
 * These tests turn a pointer position into a note id, or into a note id paired with a point,
 * segment or LFO index. Most take the current geometry, lay a note out in pixels with
 * NoteOnScreen, and compare the pointer with its row, its curve or a small zone beside it. Some
 * take the first match in list order, others put focused or selected notes first, and the two
 * segment searches keep the nearest sample. A miss is -1, false or a default NoteIndexHit. The
 * occupancy tests near the end work in pitch and beats instead of pixels.
 */
#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "roll/editing/RollPointHandleHit.h"
#include "roll/view/RollNoteIndex.h"
#include "ui/foundation/Settings.h"

#include <cmath>
#include <limits>
#include <utility>

// What lies under a point of the roll. Every test reads only the roll's copy of the notes and the
// current view, and samples curves on the fly: they run on every press and, through the hover, on
// every mouse move, so none of them allocates or locks the store. The busiest look only at the
// notes over the pointer, which the note index finds by a search over sorted starts.

namespace
{
/** Where one note lies on screen for the current view. */
struct NoteOnScreen
{
    // Members are initialised in the order they are declared below, so rowHeight and rowTop have
    // to stay ahead of centreLine, which is computed from them.
    NoteOnScreen (const RollGeometry& g, const Note& note) noexcept
        : rowHeight (g.getRowHeight()),
          startX (g.beatToX (note.startBeat)),
          pixelLength (static_cast<float> (note.lengthBeats) * g.getPixelsPerBeat()),
          rowTop (g.pitchToYFractional (note.getExactPitch())),
          centreLine (rowTop + rowHeight * 0.5f)
    {
    }

    float endX() const noexcept                         { return startX + pixelLength; }
    // Here t is a fraction of the note's length and is not clamped: with startX 100 and
    // pixelLength 80, t = 0.25 gives 120.
    float xAt (double t) const noexcept                 { return startX + static_cast<float> (t) * pixelLength; }
    // The value counts rows above the centre line. Screen y grows downwards, hence the minus:
    // centre 200, row height 16 and value 1.5 give 176.
    float yOf (double value) const noexcept             { return centreLine - static_cast<float> (value) * rowHeight; }
    bool rowContains (float y) const noexcept           { return rowTop <= y && y <= rowTop + rowHeight; }

    float rowHeight;
    float startX;
    float pixelLength;
    // Taken from the exact pitch, so a note with a fractional pitch lies between two rows of the
    // grid.
    float rowTop;
    float centreLine;
};

float distanceBetween (float x0, float y0, float x1, float y1) noexcept
{
    return std::hypot (x1 - x0, y1 - y0);
}

/** Squared distance from a point to the segment a-b, the projection clamped to the segment. */
float squaredDistanceToSegment (float x, float y, float ax, float ay, float bx, float by) noexcept
{
    // The two ends must differ, because the projection divides by the squared length; findNoteAt
    // skips shorter segments before calling. For a = (0, 0), b = (10, 0) and the point (13, 4) the
    // projection is 1.3, clamped to 1, so the result is measured from b: 9 + 16 = 25.
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    const float s = juce::jlimit (0.0f, 1.0f, ((x - ax) * dx + (y - ay) * dy) / lengthSquared);
    const float px = ax + s * dx - x;
    const float py = ay + s * dy - y;
    return px * px + py * py;
}

/** A pixel's worth of beats: a search by beats widened by it loses no note at the edge to rounding. */
constexpr float kOnePixel = 1.0f;

/** The beats within `reach` pixels of x, for a search of the notes over x. */
std::pair<double, double> beatsAround (const RollGeometry& g, float x, float reach) noexcept
{
    const float ppb = g.getPixelsPerBeat();

    // Written as a negation so that NaN is caught along with zero and negative scales. The full
    // range then makes the search visit the notes without dividing by the scale.
    if (! (ppb > 0.0f))
        return { std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max() };

    // At 40 pixels per beat a reach of 12 gives 13 / 40 = 0.325 beats on either side.
    const double margin = (reach + kOnePixel) / ppb;
    return { g.xToBeat (x) - margin, g.xToBeat (x) + margin };
}

/** The curve's value at note time m, read like Note::pitchOffsetAt (anchor, covering LFO). */
double curveValueAtNoteTime (const Note& note, double m) noexcept
{
    // pitchOffsetAt takes beats on the roll, so the fraction is converted first: start 4, length 2
    // and m = 0.5 read the curve at beat 5.
    return note.pitchOffsetAt (note.startBeat + note.lengthBeats * m);
}

bool hasGeneratedLfo (const Note& note) noexcept
{
    // An LFO entry counts only once it has rendered points; an entry without them leaves the
    // answer at false.
    for (const auto& lfo : note.pitchLfos)
        if (! lfo.generatedPoints.empty())
            return true;

    return false;
}
} // namespace

//==================================================================================================
const Note* PianoRollEditor::findCachedNote (int noteId) const noexcept
{
    return noteCache.findById (noteId);
}

// A note without pitch points is hit anywhere in its row; one with points is hit only near its
// curve, so the empty row beside a bent curve stays free. skipSegments drops the second test
// against straight lines between points.
int PianoRollEditor::findNoteAt (float x, float y, bool skipSegments, bool includeGhosts) const noexcept
{
    const auto g = getGeometry();
    // Half a row, but at least 8 pixels: rows of 12 pixels give 8, rows of 30 give 15.
    const float tolerance = std::max (8.0f, g.getRowHeight() * 0.5f);
    int remembered = -1;
    int rememberedIndex = -1;
    bool focusHit = false;

    // Only the notes over x can be hit: found by a search over their sorted starts.
    const auto [fromBeat, toBeat] = beatsAround (g, x, kOnePixel);

    getNoteIndex().forEachInSpan (fromBeat, toBeat, [&] (int index)
    {
        const auto& note = noteCache[(size_t) index];

        // The return leaves only the callback, not the search, so once the focused note is hit the
        // remaining notes are passed over here.
        if (focusHit || (note.ghosted && ! includeGhosts))
            return;

        const NoteOnScreen s (g, note);

        // The search span was widened by a margin, so the note's exact pixel range still has to be
        // checked.
        if (x < s.startX || x > s.endX())
            return;

        bool hit = false;

        if (note.pitchPoints.empty())
        {
            hit = s.rowContains (y);
        }
        else
        {
            // A note with no width on screen would divide by zero; its curve is read at the start
            // instead.
            const double c = s.pixelLength > 0.0f ? juce::jlimit (0.0, 1.0, static_cast<double> ((x - s.startX) / s.pixelLength)) : 0.0;
            // This distance is purely vertical, so on a steep stretch it can miss a pointer that
            // is close to the line sideways. The segment test below measures the true distance.
            hit = std::abs (y - s.yOf (curveValueAtNoteTime (note, c))) <= tolerance;

            // Near the drawn polyline where a Bezier curve bends away from it.
            if (! hit && ! skipSegments && note.pitchPoints.size() >= 2)
            {
                for (size_t i = 0; i + 1 < note.pitchPoints.size() && ! hit; ++i)
                {
                    const auto& a = note.pitchPoints[i];
                    const auto& b = note.pitchPoints[i + 1];
                    const float ax = s.xAt (a.time), ay = s.yOf (a.value);
                    const float bx = s.xAt (b.time), by = s.yOf (b.value);

                    // Points that coincide on screen give no direction to project on and would
                    // divide by zero in squaredDistanceToSegment.
                    if ((bx - ax) * (bx - ax) + (by - ay) * (by - ay) < 0.001f)
                        continue;

                    hit = squaredDistanceToSegment (x, y, ax, ay, bx, by) < tolerance * tolerance;
                }
            }
        }

        if (! hit)
            return;

        // The focused note wins over every other; among the rest the earliest in the list.
        if (note.id == selection.focusNoteId)
        {
            // Replaces any note remembered so far. rememberedIndex can stay as it is, since later
            // callbacks return before reading it.
            focusHit = true;
            remembered = note.id;
        }
        else if (rememberedIndex < 0 || index < rememberedIndex)
        {
            // Comparing list indexes makes the result independent of the visiting order: hits at
            // 7, 3 and 5 leave 3.
            remembered = note.id;
            rememberedIndex = index;
        }
    });

    return remembered;
}

// Returns the index of the first point with a handle in reach, not the nearest, and tests the
// incoming handle before the outgoing one. isInHandle is written only on a hit, so callers must
// check for -1 before reading it.
int hitTestPointHandles (const RollGeometry& g, const Note& note, float x, float y, bool& isInHandle) noexcept
{
    // Squared distances: the hover asks this of every point of every note on each mouse move.
    constexpr float kHandleRadius = 11.0f;
    constexpr float kReachSquared = kHandleRadius * kHandleRadius;
    const NoteOnScreen s (g, note);
    const auto within = [x, y] (float hx, float hy) noexcept {
        const float dx = hx - x;
        const float dy = hy - y;
        return dx * dx + dy * dy < kReachSquared;
    };

    for (size_t i = 0; i < note.pitchPoints.size(); ++i)
    {
        const auto& p = note.pitchPoints[i];

        // A point without handles has nothing to grab here.
        if (! p.hasHandles())
            continue;

        const float px = s.xAt (p.time);
        const float py = s.yOf (p.value);

        // A handle with no offset lies on the point itself and is skipped, leaving that spot to
        // the point tests. Offsets are relative to the point, x in note lengths and y in rows: at
        // a pixelLength of 200, handleInX = -0.1 lies 20 pixels to the left.
        if ((p.handleInX != 0.0 || p.handleInY != 0.0)
            && within (px + static_cast<float> (p.handleInX) * s.pixelLength, py - static_cast<float> (p.handleInY) * s.rowHeight))
        {
            isInHandle = true;
            return static_cast<int> (i);
        }

        if ((p.handleOutX != 0.0 || p.handleOutY != 0.0)
            && within (px + static_cast<float> (p.handleOutX) * s.pixelLength, py - static_cast<float> (p.handleOutY) * s.rowHeight))
        {
            isInHandle = false;
            return static_cast<int> (i);
        }
    }

    return -1;
}

int PianoRollEditor::hitTestNotePoint (int noteId, float x, float y, bool& isInHandle) const noexcept
{
    // The first note with this id settles the answer, even when none of its handles is in reach.
    for (const auto& note : noteCache)
        if (note.id == noteId)
            return hitTestPointHandles (getGeometry(), note, x, y, isInHandle);

    return -1;
}

bool PianoRollEditor::hitTestCachedNotes (float x, float y) const noexcept
{
    // The call needs somewhere to write the side, but only whether a handle was hit matters here.
    // pressAddLfoButton uses this to give way to a handle lying under its button.
    bool isInHandle = false;
    const auto g = getGeometry();

    for (const auto& note : noteCache)
        if (hitTestPointHandles (g, note, x, y, isInHandle) >= 0)
            return true;

    return false;
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findPitchPointAt (float x, float y) const noexcept
{
    constexpr float kPointRadius = 12.0f;
    const auto g = getGeometry();
    // The span is widened by the point radius because a point at a note's very end can be grabbed
    // from outside the note, say 10 pixels past it.
    const auto [fromBeat, toBeat] = beatsAround (g, x, kPointRadius);

    // The selected notes first, then the others; in each the earliest in the list whose point is
    // under the pointer. Only the notes within a point's reach of x are looked at.
    for (const bool selectedPass : { true, false })
    {
        NoteIndexHit found;
        int foundIndex = -1;

        getNoteIndex().forEachInSpan (fromBeat, toBeat, [&] (int index)
        {
            const auto& note = noteCache[(size_t) index];

            // A note later in the list than the one found cannot win, while an earlier one may
            // still replace it.
            if ((foundIndex >= 0 && index > foundIndex) || note.ghosted || isNoteSelected (note.id) != selectedPass)
                return;

            // The end grip sits over the curve's end: a press there means the grip.
            juce::Rectangle<float> box, grip;
            // Only this note is passed over; a point of another note under the same spot can still
            // be found.
            if (getNoteEndGripRects (note, box, grip) && grip.contains (x, y))
                return;

            const NoteOnScreen s (g, note);

            for (size_t i = 0; i < note.pitchPoints.size(); ++i)
            {
                const auto& p = note.pitchPoints[i];
                // An origin point is placed where the curve evaluates at its time, not at its
                // stored value.
                const double value = p.isOrigin ? evalPitchCurve (note.pitchPoints, p.time) : p.value;

                if (distanceBetween (x, y, s.xAt (p.time), s.yOf (value)) < kPointRadius)
                {
                    found = { note.id, static_cast<int> (i) };
                    foundIndex = index;
                    // Ends the callback for this note with its first point in reach; the search
                    // goes on for notes earlier in the list.
                    return;
                }
            }
        });

        if (foundIndex >= 0)
            return found;
    }

    return {};
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findCurveSegmentAt (float x, float y) const noexcept
{
    const auto g = getGeometry();
    NoteIndexHit best;
    // The starting value doubles as the reach: a sample 12 pixels away or more never becomes the
    // best. The strict comparison below keeps the earlier segment on a tie.
    float bestDistance = 12.0f;

    for (const auto& note : noteCache)
    {
        if (note.ghosted || note.pitchPoints.size() < 2)
            continue;

        juce::Rectangle<float> box, grip;
        if (getNoteEndGripRects (note, box, grip) && grip.contains (x, y))
            continue;

        const NoteOnScreen s (g, note);

        if (x < s.startX - 2.0f || x > s.endX() + 2.0f)
            continue;

        for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
        {
            const auto& a = note.pitchPoints[i];
            const auto& b = note.pitchPoints[i + 1];
            const float length = distanceBetween (s.xAt (a.time), s.yOf (a.value), s.xAt (b.time), s.yOf (b.value));
            // About one sample per 4 pixels of the straight distance between the points: 400
            // pixels give 100 samples, while 100 pixels would give 25 and are raised to 40.
            const int samples = juce::jlimit (40, 200, static_cast<int> (length / 4.0f));

            for (int j = 0; j <= samples; ++j)
            {
                // Evaluated from left to right in double, so j / samples is never an integer
                // division.
                const double m = a.time + (b.time - a.time) * j / samples;
                // Notes below the minimum curve length are treated as flat on their centre line.
                const double value = note.lengthBeats < Note::kMinCurveLength ? 0.0 : curveValueAtNoteTime (note, m);
                const float d = distanceBetween (x, y, s.xAt (m), s.yOf (value));

                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = { note.id, static_cast<int> (i) };
                }
            }
        }
    }

    return best;
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findBaseSegmentUnderLfoAt (float x, float y) const noexcept
{
    const auto g = getGeometry();
    NoteIndexHit best;
    // 12 pixels squared, as the distances below are compared without taking roots.
    float bestSquared = 144.0f;

    for (const auto& note : noteCache)
    {
        if (note.pitchLfos.empty() || note.pitchPoints.size() < 2)
            continue;

        const NoteOnScreen s (g, note);

        // A cheap rejection before any sampling: with rows of 16 pixels, only notes whose centre
        // line is within 96 pixels of the pointer go on.
        if (std::abs (s.centreLine - y) > 6.0f * s.rowHeight)
            continue;

        for (const auto& lfo : note.pitchLfos)
        {
            if (lfo.generatedPoints.empty() || x < s.xAt (lfo.startT) - 12.0f || x > s.xAt (lfo.endT) + 12.0f)
                continue;

            for (size_t i = 0; i + 1 < note.pitchPoints.size(); ++i)
            {
                const auto& a = note.pitchPoints[i];
                const auto& b = note.pitchPoints[i + 1];

                // Only segments that overlap the LFO's span count, with a slack of a hundredth of
                // the note's length for ends that nearly meet.
                if (b.time < lfo.startT - 0.01 || a.time > lfo.endT + 0.01)
                    continue;

                const float ax = s.xAt (a.time), bx = s.xAt (b.time);

                if (x < ax - 12.0f || x > bx + 12.0f)
                    continue;

                // One sample per 8 pixels with a floor of 6, so 80 pixels give 10 and 20 pixels
                // give 6.
                const int samples = std::max (6, static_cast<int> ((bx - ax) / 8.0f));

                for (int j = 0; j <= samples; ++j)
                {
                    const double m = a.time + (b.time - a.time) * j / samples;
                    const float dx = s.xAt (m) - x;
                    // evalPitchCurve reads the points alone, without the LFO, so this follows the
                    // base line under the wave. findCurveSegmentAt follows the sounding curve
                    // instead.
                    const float dy = s.yOf (evalPitchCurve (note.pitchPoints, m)) - y;
                    const float squared = dx * dx + dy * dy;

                    if (squared < bestSquared)
                    {
                        bestSquared = squared;
                        best = { note.id, static_cast<int> (i) };
                    }
                }
            }
        }
    }

    return best;
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findPitchLfoBandAt (float x, float y) const noexcept
{
    const auto g = getGeometry();

    for (const auto& note : noteCache)
    {
        const NoteOnScreen s (g, note);

        for (size_t i = 0; i < note.pitchLfos.size(); ++i)
        {
            const auto& lfo = note.pitchLfos[i];

            if (x < s.xAt (lfo.startT) || x > s.xAt (lfo.endT))
                continue;

            // The band is a level rectangle around the mean of both end values, even where the
            // base slopes: values 0 and 2 with depth 1 span 0 to 2, plus 4 pixels above and below.
            const double centre = (lfo.startValue + lfo.endValue) * 0.5;
            const float top = s.yOf (centre + lfo.depth) - 4.0f;
            const float bottom = s.yOf (centre - lfo.depth) + 4.0f;

            // A negative depth would put top below bottom, so the two are ordered before the
            // comparison.
            if (y >= std::min (top, bottom) && y <= std::max (top, bottom))
                return { note.id, static_cast<int> (i) };
        }
    }

    return {};
}

int PianoRollEditor::findNoteStartAt (float x, float y) const noexcept
{
    const auto g = getGeometry();

    // Selected notes get a full pass first, so where two heads overlap the selected one wins
    // whatever its place in the list.
    for (const bool selectedPass : { true, false })
    {
        for (const auto& note : noteCache)
        {
            if (isNoteSelected (note.id) != selectedPass)
                continue;

            const NoteOnScreen s (g, note);
            // The zone on each side of the head is 15% of the note's width, kept between 3 and 6
            // pixels: 30 pixels give 4.5, 10 give 3 and 100 give 6.
            const float half = juce::jlimit (3.0f, 6.0f, 0.15f * s.pixelLength);

            if (x < s.startX - half || x > s.startX + half)
                continue;

            if (note.pitchPoints.empty())
            {
                if (s.rowContains (y))
                    return note.id;

                continue;
            }

            // The curve's value at the head: 0 unless it is anchored earlier.
            const double w = note.lengthBeats < Note::kMinCurveLength ? 0.0 : note.pitchOffsetAt (note.startBeat);

            // With a curve, the zone is one row high and centred on the curve's height at the
            // head, not on the note's own row.
            if (std::abs (y - s.yOf (w)) <= s.rowHeight * 0.5f)
                return note.id;
        }
    }

    return -1;
}

bool PianoRollEditor::getNoteEndGripRects (const Note& note, juce::Rectangle<float>& box,
                                           juce::Rectangle<float>& hit) const noexcept
{
    // Both rectangles are written only when the result is true, so callers must test it before
    // using them. A plain note without a curve or a rendered LFO has no grip.
    if (! isNoteSelected (note.id) || (note.pitchPoints.empty() && ! hasGeneratedLfo (note)))
        return false;

    const auto g = getGeometry();
    const NoteOnScreen s (g, note);
    const double endOffset = note.pitchOffsetAt (note.getEndBeat());
    const float side = std::min (24.0f, s.rowHeight + 2.0f);

    // A square starting 12 pixels right of the note's end, centred on the height the curve ends
    // at.
    box = { s.endX() + 12.0f, s.yOf (endOffset) - side * 0.5f, side, side };

    // Small boxes are padded to a 28 pixel high target: a side of 18 gets 5 above and below. A
    // side of 24 gets the minimum of 4, making 32. The left edge grows by only 1 pixel, which
    // keeps the target clear of the note's end.
    const float margin = std::max (4.0f, (28.0f - side) * 0.5f);
    hit = juce::Rectangle<float>::leftTopRightBottom (box.getX() - 1.0f, box.getY() - margin,
                                                      box.getRight() + margin, box.getBottom() + margin);
    return true;
}

int PianoRollEditor::findNoteEndGripAt (float x, float y) const noexcept
{
    // Grips exist only on selected notes, so with neither a focus nor a selection the loop is
    // skipped.
    if (selection.focusNoteId < 0 && selection.selectedNoteIds.empty())
        return -1;

    for (const auto& note : noteCache)
    {
        juce::Rectangle<float> box, grip;

        if (getNoteEndGripRects (note, box, grip) && grip.contains (x, y))
            return note.id;
    }

    return -1;
}

int PianoRollEditor::findLinkBadgeAt (float x, float y) const noexcept
{
    const auto g = getGeometry();

    // Zoomed out this far the badges are not drawn.
    if (g.getPixelsPerBeat() < 8.0f)
        return -1;

    for (const auto& note : noteCache)
    {
        // A group of zero or less means the note is not linked and has no badge.
        if (note.ghosted || note.linkGroup <= 0)
            continue;

        const NoteOnScreen s (g, note);
        const float middle = note.pitchPoints.empty() ? s.centreLine : s.yOf (note.pitchPoints.front().value);

        // A square of 20 pixels, from 24 to 4 pixels left of the start. The right and bottom edges
        // are exclusive.
        if (x >= s.startX - 24.0f && x < s.startX - 4.0f && y >= middle - 10.0f && y < middle + 10.0f)
            return note.id;
    }

    return -1;
}

PianoRollEditor::NoteIndexHit PianoRollEditor::findTimeRailHandleAt (float x, float y) const noexcept
{
    if (! Settings::get().pointTimeRail)
        return {};

    const auto g = getGeometry();
    const float radius = std::max (4.0f, view.pitchPointSize * 0.5f);
    // At least 15 pixels, wider than the 12 pixel reach of findPitchPointAt, so the rail handles
    // begin outside a point's own zone. A pitchPointSize of 40 gives a radius of 20 and a zone of
    // 22.
    const float pointZone = std::max (15.0f, radius + 2.0f);

    for (const auto& note : noteCache)
    {
        if (note.ghosted)
            continue;

        const NoteOnScreen s (g, note);
        const auto count = note.pitchPoints.size();

        for (size_t i = 0; i < count; ++i)
        {
            const auto& p = note.pitchPoints[i];

            if (std::abs (y - s.yOf (p.value)) > radius + 4.0f)
                continue;

            // The sign tells the side: the first point answers only to its right, the last only to
            // its left, and a lone point on neither.
            const float offset = x - s.xAt (p.time);
            const float d = std::abs (offset);

            // The point itself, and nothing outside the curve's first and last point.
            if (d <= pointZone || (i == 0 && offset < 0.0f) || (i + 1 == count && offset > 0.0f))
                continue;

            // With the smallest zone, a handle answers from just over 15 up to 27 pixels from its
            // point.
            if (d <= pointZone + 12.0f)
                return { note.id, static_cast<int> (i) };
        }
    }

    return {};
}

bool PianoRollEditor::isPitchOccupiedAt (double pitch, double beat) const noexcept
{
    // Slightly under half a step, so a pitch exactly midway between two steps is not taken by
    // either: with a step of 1, a note at 60 leaves 60.5 free.
    const double halfStep = getPitchStepSemitones() * 0.5 - 0.000001;

    for (const auto& note : noteCache)
    {
        if (note.ghosted || std::abs (note.getExactPitch() - pitch) > halfStep)
            continue;

        // The end beat is exclusive: a note from 4 to 6 leaves beat 6 free for one that follows
        // directly.
        if (beat < note.startBeat || beat >= note.getEndBeat())
            continue;

        // A curve that bends far away leaves the row free there.
        if (note.pitchPoints.empty() || std::abs (note.pitchOffsetAt (beat)) <= 1.0)
            return true;
    }

    return false;
}

bool PianoRollEditor::isKeySoundingAt (int midiNote, double beat) const noexcept
{
    for (const auto& note : noteCache)
    {
        // Matches the whole key number, whatever the fraction of the exact pitch, unlike
        // isPitchOccupiedAt.
        if (note.ghosted || note.noteNumber != midiNote || beat < note.startBeat || beat >= note.getEndBeat())
            continue;

        // A bend of more than one semitone at this beat no longer counts as this key: an offset of
        // 1.0 still does, 1.2 does not.
        if (note.pitchPoints.empty() || std::abs (note.pitchOffsetAt (beat)) <= 1.0)
            return true;
    }

    return false;
}

bool PianoRollEditor::isSegmentSelected (int noteId, int segmentIndex) const noexcept
{
    // Note and segment form the key together, so the same segment index on another note is a
    // separate entry.
    return selection.selectedSegments.count ({ noteId, segmentIndex }) > 0;
}
