#include "roll/view/notes/CurveNoteBody.h"

#include "roll/view/notes/NoteBodyFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using nvtest::bodyGeometry;
using nvtest::curveNote;
using nvtest::pitchLfo;

namespace
{
const WidthSource noWidthSource;

/** The outline's top or bottom edge over the points whose x lies in x0..x1. */
std::pair<float, float> outlineRange (const NoteBodyScratch& scratch, bool top, float x0, float x1)
{
    const auto& t = scratch.tube;
    float lo = 1e30f, hi = -1e30f;

    for (int i = 0; i < t.outlinePoints; ++i)
    {
        if (t.outlineX[(size_t) i] < x0 || t.outlineX[(size_t) i] > x1)
            continue;

        const float y = top ? t.outlineTop[(size_t) i] : t.outlineBottom[(size_t) i];
        lo = std::min (lo, y);
        hi = std::max (hi, y);
    }

    return { lo, hi };
}
} // namespace

TEST (CurveNoteBody, TubeFollowsThePitchCurve)
{
    NoteBodyScratch scratch;
    const Note note = curveNote ({ { 0.0, 0.0 }, { 1.0, 2.0 } });
    const auto g = bodyGeometry (100.0f, 400.0f);
    const auto body = buildCurveNoteBody (note, g, noWidthSource, scratch);

    ASSERT_EQ (body.shape, CurveNoteBody::Shape::tube);
    EXPECT_TRUE (body.centreLine.isEmpty());
    EXPECT_TRUE (body.path.contains (300.0f, g.centreY - g.rowH));       // one semitone up half way
    EXPECT_FALSE (body.path.contains (300.0f, g.centreY));
    EXPECT_TRUE (body.path.contains (495.0f, g.centreY - 2.0f * g.rowH));
    EXPECT_EQ (body.tube.outlinePoints, body.tube.columns + 2);

    const auto bounds = body.path.getBounds();
    EXPECT_NEAR (bounds.getX(), 100.0f, 1e-3);
    EXPECT_NEAR (bounds.getRight(), 500.0f, 1e-3);
}

TEST (CurveNoteBody, TubeHasTwoToSixThousandColumns)
{
    struct Case { float w; int columns; };
    const Case cases[] = { { 0.0f, 2 }, { 1.0f, 2 }, { 1000.0f, 500 }, { 30000.0f, 6000 } };

    for (const auto& c : cases)
    {
        NoteBodyScratch scratch;
        auto g = bodyGeometry (0.0f, c.w);
        g.gridArea = { 0.0f, 0.0f, 40000.0f, 600.0f };     // all of it visible
        const auto body = buildCurveNoteBody (curveNote ({ { 0.0, 0.0 } }), g, noWidthSource, scratch);

        EXPECT_EQ (body.tube.columns, c.columns) << c.w;
        EXPECT_LE (body.tube.columns * body.tube.samplesPerColumn, 12000) << c.w;
    }
}

TEST (CurveNoteBody, FixedPenWithoutAWidthSource)
{
    // The note carries a pressure swell, but without an active width source the pen stays baseT.
    Note note = curveNote ({ { 0.0, 0.0 } });
    nvtest::setPressure (note, 0.0, 1.0);
    const auto g = bodyGeometry (0.0f, 200.0f);

    for (const auto& source : { noWidthSource, WidthSource::forNote (note, WidthSource::kSlide) })
    {
        NoteBodyScratch scratch;
        const auto body = buildCurveNoteBody (note, g, source, scratch);

        EXPECT_FLOAT_EQ (body.baseT, 7.0f);                 // 0.35 x 20
        EXPECT_FLOAT_EQ (body.tube.minRadius, body.baseT / 2.0f);
        EXPECT_FLOAT_EQ (body.tube.maxRadius, body.baseT / 2.0f);

        // constant thickness apart from the rounded ends, which narrow to 45 %
        const float cap = body.tube.capLength;
        EXPECT_FLOAT_EQ (cap, 3.5f);
        const auto top = outlineRange (scratch, true, cap, 200.0f - cap);
        const auto bottom = outlineRange (scratch, false, cap, 200.0f - cap);
        EXPECT_NEAR (top.first, g.centreY - 3.5f, 1e-4);
        EXPECT_NEAR (top.second, g.centreY - 3.5f, 1e-4);
        EXPECT_NEAR (bottom.first, g.centreY + 3.5f, 1e-4);
        EXPECT_NEAR (bottom.second, g.centreY + 3.5f, 1e-4);
        EXPECT_NEAR (scratch.tube.outlineTop[0], g.centreY - 0.45f * 3.5f, 1e-4);
    }
}

