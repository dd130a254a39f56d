/*
 * Checks point edits on a note's pressure, slide and pan curves, and the LFOs laid over those
 * curves and over pitch. Notes come from createNote or are filled by hand and passed to
 * addNoteWithData; the tests then edit them by id, read them back through findNote and use
 * getVersion to see whether anything was published. Much of it concerns anchors, the point indexes
 * that tie an LFO's ends to its curve: when points are inserted, removed, replaced or baked,
 * anchors must follow their points or become -1.
 */
#include "model/NoteStore.h"
#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using nvtest::curve;

// The size check is an ASSERT because the loop indexes both lists with the same i. On a mismatch
// it leaves this helper, though not the calling test, before expected can be read past its end.
void expectCurve (const CurvePointList& points, const CurvePointList& expected)
{
    ASSERT_EQ (points.size(), expected.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].time, expected[i].time, 1e-12) << "point " << i;
        EXPECT_NEAR (points[i].value, expected[i].value, 1e-12) << "point " << i;
    }
}

// An anchor of -1, the default, ties that end of the span to no curve point.
ExprLfo exprLfo (int type, double startT, double endT, int startAnchor = -1, int endAnchor = -1)
{
    ExprLfo lfo;
    lfo.type = type;
    lfo.startT = startT;
    lfo.endT = endT;
    lfo.startAnchor = startAnchor;
    lfo.endAnchor = endAnchor;
    return lfo;
}

CurveLfo pitchLfo (double startT, double endT, int startAnchor = -1, int endAnchor = -1)
{
    CurveLfo lfo;
    lfo.startT = startT;
    lfo.endT = endT;
    lfo.startAnchor = startAnchor;
    lfo.endAnchor = endAnchor;
    return lfo;
}

/** The four operations on one expression curve, and where they must land. */
struct ExpressionCurveOps
{
    const char* name;
    int lfoType;
    CurvePointList Note::*points;
    bool Note::*edited;
    void (NoteStore::*set) (int, const CurvePointList&);
    void (NoteStore::*insert) (int, double, double);
    void (NoteStore::*move) (int, int, double, double);
    void (NoteStore::*remove) (int, int);
};

// Rows are filled by position and must follow the field order of ExpressionCurveOps. The three
// curves share their signatures, so the compiler would not notice a method of one curve in
// another's row.
const ExpressionCurveOps expressionCurves[] {
    { "pressure", ExprLfo::kPressure, &Note::pressurePoints, &Note::pressureEdited, &NoteStore::setPressurePoints,
      &NoteStore::insertPressurePoint, &NoteStore::movePressurePoint, &NoteStore::deletePressurePoint },
    { "slide", ExprLfo::kSlide, &Note::slidePoints, &Note::slideEdited, &NoteStore::setSlidePoints,
      &NoteStore::insertSlidePoint, &NoteStore::moveSlidePoint, &NoteStore::deleteSlidePoint },
    { "pan", ExprLfo::kPan, &Note::panPoints, &Note::panEdited, &NoteStore::setPanPoints,
      &NoteStore::insertPanPoint, &NoteStore::movePanPoint, &NoteStore::deletePanPoint },
};
} // namespace

