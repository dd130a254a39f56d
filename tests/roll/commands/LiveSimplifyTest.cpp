// The roll's live simplify, run headless against a stand-in roll: the starting amount and the
// panel's place, each kind's preview, apply and cancel, and the promises that matter to the
// musician: Cancel gives back exactly what was there, previews never drift from one amount to the
// next, and one undo after Apply returns everything.

#include "roll/commands/LiveSimplify.h"

#include "io/PluginStateCodec.h"
#include "io/PluginStateLanes.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateWriter.h"
#include "model/CurveLfoRender.h"
#include "model/NoteStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Stands in for the roll with a real NoteStore, copies of its notes and lanes, and counters for
// the calls that would change the screen. The copies follow the store when syncNoteCache runs, so
// a test that changes the store directly has to sync before the simplify code looks at them.
class FakeRoll : public LiveSimplify::Roll
{
public:
    NoteStore store;
    std::vector<Note> noteCopy;
    std::vector<CcLane> laneCopy;
    int expressionPanelChoice = 0;
    int pointSelectionClears = 0;
    int segmentSelectionClears = 0;
    int repaints = 0;
    int dismissals = 0;

    NoteStore& getNoteStore() override { return store; }
    NoteListView getNoteCopy() const override { return noteCopy; }
    // Hands out the copy itself, so a caller can change the roll's lanes without going through the
    // store.
    std::vector<CcLane>& getLaneCopy() override { return laneCopy; }
    void clearPitchPointSelection() override { ++pointSelectionClears; }
    void clearSegmentSelection() override { ++segmentSelectionClears; }
    int getExpressionPanelChoice() const override { return expressionPanelChoice; }
    void repaintRoll() override { ++repaints; }
    void dismissSimplifyPanel() override { ++dismissals; }

    void syncNoteCache() override
    {
        // An unchanged version means the copies are current, so nothing is copied again.
        if (store.getVersion() == copiedVersion)
            return;

        noteCopy = store.copyNotes();
        laneCopy = store.copyCcLanes();
        copiedVersion = store.getVersion();
    }

private:
    // Starts at the largest value, which a new store's version does not reach, so that the first
    // sync copies even when the store is untouched.
    std::uint64_t copiedVersion = std::numeric_limits<std::uint64_t>::max();
};

//==================================================================================================
// Exact pictures of notes and lanes: hex floats, so that "the same" means bit for bit.

void writePoints (std::ostream& out, const CurvePointList& points)
{
    // Both handles and both flags are written as well as time and value, so a preview that loses
    // just a handle still shows up as a difference.
    for (const auto& p : points)
        out << p.time << ' ' << p.value << ' ' << p.handleInX << ' ' << p.handleInY << ' ' << p.handleOutX << ' '
            << p.handleOutY << ' ' << p.handlesBroken << p.isOrigin << ';';

    out << '\n';
}

// Relies on the caller having switched the stream to hex floats. The generated points are
// included, so an LFO that was rendered again with a slightly different result does not count as
// the same.
void writeLfo (std::ostream& out, const CurveLfo& lfo)
{
    out << "lfo " << lfo.startT << ' ' << lfo.endT << ' ' << lfo.startValue << ' ' << lfo.endValue << ' '
        << lfo.startAnchor << ' ' << lfo.endAnchor << ' ' << lfo.cycles << ' ' << lfo.depth << '\n';
    writePoints (out, lfo.shapePoints);
    writePoints (out, lfo.generatedPoints);
}

std::string exactText (const Note& n)
{
    std::ostringstream out;
    // The default six digits would hide a small drift, while hex floats write out every bit of a
    // double.
    out << std::hexfloat;
    writePoints (out, n.pitchPoints);
    writePoints (out, n.pressurePoints);
    writePoints (out, n.slidePoints);
    writePoints (out, n.panPoints);

    for (const auto& lfo : n.pitchLfos)
        writeLfo (out, lfo);

    for (const auto& lfo : n.exprLfos)
        out << "expr " << lfo.type << ' ' << lfo.startT << ' ' << lfo.endT << ' ' << lfo.startAnchor << ' ' << lfo.endAnchor << '\n';

    out << "chop " << n.hasChop << ' ' << n.chop.rangeStart << ' ' << n.chop.rangeEnd << ' '
        << n.chop.rangeStartAnchor << ' ' << n.chop.rangeEndAnchor << '\n';

    // Everything else the note carries, as the sketch file would keep it.
    juce::MemoryBlock block;
    // finish has to run before the block is read. The text starts after the header, so the
    // header's length is added to the pointer and taken off the size.
    PluginStateWriter writer (block);
    PluginStateNotes::writeNote (writer, n);
    writer.finish();
    const auto* text = static_cast<const char*> (block.getData()) + PluginStateCodec::kHeaderBytes;
    out << std::string (text, block.getSize() - PluginStateCodec::kHeaderBytes);
    return out.str();
}

