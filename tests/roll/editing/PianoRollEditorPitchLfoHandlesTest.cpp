/*
 * Drives real mouse presses, drags and releases on a piano roll that shows one note with a pitch
 * LFO, then reads the result back from the store and from the roll's gesture state. A test
 * typically builds the note, makes its LFO active, asks the roll where a handle lies, moves the
 * mouse there and compares the stored LFO with a copy taken before. Positions are measured on the
 * roll's cached notes, so a change made directly in the store has to be followed by a cache sync.
 * Rectangles such as the speed lane and the buttons exist only after a frame has been painted.
 * Most gestures end by undoing once and checking that the LFO is back and the history is empty,
 * which needs an empty history at the start.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"
#include "roll/view/RollPaintTestSupport.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/WaveformCanvas.h"

// A pitch LFO edited on the roll: the hit tests of its line, badge and body, the presses on the
// active LFO's handles and the drags and releases they start, and one undo step per gesture.

namespace nvtest
{
namespace
{
// Compares two point lists field by field, handles and broken flag included; the label and index
// in the message tell which of an LFO's four lists differs.
void expectSamePoints (const CurvePointList& a, const CurvePointList& b, const char* what)
{
    // A fatal check, because the loop indexes both lists by the first one's size. It returns from
    // this helper alone, and the calling test goes on.
    ASSERT_EQ (a.size(), b.size()) << what;

    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (a[i].time, b[i].time) << what << " " << i;
        EXPECT_DOUBLE_EQ (a[i].value, b[i].value) << what << " " << i;
        EXPECT_DOUBLE_EQ (a[i].handleInX, b[i].handleInX) << what << " " << i;
        EXPECT_DOUBLE_EQ (a[i].handleInY, b[i].handleInY) << what << " " << i;
        EXPECT_DOUBLE_EQ (a[i].handleOutX, b[i].handleOutX) << what << " " << i;
        EXPECT_DOUBLE_EQ (a[i].handleOutY, b[i].handleOutY) << what << " " << i;
        EXPECT_EQ (a[i].handlesBroken, b[i].handlesBroken) << what << " " << i;
    }
}

/** Every field of the two LFOs agrees: an undo brought it back exactly. */
void expectSameLfo (const CurveLfo& a, const CurveLfo& b)
{
    EXPECT_DOUBLE_EQ (a.startT, b.startT);
    EXPECT_DOUBLE_EQ (a.endT, b.endT);
    EXPECT_DOUBLE_EQ (a.cycles, b.cycles);
    EXPECT_DOUBLE_EQ (a.depth, b.depth);
    EXPECT_EQ (a.startAnchor, b.startAnchor);
    EXPECT_EQ (a.endAnchor, b.endAnchor);
    expectSamePoints (a.shapePoints, b.shapePoints, "shape");
    expectSamePoints (a.depthPoints, b.depthPoints, "depth envelope");
    expectSamePoints (a.speedPoints, b.speedPoints, "speed envelope");
    // The generated wave is compared as well, so an undo that restored the settings but left the
    // old wave behind would fail.
    expectSamePoints (a.generatedPoints, b.generatedPoints, "generated");
}

// Gives a braced list its type on the spot, so bare time and value pairs can stand beside a ready
// made CurvePoint in one argument.
CurvePointList points (std::initializer_list<CurvePoint> list) { return list; }

// In these tests a press with this button removes an envelope point, or clears the handles when it
// lands on one.
const auto kRight = juce::ModifierKeys::rightButtonModifier;
} // namespace

// The tests rely on the view's round numbers: 100 px to the beat with beat 0 at x 46, and 20 px to
// the semitone. A span of 200 px then makes 2 px one hundredth of the LFO's time.
class PianoRollEditorPitchLfoHandles : public RollEditingFixture
{
public:
    /** Pitch 60 from beat 1 for 4 beats (x 146 .. 546, row centre 350) with one LFO over its
        middle half (x 246 .. 446, 200 px): 2 cycles of the default sine, a wave 1 semitone deep
        (y 330 .. 370). */
    int addNoteWithLfo (CurvePointList depthEnvelope = {}, CurvePointList speedEnvelope = {}, double depth = 1.0,
                        CurvePointList pitchPoints = {})
    {
        const int id = addNote (60, 1.0, 4.0, pitchPoints);
        CurveLfo lfo;
        // Start and end are fractions of the note's length: 1 + 0.25 * 4 is beat 2 and 1 + 0.75 *
        // 4 is beat 4.
        lfo.startT = 0.25;
        lfo.endT = 0.75;
        lfo.cycles = 2.0;
        lfo.depth = depth;
        lfo.shapePoints = makeDefaultSinePoints();
        lfo.depthPoints = depthEnvelope;
        lfo.speedPoints = speedEnvelope;
        // The order matters: reanchorNoteLfos is given just the id, so the LFO has to be in the
        // store first, and the cache is synced last so that the hit tests see the finished LFO.
        store().setPitchLfo (id, lfo);
        roll.reanchorNoteLfos (id);
        roll.syncNoteCache();
        return id;
    }

    /** No notes, no undo steps, no LFO edited. */
    void startAfresh()
    {
        // Lets one test run many cases. The history is cleared after the notes so that canUndo()
        // starts out false, which expectOneUndoStepBackTo depends on. The selection is not touched
        // here; activate() sets the focus again.
        store().clearNotes();
        store().clearUndoHistory();
        roll.syncNoteCache();
        roll.lfoEdit = {};
    }

    // Sets the state directly instead of tapping the badge. A tap would also fill in empty
    // envelopes and push an undo step, and either would disturb the checks that follow.
    void activate (int id)
    {
        roll.lfoEdit.lfoEditNoteId = id;
        roll.lfoEdit.lfoEditIndex = 0;
        roll.selection.focusNoteId = id;
    }

