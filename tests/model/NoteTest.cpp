/*
 * Pins down the plain records that make up a note and the readers that turn its curves into
 * values. The first half covers defaults, deep copies and moves, using a filled note and two
 * helpers that check scalars and lists separately. The second half follows a beat through the
 * readers: it is mapped to a normalised position from 0 to 1, then read from the first LFO with
 * generated points covering that position, or else from the note's own curve. The readers must
 * cope with empty curves and zero lengths, and must not allocate.
 */
#include "model/ChopSettings.h"
#include "model/CurveLfo.h"
#include "model/CustomNoteSetting.h"
#include "model/ExprLfo.h"
#include "model/Note.h"
#include "model/SavedExprGradient.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
CurvePointList twoPoints (double a, double b) { return { CurvePoint (0.0, a), CurvePoint (1.0, b) }; }

/** A note whose every list is filled and whose scalars all differ from the defaults. */
Note makeFilledNote()
{
    Note n;
    n.noteNumber = 72;
    n.microPitch = 0.25;
    n.startBeat = 3.0;
    n.lengthBeats = 2.5;
    n.velocity = 90;
    n.pitchPoints = twoPoints (1.0, 2.0);
    n.pressurePoints = twoPoints (0.2, 0.3);
    n.slidePoints = twoPoints (0.4, 0.5);
    n.panPoints = twoPoints (0.6, 0.7);
    n.pressureEdited = n.slideEdited = n.panEdited = true;
    n.releaseVelocity = 30;
    n.playEndBeat = 4.0;
    n.curveOriginBeat = 2.0;
    n.id = 17;
    n.ghosted = true;
    n.hasCustomColours = true;
    n.colourA = 0xFF000001;
    n.colourB = 0xFF000002;
    n.designDefault = true;
    n.exprColourMode = 3;
    n.exprGradient = -1;
    n.gradientStops = { GradientStop { 0.5f, 0xFF123456 } };
    n.exprCcLane = 4;
    n.lineWidth = 2.0f;
    n.linkGroup = 5;
    n.opacity = 0.5f;
    n.hasPointColour = true;
    n.pointColour = 0xFF000003;
    n.pitchLfos.resize (1);
    n.pitchLfos[0].shapePoints = twoPoints (0.0, 1.0);
    n.exprLfos.resize (1);
    n.exprLfos[0].generatedPoints = twoPoints (0.0, 1.0);
    n.hasChop = true;
    n.chop.gap = 0.3;
    n.chop.gapPoints = twoPoints (0.0, 1.0);
    n.chop.slicePositions = { 0.5 };
    n.chop.rhythmRanges = { { 0.0, 0.5 } };
    n.recordedExpression = true;
    return n;
}

// Compares with exact equality even for floating point, because a copy or move does no arithmetic.
// The fields are listed by hand, so a new scalar in Note goes unchecked until it is added here and
// given a value in makeFilledNote.
void expectScalarsEqual (const Note& a, const Note& b)
{
    EXPECT_EQ (a.noteNumber, b.noteNumber);
    EXPECT_EQ (a.microPitch, b.microPitch);
    EXPECT_EQ (a.startBeat, b.startBeat);
    EXPECT_EQ (a.lengthBeats, b.lengthBeats);
    EXPECT_EQ (a.velocity, b.velocity);
    EXPECT_EQ (a.pressureEdited, b.pressureEdited);
    EXPECT_EQ (a.slideEdited, b.slideEdited);
    EXPECT_EQ (a.panEdited, b.panEdited);
    EXPECT_EQ (a.releaseVelocity, b.releaseVelocity);
    EXPECT_EQ (a.playEndBeat, b.playEndBeat);
    EXPECT_EQ (a.curveOriginBeat, b.curveOriginBeat);
    EXPECT_EQ (a.id, b.id);
    EXPECT_EQ (a.ghosted, b.ghosted);
    EXPECT_EQ (a.hasCustomColours, b.hasCustomColours);
    EXPECT_EQ (a.colourA, b.colourA);
    EXPECT_EQ (a.colourB, b.colourB);
    EXPECT_EQ (a.designDefault, b.designDefault);
    EXPECT_EQ (a.exprColourMode, b.exprColourMode);
    EXPECT_EQ (a.exprGradient, b.exprGradient);
    EXPECT_EQ (a.exprCcLane, b.exprCcLane);
    EXPECT_EQ (a.lineWidth, b.lineWidth);
    EXPECT_EQ (a.linkGroup, b.linkGroup);
    EXPECT_EQ (a.opacity, b.opacity);
    EXPECT_EQ (a.hasPointColour, b.hasPointColour);
    EXPECT_EQ (a.pointColour, b.pointColour);
    EXPECT_EQ (a.hasChop, b.hasChop);
    EXPECT_EQ (a.chop.gap, b.chop.gap);
    EXPECT_EQ (a.recordedExpression, b.recordedExpression);
}