// Compares a lane by id, points and LFOs. Its name and controller number are not part of the text.
std::string exactText (const CcLane& lane)
{
    std::ostringstream out;
    out << std::hexfloat << "lane " << lane.id << '\n';
    writePoints (out, lane.points);

    for (const auto& lfo : lane.lfos)
        writeLfo (out, lfo);

    return out.str();
}

// Joins the texts in the store's order, so notes or lanes that changed places count as a
// difference too.
std::string storeText (const NoteStore& store)
{
    std::string text;

    for (const auto& n : store.copyNotes())
        text += exactText (n);

    for (const auto& lane : store.copyCcLanes())
        text += exactText (lane);

    return text;
}

//==================================================================================================
/** A curve with a shape worth reducing: a wave that rises, with handles on every point and some
    handles broken. */
CurvePointList wavyPitch (int count)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        // Times run from 0 to 1 in steps of 1 / (count - 1), so count must be at least 2: with 1
        // the first time would be 0 / 0.
        CurvePoint p (i / (double) (count - 1), 2.0 * std::sin (i * 1.3) + 0.25 * i);
        p.handleInX = -0.01;
        p.handleInY = -0.1 * (i % 3);
        p.handleOutX = 0.01;
        p.handleOutY = 0.2;
        // Points with odd indexes are the broken ones, which gives a flattening preview something
        // to reset.
        p.handlesBroken = (i % 2) == 1;
        points.push_back (p);
    }

    return points;
}

// One full wave that starts and ends at 0, so repeated cycles join without a jump.
CurvePointList waveShape()
{
    return { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.5, 0.0), CurvePoint (0.75, -1.0), CurvePoint (1.0, 0.0) };
}

/** A 12-point pitch curve with a vibrato pinned to points 2 and 9 and a chop range pinned to
    points 3 and 8: everything that re-anchoring moves. */
Note pinnedNote()
{
    Note n;
    n.noteNumber = 62;
    n.lengthBeats = 4.0;
    n.pitchPoints = wavyPitch (12);

    CurveLfo lfo;
    // Times and values are taken from the very points the anchors name. The note is consistent
    // from the start, and a restore has no reason to move anything.
    lfo.startT = n.pitchPoints[2].time;
    lfo.endT = n.pitchPoints[9].time;
    lfo.startValue = n.pitchPoints[2].value;
    lfo.endValue = n.pitchPoints[9].value;
    lfo.startAnchor = 2;
    lfo.endAnchor = 9;
    lfo.cycles = 3.0;
    lfo.depth = 0.5;
    lfo.shapePoints = waveShape();
    // Rendered last, when span, values, cycles, depth and shape are all set, since the result
    // depends on them.
    lfo.generatedPoints = renderCurveLfo (lfo);
    n.pitchLfos.push_back (lfo);

    n.hasChop = true;
    n.chop.rangeStart = n.pitchPoints[3].time;
    n.chop.rangeEnd = n.pitchPoints[8].time;
    n.chop.rangeStartAnchor = 3;
    n.chop.rangeEndAnchor = 8;
    return n;
}

Note pitchNote (const CurvePointList& points)
{
    Note n;
    n.pitchPoints = points;
    return n;
}

/** A pressure curve of `count` points with handles, values well inside 0..1. */
CurvePointList wavyPressure (int count)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        // The values stay between 0.1 and 0.9, so none is a whole number and a rounded one would
        // stand out.
        CurvePoint p (i / (double) (count - 1), 0.5 + 0.4 * std::sin (i * 1.7));
        p.handleOutX = 0.02;
        p.handleOutY = 0.05;
        points.push_back (p);
    }

    return points;
}

/** Lane points 0..7 beats with alternating values: at 3 points the lane keeps beats 0, 1 and 7. */
CurvePointList zigzagLane()
{
    const double values[] = { 0.1, 0.9, 0.2, 0.8, 0.3, 0.7, 0.4, 0.6 };
    CurvePointList points;

    for (int i = 0; i < 8; ++i)
    {
        CurvePoint p ((double) i, values[i]);
        p.handleOutX = 0.1;
        p.handleOutY = 0.05;
        points.push_back (p);
    }

    return points;
}