// Setting sorts the points by time and clamps values to 0..1, so -0.2 becomes 0.0. Inserting
// clamps the value too, 1.7 to 1.0, but keeps a time outside the note: -0.5 and 1.5 stay and
// become the first and last points.
TEST (NoteStoreExpressionEdits, PointEditsClampValuesKeepOrderAndMarkTheCurveEdited)
{
    for (const auto& ops : expressionCurves)
    {
        SCOPED_TRACE (ops.name);
        NoteStore store;
        const int id = store.createNote (60, 0.0, 1.0);
        const Note defaults = *store.findNote (id);

        (store.*ops.set) (id, curve ({ { 1.0, 0.8 }, { 0.0, -0.2 }, { 0.4, 0.4 } }));
        {
            const Note& n = *store.findNote (id);
            expectCurve (n.*ops.points, curve ({ { 0.0, 0.0 }, { 0.4, 0.4 }, { 1.0, 0.8 } }));
            EXPECT_TRUE (n.*ops.edited);

            for (auto other : { &Note::pressurePoints, &Note::slidePoints, &Note::panPoints })
                if (other != ops.points)
                    expectCurve (n.*other, defaults.*other);
        }

        (store.*ops.insert) (id, 0.5, 1.7);
        (store.*ops.insert) (id, 1.5, 0.3);
        (store.*ops.insert) (id, -0.5, 0.6);
        expectCurve (store.findNote (id)->*ops.points,
                     curve ({ { -0.5, 0.6 }, { 0.0, 0.0 }, { 0.4, 0.4 }, { 0.5, 1.0 }, { 1.0, 0.8 }, { 1.5, 0.3 } }));

        (store.*ops.set) (id, curve ({ { 0.0, 0.0 }, { 0.4, 0.4 }, { 1.0, 0.5 } }));
        (store.*ops.move) (id, 0, 0.5, 0.3);
        // A moved point can't pass its neighbour. Point 0 is sent to 0.5, but point 1 stands at
        // 0.4, so it stops 0.001 short, at 0.399, and the indexes keep their order.
        EXPECT_NEAR ((store.findNote (id)->*ops.points)[0].time, 0.399, 1e-12);
        (store.*ops.move) (id, 2, 2.0, 7.0);
        EXPECT_EQ ((store.findNote (id)->*ops.points)[2].time, 1.0);
        EXPECT_EQ ((store.findNote (id)->*ops.points)[2].value, 1.0);

        (store.*ops.remove) (id, 1);
        expectCurve (store.findNote (id)->*ops.points, curve ({ { 0.399, 0.3 }, { 1.0, 1.0 } }));

        // None of the next five calls may publish: an index past the two points, a negative index,
        // an id never created, a NaN time and an infinite value. The size check shows that set
        // keeps the old curve instead of storing an empty one.
        const auto before = store.getVersion();
        (store.*ops.move) (id, 5, 0.5, 0.5);
        (store.*ops.remove) (id, -1);
        (store.*ops.insert) (id + 1, 0.5, 0.5);
        (store.*ops.insert) (id, std::numeric_limits<double>::quiet_NaN(), 0.5);
        (store.*ops.set) (id, curve ({ { 0.0, std::numeric_limits<double>::infinity() } }));
        EXPECT_EQ (store.getVersion(), before);
        EXPECT_EQ ((store.findNote (id)->*ops.points).size(), 2u);
    }
}

// Each curve has LFOs on points 0-1 and 2-3, six in all. Removing point 1 takes the first LFO of
// that curve with it, and the second then sits on 1-2, because indexes above the gap fall by one.
TEST (NoteStoreExpressionEdits, DeletingAPointDropsOnlyTheLfosOfItsOwnCurve)
{
    for (const auto& ops : expressionCurves)
    {
        SCOPED_TRACE (ops.name);
        NoteStore store;
        Note source;
        source.pressurePoints = curve ({ { 0.0, 0.5 }, { 0.3, 0.5 }, { 0.6, 0.5 }, { 1.0, 0.5 } });
        source.slidePoints = source.pressurePoints;
        source.panPoints = source.pressurePoints;

        for (int type : { ExprLfo::kPressure, ExprLfo::kSlide, ExprLfo::kPan })
        {
            source.exprLfos.push_back (exprLfo (type, 0.0, 0.3, 0, 1));
            source.exprLfos.push_back (exprLfo (type, 0.6, 1.0, 2, 3));
        }

        const int id = store.addNoteWithData (source);
        (store.*ops.remove) (id, 1);

        const Note& n = *store.findNote (id);
        ASSERT_EQ (n.exprLfos.size(), 5u);

        for (const auto& lfo : n.exprLfos)
        {
            if (lfo.type == ops.lfoType)
            {
                EXPECT_EQ (lfo.startAnchor, 1) << "anchors above the removed point move down";
                EXPECT_EQ (lfo.endAnchor, 2);
            }
            else if (lfo.startT == 0.0)
            {
                EXPECT_EQ (lfo.endAnchor, 1) << "other curves' LFOs are left alone";
            }
        }
    }
}

