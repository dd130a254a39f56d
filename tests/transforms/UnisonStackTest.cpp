/*
 * Pins down how one note becomes a stack of detuned copies. The spread of offsets is checked on
 * its own first; then whole stacks are built, in which each voice's pitch points are the source
 * curve plus that voice's offset scaled by the envelope. The expected numbers are worked by hand
 * from voice count and width, so a change to the spacing, the clamping or the merging of points
 * shows up as a wrong pair.
 */
#include "transforms/UnisonStack.h"

#include <gtest/gtest.h>

// The detuned stack: offsets spread evenly, flat and envelope-shaped voices, LFOs riding along.

namespace
{
// Reduces a note's pitch curve to time and value pairs so that a whole curve compares with ==.
// Handles are dropped here, so the handle checks read pitchPoints directly.
std::vector<std::pair<double, double>> pointsOf (const Note& note)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : note.pitchPoints)
        out.emplace_back (p.time, p.value);
    return out;
}
} // namespace

TEST (UnisonStack, OffsetsSpreadEvenlyOverTheWidth)
{
    // The offsets follow -width + i * 2 * width / (voices - 1): 4 voices at width 2 step by 4/3,
    // giving -2, -2/3, 2/3 and 2. One voice or none has nothing to spread and yields an empty
    // list.
    const struct { int voices; double width; std::vector<double> offsets; } cases[] = {
        { 3, 2.0, { -2.0, 0.0, 2.0 } },
        { 4, 2.0, { -2.0, -2.0 / 3.0, 2.0 / 3.0, 2.0 } },
        { 5, 2.0, { -2.0, -1.0, 0.0, 1.0, 2.0 } },
        { 2, 1.0, { -1.0, 1.0 } },
        { 1, 2.0, {} },
        { 0, 2.0, {} },
    };

    for (const auto& c : cases)
    {
        const auto offsets = makeUnisonDetuneOffsets (c.voices, c.width);
        // This must stop the test on a mismatch, because the loop below indexes the expected list
        // by the size of the actual one.
        ASSERT_EQ (offsets.size(), c.offsets.size()) << c.voices;

        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR (offsets[i], c.offsets[i], 1e-12) << c.voices << " voices, #" << i;
    }

    // Compared exactly, since the 1e-12 tolerance above would let a tiny residue on the centre
    // voice pass.
    EXPECT_EQ (makeUnisonDetuneOffsets (3, 2.0)[1], 0.0) << "the centre voice exactly on the note";
}

TEST (UnisonStack, AFlatEnvelopeShiftsEveryVoiceWholeAndAnEmptyDetuneGivesNothing)
{
    Note plain;
    plain.id = 7;
    const CurvePointList full { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };

    const auto stack = buildUnisonStack (plain, 3, 2.0, full);
    ASSERT_EQ (stack.size(), 3u);
    EXPECT_EQ (pointsOf (stack[0]), (std::vector<std::pair<double, double>> { { 0.0, -2.0 }, { 1.0, -2.0 } }));
    EXPECT_EQ (pointsOf (stack[1]), (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 1.0, 0.0 } }));
    EXPECT_EQ (pointsOf (stack[2]), (std::vector<std::pair<double, double>> { { 0.0, 2.0 }, { 1.0, 2.0 } }));
    EXPECT_EQ (stack[2].id, 7) << "the store gives new ids";
    EXPECT_EQ (stack[2].noteNumber, plain.noteNumber);

    Note curved;
    curved.pitchPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, -0.5) };
    // An empty envelope counts as full detune: with offsets -1 and 1 the lower voice turns 0.5 and
    // -0.5 into -0.5 and -1.5.
    const auto shifted = buildUnisonStack (curved, 2, 1.0, {});
    ASSERT_EQ (shifted.size(), 2u);
    EXPECT_EQ (pointsOf (shifted[0]), (std::vector<std::pair<double, double>> { { 0.0, -0.5 }, { 1.0, -1.5 } }));

    // No stack comes back when there is nothing to detune: zero width, a width too small to
    // matter, or a single voice.
    EXPECT_TRUE (buildUnisonStack (plain, 3, 0.0, full).empty());
    EXPECT_TRUE (buildUnisonStack (plain, 3, 0.00009, full).empty());
    EXPECT_TRUE (buildUnisonStack (plain, 1, 2.0, full).empty());
}