/** A lane with the zigzag points, one LFO pinned to points 2 and 5 and one pinned to nothing. */
int addZigzagLane (NoteStore& store)
{
    const int id = store.addCcLane (74, "Brightness");
    // The store gives out copies, so the lanes are copied, changed and handed back with
    // replaceCcLanes. The new lane is taken from the end of the list.
    auto lanes = store.copyCcLanes();
    auto& lane = lanes.back();
    lane.points = zigzagLane();

    CurveLfo pinned;
    // Comes first, so that the values set below replace whatever it fills in.
    pinned.initForCcLane();
    pinned.startT = 2.0;
    pinned.endT = 5.0;
    pinned.startAnchor = 2;
    pinned.endAnchor = 5;
    pinned.shapePoints = waveShape();
    pinned.depth = 0.2;
    pinned.generatedPoints = renderCurveLfo (pinned);
    lane.lfos.push_back (pinned);

    // The same span as the pinned LFO, but without anchors. The other cycle count makes the two
    // tell apart in exactText.
    CurveLfo free = pinned;
    free.startAnchor = free.endAnchor = -1;
    free.cycles = 5.0;
    lane.lfos.push_back (free);

    store.replaceCcLanes (std::move (lanes));
    return id;
}

// The order of the members matters: simplify refers to roll, so roll has to be built before it and
// destroyed after it.
class LiveSimplifyTest : public ::testing::Test
{
protected:
    FakeRoll roll;
    LiveSimplify simplify { roll };

    // Stores the note and syncs the roll's copy, so a start that follows can already see it. The
    // id comes from the store.
    int add (Note n)
    {
        const int id = roll.store.addNoteWithData (std::move (n));
        roll.syncNoteCache();
        return id;
    }

    int addLane()
    {
        const int id = addZigzagLane (roll.store);
        roll.syncNoteCache();
        return id;
    }

    // Reads from the store and not from the roll's copy, so the tests see what a preview has
    // really written.
    std::optional<Note> find (int id) const
    {
        for (const auto& n : roll.store.copyNotes())
            if (n.id == id)
                return n;

        return std::nullopt;
    }

    // A missing note fails the test but does not stop it: the caller gets a default note and runs
    // on. Where a note may rightly be gone, storeHolds asks without failing.
    Note stored (int id) const
    {
        const auto n = find (id);
        EXPECT_TRUE (n.has_value()) << "no note " << id;
        return n.value_or (Note {});
    }

    bool storeHolds (int id) const { return find (id).has_value(); }

    // As with stored, a missing lane is reported as a failure and an empty one is returned.
    CcLane storedLane (int id) const
    {
        for (const auto& lane : roll.store.copyCcLanes())
            if (lane.id == id)
                return lane;

        ADD_FAILURE() << "no lane " << id;
        return {};
    }
};

// The first member is removeBeziers and the second roundToSemitone, so kRound sets the second and
// kFlatten the first.
constexpr SimplifyOptions kNoOptions {};
constexpr SimplifyOptions kRound { false, true };
constexpr SimplifyOptions kFlatten { true, false };
constexpr SimplifyOptions kBoth { true, true };
} // namespace

//==================================================================================================
TEST (LiveSimplifyStartAmount, ThreeQuartersFirstThenTheRememberedAmountWithinTheCount)
{
    // A remembered amount of -1 means there is none. Then 100 points give 75, limited to 48, and 3
    // points give 2.25, rounded to 2. One point gives 0.75, rounded to 1 and raised to 2.
    struct Case { int count; int remembered; int expected; };
    const Case cases[] = {
        { 3, -1, 2 }, { 6, -1, 4 }, { 10, -1, 8 }, { 100, -1, 48 },   // 4.5 and 7.5: ties go to even
        { 2, -1, 2 }, { 1, -1, 2 },                                     // never below 2
        { 100, 10, 10 }, { 5, 10, 5 },                                  // remembered, limited to the count
        { 100, 1, 48 },                                                 // below 2 counts as nothing remembered
    };

    for (const auto& c : cases)
        EXPECT_EQ (simplifyTargetCount (c.count, c.remembered), c.expected) << c.count << " points, remembered " << c.remembered;
}