// Serves both for a fresh note and for one that has been moved from, since both must have empty
// lists.
void expectListsEmpty (const Note& n)
{
    EXPECT_TRUE (n.pitchPoints.empty());
    EXPECT_TRUE (n.pressurePoints.empty());
    EXPECT_TRUE (n.slidePoints.empty());
    EXPECT_TRUE (n.panPoints.empty());
    EXPECT_TRUE (n.gradientStops.empty());
    EXPECT_TRUE (n.pitchLfos.empty());
    EXPECT_TRUE (n.exprLfos.empty());
    EXPECT_TRUE (n.chop.gapPoints.empty());
    EXPECT_TRUE (n.chop.slicePositions.empty());
    EXPECT_TRUE (n.chop.rhythmRanges.empty());
}
} // namespace

TEST (NoteRecord, DefaultsMatchTheRecordTables)
{
    const Note n;
    EXPECT_EQ (n.noteNumber, 60);
    EXPECT_EQ (n.microPitch, 0.0);
    EXPECT_EQ (n.startBeat, 0.0);
    EXPECT_EQ (n.lengthBeats, 1.0);
    EXPECT_EQ (n.velocity, 100);
    EXPECT_EQ (n.releaseVelocity, 64);
    EXPECT_EQ (n.id, 0);
    // In both fields -1 means unset: the note then sounds to its written end, and its curves start
    // at its own start.
    EXPECT_EQ (n.playEndBeat, -1.0);
    EXPECT_EQ (n.curveOriginBeat, -1.0);
    EXPECT_EQ (n.colourA, 0xFF22C55Eu);
    EXPECT_EQ (n.colourB, 0xFF16A34Au);
    EXPECT_EQ (n.pointColour, 0xFFFBBF24u);
    EXPECT_EQ (n.exprCcLane, -1);
    EXPECT_EQ (n.lineWidth, -1.0f);
    EXPECT_EQ (n.opacity, 1.0f);
    EXPECT_EQ (n.linkGroup, 0);
    EXPECT_FALSE (n.hasChop);
    EXPECT_FALSE (n.recordedExpression);
    expectListsEmpty (n);

    // the chop already holds its own defaults while hasChop is off
    EXPECT_EQ (n.chop.mode, 0);
    EXPECT_EQ (n.chop.sliceCount, 4);
    EXPECT_EQ (n.chop.gap, 0.1);
    EXPECT_TRUE (n.chop.followCurve);
    EXPECT_EQ (n.chop.rhythmLength, 4.0);
    EXPECT_EQ (n.chop.rhythmRate, 1.0);
    EXPECT_EQ (n.chop.rangeStart, 0.0);
    EXPECT_EQ (n.chop.rangeEnd, 1.0);
    EXPECT_EQ (n.chop.rangeStartAnchor, -1);
    EXPECT_EQ (n.chop.rangeEndAnchor, -1);

    const CurveLfo pitchLfo;
    EXPECT_EQ (pitchLfo.startT, 0.0);
    EXPECT_EQ (pitchLfo.endT, 1.0);
    EXPECT_EQ (pitchLfo.startValue, 0.0);
    EXPECT_EQ (pitchLfo.endValue, 0.0);
    // Anchors are indices into the point list, so -1 ties the end to no point.
    EXPECT_EQ (pitchLfo.startAnchor, -1);
    EXPECT_EQ (pitchLfo.endAnchor, -1);
    EXPECT_EQ (pitchLfo.cycles, 2.0);
    EXPECT_EQ (pitchLfo.depth, 2.0);
    EXPECT_TRUE (pitchLfo.tied);
    EXPECT_FALSE (pitchLfo.perpendicular);

    CurveLfo laneLfo;
    // Gives the LFO values that are not defaults first, to show that initForCcLane resets the
    // whole record and not just the two end values. Anything meant to last must therefore be set
    // after that call.
    laneLfo.cycles = 7.0;
    laneLfo.shapePoints = twoPoints (0, 1);
    laneLfo.initForCcLane();
    EXPECT_EQ (laneLfo.startValue, 0.5);
    EXPECT_EQ (laneLfo.endValue, 0.5);
    EXPECT_EQ (laneLfo.cycles, 2.0);
    EXPECT_TRUE (laneLfo.shapePoints.empty());

    const ExprLfo exprLfo;
    EXPECT_EQ (exprLfo.type, 0);
    EXPECT_EQ (exprLfo.startValue, 0.5);
    EXPECT_EQ (exprLfo.endValue, 0.5);
    EXPECT_EQ (exprLfo.cycles, 2.0);
    EXPECT_EQ (exprLfo.depth, 2.0);
    EXPECT_TRUE (exprLfo.tied);

    const CustomNoteSetting setting;
    EXPECT_TRUE (setting.name.isEmpty());
    EXPECT_FALSE (setting.autoColour);
    EXPECT_EQ (setting.colour, 0xFF22C55Eu);

    const CurvePoint p;
    EXPECT_EQ (p.time, 0.0);
    EXPECT_FALSE (p.hasHandles());
    EXPECT_FALSE (p.isOrigin);
}