TEST (CurveNoteBody, PenSizesFromTheLineWidthAndRow)
{
    // lineW 0.2 in a 20 px row: baseT 4, and a width source spans 0.112..5.6
    Note note = curveNote ({ { 0.0, 0.0 } });
    note.lineWidth = 0.2f;
    nvtest::setPressure (note, 0.0, 1.0);
    note.pitchLfos.push_back (pitchLfo (0.0, 1.0, 100.0, 0.5));     // 4 px cycles keep the tube

    NoteBodyScratch scratch;
    const auto body = buildCurveNoteBody (note, bodyGeometry (0.0f, 400.0f), nvtest::pressureWidth (note), scratch);

    ASSERT_EQ (body.shape, CurveNoteBody::Shape::tube);
    EXPECT_FLOAT_EQ (body.rowT, 20.0f);
    EXPECT_FLOAT_EQ (body.baseT, 4.0f);
    EXPECT_FLOAT_EQ (body.minT, 0.112f);
    EXPECT_FLOAT_EQ (body.maxT, 5.6f);
    EXPECT_GE (body.tube.minRadius, 0.112f / 2.0f);
    EXPECT_NEAR (body.tube.minRadius, 0.112f / 2.0f, 0.01f);
    EXPECT_LE (body.tube.maxRadius, 5.6f / 2.0f);
    EXPECT_NEAR (body.tube.maxRadius, 5.6f / 2.0f, 0.01f);

    // a thin line is never thinner than 1.5 px
    note.lineWidth = 0.01f;
    EXPECT_FLOAT_EQ (buildCurveNoteBody (note, bodyGeometry (0.0f, 400.0f), noWidthSource, scratch).baseT, 1.5f);
}

TEST (CurveNoteBody, EqualDivisionsNarrowTheTubeButNotTheRibbon)
{
    Note note = curveNote ({ { 0.0, 0.0 } });
    nvtest::setPressure (note, 1.0, 1.0);
    auto g = bodyGeometry (0.0f, 300.0f);
    g.pitchDivisions = 24;
    NoteBodyScratch scratch;

    const auto tube = buildCurveNoteBody (note, g, noWidthSource, scratch);
    EXPECT_EQ (tube.shape, CurveNoteBody::Shape::tube);
    EXPECT_FLOAT_EQ (tube.rowT, 10.0f);
    EXPECT_FLOAT_EQ (tube.baseT, 0.35f * 10.0f);
    EXPECT_NEAR (nvtest::drawnBounds (tube.path).getHeight(), 3.5f, 1e-3);

    const auto ribbon = buildCurveNoteBody (note, g, nvtest::pressureWidth (note), scratch);
    ASSERT_EQ (ribbon.shape, CurveNoteBody::Shape::ribbon);
    EXPECT_FLOAT_EQ (ribbon.ribbon.maxWidth, 0.35f * 20.0f * 1.4f);
    EXPECT_NEAR (nvtest::drawnBounds (ribbon.path).getHeight(), 0.35f * 20.0f * 1.4f, 1e-2);
}

