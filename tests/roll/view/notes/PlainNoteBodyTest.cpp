/*
 * Checks the geometry behind a note's body without painting it: where a note is placed, which kind
 * of body it gets, the rectangle of a plain one and the ribbon of one whose thickness follows an
 * expression curve. A geometry and a width source go in, and a rectangle, a body kind or a path
 * with its measurements comes out. The choice of body depends on pitch points first, then on an
 * active width source and the note's width in pixels. Ribbon building also takes a scratch object,
 * which the caller owns and may reuse from one build to the next.
 */
#include "roll/view/notes/PlainNoteBody.h"

#include "roll/view/notes/NoteBodyFixtures.h"

#include <gtest/gtest.h>

using nvtest::bodyGeometry;

TEST (PlainNoteBody, RectangleFillsTheRowOrOnePitchStep)
{
    // Rows start at y = 100 here. With 24 divisions a step is 20 x 12 / 24 = 10 px, less 2 = 8,
    // centred on 110 and so starting at 106. With 48 divisions and 7 px rows it is 1.75 px, which
    // less 2 would be negative, so the height is held to 2. With 5 divisions a step would be 48
    // px, and the row's 16 px limit wins.
    struct Case { int divisions; float rowH, y, h; };
    const Case cases[] = {
        { 12, 20.0f, 102.0f, 16.0f },                                           // row less 2 px top and bottom
        { 19, 20.0f, 110.0f - (20.0f * 12 / 19 - 2) / 2, 20.0f * 12 / 19 - 2 }, // one step, centred
        { 24, 20.0f, 106.0f, 8.0f },
        { 48, 7.0f, 102.5f, 2.0f },                                             // a step is never under 2 px
        { 5, 20.0f, 102.0f, 16.0f },                                            // a step taller than the row
        { 1, 20.0f, 102.0f, 16.0f },                                            // no division below 2
    };

    for (const auto& c : cases)
    {
        auto g = bodyGeometry (40.0f, 90.0f, c.rowH);
        g.pitchDivisions = c.divisions;
        const auto body = plainNoteBodyRect (g);

        EXPECT_FLOAT_EQ (body.getX(), 40.0f) << c.divisions;
        EXPECT_FLOAT_EQ (body.getWidth(), 90.0f) << c.divisions;
        EXPECT_NEAR (body.getY(), c.y, 1e-4) << c.divisions;
        EXPECT_NEAR (body.getHeight(), c.h, 1e-4) << c.divisions;
    }

    auto g = bodyGeometry (0.0f, 50.0f);
    g.pitchDivisions = 19;
    // 20 x 12 / 19 = 12.63, less 2 gives 10.63.
    EXPECT_NEAR (plainNoteBodyRect (g).getHeight(), 10.63, 0.005);
    EXPECT_NEAR (plainNoteBodyRect (g).getCentreY(), g.centreY, 1e-4);
}

TEST (PlainNoteBody, NotePlacement)
{
    Note note;
    note.noteNumber = 60;
    // Half a semitone up moves the note half a row higher, hence 60.5 in the sum below.
    note.microPitch = 0.5;
    note.lengthBeats = 1.5;

    // rows of 12 px from pitch 127 at y 78, scrolled down 40 rows: 127 - 60.5 - 40 = 26.5 rows
    const auto g = NoteBodyGeometry::place (note, 310.0f, 80.0, 12.0f, 78.0f, 40.0);
    EXPECT_FLOAT_EQ (g.x, 310.0f);
    // 1.5 beats at 80 px per beat.
    EXPECT_FLOAT_EQ (g.w, 120.0f);
    EXPECT_FLOAT_EQ (g.rowH, 12.0f);
    // 78 + 318 = 396, which puts the centre at 402.
    EXPECT_FLOAT_EQ (g.rowTop, 78.0f + 26.5f * 12.0f);
    EXPECT_FLOAT_EQ (g.centreY, g.rowTop + 6.0f);
}