TEST (LiveSimplifyPanelBounds, CentredLowInTheRollAndKeptInside)
{
    // The panel is 340 x 196 times the scale, its centre at 72 % of the height: 600 * 0.72 - 98 =
    // 334. At a height of 150 that would give 10, but the panel is taller than the roll, so the
    // top is held at 0.
    struct Case { int width; int height; float scale; juce::Rectangle<int> expected; };
    const Case cases[] = {
        { 300, 600, 1.0f, { 0, 334, 340, 196 } },     // narrower than the panel: left edge 0
        { 1200, 1000, 1.0f, { 430, 622, 340, 196 } }, // 720 - 98
        { 1200, 1000, 1.5f, { 345, 573, 510, 294 } }, // 510 x 294 at 150 %
        { 800, 150, 1.0f, { 230, 0, 340, 196 } },     // shorter than the panel: top edge 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (getSimplifyPanelBounds (c.width, c.height, c.scale), c.expected) << c.width << " x " << c.height << " at " << c.scale;
}

TEST (LiveSimplifyExpressionCurve, ByKindAndNothingForAnEmptyCurveOrOtherKind)
{
    Note n;
    n.pressurePoints = { CurvePoint (0.0, 1.0) };
    n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };

    // Compares addresses, not contents: the function must return the note's own curve and not a
    // copy. The pointer is good for as long as the note is.
    EXPECT_EQ (expressionCurveOfKind (n, 1), &n.pressurePoints);
    EXPECT_EQ (expressionCurveOfKind (n, 2), &n.slidePoints);
    EXPECT_EQ (expressionCurveOfKind (n, 3), nullptr);   // pan is empty
    EXPECT_EQ (expressionCurveOfKind (n, 0), nullptr);
    EXPECT_EQ (expressionCurveOfKind (n, 4), nullptr);
}

//==================================================================================================
TEST_F (LiveSimplifyTest, OpeningShowsTheCountsAndTheLastAmountAndOptionsSeedTheNextSimplifyOfAnyKind)
{
    const int a = add (pitchNote (wavyPitch (12)));
    const int b = add (pitchNote (wavyPitch (7)));

    // The maximum is the longest curve, 12, and three quarters of it is 9. The counts cover both
    // notes, 12 + 7 = 19, and the unknown id 999 is passed over.
    auto pitch = simplify.startPitchSimplify ({ a, b, 999 });
    ASSERT_TRUE (pitch.has_value());
    EXPECT_EQ (pitch->maximum, 12);
    EXPECT_EQ (pitch->target, 9);
    EXPECT_EQ (pitch->curveCount, 2);
    EXPECT_EQ (pitch->pointCount, 19);
    EXPECT_EQ (simplify.getState().rememberedAmount, 9);   // the first preview ran at once

    // This amount and these options are what the next start should open with, although it works on
    // another kind of curve.
    pitch->preview (5, kFlatten);
    pitch->apply();
    EXPECT_EQ (roll.dismissals, 1);
    // The saved points are needed for previews and Cancel alone, so Apply drops them.
    EXPECT_TRUE (simplify.getState().savedPitchPoints.empty());

    Note curves;
    curves.pressurePoints = wavyPressure (20);
    const int c = add (curves);
    roll.expressionPanelChoice = LiveSimplify::kPressure;

    const auto expression = simplify.startExpressionSimplify ({ c });
    ASSERT_TRUE (expression.has_value());
    EXPECT_EQ (expression->maximum, 20);
    // Three quarters of 20 would be 15. The 5 comes from the last pitch preview, and so does the
    // flatten option checked next.
    EXPECT_EQ (expression->target, 5);
    EXPECT_TRUE (expression->options.removeBeziers);
    EXPECT_FALSE (expression->options.roundToSemitone);

    // Nothing to simplify: no panel, no undo step.
    roll.expressionPanelChoice = 4;
    // Choice 4 stands for no expression curve, and the other two ids belong to no note and no
    // lane. Each start answers with an empty optional.
    EXPECT_FALSE (simplify.startExpressionSimplify ({ c }).has_value());
    EXPECT_FALSE (simplify.startPitchSimplify ({ 999 }).has_value());
    EXPECT_FALSE (simplify.startCcLaneSimplify (12345).has_value());
}