// Anchors follow points, not index numbers. The insert at 0.25 turns the pressure LFO's anchors 1
// and 2 into 2 and 3. The insert at 0.5 lands behind the point already there, at index 3, so the
// start stays 2 and the end becomes 4.
TEST (NoteStoreExpressionEdits, InsertingOrReplacingPointsKeepsLfosOnTheirPoints)
{
    NoteStore store;
    Note source;
    source.pressurePoints = curve ({ { 0.0, 0.2 }, { 0.5, 0.8 }, { 1.0, 0.2 } });
    source.exprLfos.push_back (exprLfo (ExprLfo::kPressure, 0.5, 1.0, 1, 2));
    source.exprLfos.push_back (exprLfo (ExprLfo::kSlide, 0.5, 1.0, 1, 2));
    source.slidePoints = source.pressurePoints;
    const int id = store.addNoteWithData (source);

    store.insertPressurePoint (id, 0.25, 0.5);
    store.insertPressurePoint (id, 0.5, 0.1);
    {
        const Note& n = *store.findNote (id);
        EXPECT_EQ (n.exprLfos[0].startAnchor, 2) << "still the point at 0.5 with value 0.8";
        EXPECT_EQ (n.pressurePoints[2].value, 0.8);
        EXPECT_EQ (n.exprLfos[0].endAnchor, 4);
        EXPECT_EQ (n.exprLfos[1].startAnchor, 1) << "the slide LFO is not touched";
    }

    // A new list: an anchor stays only where a point stands at its point's old time.
    store.setPressurePoints (id, curve ({ { 1.0, 0.3 }, { 0.0, 0.1 }, { 0.7, 0.5 } }));
    // Sorted, the new list has times 0.0, 0.7 and 1.0. Nothing stands at the start point's old
    // time 0.5, so that anchor is cleared; the end point's old time 1.0 is now index 2.
    const Note& n = *store.findNote (id);
    EXPECT_EQ (n.exprLfos[0].startAnchor, -1);
    EXPECT_EQ (n.exprLfos[0].endAnchor, 2);
}

// Moving point 1 from 0.5 to 0.8 takes the LFO's end along and stretches the wave from 0..0.5 to
// 0..0.8, so its middle point goes from 0.25 to 0.25 * 0.8 / 0.5 = 0.4.
TEST (NoteStoreExpressionEdits, MovingAnAnchorPointCarriesItsLfo)
{
    NoteStore store;
    Note source;
    source.slidePoints = curve ({ { 0.0, 0.2 }, { 0.5, 0.8 }, { 1.0, 0.2 } });
    ExprLfo lfo = exprLfo (ExprLfo::kSlide, 0.0, 0.5, 0, 1);
    lfo.generatedPoints = curve ({ { 0.0, 0.5 }, { 0.25, 0.9 }, { 0.5, 0.5 } });
    source.exprLfos.push_back (lfo);
    const int id = store.addNoteWithData (source);

    store.moveSlidePoint (id, 1, 0.8, 0.8);

    const auto& moved = store.findNote (id)->exprLfos[0];
    EXPECT_EQ (moved.endT, 0.8);
    EXPECT_NEAR (moved.generatedPoints[1].time, 0.4, 1e-12);
}

// The new pitch span 0.5..0.8 overlaps 0.2..0.6 and removes it, then is appended behind the one it
// only touches. For expression LFOs an overlap counts within one type: slide 0.2..0.4 replaces
// slide 0.3..0.5 but leaves pressure 0.2..0.4.
TEST (NoteStoreExpressionEdits, NewLfosReplaceTheOnesTheyOverlap)
{
    NoteStore store;
    Note source;
    source.pitchPoints = curve ({ { 0.0, 0.0 }, { 1.0, 0.0 } });
    source.pitchLfos = { pitchLfo (0.2, 0.6), pitchLfo (0.8, 0.9) };
    source.exprLfos = { exprLfo (ExprLfo::kPressure, 0.2, 0.4), exprLfo (ExprLfo::kSlide, 0.3, 0.5) };
    const int id = store.addNoteWithData (source);

    // The pitch curve has two points, so anchor 7 is cleared. Anchor 0 is accepted although its
    // point is at 0.0, and this call does not pull the start from 0.5 to it.
    store.setPitchLfo (id, pitchLfo (0.5, 0.8, 0, 7));
    store.setExprLfo (id, exprLfo (ExprLfo::kSlide, 0.2, 0.4, 9, 1));

    const Note& n = *store.findNote (id);
    ASSERT_EQ (n.pitchLfos.size(), 2u);
    EXPECT_EQ (n.pitchLfos[0].startT, 0.8) << "a span that only touches is kept";
    EXPECT_EQ (n.pitchLfos[1].startT, 0.5);
    EXPECT_EQ (n.pitchLfos[1].startAnchor, 0);
    EXPECT_EQ (n.pitchLfos[1].endAnchor, -1) << "an anchor past the curve names no point";

    ASSERT_EQ (n.exprLfos.size(), 2u);
    EXPECT_EQ (n.exprLfos[0].type, ExprLfo::kPressure) << "another curve's LFO over the same span stays";
    EXPECT_EQ (n.exprLfos[1].type, ExprLfo::kSlide);
    EXPECT_EQ (n.exprLfos[1].startT, 0.2);
    EXPECT_EQ (n.exprLfos[1].startAnchor, -1);
    EXPECT_EQ (n.exprLfos[1].endAnchor, 1);
}

