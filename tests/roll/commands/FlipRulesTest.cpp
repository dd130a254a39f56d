/*
 * Checks the two ways of flipping notes. A flip in time turns a curve's points round, swaps the
 * two handles of each point, and moves the anchors of LFOs and chop so that they still name the
 * same points. A flip in pitch mirrors note numbers, bends and handle heights about the middle of
 * a span. That span comes from pitchSpanOf over all the notes and has to be known before the first
 * of them is flipped.
 */
#include "roll/commands/FlipRules.h"

#include <gtest/gtest.h>

// Mirroring a note in time (curves, LFOs and chop with their anchors) and in pitch.

namespace
{
// Each value equals the point's index, so after a flip a value tells which point it came from.
Note noteWithFivePoints()
{
    Note note;
    for (int i = 0; i < 5; ++i)
        note.pitchPoints.emplace_back (i * 0.25, static_cast<double> (i));
    return note;
}
} // namespace

TEST (FlipRules, MirroringACurveSwapsHandleSidesAndReportsTheNewOrder)
{
    CurvePointList points { CurvePoint (0.25, 1.0), CurvePoint (0.6, 2.0) };
    points[0].handleOutX = 0.1;
    points[0].handleOutY = 2.0;
    points[0].handleInX = -0.05;
    points[0].handleInY = -1.0;
    points[0].handlesBroken = true;

    const auto map = mirrorCurvePointsInTime (points);
    // 0.25 goes to 0.75 and 0.6 to 0.4, so in time order the two points change places.
    EXPECT_EQ (map, (std::vector<int> { 1, 0 }));
    ASSERT_EQ (points.size(), 2u);
    EXPECT_DOUBLE_EQ (points[1].time, 0.75);
    // The outgoing handle becomes the incoming one: its x changes sign, from 0.1 to -0.1, and its
    // height stays.
    EXPECT_DOUBLE_EQ (points[1].handleInX, -0.1);
    EXPECT_DOUBLE_EQ (points[1].handleInY, 2.0);
    EXPECT_DOUBLE_EQ (points[1].handleOutX, 0.05);
    EXPECT_DOUBLE_EQ (points[1].handleOutY, -1.0);
    EXPECT_TRUE (points[1].handlesBroken);
    EXPECT_NEAR (points[0].time, 0.4, 1e-12);
}

TEST (FlipRules, AHorizontalFlipCarriesEveryAnchorToItsPoint)
{
    auto note = noteWithFivePoints();
    note.startBeat = 3.0;

    CurveLfo lfo;
    lfo.startT = 0.25;
    lfo.endT = 0.75;
    lfo.startValue = 1.0;
    lfo.endValue = 3.0;
    lfo.startAnchor = 1;
    lfo.endAnchor = 3;
    note.pitchLfos.push_back (lfo);

    note.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.9, 0.8) };
    ExprLfo pressureLfo;
    pressureLfo.type = ExprLfo::kPressure;
    pressureLfo.startT = 0.0;
    pressureLfo.endT = 0.9;
    pressureLfo.startAnchor = 0;
    pressureLfo.endAnchor = 1;
    note.exprLfos.push_back (pressureLfo);

    note.hasChop = true;
    note.chop.rangeStart = 0.25;
    note.chop.rangeEnd = 1.0;
    note.chop.rangeStartAnchor = 1;
    note.chop.rangeEndAnchor = 4;
    note.chop.slicePositions = { 0.5, 0.8 };

    flipNoteInTime (note, 3.0, 4.0);

    EXPECT_DOUBLE_EQ (note.startBeat, 3.0) << "one note keeps its place";
    EXPECT_DOUBLE_EQ (note.pitchPoints.front().value, 4.0) << "the curve runs backwards";

    const auto& flipped = note.pitchLfos.front();
    // Of five points, 1 and 3 become 3 and 1. Start and end change places too, so the numbers read
    // the same as before, and it is startValue, now the old end value 3, that shows the flip.
    EXPECT_EQ (flipped.startAnchor, 1);
    EXPECT_EQ (flipped.endAnchor, 3);
    EXPECT_DOUBLE_EQ (flipped.startT, 0.25);
    EXPECT_DOUBLE_EQ (flipped.startValue, 3.0);

    const auto& pressure = note.exprLfos.front();
    EXPECT_EQ (pressure.startAnchor, 0);
    EXPECT_EQ (pressure.endAnchor, 1);
    // The old end at 0.9 is the new start, 1 - 0.9 = 0.1.
    EXPECT_NEAR (pressure.startT, 0.1, 1e-12);

    // The chop's range and its anchors move together: 1..4 becomes 0..3.
    EXPECT_DOUBLE_EQ (note.chop.rangeStart, 0.0);
    EXPECT_DOUBLE_EQ (note.chop.rangeEnd, 0.75);
    EXPECT_EQ (note.chop.rangeStartAnchor, 0);
    EXPECT_EQ (note.chop.rangeEndAnchor, 3);
    // The range end and the point it is anchored to must agree in time, or the chop would be
    // pinned to the wrong place.
    EXPECT_NEAR (note.pitchPoints[(size_t) note.chop.rangeEndAnchor].time, note.chop.rangeEnd, 1e-12);
    ASSERT_EQ (note.chop.slicePositions.size(), 2u);
    // 0.5 stays and 0.8 becomes 0.2, and the list is in ascending order again.
    EXPECT_NEAR (note.chop.slicePositions[0], 0.2, 1e-12);
    EXPECT_NEAR (note.chop.slicePositions[1], 0.5, 1e-12);
}