TEST_F (LiveSimplifyTest, PitchAtFullAmountKeepsThePointsButTheOptionsStillApply)
{
    // The values sit on and near the halves, where ways of rounding differ.
    CurvePointList points { CurvePoint (0.0, -0.5), CurvePoint (0.25, 0.5), CurvePoint (0.5, 1.49),
                            CurvePoint (0.75, -1.5), CurvePoint (1.0, 2.0) };

    for (auto& p : points)
    {
        p.handleInX = -0.05;
        p.handleInY = 0.3;
        p.handleOutX = 0.05;
        p.handleOutY = -0.3;
        p.handlesBroken = true;
    }

    const int id = add (pitchNote (points));
    // The returned opening is not kept. Its saved points live in simplify, so the test can call
    // the previews there directly.
    ASSERT_TRUE (simplify.startPitchSimplify ({ id }).has_value());

    simplify.previewPitchSimplify (5, kRound);
    auto rounded = stored (id).pitchPoints;
    ASSERT_EQ (rounded.size(), 5u);
    // Rounding to even would turn -0.5 and 0.5 into 0. Here they become -1 and 1, while 1.49 still
    // goes down to 1.
    const double halfAwayFromZero[] = { -1.0, 1.0, 1.0, -2.0, 2.0 };

    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (rounded[i].value, halfAwayFromZero[i]) << i;
        EXPECT_EQ (rounded[i].time, points[i].time);
        EXPECT_EQ (rounded[i].handleOutY, -0.3);   // handles untouched by rounding
    }

    simplify.previewPitchSimplify (9, kFlatten);   // any amount at or above the count
    for (const auto& p : stored (id).pitchPoints)
    {
        EXPECT_FALSE (p.hasHandles());
        EXPECT_FALSE (p.handlesBroken);
    }

    // Options off again at the same amount: the saved points come back, not the last preview's.
    simplify.previewPitchSimplify (9, kNoOptions);
    // The preview before this one removed all handles, so they can come back from the saved points
    // alone.
    const auto restored = stored (id).pitchPoints;
    ASSERT_EQ (restored.size(), points.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ (restored[i].value, points[i].value) << i;
        EXPECT_EQ (restored[i].handleInY, points[i].handleInY) << i;
        EXPECT_TRUE (restored[i].handlesBroken) << i;
    }
}

TEST_F (LiveSimplifyTest, TogglingAnOptionAtAReducedAmountRebuildsFromTheSavedPoints)
{
    const int id = add (pitchNote (wavyPitch (30)));
    ASSERT_TRUE (simplify.startPitchSimplify ({ id }).has_value());

    // The plain result at 6 points is the reference for the two previews that follow.
    simplify.previewPitchSimplify (6, kNoOptions);
    const auto plain = exactText (stored (id));

    simplify.previewPitchSimplify (6, kBoth);
    EXPECT_NE (exactText (stored (id)), plain);

    // Had this preview started from the one before, the rounded values and missing handles would
    // still be there.
    simplify.previewPitchSimplify (6, kNoOptions);
    EXPECT_EQ (exactText (stored (id)), plain);
}

//==================================================================================================
TEST_F (LiveSimplifyTest, PointRangeReducesOnlyTheRunAndAtTheSelectedCountRestoresTheWholeCurveWithoutOptions)
{
    const auto saved = wavyPitch (10);
    const int id = add (pitchNote (saved));
    const auto before = exactText (stored (id));

    // The indexes come out of order but form the run 2 to 6. That leaves points 0 and 1 before it
    // and 7, 8 and 9 after it. The counts shown are those of the run, 5, not those of the curve,
    // 10.
    auto opening = simplify.startPointRangeSimplify (id, { 6, 2, 3, 4, 5 });
    ASSERT_TRUE (opening.has_value());
    EXPECT_EQ (opening->maximum, 5);
    EXPECT_EQ (opening->curveCount, 1);
    EXPECT_EQ (opening->pointCount, 5);

    opening->preview (3, kNoOptions);
    const auto reduced = stored (id).pitchPoints;
    EXPECT_LT (reduced.size(), saved.size());

    // Points outside the run stay as they were.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ (reduced[i].value, saved[i].value);

    // Counted from the end, because the number of points left inside the run is not known here.
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_EQ (reduced[reduced.size() - i].value, saved[saved.size() - i].value);

    // 5 is the size of the run, so nothing is reduced. Unlike the whole-curve simplify, this one
    // then ignores both options and puts the curve back as it was.
    opening->preview (5, kBoth);
    EXPECT_EQ (exactText (stored (id)), before);

    opening->apply();
    // Selected points are named by index, and after a reduction those indexes may belong to other
    // points or to none, so Apply clears both selections.
    EXPECT_EQ (roll.pointSelectionClears, 1);
    EXPECT_EQ (roll.segmentSelectionClears, 1);
    EXPECT_EQ (roll.dismissals, 1);
    EXPECT_TRUE (simplify.getState().savedPitchPoints.empty());
}