TEST (NoteRecord, CopyIsDeep)
{
    const Note source = makeFilledNote();
    Note copy = source;
    // Changes a list at three depths: in the note itself, in an LFO inside a list, and in the
    // chop. A shared buffer at any of them would show up in the source.
    copy.pitchPoints[0].value = 99.0;
    copy.pitchLfos[0].shapePoints.clear();
    copy.chop.gapPoints[1].value = 0.0;

    EXPECT_EQ (source.pitchPoints[0].value, 1.0);
    EXPECT_EQ (source.pitchLfos[0].shapePoints.size(), 2u);
    EXPECT_EQ (source.chop.gapPoints[1].value, 1.0);

    // Assignment is a separate operation from the copy construction above, so it gets its own
    // check.
    Note assigned;
    assigned = source;
    expectScalarsEqual (assigned, source);
    EXPECT_EQ (assigned.panPoints.size(), 2u);
}

TEST (NoteRecord, MoveEmptiesListsAndKeepsScalars)
{
    const Note reference = makeFilledNote();

    Note source = reference;
    const Note constructed (std::move (source));
    // Reading the moved-from note is deliberate. It stays a usable record with empty lists and its
    // scalars, id included, unchanged.
    expectListsEmpty (source);
    expectScalarsEqual (source, reference);
    expectScalarsEqual (constructed, reference);
    EXPECT_EQ (constructed.pitchPoints.size(), 2u);
    EXPECT_EQ (constructed.pitchLfos[0].shapePoints.size(), 2u);
    EXPECT_EQ (constructed.chop.rhythmRanges.size(), 1u);

    Note again = reference;
    // The target starts with full lists, five pitch points among them. Ending with two shows that
    // the assignment replaces the old content and does not merge with it.
    Note target = makeFilledNote();
    target.pitchPoints.resize (5);
    target = std::move (again);
    expectListsEmpty (again);
    expectScalarsEqual (again, reference);
    EXPECT_EQ (target.pitchPoints.size(), 2u);
    EXPECT_EQ (target.exprLfos.size(), 1u);
}