// Setters store their value and leave generatedPoints alone. A caller that changes cycles or depth
// has to render the wave itself and hand it over through setPitchLfoGeneratedPoints, or the old
// wave stays.
TEST (NoteStoreExpressionEdits, LfoSettersChangeOneFieldAndRenderNothing)
{
    NoteStore store;
    Note source;
    CurveLfo lfo = pitchLfo (0.0, 1.0);
    lfo.generatedPoints = curve ({ { 0.0, 0.0 }, { 1.0, 0.0 } });
    source.pitchLfos = { lfo, pitchLfo (0.0, 1.0) };
    source.exprLfos = { exprLfo (ExprLfo::kPan, 0.0, 1.0) };
    const int id = store.addNoteWithData (source);

    store.setPitchLfoCycles (id, 0, 3.5);
    store.setPitchLfoDepth (id, 0, 0.25);
    store.setPitchLfoShapePoints (id, 0, curve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } }));
    store.setPitchLfoDepthPoints (id, 0, curve ({ { 0.0, 1.0 } }));
    // The envelope is stored in speedPoints, as the size check below shows.
    store.setPitchLfoEnvelopePoints (id, 0, curve ({ { 0.0, 2.0 }, { 1.0, 2.0 } }));
    {
        const auto& changed = store.findNote (id)->pitchLfos[0];
        EXPECT_EQ (changed.cycles, 3.5);
        EXPECT_EQ (changed.depth, 0.25);
        EXPECT_EQ (changed.shapePoints.size(), 3u);
        EXPECT_EQ (changed.depthPoints.size(), 1u);
        EXPECT_EQ (changed.speedPoints.size(), 2u);
        EXPECT_EQ (changed.generatedPoints.size(), 2u) << "no setter renders the wave";
    }

    store.setPitchLfoGeneratedPoints (id, 0, curve ({ { 0.0, 1.0 }, { 0.5, 2.0 }, { 1.0, 1.0 } }));
    EXPECT_EQ (store.findNote (id)->pitchLfos[0].generatedPoints.size(), 3u);

    auto before = store.getVersion();
    store.setPitchLfoCycles (id, 2, 1.0);
    store.setPitchLfoDepth (id, -1, 1.0);
    store.setPitchLfoShapePoints (id, 5, {});
    store.removePitchLfo (id, 2);
    store.bakePitchLfo (id, 2);
    store.removeExprLfo (id, 1);
    EXPECT_EQ (store.getVersion(), before);

    store.removePitchLfo (id, 1);
    store.removeExprLfo (id, 0);
    EXPECT_EQ (store.getVersion(), before + 2);
    EXPECT_EQ (store.findNote (id)->pitchLfos.size(), 1u);
    EXPECT_TRUE (store.findNote (id)->exprLfos.empty());
}

// Baking swaps the curve points inside the LFO's span for its wave and removes the LFO. Here the
// point at 0.5 lies within 0.25..0.75 and goes, which leaves 1 + 20 + 1 = 22 points.
TEST (NoteStoreExpressionEdits, BakingWritesTheWaveIntoThePitchCurve)
{
    NoteStore store;
    Note source;
    source.pitchPoints = curve ({ { 0.0, 0.0 }, { 0.5, 3.0 }, { 1.0, 0.0 } });
    CurveLfo wave = pitchLfo (0.25, 0.75);

    for (int i = 0; i < 20; ++i)
        wave.generatedPoints.emplace_back (0.25 + 0.5 * i / 19.0, i % 2 == 0 ? 1.0 : -1.0);

    source.pitchLfos = { pitchLfo (0.0, 0.1), wave };
    const int id = store.addNoteWithData (source);

    store.bakePitchLfo (id, 1);
    {
        const Note& n = *store.findNote (id);
        ASSERT_EQ (n.pitchPoints.size(), 22u);
        EXPECT_EQ (n.pitchPoints[0].time, 0.0);
        EXPECT_EQ (n.pitchPoints[1].time, 0.25);
        EXPECT_EQ (n.pitchPoints[1].value, 1.0);
        EXPECT_EQ (n.pitchPoints[21].time, 1.0);
        ASSERT_EQ (n.pitchLfos.size(), 1u);
        EXPECT_EQ (n.pitchLfos[0].endT, 0.1);
    }

    // an LFO without a wave is only removed
    const CurvePointList before = store.findNote (id)->pitchPoints;
    store.bakePitchLfo (id, 0);
    EXPECT_TRUE (store.findNote (id)->pitchLfos.empty());
    expectCurve (store.findNote (id)->pitchPoints, before);
}