TEST_F (LiveSimplifyTest, PointRangeWithEndsAtOneTimeIsFittedOverAThousandth)
{
    const CurvePointList points { CurvePoint (0.0, 0.0), CurvePoint (0.3, 1.0), CurvePoint (0.5, 2.0), CurvePoint (0.5, 3.0),
                                  CurvePoint (0.5, 2.5), CurvePoint (0.8, 1.0), CurvePoint (1.0, 0.0) };
    const int id = add (pitchNote (points));

    // All three selected points lie at 0.5, so the run has no length to fit a curve over. It is
    // given the span 0.5 to 0.501 instead.
    auto opening = simplify.startPointRangeSimplify (id, { 2, 3, 4 });
    ASSERT_TRUE (opening.has_value());
    opening->preview (2, kNoOptions);

    const auto result = stored (id).pitchPoints;
    ASSERT_GE (result.size(), 5u);
    EXPECT_EQ (result.front().time, 0.0);
    EXPECT_EQ (result[1].time, 0.3);
    EXPECT_EQ (result[result.size() - 2].time, 0.8);
    EXPECT_EQ (result.back().time, 1.0);

    // Two points before the run and two after it are untouched, as checked above, so what lies
    // between them is the fitted part.
    const auto spanFirst = result.begin() + 2;
    const auto spanEnd = result.end() - 2;
    EXPECT_NEAR (spanFirst->time, 0.5, 1e-12);
    EXPECT_NEAR ((spanEnd - 1)->time, 0.501, 1e-12);

    for (auto p = spanFirst; p != spanEnd; ++p)
    {
        // Dividing by a run of zero length would show up here as infinity or NaN.
        EXPECT_TRUE (std::isfinite (p->value));
        EXPECT_GE (p->time, 0.5 - 1e-12);
        EXPECT_LE (p->time, 0.501 + 1e-12);
    }
}

TEST_F (LiveSimplifyTest, PointRangeSkipsANoteDeletedWhileThePanelIsOpen)
{
    const int id = add (pitchNote (wavyPitch (10)));
    const int other = add (pitchNote (wavyPitch (8)));
    const auto otherBefore = exactText (stored (other));

    auto opening = simplify.startPointRangeSimplify (id, { 1, 2, 3, 4, 5, 6 });
    ASSERT_TRUE (opening.has_value());

    // Removed from the store and then from the roll's copy, as when a note is deleted in the roll
    // while the panel stays open.
    roll.store.removeNote (id);
    roll.syncNoteCache();

    // 2 and 4 reduce the run, while 6 is its full size and restores the saved curve. Neither way
    // may bring the deleted note back.
    for (const int amount : { 2, 4, 6 })
    {
        opening->preview (amount, kRound);
        EXPECT_FALSE (storeHolds (id)) << amount;
    }

    // Cancel writes saved data too, so it also has to check that the note still exists.
    opening->cancel();
    EXPECT_FALSE (storeHolds (id));
    EXPECT_EQ (roll.store.getNoteCount(), 1);
    EXPECT_EQ (exactText (stored (other)), otherBefore);
}

//==================================================================================================
TEST_F (LiveSimplifyTest, PitchPreviewsStartFromTheSavedLfosAndChopRangeSoTheyNeverDrift)
{
    // The LFO is pinned to points 2 and 9 and the chop range to 3 and 8. A reduction to 3 points
    // cannot keep all four, so both have to change.
    const int id = add (pinnedNote());
    const auto before = exactText (stored (id));

    ASSERT_TRUE (simplify.startPitchSimplify ({ id }).has_value());

    simplify.previewPitchSimplify (3, kNoOptions);
    const auto firstAtThree = exactText (stored (id));
    EXPECT_NE (firstAtThree, before);

    // 12 is the full count. The text matches the one from before the start only if points, LFO and
    // chop range all come from the saved note and not from the preview at 3.
    simplify.previewPitchSimplify (12, kNoOptions);
    EXPECT_EQ (exactText (stored (id)), before);   // the whole curve, LFO and chop range as they were

    // The same amount gives the same bits whatever was previewed in between.
    simplify.previewPitchSimplify (3, kNoOptions);
    EXPECT_EQ (exactText (stored (id)), firstAtThree);
}