    /** A frame: the overlays store the rectangles and the wave's top that the presses find. */
    void paintFrame() { snapshotOf (roll); }

    // Returned by value, so a copy taken before a gesture keeps the old state while the store
    // changes. A note without an LFO makes at() throw.
    CurveLfo lfoOf (int id) { return noteWithId (notes(), id).pitchLfos.at (0); }
    // The result is dereferenced unchecked, so the note must already be in the roll's copy.
    const Note& cached (int id) { return *roll.findCachedNote (id); }

    // Asks the roll for the screen position instead of computing it, so the presses follow the
    // roll's own layout. The point must exist, since the result is dereferenced.
    juce::Point<float> depthPoint (int id, int index) { return *roll.getLfoPointPosition (cached (id), 0, index); }
    float lineY (int id, float x) { return roll.getLfoEnvelopeY (cached (id), 0, x); }

    // The sync is needed because depthPoint() and lineY() measure on the cached note and would
    // otherwise return the old places.
    void setDepthPoints (int id, const CurvePointList& list)
    {
        store().setPitchLfoDepthPoints (id, 0, list);
        roll.syncNoteCache();
    }

    /** The undo step the gesture pushed brings the LFO back as it was, and it was the only one. */
    void expectOneUndoStepBackTo (int id, const CurveLfo& before)
    {
        // Checked fatally before the undo, as there would be nothing to take back. The last check,
        // that no further step is left, holds only if the history was empty before the gesture.
        ASSERT_TRUE (store().canUndo());
        store().undo();
        roll.syncNoteCache();
        expectSameLfo (lfoOf (id), before);
        EXPECT_FALSE (store().canUndo());
    }
};

TEST_F (PianoRollEditorPitchLfoHandles, NothingOfAnLfoAnswersBelowEightPixelsPerBeat)
{
    const int id = addNoteWithLfo (points ({ { 0.0, 1.0 }, { 1.0, 1.0 } }));
    activate (id);

    // Positions are asked for anew at each call, because they move with the zoom. Below the limit
    // the position helpers must still return a place; it is the three hit tests that stop
    // answering.
    const auto probe = [&] (bool expected)
    {
        const float x = roll.beatToX (2.5);
        const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
        EXPECT_EQ (roll.findLfoEnvelopeLineAt (x, lineY (id, x)).isHit(), expected);
        EXPECT_EQ (roll.findLfoBadgeAt (badge.x, badge.yTop).isHit(), expected);
        // 15 px below the row's centre is outside the 20 px row, which ends at 10, but within the
        // wave's 20 px. The wave itself crosses its middle at this beat, so the hit comes from the
        // body and not from the drawn curve.
        EXPECT_EQ (roll.findLfoBodyAt (x, yAt (60) + 15.0f).isHit(), expected);
    };

    probe (true);

    roll.view.zoomX = 0.64f;  // 8 px per beat
    ASSERT_FLOAT_EQ (roll.getPixelsPerBeat(), 8.0f);
    probe (true);

    // The earlier case puts 8 px at zoom 0.64, so 0.63 gives 7.875 px per beat, just under the
    // limit. The limit itself still answers.
    roll.view.zoomX = 0.63f;
    probe (false);
}

