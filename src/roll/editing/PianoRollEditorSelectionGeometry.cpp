#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

// Geometry on the notes as drawn: the Cut line splits notes where it crosses their curve, the box
// selection picks the notes its rectangle touches, and the selection boxes have grips. A note
// with pitch points is followed along its drawn curve, a plain note by its row, so that what the
// musician sees under the pointer is what gets cut or selected.

namespace
{
/** A selected note's or point's box on screen and its grips. */
struct GripBox
{
    float left, top, right, bottom;

    /** The first grip (in grip order) within 6 px of the point on both axes; the centre grip only
        for a box that has one. */
    int findGripAt (float x, float y, bool withCentre) const noexcept
    {
        constexpr float kTolerance = 6.0f;
        const float cx = (left + right) * 0.5f;
        const float cy = (top + bottom) * 0.5f;
        const std::pair<float, float> grips[] = { { left, top },     { cx, top },    { right, top },
                                                  { right, cy },     { right, bottom }, { cx, bottom },
                                                  { left, bottom },  { left, cy },   { cx, cy } };
        const int count = withCentre ? 9 : 8;

        for (int i = 0; i < count; ++i)
            if (std::abs (x - grips[i].first) <= kTolerance && std::abs (y - grips[i].second) <= kTolerance)
                return i;

        return PianoRollEditor::noGrip;
    }
};

/** One note's place on screen as the painter draws it. */
struct DrawnNote
{
    DrawnNote (const RollGeometry& g, const Note& n) noexcept
        : note (n),
          rowHeight (g.getRowHeight()),
          x0 (g.beatToX (n.startBeat)),
          x1 (g.beatToX (n.getEndBeat())),
          width (x1 - x0),
          rowTop (g.pitchToYFractional (n.getExactPitch()))
    {
    }

    /** The drawn curve at note time t: the micro-pitch is in the row already, so only the curve's
        offset (an LFO's wave where one covers t) moves it off the row's centre. */
    float curveYAt (double t) const noexcept
    {
        const double offset = note.pitchOffsetAt (note.startBeat + note.lengthBeats * t);
        return rowTop + rowHeight * 0.5f - rowHeight * static_cast<float> (offset);
    }

    const Note& note;
    float rowHeight, x0, x1, width, rowTop;
};

/** Where a line through a plain note's row is cut: the middle of the stretch of the line inside
    the row, clipped one axis at a time; nothing when the line misses the row. */
std::optional<float> cutOfPlainNote (const DrawnNote& d, float ax, float ay, float bx, float by) noexcept
{
    // An axis along which the line hardly moves cannot be divided by: the line then has to lie
    // within the row's extent on that axis.
    constexpr float kFlat = 0.001f;
    float sMin = 0.0f;
    float sMax = 1.0f;

    const auto clipAxis = [&] (float a, float delta, float low, float high)
    {
        if (std::abs (delta) < kFlat)
            return low <= a && a <= high;

        float s0 = (low - a) / delta;
        float s1 = (high - a) / delta;

        if (s0 > s1)
            std::swap (s0, s1);

        sMin = std::max (sMin, s0);
        sMax = std::min (sMax, s1);
        return sMin <= sMax;
    };

    if (! clipAxis (ax, bx - ax, d.x0, d.x1) || ! clipAxis (ay, by - ay, d.rowTop, d.rowTop + d.rowHeight))
        return std::nullopt;

    return ax + (bx - ax) * (sMin + sMax) * 0.5f;
}

/** Where a line is cut on a curved note: where it passes nearest (in height) to the drawn curve,
    within half a row; one cut even where the line crosses the curve twice. */
std::optional<float> cutOfCurvedNote (const DrawnNote& d, float ax, float ay, float bx, float by) noexcept
{
    // A sample every 3 px keeps the cut within a pixel or two of the curve.
    constexpr float kSampleSpacing = 3.0f;
    constexpr float kNearX = 3.0f;
    const int n = std::max (16, static_cast<int> (d.width / kSampleSpacing));
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    float best = d.rowHeight * 0.5f;
    std::optional<float> cut;

    for (int i = 0; i <= n; ++i)
    {
        const double t = static_cast<double> (i) / n;
        const float sx = d.x0 + d.width * static_cast<float> (t);
        const float sy = d.curveYAt (t);
        const float s = juce::jlimit (0.0f, 1.0f, ((sx - ax) * dx + (sy - ay) * dy) / lengthSquared);
        const float px = ax + s * dx;
        const float py = ay + s * dy;

        if (std::abs (px - sx) < kNearX && std::abs (py - sy) < best)
        {
            best = std::abs (py - sy);
            cut = px;
        }
    }

    return cut;
}

/** Whether the box (left < right, top < bottom) touches the note as drawn. */
bool boxTouchesNote (const DrawnNote& d, float left, float top, float right, float bottom) noexcept
{
    if (d.note.pitchPoints.empty())
    {
        // The 2 px margin keeps a box that only grazes a note's outline from taking it.
        constexpr float kMargin = 2.0f;
        return left < d.x1 - kMargin && right > d.x0 + kMargin
            && top < d.rowTop + d.rowHeight - kMargin && bottom > d.rowTop + kMargin;
    }

    // The curve's band, 0.3 of a row above and below it, sampled every 8 px.
    const int n = std::max (8, static_cast<int> (d.width / 8.0f));
    const float halfBand = d.rowHeight * 0.3f;

    for (int i = 0; i <= n; ++i)
    {
        const double t = static_cast<double> (i) / n;
        const float sx = d.x0 + d.width * static_cast<float> (t);

        if (sx < left || sx > right)
            continue;

        const float sy = d.curveYAt (t);

        if (sy - halfBand < bottom && sy + halfBand > top)
            return true;
    }

    return false;
}
} // namespace