TEST_F (LiveSimplifyTest, CancelGivesBackTheWholeNoteExactly)
{
    const int id = add (pinnedNote());
    // The second note differs in where its LFO starts, so that Cancel is tried on an anchor that
    // survives as well as on some that don't.
    Note second = pinnedNote();
    second.pitchPoints = wavyPitch (12);
    second.pitchLfos.front().startAnchor = 0;   // pinned at the first point, which every reduction keeps
    second.pitchLfos.front().startT = 0.0;
    const int other = add (second);

    const auto before = exactText (stored (id));
    const auto otherBefore = exactText (stored (other));

    auto opening = simplify.startPitchSimplify ({ id, other });
    ASSERT_TRUE (opening.has_value());

    // The amounts go up and down, and the options change with them: even amounts use both, odd
    // ones just rounding. Cancel has to undo the mixture of all four.
    for (const int amount : { 3, 7, 2, 10 })
        opening->preview (amount, amount % 2 == 0 ? kBoth : kRound);

    // Cancel ends the session as Apply does: the panel is dismissed once and the saved points are
    // dropped.
    opening->cancel();
    EXPECT_EQ (exactText (stored (id)), before);
    EXPECT_EQ (exactText (stored (other)), otherBefore);
    EXPECT_EQ (roll.dismissals, 1);
    EXPECT_TRUE (simplify.getState().savedPitchPoints.empty());

    // The roll's copy follows the store.
    ASSERT_EQ (roll.noteCopy.size(), 2u);
    EXPECT_EQ (exactText (roll.noteCopy[0]), before);
}

TEST_F (LiveSimplifyTest, ALaneLfoDroppedAtALowAmountComesBackAndCancelRestoresTheLaneExactly)
{
    const int laneId = addLane();
    const auto before = exactText (storedLane (laneId));

    auto opening = simplify.startCcLaneSimplify (laneId);
    ASSERT_TRUE (opening.has_value());
    EXPECT_EQ (opening->maximum, 8);
    EXPECT_EQ (simplify.getState().simplifiedLaneId, laneId);

    // Of the eight points, those at beats 0, 1 and 7 remain. Points 2 and 5 are gone, and with
    // them the pinned LFO.
    opening->preview (3, kNoOptions);
    EXPECT_EQ (storedLane (laneId).points.size(), 3u);
    EXPECT_TRUE (storedLane (laneId).lfos.empty());   // its anchor points were reduced away
    EXPECT_TRUE (roll.laneCopy.back().lfos.empty());   // the roll's copy follows at once

    // At full amount the options do nothing to a lane, and the pinned LFO is back on its points.
    opening->preview (8, kBoth);
    const auto full = storedLane (laneId);
    // One LFO and not two: the one pinned to nothing stays out of the previews, even at full
    // amount, until Cancel brings it back.
    ASSERT_EQ (full.lfos.size(), 1u);
    EXPECT_EQ (full.lfos[0].startAnchor, 2);
    EXPECT_EQ (full.lfos[0].endAnchor, 5);
    ASSERT_EQ (full.points.size(), 8u);

    for (size_t i = 0; i < 8; ++i)
    {
        // Neither rounded nor flattened, although both options were on.
        EXPECT_EQ (full.points[i].value, zigzagLane()[i].value);
        EXPECT_EQ (full.points[i].handleOutY, 0.05);
    }

    opening->preview (3, kNoOptions);
    // Cancelled from a preview in which both LFOs were missing, so they can return from the saved
    // lane alone.
    opening->cancel();
    EXPECT_EQ (exactText (storedLane (laneId)), before);   // the LFO pinned to nothing is back too
    EXPECT_EQ (exactText (roll.laneCopy.back()), before);
    // -1 means that no lane is being simplified.
    EXPECT_EQ (simplify.getState().simplifiedLaneId, -1);
    EXPECT_TRUE (simplify.getState().savedLanePoints.empty());
}