TEST_F (PianoRollEditorPitchLfoHandles, TheBadgeAnswersSevenPixelsSidewaysAndFiveBeyondItsEndsAlsoWhenBegunLeftOfTheKeys)
{
    const int id = addNoteWithLfo();
    roll.selection.focusNoteId = id;  // the badges of the notes in focus answer

    for (const float scroll : { 0.0f, 3.0f })  // at 3 the LFO begins 100 px left of the keys
    {
        roll.view.scrollX = scroll;
        const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
        const float middle = (badge.yTop + badge.yBottom) * 0.5f;

        if (scroll > 0.0f)
        {
            // Scrolled by 3 beats, the LFO's middle at beat 3 falls on x 46, the edge of the keys.
            // The badge is held 16 px inside that edge, so it stays visible and can be pressed.
            EXPECT_FLOAT_EQ (badge.x, 46.0f + 16.0f);
        }

        struct Case
        {
            float x, y;
            bool hit;
        };

        // Each side is tried at its last hit and its first miss, so the reach counts its own edge:
        // 7 px hits and 8 misses, 5 px hits and 6 misses.
        const Case cases[] = {
            { badge.x + 7.0f, middle, true },         { badge.x - 7.0f, middle, true },
            { badge.x + 8.0f, middle, false },        { badge.x - 8.0f, middle, false },
            { badge.x, badge.yTop - 5.0f, true },     { badge.x, badge.yTop - 6.0f, false },
            { badge.x, badge.yBottom + 5.0f, true },  { badge.x, badge.yBottom + 6.0f, false },
        };

        for (const auto& c : cases)
        {
            const auto hit = roll.findLfoBadgeAt (c.x, c.y);
            EXPECT_EQ (hit.isHit(), c.hit) << "scroll " << scroll << " at " << c.x << ", " << c.y;
            // A miss must also report no note, as other code may read the id without asking
            // isHit().
            EXPECT_EQ (hit.noteId, c.hit ? id : -1);
        }
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, AHandleInReachBeatsItsPointAndOfTwoHandlesTheIncomingIsTaken)
{
    const int id = addNoteWithLfo();
    activate (id);

    struct Case
    {
        const char* what;
        double handleX;  // the middle point's handles reach this far either side (of the 200 px span)
        float dx, dy;    // the press, from the point
        // The sign names the handle: -1 is the incoming one, 1 the outgoing one, and 0 means the
        // point itself is dragged.
        int expectedHandle;
    };

    // In the first case the handle reaches 0.04 * 200 = 8 px, so a press 4 px out is equally far
    // from handle and point, and the handle must win. In the last, the press is 10 px from the
    // point and sqrt(64 + 100) = 12.8 px from the handles, so the point is taken.
    const Case cases[] = {
        { "the incoming handle 8 px left, pressed 4 px left", 0.04, -4.0f, 0.0f, -1 },
        { "the outgoing handle 8 px right, pressed 4 px right", 0.04, 4.0f, 0.0f, 1 },
        { "both handles 4 px away", 0.02, 0.0f, 0.0f, -1 },
        { "10 px below the point, 12.8 px from either handle", 0.04, 0.0f, 10.0f, 0 },
    };

    for (const auto& c : cases)
    {
        CurvePoint middle (0.5, 0.5);
        middle.handleInX = -c.handleX;
        middle.handleOutX = c.handleX;
        setDepthPoints (id, { CurvePoint (0.0, 1.0), middle, CurvePoint (1.0, 1.0) });

        const auto p = depthPoint (id, 1);
        mouse.press (p.x + c.dx, p.y + c.dy);
        EXPECT_EQ (roll.lfoEdit.lfoDragDepthPoint, 1) << c.what;
        EXPECT_EQ (roll.lfoEdit.lfoDragDepthHandle, c.expectedHandle) << c.what;
        mouse.release (p.x + c.dx, p.y + c.dy);
        // The release must clear the dragged index, or the next case would begin with a drag still
        // running.
        EXPECT_EQ (roll.lfoEdit.lfoDragDepthPoint, -1);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, TheBadgeSetsWholeCyclesUnlessAltAndNeverBelowAQuarter)
{
    const int id = addNoteWithLfo();
    activate (id);
    const auto before = lfoOf (id);

    struct Case
    {
        float dx;
        juce::ModifierKeys keys;
        double cycles;
    };

    // From 2 cycles, 24 px to the cycle: 36 px is 3.5 cycles, taken to the nearest whole one.
    const Case cases[] = { { 36.0f, {}, 4.0 }, { 36.0f, RollMouseDriver::alt(), 3.5 }, { -400.0f, {}, 0.25 } };

    for (const auto& c : cases)
    {
        const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
        const float y = badge.yTop + 10.0f;
        mouse.press (badge.x, y);
        // The halfway move shows that the drag counts from the press and does not add up its
        // steps. With Alt, 36 px must give 2 + 1.5 = 3.5 cycles; adding 18 px and then 36 px would
        // give 4.25.
        mouse.drag (badge.x + c.dx * 0.5f, y, c.keys);
        mouse.drag (badge.x + c.dx, y + 30.0f, c.keys);  // up or down changes nothing
        mouse.release (badge.x + c.dx, y + 30.0f);

        // The lower limit comes after the rounding: -400 px without Alt would be about -14.7
        // cycles and ends at 0.25, which is not a whole number.
        EXPECT_DOUBLE_EQ (lfoOf (id).cycles, c.cycles) << c.dx;
        EXPECT_DOUBLE_EQ (lfoOf (id).depth, 1.0);
        expectOneUndoStepBackTo (id, before);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, ATapOnABadgeMakesItsLfoActiveWithTheSpeedLaneOpenAndEnvelopesToEdit)
{
    const int id = addNoteWithLfo();
    // Focus alone makes the badge answer. The LFO is left inactive so that the tap has something
    // to change.
    roll.selection.focusNoteId = id;  // shown, not yet active
    const auto before = lfoOf (id);

    const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
    mouse.click (badge.x, badge.yTop + 5.0f);

    EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
    EXPECT_EQ (roll.lfoEdit.lfoEditIndex, 0);
    EXPECT_EQ (roll.lfoEdit.lfoSpeedEditorNoteId, id);
    // Press and release without a move must leave no drag and no open gesture behind, although the
    // press had armed one.
    EXPECT_EQ (roll.lfoEdit.lfoDragNoteId, -1);
    EXPECT_EQ (roll.gestures.editGestureKind, 0);

    const auto after = lfoOf (id);
    // Empty envelopes become two points at 1.0. The lists now have points to take hold of, and the
    // cycles stay at 2.
    expectSamePoints (after.depthPoints, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }, "depth envelope");
    expectSamePoints (after.speedPoints, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }, "speed envelope");
    EXPECT_DOUBLE_EQ (after.cycles, 2.0);

    // The lane's rectangle is stored by the painting, so it is still unset straight after the tap.
    paintFrame();
    EXPECT_FALSE (roll.lfoEdit.lfoSpeedEditorBounds.isEmpty()) << "the speed lane is drawn";

    expectOneUndoStepBackTo (id, before);
}

TEST_F (PianoRollEditorPitchLfoHandles, TheDepthDragScalesTheWaveWithinItsLimitsAndCatchesWholeSemitones)
{
    struct Case
    {
        const char* what;
        double pressDepth;
        // Rows are semitones of 20 px, so 1.9 rows is 38 px up and takes a depth of 1 to 2.9,
        // close enough to be caught by 3.
        float upRows;
        double factor, depth;
    };

    // The last case separates two limits. The factor stops at 0.02, which would make 0.3 * 0.02 =
    // 0.006 semitone; the stored depth stops at 0.01, while the wave keeps the factor and peaks at
    // 0.006.
    const Case cases[] = {
        { "2.9 semitones lands on 3", 1.0, 1.9f, 3.0, 3.0 },
        { "2.5 stays", 1.0, 1.5f, 2.5, 2.5 },
        { "at most 8 times", 1.0, 20.0f, 8.0, 8.0 },
        { "at least 0.02 times", 1.0, -20.0f, 0.02, 0.02 },
        { "never below 0.01 semitone", 0.3, -20.0f, 0.02, 0.01 },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        const int id = addNoteWithLfo ({}, {}, c.pressDepth);
        activate (id);
        const auto before = lfoOf (id);

        // The label line, away from the badge in the middle.
        const float y = std::round (roll.getLfoScreenRange (cached (id), 0)->y);
        // Beat 2.5 is x 296, 50 px left of the badge, so the press falls on the line and not on
        // the badge.
        const float x = xAt (2.5);
        mouse.press (x, y);
        mouse.drag (x + 3.0f, y - 3.0f);  // under 5 px: armed, nothing changes
        EXPECT_DOUBLE_EQ (lfoOf (id).depth, c.pressDepth) << c.what;

        mouse.drag (x + 40.0f, y - c.upRows * 20.0f);  // sideways changes nothing
        mouse.release (x + 40.0f, y - c.upRows * 20.0f);

        const auto after = lfoOf (id);
        EXPECT_NEAR (after.depth, c.depth, 1e-9) << c.what;

        // The wave itself is scaled about its curve, by the same factor.
        const auto top = std::max_element (after.generatedPoints.begin(), after.generatedPoints.end(),
                                           [] (const CurvePoint& a, const CurvePoint& b) { return a.value < b.value; });
        // The note's pitch is flat here, so the highest generated value is the wave's own height
        // and can be compared directly with factor times the depth at the press.
        EXPECT_NEAR (top->value, c.factor * c.pressDepth, 1e-6) << c.what;

        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
        expectOneUndoStepBackTo (id, before);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, DepthPointsKeepTheirEndsAndOrderAndRaiseTheDepthWhenPulledAboveIt)
{
    struct Case
    {
        const char* what;
        CurvePointList envelope;
        int point;
        double toBeat, toPitch;
        double time, value, depth;
    };

    // The span runs from beat 2 to 4, so beat 3.5 is time 0.75. A height of 60.95 is 0.95 semitone
    // and is caught by 1. At 62.5 the point would need 2.5 times the depth, so it stays at 1.0 and
    // the depth becomes 2.5. In the last case the neighbours are 1 px away on either side, which
    // leaves no room to move, and only the height follows the pointer.
    const Case cases[] = {
        { "the first point keeps time 0", { { 0.0, 0.5 }, { 1.0, 1.0 } }, 0, 3.0, 60.25, 0.0, 0.25, 1.0 },
        { "the last point keeps time 1", { { 0.0, 1.0 }, { 1.0, 0.5 } }, 1, 2.5, 60.75, 1.0, 0.75, 1.0 },
        { "a whole semitone catches the height", { { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }, 1, 3.5, 60.95, 0.75, 1.0, 1.0 },
        { "above 1.02 x the depth the point stays full and the depth rises",
          { { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }, 1, 3.0, 62.5, 0.5, 1.0, 2.5 },
        { "neighbours 0.01 apart leave the point its time",
          { { 0.0, 1.0 }, { 0.5, 0.0 }, { 0.505, 1.0 }, { 0.51, 0.0 }, { 1.0, 1.0 } }, 2, 1.5, 60.5, 0.505, 0.5, 1.0 },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        const int id = addNoteWithLfo (c.envelope);
        activate (id);
        const auto before = lfoOf (id);

        const auto p = depthPoint (id, c.point);
        mouse.press (p.x, p.y);
        // Confirms that the press took the intended point. In the crowded case the neighbours are
        // 1 px away sideways but 20 px lower, which is what makes the choice clear.
        ASSERT_EQ (roll.lfoEdit.lfoDragDepthPoint, c.point) << c.what;
        mouse.drag (xAt (c.toBeat), yAt (c.toPitch));
        mouse.release (xAt (c.toBeat), yAt (c.toPitch));

        const auto after = lfoOf (id);
        // Fatal, because the next lines index the list with the case's point.
        ASSERT_EQ (after.depthPoints.size(), c.envelope.size()) << c.what;
        EXPECT_NEAR (after.depthPoints[(size_t) c.point].time, c.time, 1e-9) << c.what;
        EXPECT_NEAR (after.depthPoints[(size_t) c.point].value, c.value, 1e-9) << c.what;
        EXPECT_NEAR (after.depth, c.depth, 1e-9) << c.what;

        for (size_t i = 1; i < after.depthPoints.size(); ++i)
            EXPECT_LT (after.depthPoints[i - 1].time, after.depthPoints[i].time) << c.what << ": in order";

        expectOneUndoStepBackTo (id, before);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, ASpeedPointBetweenNeighboursAHundredthApartKeepsItsTime)
{
    const int id = addNoteWithLfo ({}, { { 0.0, 1.0 }, { 0.5, 0.5 }, { 0.505, 1.0 }, { 0.51, 0.5 }, { 1.0, 1.0 } });
    activate (id);
    // The speed lane is opened by hand and then painted, since the press is matched against the
    // rectangle the painting stores.
    roll.lfoEdit.lfoSpeedEditorNoteId = id;
    roll.lfoEdit.lfoSpeedEditorIndex = 0;
    paintFrame();

    const auto lane = roll.lfoEdit.lfoSpeedEditorBounds;
    ASSERT_FALSE (lane.isEmpty());
    const auto before = lfoOf (id);

    // Point 2 at the lane's top, a pixel right of point 1 at its middle.
    const float x = lane.getX() + lane.getWidth() * 0.505f;
    mouse.press (x, lane.getY());
    ASSERT_EQ (roll.lfoEdit.lfoDragSpeedPoint, 2);
    // The pointer goes 50 px left of the lane and to its bottom. The time must not follow past the
    // neighbour at 0.5, while the bottom of the lane is speed 0.
    mouse.drag (lane.getX() - 50.0f, lane.getBottom());
    mouse.release (lane.getX() - 50.0f, lane.getBottom());

    // lfoOf() returns a temporary; binding a reference to its member keeps the whole temporary
    // alive to the end of the scope.
    const auto& after = lfoOf (id).speedPoints;
    EXPECT_DOUBLE_EQ (after[2].time, 0.505);
    EXPECT_DOUBLE_EQ (after[2].value, 0.0);
    expectOneUndoStepBackTo (id, before);
}

TEST_F (PianoRollEditorPitchLfoHandles, APointLfoOrNoteRemovedDuringADragEndsItWithoutAChange)
{
    const CurvePointList two { { 0.0, 1.0 }, { 1.0, 1.0 } };
    const CurvePointList three { { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } };

    enum class Gone { depthPoint, speedPoint, lfo, note };

    struct Case
    {
        const char* what;
        Gone gone;
    };

    // Each drag is pressed, then (an undo, a linked instance) takes away what it drags.
    const Case cases[] = {
        { "the dragged depth point", Gone::depthPoint },
        { "the dragged speed point", Gone::speedPoint },
        { "the LFO whose line was pressed", Gone::lfo },
        { "the note of the badge pressed", Gone::note },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        const int id = addNoteWithLfo (three, three);
        roll.lfoEdit.lfoSpeedEditorNoteId = id;
        roll.lfoEdit.lfoSpeedEditorIndex = 0;

        // The badge case needs an LFO that is not active yet, so that the last check can tell
        // whether the release made a vanished LFO active.
        if (c.gone == Gone::note)
            roll.selection.focusNoteId = id;  // its badge answers; the LFO is not yet active
        else
            activate (id);

        paintFrame();

        const auto lane = roll.lfoEdit.lfoSpeedEditorBounds;
        const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
        juce::Point<float> at;

        switch (c.gone)
        {
            // Index 2 is the last of three points. Once the list is replaced by one of two points,
            // the index the drag holds lies past its end.
            case Gone::depthPoint: at = depthPoint (id, 2); break;
            case Gone::speedPoint: at = { lane.getRight(), lane.getY() }; break;
            case Gone::lfo:        at = { xAt (2.5), std::round (roll.getLfoScreenRange (cached (id), 0)->y) }; break;
            case Gone::note:       at = { badge.x, badge.yTop + 5.0f }; break;
        }

        mouse.press (at.x, at.y);

        switch (c.gone)
        {
            case Gone::depthPoint:
                ASSERT_EQ (roll.lfoEdit.lfoDragDepthPoint, 2) << c.what;
                store().setPitchLfoDepthPoints (id, 0, two);
                break;
            case Gone::speedPoint:
                ASSERT_EQ (roll.lfoEdit.lfoDragSpeedPoint, 2) << c.what;
                // This call is the speed counterpart of setPitchLfoDepthPoints: the list it writes
                // is the one edited in the speed lane.
                store().setPitchLfoEnvelopePoints (id, 0, two);
                break;
            case Gone::lfo:
                ASSERT_EQ (roll.lfoEdit.lfoDragNoteId, id) << c.what;
                store().removePitchLfo (id, 0);
                break;
            case Gone::note:
                ASSERT_EQ (roll.lfoEdit.lfoDragNoteId, id) << c.what;
                store().removeNote (id);
                break;
        }

        roll.syncNoteCache();
        // A copy taken after the removal, so the comparison below measures the drag alone and not
        // the removal.
        const auto left = notes();

        // Two moves and a release: whichever of them notices that the target is gone, the others
        // must not write anything either.
        mouse.drag (at.x - 60.0f, at.y - 40.0f);
        mouse.drag (at.x - 80.0f, at.y - 60.0f);
        mouse.release (at.x - 80.0f, at.y - 60.0f);

        const auto after = notes();
        ASSERT_EQ (after.size(), left.size()) << c.what;

        // The list is empty when the note itself was removed; the equal sizes above are then the
        // whole check.
        if (! after.empty())
        {
            const auto& was = noteWithId (left, id);
            const auto& now = noteWithId (after, id);
            ASSERT_EQ (now.pitchLfos.size(), was.pitchLfos.size()) << c.what;

            if (! now.pitchLfos.empty())
                expectSameLfo (now.pitchLfos[0], was.pitchLfos[0]);
        }

        // A drag is running while one of these three ids is 0 or more, so all of them have to be
        // negative again.
        EXPECT_FALSE (roll.lfoEdit.lfoDragNoteId >= 0 || roll.lfoEdit.lfoDragDepthPoint >= 0 || roll.lfoEdit.lfoDragSpeedPoint >= 0)
            << c.what << ": the drag has ended";

        if (c.gone == Gone::note)
        {
            EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, -1) << "a vanished LFO does not become the active one";
        }
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, ARightClickOnOneOfTwoEnvelopeOrSpeedPointsChangesNothing)
{
    const CurvePointList two { { 0.0, 1.0 }, { 1.0, 1.0 } };
    const CurvePointList three { { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } };

    for (const bool speed : { false, true })
    {
        for (const auto& envelope : { two, three })
        {
            startAfresh();
            const int id = speed ? addNoteWithLfo (two, envelope) : addNoteWithLfo (envelope, two);
            activate (id);
            roll.lfoEdit.lfoSpeedEditorNoteId = id;
            roll.lfoEdit.lfoSpeedEditorIndex = 0;
            paintFrame();

            const auto lane = roll.lfoEdit.lfoSpeedEditorBounds;
            // Aims at the point before the last one. With two points that is the first, at the
            // lane's left edge and top (speed 1.0); with three it is the middle one, halfway along
            // at half height (speed 0.5).
            const auto at = speed ? juce::Point<float> (lane.getX() + lane.getWidth() * 0.5f * static_cast<float> (envelope.size() - 2),
                                                        lane.getBottom() - lane.getHeight() * (envelope.size() == 2 ? 1.0f : 0.5f))
                                  : depthPoint (id, static_cast<int> (envelope.size()) - 2);
            mouse.press (at.x, at.y, {}, 1, kRight);
            mouse.release (at.x, at.y);

            // Of three the pressed one goes (one undo step); of two both stay and nothing is recorded.
            const auto after = lfoOf (id);
            // Either way two points remain: an envelope of three loses the pressed one, and one of
            // two refuses to go lower.
            const auto& list = speed ? after.speedPoints : after.depthPoints;
            const auto what = juce::String (speed ? "speed points: " : "depth points: ") + juce::String ((int) envelope.size());
            EXPECT_EQ (list.size(), 2u) << what;
            EXPECT_EQ (store().canUndo(), envelope.size() == 3) << what;
        }
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, AltOnTheLineAddsADepthPointWithoutChangingTheLine)
{
    const int id = addNoteWithLfo ({ { 0.0, 0.2 }, { 1.0, 1.0 } });
    activate (id);
    const auto before = lfoOf (id);

    // Samples the line's height every 10 px before the press; the same steps are walked again
    // afterwards, so the two runs match index by index.
    std::vector<float> line;
    for (float x = 250.0f; x <= 440.0f; x += 10.0f)
        line.push_back (lineY (id, x));

    // A quarter into the span, beat 2.5 (away from the badge in the middle).
    const float x = xAt (2.5);
    mouse.press (x + 3.0f, lineY (id, x + 3.0f), RollMouseDriver::alt());

    // The press 3 px right of beat 2.5 is at time 0.265 and goes to the quarter beat at 0.25.
    // There the envelope from 0.2 to 1.0 has 0.2 + 0.8 * 0.25 = 0.4, so the line keeps its shape.
    const auto added = lfoOf (id).depthPoints;
    ASSERT_EQ (added.size(), 3u);
    EXPECT_DOUBLE_EQ (added[1].time, 0.25) << "on the grid";
    EXPECT_NEAR (added[1].value, 0.4, 1e-12) << "the envelope's value there";
    EXPECT_EQ (roll.lfoEdit.lfoDragDepthPoint, 1);
    EXPECT_EQ (roll.lfoEdit.lfoDragDepthHandle, 1) << "its outgoing handle follows the drag";

    size_t i = 0;
    for (float lx = 250.0f; lx <= 440.0f; lx += 10.0f)
        EXPECT_NEAR (lineY (id, lx), line[i++], 1e-3) << lx;

    // Pulling the handle curves the line; one undo takes point and handle away.
    mouse.drag (x + 40.0f, lineY (id, x) - 10.0f);
    mouse.release (x + 40.0f, lineY (id, x) - 10.0f);
    EXPECT_TRUE (lfoOf (id).depthPoints[1].hasHandles());
    expectOneUndoStepBackTo (id, before);
}

TEST_F (PianoRollEditorPitchLfoHandles, ADepthPointsHandlesArePulledMirroredLimitedBrokenAndCleared)
{
    struct Case
    {
        const char* what;
        double handle;                 // the middle point's handles at the press, either side (0: none)
        float pressDx;                 // the press, right of the point (pixels)
        juce::ModifierKeys keys;
        juce::ModifierKeys::Flags button;
        float toDx, toDy;              // the drag, from the point (pixels)
        CurvePoint expected;           // its handles and broken flag after the release
    };

    // Builds the expected point; time and height stay at 0.5, since no case may move the point
    // itself.
    const auto handles = [] (double inX, double inY, double outX, double outY, bool broken = false)
    {
        CurvePoint p (0.5, 0.5);
        p.handleInX = inX;
        p.handleInY = inY;
        p.handleOutX = outX;
        p.handleOutY = outY;
        p.handlesBroken = broken;
        return p;
    };

    const auto middle = juce::ModifierKeys::middleButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;

    // The span is 200 px and a semitone (the depth) 20 px: 20 px right is 0.1, 10 px up is 0.5.
    const Case cases[] = {
        { "the middle button pulls a corner's handles out; the other mirrors the dragged one",
          0.0, 0.0f, {}, middle, 20.0f, -10.0f, handles (-0.1, -0.5, 0.1, 0.5) },
        { "a handle reaches no further than its end of the span", 0.0, 0.0f, {}, middle, 150.0f, 0.0f,
          handles (-0.5, 0.0, 0.5, 0.0) },
        { "the outgoing handle, the incoming mirrors it", 0.05, 10.0f, {}, left, 20.0f, 10.0f,
          handles (-0.1, 0.5, 0.1, -0.5) },
        { "Alt breaks the pair: the outgoing stays", 0.05, -10.0f, RollMouseDriver::alt(), left, -20.0f, -10.0f,
          handles (-0.1, 0.5, 0.05, 0.0, true) },
        { "the right button clears both", 0.05, 10.0f, {}, kRight, 30.0f, 0.0f, handles (0.0, 0.0, 0.0, 0.0) },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        // With handle 0 the middle point is a plain corner. With 0.05 its handles end 10 px either
        // side, which is where the cases with a pressDx of 10 or -10 press.
        const int id = addNoteWithLfo (points ({ { 0.0, 1.0 }, handles (-c.handle, 0.0, c.handle, 0.0), { 1.0, 1.0 } }));
        activate (id);
        const auto before = lfoOf (id);
        const auto p = depthPoint (id, 1);

        mouse.press (p.x + c.pressDx, p.y, c.keys, 1, c.button);
        // The modifiers are not repeated here, so in the Alt case it is the press that decides
        // that the pair is broken. In the 150 px case the pointer asks for 0.75, but from time 0.5
        // a handle can reach only 0.5.
        mouse.drag (p.x + c.toDx, p.y + c.toDy);
        mouse.release (p.x + c.toDx, p.y + c.toDy);

        // The pointer moves in whole pixels from a point that lies between them: heights agree
        // to half a pixel (0.025 of the depth).
        const auto after = lfoOf (id).depthPoints.at (1);
        EXPECT_NEAR (after.handleInX, c.expected.handleInX, 1e-6) << c.what;
        EXPECT_NEAR (after.handleInY, c.expected.handleInY, 0.026) << c.what;
        EXPECT_NEAR (after.handleOutX, c.expected.handleOutX, 1e-6) << c.what;
        EXPECT_NEAR (after.handleOutY, c.expected.handleOutY, 0.026) << c.what;

        if (! after.handlesBroken)
        {
            // Unlike the heights above this needs no tolerance, since one handle is the negative
            // of the other. Cleared handles pass too, as 0 equals -0.
            EXPECT_DOUBLE_EQ (after.handleInY, -after.handleOutY) << c.what << ": mirrored exactly";
        }

        EXPECT_EQ (after.handlesBroken, c.expected.handlesBroken) << c.what;
        EXPECT_DOUBLE_EQ (after.time, 0.5) << c.what << ": the point stays";
        EXPECT_DOUBLE_EQ (after.value, 0.5) << c.what;
        expectOneUndoStepBackTo (id, before);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, APitchPointUnderThePressBeatsTheActiveLfoWhichStaysActive)
{
    // A pitch point of the note, away from the LFO: without it the press would deactivate the LFO.
    const int id = addNoteWithLfo ({}, {}, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    activate (id);
    // Beat 1 is the note's start, 100 px left of the LFO, where its first pitch point lies.
    mouse.press (xAt (1.0), yAt (60));
    EXPECT_TRUE (roll.gestures.pointDragActive);
    EXPECT_EQ (roll.gestures.dragPointIndex, 0);
    EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
    mouse.release (xAt (1.0), yAt (60));
    EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
}

TEST_F (PianoRollEditorPitchLfoHandles, APressAwayDeactivatesOnEmptyGridKeepsItForAnotherLineAndGoesOnFromAnEndGrip)
{
    // Empty grid: only deactivated, no note drawn.
    {
        const int id = addNoteWithLfo();
        activate (id);
        mouse.click (xAt (6.0), yAt (50));
        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, -1);
        // The press is used up by the deactivation. With the Pencil, a press on empty grid would
        // otherwise draw a second note.
        EXPECT_EQ (notes().size(), 1u);
        EXPECT_FALSE (store().canUndo());
    }

    // Another LFO's line, shown by a selected segment under it: the press goes on to drag that LFO.
    {
        startAfresh();
        const int first = addNoteWithLfo();
        const int second = addNote (64, 1.0, 4.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
        CurveLfo lfo;
        lfo.startT = 0.25;
        lfo.endT = 0.75;
        lfo.depth = 1.0;
        lfo.shapePoints = makeDefaultSinePoints();
        store().setPitchLfo (second, lfo);
        roll.reanchorNoteLfos (second);
        roll.syncNoteCache();
        activate (first);
        // Selecting the segment is what makes the second note's LFO line answer, as that LFO is
        // neither active nor in focus.
        roll.selection.selectedSegments = { { second, 0 } };

        const float x = xAt (2.5);
        const float y = roll.getLfoEnvelopeY (*roll.findCachedNote (second), 0, x);
        mouse.press (x, y);
        // The press only arms the drag; the first LFO stays the active one until the release hands
        // over to the second.
        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, first);
        EXPECT_EQ (roll.lfoEdit.lfoDragNoteId, second);
        mouse.release (x, y);
        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, second) << "released, the other LFO is the active one";
    }

    // The end grip of the selected note: deactivated, and the grip takes the press.
    {
        startAfresh();
        const int id = addNoteWithLfo();
        activate (id);
        juce::Rectangle<float> box, grip;
        ASSERT_TRUE (roll.getNoteEndGripRects (cached (id), box, grip));
        mouse.press (grip.getCentreX(), grip.getCentreY());
        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, -1);
        // Here the press is passed on after the deactivation, unlike on empty grid, so one press
        // is enough to take the grip.
        EXPECT_EQ (roll.noteGestures.pendingExtensionNoteId, id);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, ThePhaseButtonTurnsEveryShapeValueAndHandleOver)
{
    CurvePoint rise (0.25, 0.5);
    rise.handleInY = 0.2;
    rise.handleOutY = -0.3;
    const CurvePointList shaped { CurvePoint (0.0, 0.0), rise, CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };

    // The empty list stands for the default sine. Turning it over must write out the sine's points
    // with their signs changed, since an empty list has nothing to negate.
    for (const auto& shape : { shaped, CurvePointList {} })
    {
        startAfresh();
        const int id = addNoteWithLfo();
        store().setPitchLfoShapePoints (id, 0, shape);
        roll.syncNoteCache();
        activate (id);
        // The button's rectangle comes from the painting, so a frame is needed before it can be
        // clicked.
        paintFrame();
        const auto before = lfoOf (id);

        const auto button = roll.curveOverlays.lfoFlipButton;
        ASSERT_FALSE (button.isEmpty());
        mouse.click (button.getCentreX(), button.getCentreY());

        const auto expected = shape.empty() ? makeDefaultSinePoints() : shape;
        const auto flipped = lfoOf (id).shapePoints;
        ASSERT_EQ (flipped.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (flipped[i].value, -expected[i].value) << i;
            EXPECT_DOUBLE_EQ (flipped[i].handleInY, -expected[i].handleInY) << i;
            EXPECT_DOUBLE_EQ (flipped[i].handleOutY, -expected[i].handleOutY) << i;
            // The turn mirrors heights only; a handle's reach in time must stay, or the curve
            // between the points would change shape.
            EXPECT_DOUBLE_EQ (flipped[i].handleOutX, expected[i].handleOutX) << i;
        }

        const auto& wave = lfoOf (id).generatedPoints;
        // Looks for the first value clearly away from zero, because the wave starts at 0, where
        // the sign says nothing.
        const auto firstSwing = std::find_if (wave.begin(), wave.end(), [] (const CurvePoint& p) { return std::abs (p.value) > 0.1; });
        ASSERT_NE (firstSwing, wave.end());
        EXPECT_LT (firstSwing->value, 0.0) << "the wave starts downwards now";
        expectOneUndoStepBackTo (id, before);
    }
}

TEST_F (PianoRollEditorPitchLfoHandles, TheBoundsShapeButtonAndSpeedLaneAnswerWhereTheyArePainted)
{
    // The LFO between the curve's points 1 and 2, 2 semitones deep: its bracket well above them.
    const int id = addNoteWithLfo ({}, {}, 2.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.75, 0.0 }, { 1.0, 0.0 } });
    {
        // The pitch points 1 and 2 lie at 0.25 and 0.75, exactly the LFO's own start and end, so
        // anchoring it to them does not move it.
        auto lfo = lfoOf (id);
        lfo.startAnchor = 1;
        lfo.endAnchor = 2;
        store().setPitchLfo (id, lfo);
        roll.syncNoteCache();
    }

    activate (id);
    paintFrame();

    // The start bound drags its anchor point in time only; the LFO follows it. The bound's tick
    // hangs from the label line, which takes the presses within 7 px of it.
    const auto start = roll.curveOverlays.lfoRangeStartHandle;
    ASSERT_FALSE (start.isEmpty());
    const float x = start.getCentreX(), y = start.getBottom();
    mouse.press (x, y);
    EXPECT_TRUE (roll.gestures.pointDragActive);
    EXPECT_TRUE (roll.noteGestures.pointTimeOnly);
    EXPECT_EQ (roll.gestures.dragPointIndex, 1);
    // 20 px right is beat 2.2, which goes to 2.25 on the quarter-beat grid: (2.25 - 1) / 4 =
    // 0.3125 of the note. The 40 px up would be 2 semitones and must be ignored.
    mouse.drag (x + 20.0f, y - 40.0f);
    mouse.release (x + 20.0f, y - 40.0f);

    auto note = noteWithId (notes(), id);
    EXPECT_DOUBLE_EQ (note.pitchPoints[1].time, 0.3125) << "beat 2.25, on the grid";
    EXPECT_DOUBLE_EQ (note.pitchPoints[1].value, 0.0);
    EXPECT_DOUBLE_EQ (note.pitchLfos[0].startT, 0.3125);
    // Puts the bound back and empties the history again, which the undo check at the end of this
    // test needs.
    store().undo();
    roll.syncNoteCache();

    // The shape button opens the LFO dialog on the LFO's anchor points.
    paintFrame();
    const auto shape = roll.curveOverlays.lfoShapeButton;
    ASSERT_FALSE (shape.isEmpty());
    mouse.click (shape.getCentreX(), shape.getCentreY());
    EXPECT_TRUE (roll.lfoDialogRequest.open);
    EXPECT_EQ (roll.lfoDialogRequest.noteId, id);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 1);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 2);
    EXPECT_EQ (roll.lfoDialogRequest.lfoIndex, 0);
    // The cast gives null both when no dialog is there and when it is of another type, so one
    // check covers both.
    auto* open = dynamic_cast<LFODialog*> (roll.dialogs.lfoDialog.get());
    ASSERT_NE (open, nullptr);
    open->onCancel();

    // A press in the open speed lane adds a point there and drags it.
    store().setPitchLfoEnvelopePoints (id, 0, { { 0.0, 1.0 }, { 1.0, 1.0 } });
    roll.syncNoteCache();
    roll.lfoEdit.lfoSpeedEditorNoteId = id;
    roll.lfoEdit.lfoSpeedEditorIndex = 0;
    paintFrame();
    const auto lane = roll.lfoEdit.lfoSpeedEditorBounds;
    ASSERT_FALSE (lane.isEmpty());
    const auto before = lfoOf (id);

    // 0.27 of the lane is beat 2.54, which goes to 2.5 and so to time 0.25. The new point starts
    // at half height and is pulled down to a quarter in the same gesture.
    mouse.press (lane.getX() + lane.getWidth() * 0.27f, lane.getBottom() - lane.getHeight() * 0.5f);
    EXPECT_EQ (roll.lfoEdit.lfoDragSpeedPoint, 1);
    mouse.drag (lane.getX() + lane.getWidth() * 0.27f, lane.getBottom() - lane.getHeight() * 0.25f);
    mouse.release (lane.getX() + lane.getWidth() * 0.27f, lane.getBottom() - lane.getHeight() * 0.25f);

    const auto speed = lfoOf (id).speedPoints;
    ASSERT_EQ (speed.size(), 3u);
    EXPECT_NEAR (speed[1].time, 0.25, 1e-9) << "on the grid";
    EXPECT_NEAR (speed[1].value, 0.25, 1e-6);
    // Adding the point and dragging it must share one step. The check for an empty history also
    // shows that the cancelled dialog recorded nothing.
    expectOneUndoStepBackTo (id, before);
}

TEST_F (PianoRollEditorPitchLfoHandles, APressOnAnLfosBodyBesideTheNotesArmsItsDragWithPencilAndPointTool)
{
    for (const int tool : { RollToolState::pencilTool, RollToolState::pointTool })
    {
        startAfresh();
        const int id = addNoteWithLfo();
        // Set after startAfresh(), which does not reset the tool.
        roll.tools.currentTool = tool;

        // Below the note's row, inside the wave's mirror image.
        const float x = xAt (2.5), y = yAt (60) + 18.0f;
        // 18 px below the row's centre is past the row's edge at 10 px and within the wave's 20
        // px, so no note is under the press.
        ASSERT_TRUE (roll.findLfoBodyAt (x, y).isHit());
        mouse.press (x, y);
        EXPECT_EQ (roll.lfoEdit.lfoDragNoteId, id) << tool;
        // Without a move the drag stays armed and changes nothing; the release then makes the LFO
        // active.
        EXPECT_EQ (roll.lfoEdit.lfoDragMode, RollLfoEditState::lfoDragArmed);
        mouse.release (x, y);

        EXPECT_EQ (notes().size(), 1u) << "no note drawn";
        EXPECT_EQ (roll.lfoEdit.lfoEditNoteId, id);
    }
}
} // namespace nvtest