TEST (NoteRecord, MoveOfTheSmallRecords)
{
    // The records nested in a note follow the same rule as the note: lists leave with the move,
    // scalars stay behind. The LFO is moved by assignment, the next two by construction.
    CurveLfo lfo;
    lfo.cycles = 3.0;
    lfo.startAnchor = 2;
    lfo.generatedPoints = twoPoints (0, 1);
    CurveLfo movedLfo;
    movedLfo = std::move (lfo);
    EXPECT_TRUE (lfo.generatedPoints.empty());
    EXPECT_EQ (lfo.cycles, 3.0);
    EXPECT_EQ (lfo.startAnchor, 2);
    EXPECT_EQ (movedLfo.generatedPoints.size(), 2u);

    ExprLfo expr;
    expr.type = ExprLfo::kPan;
    expr.speedPoints = twoPoints (1, 1);
    const ExprLfo movedExpr (std::move (expr));
    EXPECT_TRUE (expr.speedPoints.empty());
    EXPECT_EQ (expr.type, ExprLfo::kPan);
    EXPECT_EQ (movedExpr.speedPoints.size(), 2u);

    ChopSettings chop;
    chop.gap = 0.4;
    chop.velocityPoints = twoPoints (1, 0);
    const ChopSettings movedChop (std::move (chop));
    EXPECT_TRUE (chop.velocityPoints.empty());
    EXPECT_EQ (chop.gap, 0.4);
    EXPECT_EQ (movedChop.velocityPoints.size(), 2u);

    CustomNoteSetting setting;
    setting.name = "Kick";
    setting.autoColour = true;
    setting.colour = 0xFF010203;
    CustomNoteSetting settingCopy;
    settingCopy = setting;
    EXPECT_EQ (settingCopy.name, "Kick");
    EXPECT_TRUE (settingCopy.autoColour);
    EXPECT_EQ (settingCopy.colour, 0xFF010203u);
}

TEST (NoteRecord, ExpressionDefaultsOnlyFillEmptyCurves)
{
    Note n;
    n.ensurePressureDefault();
    n.ensureSlideDefault();
    n.ensurePanDefault();

    ASSERT_EQ (n.pressurePoints.size(), 2u);
    EXPECT_EQ (n.pressurePoints[0].time, 0.0);
    EXPECT_EQ (n.pressurePoints[1].time, 1.0);
    EXPECT_EQ (n.pressurePoints[0].value, 1.0);
    EXPECT_EQ (n.pressurePoints[1].value, 1.0);
    ASSERT_EQ (n.slidePoints.size(), 2u);
    EXPECT_EQ (n.slidePoints[1].value, 0.5);
    ASSERT_EQ (n.panPoints.size(), 2u);
    EXPECT_EQ (n.panPoints[0].value, 0.5);
    EXPECT_FALSE (n.panPoints[0].hasHandles());

    Note withOne;
    // One point already counts as a curve. It is kept alone, without a second point being added or
    // its value reset to 0.5.
    withOne.slidePoints = { CurvePoint (0.3, 0.9) };
    withOne.ensureSlideDefault();
    ASSERT_EQ (withOne.slidePoints.size(), 1u);
    EXPECT_EQ (withOne.slidePoints[0].value, 0.9);
}

TEST (NoteRecord, SmallHelpers)
{
    CurvePoint p;
    p.handleOutX = 0.1;
    EXPECT_TRUE (p.hasHandles());
    p = CurvePoint();
    // Any value other than zero counts as a handle. With a tolerance, or a test for positive
    // values, this one would be missed.
    p.handleInY = -1e-300;
    EXPECT_TRUE (p.hasHandles());

    Note n;
    n.startBeat = 2.0;
    n.lengthBeats = 1.5;
    EXPECT_EQ (n.getEndBeat(), 3.5);
    EXPECT_EQ (n.getSoundingEndBeat(), 3.5);
    n.playEndBeat = 2.75;
    EXPECT_EQ (n.getSoundingEndBeat(), 2.75);
    // A play end of 0 does not count as set, so the note sounds to its written end, 2.0 + 1.5 =
    // 3.5.
    n.playEndBeat = 0.0;
    EXPECT_EQ (n.getSoundingEndBeat(), 3.5);

    struct SlotCase { int id; int slot; };
    // The slot is the three bits from bit 20 up. (3 << 20) | 99 gives 3 whatever the low bits
    // hold, and 1 << 23 lies just above the field and gives 0. Small negative ids have all their
    // high bits set in two's complement, so they read as 7.
    const SlotCase slots[] = { { 1, 0 }, { 123456, 0 }, { (3 << 20) | 99, 3 }, { (7 << 20), 7 }, { 1 << 23, 0 }, { -1, 7 }, { -500, 7 } };
    for (const auto& c : slots)
        EXPECT_EQ (Note::triggerSlotOfId (c.id), c.slot) << c.id;

    n.id = (5 << 20) | 12;
    EXPECT_EQ (n.getTriggerSlot(), 5);

    n.pitchPoints = { CurvePoint (0.9, 1), CurvePoint (0.1, 2), CurvePoint (0.5, 3) };
    n.sortPitchPoints();
    EXPECT_EQ (n.pitchPoints[0].time, 0.1);
    EXPECT_EQ (n.pitchPoints[1].time, 0.5);
    EXPECT_EQ (n.pitchPoints[2].time, 0.9);
}