TEST (FlipRules, AVerticalFlipMirrorsPitchesAboutTheSelectionsMiddle)
{
    // The span is measured once, before any note changes. Measured again after each note, it would
    // give later notes another middle.
    const auto flip = [] (std::vector<Note> notes)
    {
        double lo = 0.0, hi = 0.0;
        pitchSpanOf (notes, lo, hi);
        for (auto& n : notes)
            flipNotePitch (n, lo, hi);
        return notes;
    };

    Note a, b;
    a.noteNumber = 60;
    b.noteNumber = 67;
    auto flipped = flip ({ a, b });
    // lo + hi - pitch: 60 + 67 - 60 = 67.
    EXPECT_EQ (flipped[0].noteNumber, 67);
    EXPECT_EQ (flipped[1].noteNumber, 60);

    // 60 bent up half a semitone and 64: the bend turns down.
    a.pitchPoints = { CurvePoint (0.5, 0.5) };
    a.pitchPoints[0].handleOutY = 1.0;
    b.noteNumber = 64;
    flipped = flip ({ a, b });
    EXPECT_EQ (flipped[0].noteNumber, 64);
    // The span is 60 to 64, so the bent pitch 60.5 lands on 63.5, which is half a semitone below
    // the new note 64.
    EXPECT_DOUBLE_EQ (flipped[0].pitchPoints[0].value, -0.5);
    EXPECT_DOUBLE_EQ (flipped[0].pitchPoints[0].handleOutY, -1.0);
    EXPECT_EQ (flipped[1].noteNumber, 60);

    // lo 60, hi 64.5: a plain 60 lands between semitones, on the nearest note above.
    Note plain, bent;
    plain.noteNumber = 60;
    bent.noteNumber = 64;
    bent.pitchPoints = { CurvePoint (1.0, 0.5) };
    flipped = flip ({ plain, bent });
    EXPECT_EQ (flipped[0].noteNumber, 65);

    // Never out of the MIDI range.
    Note top, bottom;
    top.noteNumber = 127;
    bottom.noteNumber = 0;
    bottom.pitchPoints = { CurvePoint (0.0, -5.0) };
    flipped = flip ({ top, bottom });
    // The span reaches from -5 to 127, so 127 would land on -5 and is held at 0.
    EXPECT_EQ (flipped[0].noteNumber, 0);
}
