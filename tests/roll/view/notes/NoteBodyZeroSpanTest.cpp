// Curves without span: a note whose first pitch point lies at its end, and a note of zero length.
// The builders divide by the span to place exact points and to size the smoothing; these cases
// must give an ordinary, finite path. This file is also built with the undefined-behaviour
// sanitizer (tests/sanitized), which stops on a division by zero or a float-to-int conversion that
// overflows.

#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/ExpressionGradient.h"
#include "roll/view/notes/PlainNoteBody.h"

#include "roll/view/notes/NoteBodyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Every coordinate of the path is finite. */
::testing::AssertionResult isFinitePath (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    int elements = 0;

    while (it.next())
    {
        ++elements;

        for (float v : { it.x1, it.y1, it.x2, it.y2, it.x3, it.y3 })
            if (! std::isfinite (v))
                return ::testing::AssertionFailure() << "a coordinate of element " << elements << " is " << v;
    }

    if (elements == 0)
        return ::testing::AssertionFailure() << "the path is empty";

    return ::testing::AssertionSuccess();
}

/** A note whose pitch points (and an LFO's) all lie at its very end, with a pressure swell. */
Note noteWithCurveAtItsEnd()
{
    Note note = nvtest::curveNote ({ { 1.0, 0.0 }, { 1.0, 2.0 }, { 1.0, -1.0 } });
    CurveLfo lfo = nvtest::pitchLfo (1.0, 1.0, 2.0, 1.0);
    lfo.generatedPoints = { CurvePoint (1.0, 0.5), CurvePoint (1.0, -0.5) };
    note.pitchLfos.push_back (lfo);
    nvtest::setPressure (note, 0.0, 1.0);
    return note;
}
} // namespace

TEST (NoteBodyZeroSpan, CurveStartingAtTheNoteEnd)
{
    const Note note = noteWithCurveAtItsEnd();
    const auto g = nvtest::bodyGeometry (100.0f, 300.0f);

    for (const auto& source : { WidthSource(), nvtest::pressureWidth (note) })
    {
        NoteBodyScratch scratch;
        const auto body = buildCurveNoteBody (note, g, source, scratch);

        EXPECT_DOUBLE_EQ (body.u, 0.0);
        EXPECT_TRUE (isFinitePath (body.path)) << "width source " << source.active;
        EXPECT_NEAR (body.path.getBounds().getCentreX(), 400.0f, 1e-3) << "a dot at the note's end";

        if (body.shape == CurveNoteBody::Shape::tube)
        {
            EXPECT_EQ (body.tube.columns, 2);
            EXPECT_EQ (body.tube.exactPointsFolded, 0) << "no exact points folded into a curve without span";

            for (const auto& band : tubeEdgeBands (body.baseT))
                EXPECT_TRUE (isFinitePath (buildEdgeBandPath (scratch, band.upper, band.fraction, band.cap)));
        }
        else
        {
            EXPECT_EQ (body.ribbon.smoothingRadius, 0);
            EXPECT_TRUE (isFinitePath (body.centreLine));
        }
    }
}

TEST (NoteBodyZeroSpan, NoteOfZeroLength)
{
    Note note = nvtest::curveNote ({ { 0.0, 0.0 }, { 0.5, 3.0 } });
    nvtest::setPressure (note, 0.0, 1.0);
    note.pitchLfos.push_back (nvtest::pitchLfo (0.0, 1.0, 40.0, 1.0));
    note.lengthBeats = 0.0;
    const auto g = nvtest::bodyGeometry (250.0f, 0.0f);
    const auto pressure = nvtest::pressureWidth (note);
    ASSERT_TRUE (pressure.active);

    NoteBodyScratch scratch;
    const auto ribbon = buildCurveNoteBody (note, g, pressure, scratch);
    EXPECT_EQ (ribbon.shape, CurveNoteBody::Shape::ribbon) << "too short to smooth, so no tube is forced";
    EXPECT_EQ (ribbon.ribbon.smoothingRadius, 0) << "samples with no spacing are not smoothed";
    EXPECT_TRUE (isFinitePath (ribbon.path));
    EXPECT_TRUE (isFinitePath (ribbon.centreLine));

    const auto tube = buildCurveNoteBody (note, g, WidthSource(), scratch);
    EXPECT_EQ (tube.shape, CurveNoteBody::Shape::tube);
    EXPECT_EQ (tube.tube.reach, 1);
    EXPECT_TRUE (isFinitePath (tube.path));

    // the flat bodies of the same length (the painter draws a rectangle, but no builder breaks)
    Note flat;
    nvtest::setPressure (flat, 0.0, 1.0);
    flat.lengthBeats = 0.0;
    const auto flatRibbon = buildFlatWidthRibbon (flat, g, nvtest::pressureWidth (flat), scratch);
    EXPECT_EQ (flatRibbon.smoothingRadius, 0);
    EXPECT_TRUE (isFinitePath (flatRibbon.path));

    flat.exprColourMode = ExpressionColourMode::kPressure;
    const auto gradient = makeExpressionGradient (flat, { 250.0f, 100.0f, 0.0f, 20.0f }, buildGradientPresets(), {});
    EXPECT_EQ (gradient.getNumColours(), 9);
}