TEST (CurveNoteBody, LongNoteZoomedInIsSampledOnlyWhereItShows)
{
    // 100000 px of note, the grid 0..2000 px in its middle: the grid and 32 px and a row on each
    // side, widened to whole 256-px blocks from the curve's start, 49920 .. 52224 px into it.
    Note note = curveNote ({ { 0.0, 0.0 }, { 1.0, 1.0 } });
    NoteBodyScratch scratch;
    const auto body = buildCurveNoteBody (note, bodyGeometry (-50000.0f, 100000.0f), noWidthSource, scratch);

    EXPECT_NEAR (body.curveX0, -80.0, 1e-6);
    EXPECT_NEAR (body.spanW, 2304.0, 1e-6);
    EXPECT_NEAR (body.t0, 49920.0 / 100000.0, 1e-9);
    EXPECT_NEAR (body.u, 2304.0 / 100000.0, 1e-9);
    EXPECT_EQ (body.tube.columns, 1152);

    const auto bounds = body.path.getBounds();
    EXPECT_NEAR (bounds.getX(), -80.0f, 1e-2);
    EXPECT_NEAR (bounds.getRight(), 2224.0f, 1e-2);

    // Scrolled by whole pixels the cut holds still on the note, so the body only moves; once the
    // grid comes within 32 px of the cut's end, the end moves on by a block.
    const auto scrolled = buildCurveNoteBody (note, bodyGeometry (-50040.0f, 100000.0f), noWidthSource, scratch);
    EXPECT_NEAR (scrolled.curveX0, body.curveX0 - 40.0, 1e-6);
    EXPECT_NEAR (scrolled.spanW, body.spanW, 1e-6);
    EXPECT_EQ (scrolled.path.getBounds(), bounds.translated (-40.0f, 0.0f));

    const auto further = buildCurveNoteBody (note, bodyGeometry (-50200.0f, 100000.0f), noWidthSource, scratch);
    EXPECT_NEAR (further.curveX0 + 50200.0, 49920.0, 1e-6);
    EXPECT_NEAR (further.spanW, 2560.0, 1e-6);

    // the part drawn is the part of the curve that lies there: about half a semitone up
    EXPECT_TRUE (body.path.contains (1000.0f, 110.0f - 0.5f * 20.0f));

    // a note that is nearly all visible is not cut
    const auto whole = buildCurveNoteBody (note, bodyGeometry (0.0f, 2050.0f), noWidthSource, scratch);
    EXPECT_DOUBLE_EQ (whole.spanW, 2050.0);
    EXPECT_DOUBLE_EQ (whole.t0, 0.0);
}

TEST (CurveNoteBody, APartOfALongCurveIsSampledWhereTheWholeCurveIs)
{
    // A 3,001 px wobbling note seen through a grid of 1,000 px: the part that is sampled lies on
    // the whole curve's columns and samples, so wherever both are drawn, away from the part's
    // ends, it has the whole curve's outline to the bit; where the cut lies does not show.
    Note note = curveNote ({ { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, -1.0 } });
    note.pitchLfos.push_back (pitchLfo (0.1, 0.9, 90.0, 0.4, &note.pitchPoints));
    Note plain = curveNote ({ { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, -1.0 } });
    nvtest::setPressure (plain, 0.2, 0.9);

    for (const auto* n : { &note, &plain })
    {
        const auto source = n == &note ? noWidthSource : nvtest::pressureWidth (*n);
        NoteBodyScratch wholeScratch, partScratch;
        auto g = bodyGeometry (-700.4f, 3001.3f);
        g.gridArea = { -1000.0f, 0.0f, 5000.0f, 600.0f };
        const auto whole = buildCurveNoteBody (*n, g, source, wholeScratch);
        g.gridArea = { 0.0f, 0.0f, 1000.0f, 600.0f };
        const auto part = buildCurveNoteBody (*n, g, source, partScratch);
        ASSERT_LT (part.spanW, 0.9 * whole.spanW) << "the grid cuts the note";

        // Scanned across the grid, the two paths hold the same points.
        for (float x = 10.0f; x < 990.0f; x += 7.0f)
            for (float y = 0.0f; y < 600.0f; y += 0.5f)
                ASSERT_EQ (part.path.contains (x, y), whole.path.contains (x, y)) << x << ", " << y;
    }
}