//==================================================================================================
int PianoRollEditor::hitTestNoteSelectionBox (float x, float y) const
{
    if (selection.selectedNoteIds.empty())
        return noGrip;

    const auto bounds = getNoteSelectionBounds();

    // Selected ids whose notes are all gone leave nothing to draw a box around.
    if (bounds.empty)
        return noGrip;

    const auto g = getGeometry();
    const float rowHeight = g.getRowHeight();
    const GripBox box { g.beatToX (bounds.minBeat), g.pitchToYFractional (bounds.maxPitch) + 0.15f * rowHeight,
                        g.beatToX (bounds.maxBeat), g.pitchToYFractional (bounds.minPitch) + 0.85f * rowHeight };
    return box.findGripAt (x, y, false);
}

int PianoRollEditor::hitTestPointSelectionBox (float x, float y) const
{
    // Two points are a segment, edited by their own handles; the box starts with three.
    if ((tools.currentTool != RollToolState::pencilTool && tools.currentTool != RollToolState::pointTool)
        || selection.selectedPoints.size() <= 2)
        return noGrip;

    const auto bounds = getPointSelectionBounds();

    if (bounds.empty)
        return noGrip;

    // The box stands clear of the dots it surrounds, and never shrinks below 12 px so that its
    // grips stay apart enough to be aimed at.
    constexpr float kMinSide = 12.0f;
    const auto g = getGeometry();
    const float rowHeight = g.getRowHeight();
    const float pad = view.pitchPointSize * 0.5f + 4.0f;
    GripBox box { g.beatToX (bounds.minBeat) - pad, g.pitchToYFractional (bounds.maxPitch) + rowHeight * 0.5f - pad,
                  g.beatToX (bounds.maxBeat) + pad, g.pitchToYFractional (bounds.minPitch) + rowHeight * 0.5f + pad };

    if (box.right - box.left < kMinSide)
    {
        const float cx = (box.left + box.right) * 0.5f;
        box.left = cx - kMinSide * 0.5f;
        box.right = cx + kMinSide * 0.5f;
    }

    if (box.bottom - box.top < kMinSide)
    {
        const float cy = (box.top + box.bottom) * 0.5f;
        box.top = cy - kMinSide * 0.5f;
        box.bottom = cy + kMinSide * 0.5f;
    }

    return box.findGripAt (x, y, true);
}

//==================================================================================================
void PianoRollEditor::cutNotesAlongLine (float ax, float ay, float bx, float by)
{
    // A line shorter than a pixel is a click, not a cut.
    if (std::hypot (bx - ax, by - ay) < 1.0f)
        return;

    // A cut this close to either end would leave a sliver no one could see or grab.
    constexpr double kEndMargin = 0.01;
    constexpr float kReach = 2.0f;
    const auto g = getGeometry();
    const float lineLeft = std::min (ax, bx);
    const float lineRight = std::max (ax, bx);
    std::vector<std::pair<int, double>> cuts;

    // Every cut is found on the notes as they are before any is split. Ghost notes are cut too:
    // the line is drawn across what the musician sees.
    for (const auto& note : noteCache)
    {
        const DrawnNote d (g, note);

        if (d.x1 + kReach < lineLeft || d.x0 - kReach > lineRight)
            continue;

        const auto cutX = note.pitchPoints.empty() ? cutOfPlainNote (d, ax, ay, bx, by)
                                                   : cutOfCurvedNote (d, ax, ay, bx, by);

        if (! cutX)
            continue;

        const double beat = g.xToBeat (*cutX);

        if (beat > note.startBeat + kEndMargin && beat < note.getEndBeat() - kEndMargin)
            cuts.emplace_back (note.id, beat);
    }

    for (const auto& [id, beat] : cuts)
    {
        const auto [leftId, rightId] = noteStore->splitNoteAt (id, beat);

        if (leftId < 0)
            continue;

        // The right part starts where the curve was at the cut; whole semitones of that move into
        // its note number, so it shows on the row it sounds on and its curve starts near 0. The
        // store does this under its lock and publishes before unlocking, so the audio thread never
        // sees the new note number with the old curve.
        noteStore->rebasePitchOnCurveStart (rightId);
        reanchorNoteLfos (leftId);
        reanchorNoteLfos (rightId);
    }

    if (! cuts.empty())
        syncNoteCache();
}

//==================================================================================================
void PianoRollEditor::selectNotesInBox (float x1, float y1, float x2, float y2, bool add)
{
    if (! add)
    {
        selection.selectedNoteIds.clear();
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    const auto g = getGeometry();
    const float left = std::min (x1, x2);
    const float right = std::max (x1, x2);
    const float top = std::min (y1, y2);
    const float bottom = std::max (y1, y2);
    const double firstBeat = g.xToBeat (left);
    const double lastBeat = g.xToBeat (right);

    // Gathered first and added in one merge: a box over a large sketch may take every note.
    std::vector<int> inside;

    for (const auto& note : noteCache)
    {
        // Ghost notes are shown for reference and are never picked up by a box.
        if (note.ghosted || note.startBeat >= lastBeat || note.getEndBeat() <= firstBeat)
            continue;

        if (boxTouchesNote (DrawnNote (g, note), left, top, right, bottom))
            inside.push_back (note.id);
    }

    selection.selectedNoteIds.insert (inside.begin(), inside.end());

    selection.focusNoteId = selection.selectedNoteIds.empty() ? -1 : *selection.selectedNoteIds.begin();
}