// The points at 0.25, 0.5 and 0.75 give way to 20 wave points: 7 - 3 + 20 = 24. The wave takes
// indexes 2 to 21, so the points at 0.9 and 1.0 go from 5 and 6 to 22 and 23, and anchors on them
// must rise by 17.
TEST (NoteStoreExpressionEdits, BakingKeepsTheOtherAnchorsOnTheirPoints)
{
    NoteStore store;
    Note source;
    source.pitchPoints = curve ({ { 0.0, 0.0 }, { 0.1, 1.0 }, { 0.25, 0.0 }, { 0.5, 2.0 }, { 0.75, 0.0 }, { 0.9, 1.0 }, { 1.0, 0.0 } });

    CurveLfo baked = pitchLfo (0.25, 0.75, 2, 4);

    for (int i = 0; i < 20; ++i)
        baked.generatedPoints.emplace_back (0.25 + 0.5 * i / 19.0, i % 2 == 0 ? 0.5 : -0.5);

    CurveLfo before = pitchLfo (0.0, 0.25, 0, 2);
    CurveLfo after = pitchLfo (0.9, 1.0, 5, 6);
    after.startValue = 1.0;
    after.generatedPoints = curve ({ { 0.9, 1.0 }, { 0.95, 2.0 }, { 1.0, 0.0 } });
    source.pitchLfos = { before, baked, after };
    source.hasChop = true;
    source.chop.rangeStart = 0.1;
    source.chop.rangeStartAnchor = 1;
    source.chop.rangeEnd = 0.5;
    source.chop.rangeEndAnchor = 3;
    const int id = store.addNoteWithData (source);

    store.bakePitchLfo (id, 1);
    {
        const Note& n = *store.findNote (id);
        ASSERT_EQ (n.pitchPoints.size(), 24u);
        ASSERT_EQ (n.pitchLfos.size(), 2u);
        EXPECT_EQ (n.pitchLfos[0].startAnchor, 0);
        EXPECT_EQ (n.pitchLfos[0].endAnchor, 2) << "the wave's first point now stands where its end point stood";
        EXPECT_EQ (n.pitchLfos[1].startAnchor, 22);
        EXPECT_EQ (n.pitchLfos[1].endAnchor, 23);
        EXPECT_EQ (n.chop.rangeStartAnchor, 1);
        // No wave point stands at 0.5, since 0.25 + 0.5 * i / 19 would need i = 9.5.
        EXPECT_EQ (n.chop.rangeEndAnchor, -1) << "its point was baked away";
    }

    // The next refit leaves everything where it is.
    store.setPitchPointValue (id, 0, 0.0);
    // The value just written was already 0.0, so the call serves to fit anchored spans to their
    // points again. A stale anchor 5 would now pull the last LFO's start from 0.9 onto a wave
    // point.
    const Note& n = *store.findNote (id);
    EXPECT_EQ (n.pitchLfos[1].startT, 0.9);
    EXPECT_EQ (n.pitchLfos[1].endT, 1.0);
    EXPECT_EQ (n.pitchLfos[1].generatedPoints[1].value, 2.0);
    EXPECT_EQ (n.chop.rangeStart, 0.1);
    EXPECT_EQ (n.chop.rangeEnd, 0.5);
}

// With the start at 0.6 and the end at 0.3, all four old points stay and the two wave points are
// merged in by time. The one at -0.1 is clamped to 0.0 and goes behind the point already there.
TEST (NoteStoreExpressionEdits, BakingACrossedSpanKeepsEveryPointOnceAndInsideTheNote)
{
    // Moving an LFO's start point past its end point leaves its span crossed and its wave where it
    // was; baking it must neither duplicate the points between the ends nor leave the note.
    NoteStore store;
    Note source;
    source.pitchPoints = curve ({ { 0.0, 0.0 }, { 0.3, 1.0 }, { 0.6, 2.0 }, { 1.0, 0.0 } });
    CurveLfo crossed = pitchLfo (0.6, 0.3);
    crossed.generatedPoints = curve ({ { -0.1, 5.0 }, { 0.45, 6.0 } });
    source.pitchLfos = { crossed };
    const int id = store.addNoteWithData (source);

    store.bakePitchLfo (id, 0);

    expectCurve (store.findNote (id)->pitchPoints,
                 curve ({ { 0.0, 0.0 }, { 0.0, 5.0 }, { 0.3, 1.0 }, { 0.45, 6.0 }, { 0.6, 2.0 }, { 1.0, 0.0 } }));
}