//==================================================================================================
TEST_F (LiveSimplifyTest, ExpressionPreviewsIgnoreTheOptionsAndSkipDeletedNotes)
{
    Note a, b;
    a.slidePoints = wavyPressure (9);
    b.slidePoints = wavyPressure (12);
    const int idA = add (a);
    const int idB = add (b);
    // Set before the start, which reads the choice to decide which curve of the notes to work on.
    roll.expressionPanelChoice = LiveSimplify::kSlide;

    auto opening = simplify.startExpressionSimplify ({ idA, idB });
    ASSERT_TRUE (opening.has_value());
    EXPECT_EQ (opening->curveCount, 2);
    EXPECT_EQ (opening->pointCount, 21);

    // 12 is the longer curve's count and more than the 9 points of the first note, so that note
    // must keep all of them.
    opening->preview (12, kBoth);
    const auto kept = stored (idA).slidePoints;
    ASSERT_EQ (kept.size(), 9u);

    for (size_t i = 0; i < kept.size(); ++i)
    {
        EXPECT_EQ (kept[i].value, a.slidePoints[i].value);             // not rounded to 0 or 1
        EXPECT_EQ (kept[i].handleOutY, a.slidePoints[i].handleOutY);   // handles kept
    }

    // A preview that writes the curve also marks it as edited, even when no point was removed.
    EXPECT_TRUE (stored (idA).slideEdited);

    roll.store.removeNote (idB);
    roll.syncNoteCache();
    // One of the two notes is gone by now. The other must still be reduced, and the missing one
    // must not be created again.
    opening->preview (3, kRound);

    EXPECT_FALSE (storeHolds (idB));
    const auto reduced = stored (idA).slidePoints;
    ASSERT_EQ (reduced.size(), 3u);

    for (const auto& p : reduced)
    {
        // The source values lie between 0.1 and 0.9, so a whole number here would mean that the
        // rounding option had been applied.
        EXPECT_NE (p.value, std::round (p.value));   // still unrounded values of the curve
        // The handles go when points are removed, even though the flatten option is off in this
        // preview.
        EXPECT_FALSE (p.hasHandles());
    }

    opening->cancel();
    EXPECT_FALSE (storeHolds (idB));
    // The full curve returns with its handles, after a preview that had neither.
    EXPECT_EQ (stored (idA).slidePoints.size(), 9u);
    EXPECT_EQ (stored (idA).slidePoints[4].handleOutY, a.slidePoints[4].handleOutY);
}

//==================================================================================================
TEST (LiveSimplifyUndo, NoPreviewRecordsUndoAndOneUndoAfterApplyReturnsEveryCurve)
{
    using Start = std::function<std::optional<LiveSimplify::Opening> (LiveSimplify&, FakeRoll&, int, int, int)>;

    // Each entry starts one kind of simplify with the ids it needs and ignores the rest, so that
    // one loop can hold all four to the same promise.
    const std::pair<const char*, Start> cases[] = {
        { "pitch", [] (LiveSimplify& s, FakeRoll&, int a, int b, int) { return s.startPitchSimplify ({ a, b }); } },
        { "point range", [] (LiveSimplify& s, FakeRoll&, int a, int, int) { return s.startPointRangeSimplify (a, { 1, 2, 3, 4, 5, 6, 7 }); } },
        { "expression", [] (LiveSimplify& s, FakeRoll& roll, int a, int b, int)
          {
              // Has to be set before the start in the next line, which reads it.
              roll.expressionPanelChoice = LiveSimplify::kPan;
              return s.startExpressionSimplify ({ a, b });
          } },
        { "lane", [] (LiveSimplify& s, FakeRoll&, int, int, int lane) { return s.startCcLaneSimplify (lane); } },
    };

    for (const auto& [kind, start] : cases)
    {
        // Adds the kind to any failure message, since the four runs share the same lines.
        SCOPED_TRACE (kind);
        FakeRoll roll;
        LiveSimplify simplify { roll };

        // Both notes carry pitch and pan curves, so each kind has something to reduce. Roll and
        // store are new for each kind, so no undo step is left over from the one before.
        Note a = pinnedNote();
        a.panPoints = wavyPressure (10);
        Note b = pitchNote (wavyPitch (9));
        b.panPoints = wavyPressure (6);
        const int idA = roll.store.addNoteWithData (a);
        const int idB = roll.store.addNoteWithData (b);
        const int lane = addZigzagLane (roll.store);
        roll.syncNoteCache();

        const auto before = storeText (roll.store);
        // The calls that set up the notes and the lane record no undo step. The check at the end
        // depends on this, as it takes an empty history to mean that a single step was recorded.
        ASSERT_FALSE (roll.store.canUndo());

        auto opening = start (simplify, roll, idA, idB, lane);
        ASSERT_TRUE (opening.has_value());

        // Four previews in a row. If one of them recorded a step, the single undo below would
        // return to a preview and not to the start.
        for (const int amount : { 3, 5, 2, 4 })
            opening->preview (amount, kBoth);

        // Makes sure that the previews changed something, or the comparison after the undo would
        // prove nothing.
        EXPECT_NE (storeText (roll.store), before);
        opening->apply();
        EXPECT_EQ (roll.dismissals, 1);

        roll.store.undo();
        EXPECT_EQ (storeText (roll.store), before);
        EXPECT_FALSE (roll.store.canUndo());   // the start's step was the only one
    }
}