TEST (CurveNoteBody, FineLfoForcesTheTube)
{
    // 400 px note: an LFO of c cycles over the whole note has cycles 400 / c px wide
    struct Case { double cycles; CurveNoteBody::Shape shape; };
    const Case cases[] = {
        { 0.0, CurveNoteBody::Shape::ribbon },      // no LFO cycles to blur
        { 20.0, CurveNoteBody::Shape::ribbon },     // 20 px
        { 49.0, CurveNoteBody::Shape::ribbon },     // 8.2 px
        { 51.0, CurveNoteBody::Shape::tube },       // 7.8 px
        { 200.0, CurveNoteBody::Shape::tube },      // 2 px
    };

    for (const auto& c : cases)
    {
        Note note = curveNote ({ { 0.0, 0.0 } });
        nvtest::setPressure (note, 0.2, 0.9);

        if (c.cycles > 0.0)
            note.pitchLfos.push_back (pitchLfo (0.0, 1.0, c.cycles, 0.5));

        NoteBodyScratch scratch;
        const auto body = buildCurveNoteBody (note, bodyGeometry (0.0f, 400.0f), nvtest::pressureWidth (note), scratch);
        EXPECT_EQ (body.shape, c.shape) << c.cycles << " cycles";
        EXPECT_EQ (body.centreLine.isEmpty(), c.shape == CurveNoteBody::Shape::tube) << c.cycles << " cycles";
    }
}

TEST (CurveNoteBody, RibbonFollowsTheWidthSource)
{
    Note note = curveNote ({ { 0.0, 0.0 } });
    nvtest::setPressure (note, 1.0, 1.0);
    const auto g = bodyGeometry (0.0f, 200.0f);
    NoteBodyScratch scratch;

    const auto full = buildCurveNoteBody (note, g, nvtest::pressureWidth (note), scratch);
    ASSERT_EQ (full.shape, CurveNoteBody::Shape::ribbon);
    EXPECT_EQ (full.centreSegments, 50);
    EXPECT_EQ (full.ribbon.samples, 66);                // (200 px + no rise) / 3
    EXPECT_EQ (full.ribbon.smoothingRadius, 3);         // samples 3 px apart
    EXPECT_NEAR (nvtest::drawnBounds (full.path).getHeight(), 9.8f, 1e-2);
    EXPECT_NEAR (full.centreLine.getBounds().getWidth(), 200.0f, 1e-3);
    EXPECT_EQ (scratch.tube.outlinePoints, 0) << "no tube outline left over for the edge bands";

    // a swell: thin at the start, 1.4 x the line width at the end
    nvtest::setPressure (note, 0.0, 1.0);
    const auto swell = buildCurveNoteBody (note, g, nvtest::pressureWidth (note), scratch);
    EXPECT_FALSE (swell.path.contains (10.0f, g.centreY - 2.0f));
    EXPECT_TRUE (swell.path.contains (190.0f, g.centreY - 4.0f));

    // a curve that rises takes more samples, up to 2000
    const Note steep = [&]
    {
        Note n = curveNote ({ { 0.0, 0.0 }, { 1.0, 60.0 } });
        nvtest::setPressure (n, 0.5, 0.5);
        return n;
    }();
    EXPECT_EQ (buildCurveNoteBody (steep, g, nvtest::pressureWidth (steep), scratch).ribbon.samples, (200 + 60 * 20) / 3);
    auto longRow = g;
    longRow.rowH = 200.0f;
    EXPECT_EQ (buildCurveNoteBody (steep, longRow, nvtest::pressureWidth (steep), scratch).ribbon.samples, 2000);
}

TEST (CurveNoteBody, DenseCurveFoldsInItsOwnPointsSoNoPeakIsLost)
{
    // 2000 points on a 100 px note: more points than the 800 samples. A one-point spike between
    // two samples shows only because every 7th point is folded into its column.
    Note note;
    for (int i = 0; i < 2000; ++i)
        note.pitchPoints.emplace_back (i / 2000.0, i == 721 ? 5.0 : 0.0);

    NoteBodyScratch scratch;
    const auto g = bodyGeometry (0.0f, 100.0f);
    const auto body = buildCurveNoteBody (note, g, noWidthSource, scratch);

    EXPECT_EQ (body.tube.columns, 100);
    EXPECT_EQ (body.tube.samplesPerColumn, 8);
    EXPECT_EQ (body.tube.exactPointStride, 7);
    EXPECT_EQ (body.tube.exactPointsFolded, 286);
    EXPECT_NEAR (outlineRange (scratch, true, 0.0f, 100.0f).first, g.centreY - 5.0f * g.rowH - 3.5f, 1e-3);
}