TEST (UnisonStack, AnEnvelopeShapesTheDetuneAndOnlyFillsGapsInACurve)
{
    const CurvePointList falling { CurvePoint (0.0, 1.0), CurvePoint (0.5, 0.5), CurvePoint (1.0, 0.0) };

    Note plain;
    const auto stack = buildUnisonStack (plain, 3, 2.0, falling);
    // The offset -2 is multiplied by the envelope at each of its points: 1, 0.5 and 0 give -2, -1
    // and 0. The centre voice has offset 0, so the envelope's middle point is not copied into it.
    EXPECT_EQ (pointsOf (stack[0]), (std::vector<std::pair<double, double>> { { 0.0, -2.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } }));
    EXPECT_EQ (pointsOf (stack[1]), (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 1.0, 0.0 } })) << "the centre: flat";
    EXPECT_EQ (pointsOf (stack[2]).back(), (std::pair<double, double> (1.0, 0.0)));

    // Handles keep their time and scale in value; out-of-range envelope values clamp to 0..1.
    CurvePointList handled { CurvePoint (0.0, 1.5), CurvePoint (1.0, 0.0) };
    handled[0].handleOutX = 0.2;
    handled[0].handleOutY = -0.5;
    handled[0].handlesBroken = true;
    const auto shaped = buildUnisonStack (plain, 2, 2.0, handled);
    const auto& top = shaped[1].pitchPoints.front();
    // The envelope value 1.5 is clamped to 1 before it meets the offset 2. The handle is scaled by
    // the same offset, -0.5 * 2 = -1, while its time stays at 0.2.
    EXPECT_EQ (top.value, 2.0);
    EXPECT_EQ (top.handleOutX, 0.2);
    EXPECT_EQ (top.handleOutY, -1.0);
    EXPECT_TRUE (top.handlesBroken);

    // On a curved note the envelope raises the points and adds one only where none lies near.
    Note curved;
    curved.pitchPoints = { CurvePoint (0.0, 1.0), CurvePoint (0.503, 1.0), CurvePoint (1.0, 1.0) };
    const CurvePointList dips { CurvePoint (0.0, 1.0), CurvePoint (0.25, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 1.0) };
    const auto voices = buildUnisonStack (curved, 2, 1.0, dips);
    const auto upper = pointsOf (voices[1]);
    ASSERT_EQ (upper.size(), 4u) << "0.25 is new; 0.5 lies within 0.005 of 0.503";
    // The envelope is 0 at 0.25, so the added point sits on the source curve at 1.0. The existing
    // point at 0.503 is kept and raised by the full offset to about 2.0.
    EXPECT_EQ (upper[1], (std::pair<double, double> (0.25, 1.0)));
    EXPECT_NEAR (upper[2].second, 2.0, 1e-3);
}

TEST (UnisonStack, PitchLfosMoveWithTheirVoice)
{
    Note source;
    CurveLfo lfo;
    lfo.startValue = 0.25;
    lfo.endValue = -0.25;
    lfo.generatedPoints = { CurvePoint (0.2, 0.5), CurvePoint (0.4, -0.5) };
    source.pitchLfos.push_back (lfo);

    // Offsets are -1.5, 0 and 1.5. Start value, end value and generated points must all shift by
    // the same amount, or the LFO would part from its voice: 0.25 - 1.5 = -1.25 and 0.5 - 1.5 =
    // -1.0.
    const auto stack = buildUnisonStack (source, 3, 1.5, {});
    ASSERT_EQ (stack.size(), 3u);
    const auto& low = stack[0].pitchLfos.front();
    EXPECT_EQ (low.startValue, -1.25);
    EXPECT_EQ (low.endValue, -1.75);
    EXPECT_EQ (low.generatedPoints[0].value, -1.0);
    EXPECT_EQ (low.generatedPoints[1].value, -2.0);
    EXPECT_EQ (stack[1].pitchLfos.front().generatedPoints[0].value, 0.5);
}