TEST (ChopSettingsGap, GapAtReadsTheGapCurveAsStraightSegments)
{
    struct Case
    {
        const char* name;
        double gap;
        CurvePointList points;
        double position;
        double expected;
    };

    // The result is the gap times a factor read from the curve and clamped to 0..1, so 0.2 at
    // factor 0.5 gives 0.1. Fewer than two points leave the factor at 1, and outside the curve the
    // nearest end point applies. In the step case the position lies midway between points 0.00001
    // apart. Interpolating would give 0.5, but so narrow a segment reads as its first value, 0.2.
    // NaN gives factor 1 even though this curve is 0 throughout.
    const Case cases[] = {
        { "middle of a rising curve", 0.2, { { 0, 0 }, { 1, 1 } }, 0.5, 0.1 },
        { "one gap point is ignored", 0.2, { { 0, 0 } }, 0.5, 0.2 },
        { "no gap points", 0.2, {}, 0.5, 0.2 },
        { "factor above 1 is clamped", 0.2, { { 0, 3 }, { 1, 5 } }, 0.5, 0.2 },
        { "factor below 0 is clamped", 0.2, { { 0, -1 }, { 1, -1 } }, 0.5, 0.0 },
        { "before the first point", 0.4, { { 0.2, 0.5 }, { 1, 1 } }, 0.1, 0.2 },
        { "after the last point", 0.4, { { 0, 0 }, { 0.8, 0.25 } }, 0.9, 0.1 },
        { "second segment", 1.0, { { 0, 0 }, { 0.5, 1 }, { 1, 0 } }, 0.75, 0.5 },
        { "a step reads its first value", 1.0, { { 0, 0 }, { 0.5, 0.2 }, { 0.50001, 0.8 }, { 1, 0.8 } }, 0.500005, 0.2 },
        { "NaN gives the neutral factor", 0.3, { { 0, 0 }, { 1, 0 } }, std::numeric_limits<double>::quiet_NaN(), 0.3 },
    };

    for (const auto& c : cases)
    {
        ChopSettings chop;
        chop.gap = c.gap;
        chop.gapPoints = c.points;
        // The tolerance covers rounding in the interpolation and the product.
        EXPECT_NEAR (chop.gapAt (c.position), c.expected, 1e-12) << c.name;
    }
}

TEST (NoteReaders, BeatIsMappedOntoNoteTime)
{
    Note n;
    n.startBeat = 4.0;
    n.lengthBeats = 2.0;
    n.pitchPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 3.0) };

    // Beat 5 is (5 - 4) / 2 = 0.5 of the note, halfway between 1 and 3.
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (5.0), 2.0);
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (0.0), 1.0);   // before the start: the value at 0
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (10.0), 3.0);  // after the end: the value at 1
    EXPECT_DOUBLE_EQ (n.pitchOffsetAtNormalised (-2.0), 1.0);
    EXPECT_DOUBLE_EQ (n.pitchOffsetAtNormalised (0.25), 1.5);

    // a cut-off copy keeps the phase its curves had in the sketch
    n.curveOriginBeat = 3.0;
    // Position is now counted from beat 3: (4 - 3) / 2 = 0.5 gives 2.0, where the note's own start
    // would give 1.0.
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (4.0), 2.0);

    n.lengthBeats = 0.0;
    // A note without length has no position to divide out, so the pitch offset is 0 and not the
    // curve's first value. The expression readers differ here and return the value at the start.
    EXPECT_EQ (n.pitchOffsetAt (4.0), 0.0);
}