TEST (CurveNoteBody, LfoTopCacheHoldsTheWaveTopEdge)
{
    Note note = curveNote ({ { 0.0, 0.0 } });
    note.pitchLfos.push_back (pitchLfo (0.25, 0.75, 1.0, 2.0));      // peaks at x 150, on a sample
    note.pitchLfos.push_back (CurveLfo());                              // not rendered: no entry
    note.pitchLfos.push_back (pitchLfo (0.8, 1.0, 1.0, 1.0));
    const auto g = bodyGeometry (0.0f, 400.0f);

    NoteBodyScratch scratch;
    const auto body = buildCurveNoteBody (note, g, noWidthSource, scratch);

    ASSERT_EQ (scratch.lfoTopCache.size(), 2u);
    EXPECT_FLOAT_EQ (scratch.lfoTopCache.at ({ note.id, 0 }), g.centreY - 2.0f * g.rowH - 3.5f);
    EXPECT_FLOAT_EQ (scratch.lfoTopCache.at ({ note.id, 2 }), g.centreY - 1.0f * g.rowH - 3.5f);
    EXPECT_EQ (scratch.lfoTopCache.count ({ note.id, 1 }), 0u);

    // the entry is where the drawn tube's top edge peaks
    EXPECT_NEAR (outlineRange (scratch, true, 100.0f, 300.0f).first, scratch.lfoTopCache.at ({ note.id, 0 }), 1e-3);

    // with a width source the pen at the peak sets the edge
    nvtest::setPressure (note, 0.0, 0.0);
    buildCurveNoteBody (note, g, nvtest::pressureWidth (note), scratch);
    EXPECT_NEAR (scratch.lfoTopCache.at ({ note.id, 0 }), g.centreY - 2.0f * g.rowH - body.maxT * 0.02f / 2.0f, 1e-4);
}

TEST (CurveNoteBody, LfoTopCacheNeverPassesItsLimit)
{
    NoteBodyScratch scratch;
    Note note = curveNote ({ { 0.0, 0.0 } });
    note.pitchLfos.push_back (pitchLfo (0.0, 1.0, 2.0, 1.0));
    const auto g = bodyGeometry (0.0f, 100.0f);

    for (int id = 1; id <= 5000; ++id)
    {
        note.id = id;
        buildCurveNoteBody (note, g, noWidthSource, scratch);
        ASSERT_LE (scratch.lfoTopCache.size(), NoteBodyScratch::kLfoTopCacheLimit) << "after note " << id;
    }

    // emptied when the 4097th note went in; the notes since are there
    EXPECT_EQ (scratch.lfoTopCache.size(), 5000u - 4097u);
    EXPECT_EQ (scratch.lfoTopCache.count ({ 5000, 0 }), 1u);
}

TEST (CurveNoteBody, EdgeBandsRunInsideTheTubeEdges)
{
    NoteBodyScratch scratch;
    const auto g = bodyGeometry (0.0f, 200.0f);
    const auto body = buildCurveNoteBody (curveNote ({ { 0.0, 0.0 } }), g, noWidthSource, scratch);
    const auto bands = tubeEdgeBands (body.baseT);

    // baseT 7: highlight min (3.15, 2.94), shade min (2.45, 2.1), rims 1 px
    const float insets[] = { 2.94f, 2.1f, 1.0f, 1.0f };
    const bool upper[] = { true, false, true, false };

    for (size_t i = 0; i < bands.size(); ++i)
    {
        EXPECT_EQ (bands[i].upper, upper[i]) << i;
        const auto band = buildEdgeBandPath (scratch, bands[i].upper, bands[i].fraction, bands[i].cap);
        const float edge = bands[i].upper ? g.centreY - 3.5f : g.centreY + 3.5f;
        const float inwards = bands[i].upper ? 1.0f : -1.0f;

        EXPECT_TRUE (band.contains (100.0f, edge + inwards * insets[i] * 0.5f)) << i;
        EXPECT_FALSE (band.contains (100.0f, edge + inwards * (insets[i] + 0.2f))) << i;
        EXPECT_FALSE (band.contains (100.0f, edge - inwards * 0.2f)) << i;
    }

    NoteBodyScratch unused;
    EXPECT_TRUE (buildEdgeBandPath (unused, true, 0.5f, 1.0f).isEmpty());
}