TEST (PlainNoteBody, WhichBodyANoteGets)
{
    Note flat;
    Note shaped;
    nvtest::setPressure (shaped, 0.0, 1.0);
    // A single pitch point is enough to make a curve. The note also carries a pressure curve, so
    // its case shows that pitch points take precedence, even at 3 px wide where a width source
    // alone falls back to the rounded rectangle.
    Note curved = nvtest::curveNote ({ { 0.0, 0.0 } });
    nvtest::setPressure (curved, 0.0, 1.0);

    // A width source needs more than 8 px to show: exactly 8 still gives the rounded rectangle,
    // 8.5 gives the ribbon.
    struct Case { const char* name; const Note* note; float w; NoteBodyKind kind; };
    const Case cases[] = {
        { "flat, no width source", &flat, 100.0f, NoteBodyKind::roundedRect },
        { "width source, 8 px", &shaped, 8.0f, NoteBodyKind::roundedRect },
        { "width source, 3 px", &shaped, 3.0f, NoteBodyKind::roundedRect },
        { "width source, 8.5 px", &shaped, 8.5f, NoteBodyKind::flatRibbon },
        { "pitch points", &curved, 3.0f, NoteBodyKind::curve },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseNoteBodyKind (*c.note, c.w, nvtest::pressureWidth (*c.note)), c.kind) << c.name;
}

TEST (PlainNoteBody, WidthSourceIsActiveOnlyWithARealCurve)
{
    // The same note is changed step by step, so each check builds on the ones above and their
    // order matters.
    Note note;
    EXPECT_FALSE (nvtest::pressureWidth (note).active) << "no curve";

    note.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.9) };
    EXPECT_FALSE (nvtest::pressureWidth (note).active) << "points without the edited flag";

    note.pressureEdited = true;
    EXPECT_TRUE (nvtest::pressureWidth (note).active);
    EXPECT_FALSE (WidthSource::forNote (note, WidthSource::kSlide).active) << "another curve";
    EXPECT_FALSE (WidthSource::forNote (note, WidthSource::kNone).active);

    // The edited flag is still set, so the missing second point alone switches the source off.
    note.pressurePoints.resize (1);
    EXPECT_FALSE (nvtest::pressureWidth (note).active) << "a single point";

    ExprLfo pan;
    pan.type = ExprLfo::kPan;
    note.exprLfos.push_back (pan);
    EXPECT_FALSE (WidthSource::forNote (note, WidthSource::kPan).active) << "an LFO not rendered";
    // An LFO's rendered points count as a curve by themselves; unlike the pressure points, they
    // need no edited flag here.
    note.exprLfos.back().generatedPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.7) };
    EXPECT_TRUE (WidthSource::forNote (note, WidthSource::kPan).active) << "a rendered pan LFO";
}

TEST (PlainNoteBody, FlatRibbonSegmentsAndSmoothing)
{
    // Segments are the width over 2.1, truncated and held to 8..600: 300 / 2.1 = 142.9 gives 142,
    // 10 / 2.1 = 4.8 gives 8 and 1800 / 2.1 = 857 gives 600. The smoothing radius shrinks as
    // segments grow longer, from 6 at 1.25 px each to 3 at 3 px. A radius of -1 marks a case whose
    // radius is not checked.
    struct Case { float w, rowH; int segments, radius; };
    const Case cases[] = {
        { 10.0f, 20.0f, 8, 6 },         // the fewest segments, smoothed over 6
        { 300.0f, 20.0f, 142, 4 },      // one segment per 2.1 px
        { 1800.0f, 20.0f, 600, 3 },     // the most segments
        { 2000.0f, 20.0f, 600, -1 },
        { 1800.0f, 60.0f, 600, 3 },
        { 8000.0f, 60.0f, 600, 2 },     // 13 px apart: smoothed only because the row is tall
        { 8000.0f, 20.0f, 600, 0 },
    };

    for (const auto& c : cases)
    {
        Note note;
        nvtest::setPressure (note, 0.2, 0.8);
        NoteBodyScratch scratch;
        const auto ribbon = buildFlatWidthRibbon (note, bodyGeometry (0.0f, c.w, c.rowH), nvtest::pressureWidth (note), scratch);

        EXPECT_EQ (ribbon.segments, c.segments) << c.w << " x " << c.rowH;
        if (c.radius >= 0)
        {
            EXPECT_EQ (ribbon.smoothingRadius, c.radius) << c.w << " x " << c.rowH;
        }
    }
}