TEST (NoteReaders, EmptyExpressionCurvesReadTheirNeutralValues)
{
    Note n;
    EXPECT_EQ (n.pressureAt (0.5), 1.0);
    EXPECT_EQ (n.slideAt (0.5), 0.5);
    EXPECT_EQ (n.panAt (0.5), 0.5);

    // once the note has any expression LFO the empty pressure curve reads the curve reader's 0.5
    n.exprLfos.resize (1);
    // This LFO is for slide and has no generated points. Its mere presence changes what the empty
    // pressure curve reads, which is why ensurePressureDefault matters before LFOs are added.
    n.exprLfos[0].type = ExprLfo::kSlide;
    EXPECT_EQ (n.pressureAt (0.5), 0.5);
}

TEST (NoteReaders, GeneratedLfoPointsReplaceTheCurveInsideTheirSpan)
{
    Note n;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    n.pitchLfos.resize (2);
    n.pitchLfos[0].startT = 0.5;
    n.pitchLfos[0].endT = 1.0;
    n.pitchLfos[0].generatedPoints = { CurvePoint (0.5, 4.0), CurvePoint (1.0, 4.0) };
    n.pitchLfos[1].startT = 0.0; // overlaps but comes later: the first covering LFO wins
    n.pitchLfos[1].endT = 1.0;
    n.pitchLfos[1].generatedPoints = { CurvePoint (0.0, 7.0), CurvePoint (1.0, 7.0) };

    // Both LFOs cover 0.75, so the first in the list supplies 4. At 0.25 only the second one
    // applies.
    EXPECT_EQ (n.pitchOffsetAtNormalised (0.75), 4.0);
    EXPECT_EQ (n.pitchOffsetAtNormalised (0.25), 7.0);
    n.pitchLfos[1].generatedPoints.clear(); // an LFO without generated points is not read
    EXPECT_EQ (n.pitchOffsetAtNormalised (0.25), 0.0);

    // Fills the curves before an expression LFO exists, so the values outside its span come from
    // real points.
    n.ensurePressureDefault();
    n.ensurePanDefault();
    n.exprLfos.resize (1);
    n.exprLfos[0].type = ExprLfo::kPan;
    n.exprLfos[0].startT = 0.0;
    n.exprLfos[0].endT = 0.5;
    n.exprLfos[0].generatedPoints = { CurvePoint (0.0, 0.9), CurvePoint (0.5, 1.4) };
    // The note starts at 0 and lasts one beat, so beat and position are equal. At 0.2 the
    // generated line gives 0.9 + 0.4 * 0.5 = 1.1, which is cut to 1.0.
    EXPECT_DOUBLE_EQ (n.panAt (0.2), 1.0);   // clamped to 0..1
    EXPECT_DOUBLE_EQ (n.panAt (0.75), 0.5);  // outside the span: the pan curve
    EXPECT_DOUBLE_EQ (n.pressureAt (0.2), 1.0); // a pan LFO does not touch pressure
}

TEST (NoteReaders, ZeroLengthNoteReadsExpressionAtItsStart)
{
    Note n;
    n.lengthBeats = 0.0;
    n.pressurePoints = { CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.9) };
    EXPECT_DOUBLE_EQ (n.pressureAt (0.0), 0.3);
    // Without a length every beat maps to position 0. Treating beat 5 as past the end would give
    // 0.9 instead.
    EXPECT_DOUBLE_EQ (n.pressureAt (5.0), 0.3);
}

TEST (NoteReaders, AllocateNothing)
{
    Note n = makeFilledNote();
    // The filled note's pitch LFO has shape points only, and an LFO without generated points is
    // skipped. These lines make the loop pass through the LFO branch as well as the plain curve.
    n.pitchLfos[0].startT = 0.2;
    n.pitchLfos[0].endT = 0.6;
    n.pitchLfos[0].generatedPoints = twoPoints (0.0, 1.0);

    nvtest::AllocationCounter allocations;
    double sum = 0.0;
    for (int i = 0; i <= 100; ++i)
    {
        // Runs from beat 3.0 to 5.5. The curve origin is at 2.0, so positions go from 0.4 to 1.4
        // and the reads past the end of the curve are covered too.
        const double beat = n.startBeat + n.lengthBeats * i / 100.0;
        // Adding up the results puts the reads to use, and one NaN or infinity among them would
        // make the final sum fail the finite check.
        sum += n.pitchOffsetAt (beat) + n.pitchOffsetAtNormalised (i / 100.0)
             + n.pressureAt (beat) + n.slideAt (beat) + n.panAt (beat) + n.chop.gapAt (i / 100.0);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