TEST (PlainNoteBody, FlatRibbonThicknessFollowsTheWidthSource)
{
    // Shared by every build in this test, so a ribbon must come out right whatever an earlier
    // build left in the scratch.
    NoteBodyScratch scratch;
    const auto g = bodyGeometry (50.0f, 400.0f, 20.0f);

    struct Case { double pressure; float thickness; };
    // Thickness runs linearly between the two ends, so half pressure gives 0.4 + 0.5 x 23.6 =
    // 12.2. At full pressure the 24 px ribbon is taller than its 20 px row.
    const Case cases[] = { { 1.0, 24.0f }, { 0.0, 0.4f }, { 0.5, 12.2f } };   // maxP 1.5 x 16, minP 2 % of 20

    for (const auto& c : cases)
    {
        Note note;
        nvtest::setPressure (note, c.pressure, c.pressure);
        const auto ribbon = buildFlatWidthRibbon (note, g, nvtest::pressureWidth (note), scratch);
        const auto bounds = ribbon.path.getBounds();

        EXPECT_FLOAT_EQ (ribbon.maxP, 24.0f);
        EXPECT_FLOAT_EQ (ribbon.minP, 0.4f);
        EXPECT_NEAR (bounds.getHeight(), c.thickness, 1e-3) << c.pressure;
        EXPECT_NEAR (bounds.getCentreY(), g.centreY, 1e-3) << c.pressure;
        EXPECT_NEAR (bounds.getX(), 50.0f, 1e-3);
        EXPECT_NEAR (bounds.getRight(), 450.0f, 1e-3);
    }

    // Width values are not held to 0..1 here: a value past either end draws past maxP or minP.
    Note note;
    // The source is marked active by hand, as this note has no pressure curve and forNote would
    // report it inactive.
    const auto ribbon = buildFlatWidthRibbon (note, g, { WidthSource::kPressure, true }, scratch);
    EXPECT_GT (ribbon.thicknessAt (1.5), ribbon.maxP);
    EXPECT_LT (ribbon.thicknessAt (-0.5), ribbon.minP);
    EXPECT_FLOAT_EQ (ribbon.thicknessAt (1.0), ribbon.maxP);

    // A swell from 0 to 1 is thin at the start and thick at the end.
    nvtest::setPressure (note, 0.0, 1.0);
    const auto swell = buildFlatWidthRibbon (note, g, nvtest::pressureWidth (note), scratch);
    // The ribbon spans x 50 to 450. At 60 it is about 1 px thick, so 3 px above the centre is
    // outside; at 440 it is about 23.4 px thick, so 10 px above is still inside.
    EXPECT_FALSE (swell.path.contains (60.0f, g.centreY - 3.0f));
    EXPECT_TRUE (swell.path.contains (440.0f, g.centreY - 10.0f));
}

TEST (PlainNoteBody, HalfEdgeIsStraightForTwoSegmentsAndSmoothBeyond)
{
    // a spike in the middle: straight lines reach it, the midpoint curves pass below it
    const RibbonPoint three[] = { { 0, 10, 20 }, { 10, 0, 30 }, { 20, 10, 20 } };
    EXPECT_FLOAT_EQ (buildHalfEdgePath (three, 3, true).getBounds().getY(), 0.0f);
    EXPECT_FLOAT_EQ (buildHalfEdgePath (three, 3, false).getBounds().getBottom(), 30.0f);

    const RibbonPoint four[] = { { 0, 10, 20 }, { 10, 0, 30 }, { 20, 10, 20 }, { 30, 10, 20 } };
    // Uses drawn bounds because a path's own bounds include the control points, and the spike at y
    // = 0 is one. The curve runs from midpoint (5, 5) to (15, 5) around (10, 0), so its peak is
    // 0.25 x 5 + 0.5 x 0 + 0.25 x 5 = 2.5.
    const auto smooth = nvtest::drawnBounds (buildHalfEdgePath (four, 4, true));
    EXPECT_NEAR (smooth.getY(), 2.5f, 0.01f);
    EXPECT_FLOAT_EQ (smooth.getX(), 0.0f);
    EXPECT_FLOAT_EQ (smooth.getRight(), 30.0f);
}
