// A sheet of note bodies for a person to look at (build/test-output/note_bodies.png): a tube with a
// fast LFO, a ribbon following pressure, a flat width ribbon, a rectangle at 19 divisions beside
// one at 12, and a note coloured by each gradient preset. The fills here are plain; shadows and
// edges in their final colours are the note painter's.

#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/ExpressionGradient.h"
#include "roll/view/notes/PlainNoteBody.h"

#include "roll/view/notes/NoteBodyFixtures.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour background (0xFF0F172A);
const juce::Colour noteLight (0xFF4ADE80);
const juce::Colour noteDark (0xFF16A34A);
constexpr float kRowH = 24.0f;

// Like the fixture's geometry, but the caller picks the row's top, so that many rows fit on one
// sheet, and the pitch divisions. At 12 divisions a step is a whole row.
NoteBodyGeometry rowAt (float x, float w, float rowTop, int divisions = 12)
{
    NoteBodyGeometry g;
    g.x = x;
    g.w = w;
    g.rowTop = rowTop;
    g.rowH = kRowH;
    g.centreY = rowTop + kRowH / 2.0f;
    g.gridArea = { 0.0f, 0.0f, 1000.0f, 1000.0f };
    g.pitchDivisions = divisions;
    return g;
}

void fillNoteColours (juce::Graphics& g, const juce::Path& path, float top, float bottom)
{
    // The gradient is vertical, so its x values do not matter. Parts of a bent body above `top` or
    // below `bottom` keep the nearer end colour.
    g.setGradientFill (juce::ColourGradient (noteLight, 0.0f, top, noteDark, 0.0f, bottom, false));
    g.fillPath (path);
}

void caption (juce::Graphics& g, const juce::String& text, float y)
{
    g.setColour (juce::Colour (0xFF94A3B8));
    g.setFont (13.0f);
    g.drawText (text, 20, (int) y, 860, 16, juce::Justification::centredLeft);
}

juce::Colour pixel (const juce::Image& image, float x, float y)
{
    // The casts drop the fraction, so a probe at y = 403.5 reads pixel row 403.
    return image.getPixelAt ((int) x, (int) y);
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // The channels are promoted to int before the subtraction, so a difference may be negative and
    // needs the abs. Alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST (NoteBodySheet, EveryBodyAndPreset)
{
    juce::Image image (juce::Image::ARGB, 900, 820, true);
    juce::Graphics g (image);
    g.fillAll (background);
    NoteBodyScratch scratch;

    // A tube with a fast LFO (4 px cycles) on a bend: every wiggle stays visible.
    caption (g, "tube: bend with a fast pitch LFO (4 px cycles), then a slower one", 10.0f);
    Note tubeNote = nvtest::curveNote ({ { 0.0, 0.0 }, { 0.4, 2.0 }, { 1.0, 1.0 } });
    // The LFO covers 0.35 of 800 px, which is 280 px, and 70 cycles make 4 px each; the second has
    // 200 / 8 = 25 px. Both are rendered over the note's own pitch points, so the wiggles ride on
    // the bend instead of returning to 0.
    tubeNote.pitchLfos.push_back (nvtest::pitchLfo (0.25, 0.6, 70.0, 0.2, &tubeNote.pitchPoints));
    tubeNote.pitchLfos.push_back (nvtest::pitchLfo (0.7, 0.95, 8.0, 0.4, &tubeNote.pitchPoints));
    const auto tubeRow = rowAt (40.0f, 800.0f, 80.0f);
    const auto tube = buildCurveNoteBody (tubeNote, tubeRow, WidthSource(), scratch);
    // The edge bands below only make sense for a tube, so the test stops here if the builder chose
    // another shape.
    ASSERT_EQ (tube.shape, CurveNoteBody::Shape::tube);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    // The shadow is the same path moved by 2.5 px. It is painted first so that the body covers all
    // but its lower right rim.
    g.fillPath (tube.path, juce::AffineTransform::translation (2.5f, 2.5f));
    fillNoteColours (g, tube.path, tubeRow.rowTop, tubeRow.rowTop + kRowH);

    // One alpha per band, matched by index: the table must have at least as many entries as
    // tubeEdgeBands returns. The second band is the dark one, the others are light.
    const float bandAlphas[] = { 0.2f, 0.22f, 0.1f, 0.1f };
    const auto bands = tubeEdgeBands (tube.baseT);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        g.setColour ((i == 1 ? juce::Colours::black : juce::Colours::white).withAlpha (bandAlphas[i]));
        // The band's outline comes from what the tube build left in the scratch, so this has to
        // run before the scratch is used for the next body.
        g.fillPath (buildEdgeBandPath (scratch, bands[i].upper, bands[i].fraction, bands[i].cap));
    }

    // A ribbon whose width follows a pressure swell and fade.
    caption (g, "ribbon: width following pressure", 130.0f);
    Note ribbonNote = nvtest::curveNote ({ { 0.0, 0.0 }, { 0.5, 1.5 }, { 1.0, -0.5 } });
    ribbonNote.lineWidth = 0.5f;
    // Three points give a swell and a fade, which the fixture's straight pressure line cannot, so
    // the curve and its edited flag are set by hand.
    ribbonNote.pressurePoints = { CurvePoint (0.0, 0.05), CurvePoint (0.35, 1.0), CurvePoint (1.0, 0.2) };
    ribbonNote.pressureEdited = true;
    const auto ribbonRow = rowAt (40.0f, 800.0f, 200.0f);
    const auto ribbon = buildCurveNoteBody (ribbonNote, ribbonRow, nvtest::pressureWidth (ribbonNote), scratch);
    ASSERT_EQ (ribbon.shape, CurveNoteBody::Shape::ribbon);
    fillNoteColours (g, ribbon.path, ribbonRow.rowTop, ribbonRow.rowTop + kRowH);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.strokePath (ribbon.centreLine, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // A flat note whose width follows pressure.
    caption (g, "flat width ribbon: pressure 0.1 -> 1 -> 0", 270.0f);
    Note flatNote;
    // Pressure falls from 1 at t = 0.6 to 0 at the end, which makes the taper that a probe below
    // checks.
    flatNote.pressurePoints = { CurvePoint (0.0, 0.1), CurvePoint (0.6, 1.0), CurvePoint (1.0, 0.0) };
    flatNote.pressureEdited = true;
    const auto flatRow = rowAt (40.0f, 800.0f, 310.0f);
    const auto flat = buildFlatWidthRibbon (flatNote, flatRow, nvtest::pressureWidth (flatNote), scratch);
    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.fillPath (flat.path, juce::AffineTransform::translation (2.0f, 2.0f));
    // The shading runs over the path's own height and not the row's, so it follows the ribbon at
    // its widest point.
    const auto flatBounds = flat.path.getBounds();
    fillNoteColours (g, flat.path, flatBounds.getY(), flatBounds.getBottom());

    // Rectangles: one pitch step at 19 divisions, the whole row at 12; the row drawn faintly.
    caption (g, "rectangles: 19 divisions (one step, centred) and 12 divisions, row outlined", 370.0f);
    // A step of 12/19 of the 24 px row is about 15.2 px, which leaves about 4.4 px free above and
    // below when centred. The probes at 3.5 px fall in that gap at 19 divisions and inside the
    // body at 12.
    const NoteBodyGeometry rectRows[] = { rowAt (40.0f, 380.0f, 400.0f, 19), rowAt (460.0f, 380.0f, 400.0f, 12) };

    for (const auto& row : rectRows)
    {
        g.setColour (juce::Colour (0xFF334155));
        // The outline reaches 4 px past the body on both sides, so the row can still be seen where
        // the body fills its height.
        g.drawRect (juce::Rectangle<float> (row.x - 4.0f, row.rowTop, row.w + 8.0f, row.rowH), 1.0f);
        const auto body = plainNoteBodyRect (row);
        g.setGradientFill (juce::ColourGradient (noteLight, body.getX(), body.getY(), noteDark, body.getX(), body.getBottom(), false));
        g.fillRoundedRectangle (body, 3.0f);
    }

    // Each preset over a pressure ramp from 0 to 1.
    caption (g, "gradient presets over pressure 0 -> 1", 450.0f);
    const auto presets = buildGradientPresets();
    Note ramp;
    ramp.exprColourMode = ExpressionColourMode::kPressure;
    // The full 0..1 ramp puts the first colour of a preset at the left edge of its body and the
    // last at the right edge.
    ramp.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    std::vector<juce::Rectangle<float>> presetBodies;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        ramp.exprGradient = (int) i;
        // Rows are 40 px apart: index 7 starts at 760 and ends at 784, within the image's 820.
        // More presets or a wider spacing need a taller image.
        const float top = 480.0f + 40.0f * (float) i;
        const auto body = plainNoteBodyRect (rowAt (200.0f, 660.0f, top));
        g.setGradientFill (makeExpressionGradient (ramp, body, presets, {}));
        g.fillRoundedRectangle (body, 3.0f);
        // Kept for the colour probes, which run after the sheet has been saved.
        presetBodies.push_back (body);

        g.setColour (juce::Colour (0xFFE2E8F0));
        g.setFont (14.0f);
        g.drawText (presets[i].name, 20, (int) top, 170, (int) kRowH, juce::Justification::centredLeft);
    }

    const auto sheet = nvtest::saveImageSnapshot (image, "note_bodies");

    // Probes: each body is drawn where its builder put it.
    EXPECT_NE (pixel (sheet, 60.0f, tubeRow.centreY), background) << "tube start";
    // This x is 2.5% into the note, before the LFO starts and with the bend still near 0, so a
    // point 30 px above the row must be empty.
    EXPECT_EQ (pixel (sheet, 60.0f, tubeRow.rowTop - 30.0f), background);
    EXPECT_NE (pixel (sheet, 600.0f, flatRow.centreY), background) << "flat ribbon";
    // At x = 835 the note is at t = 0.994 and pressure is down to about 0.016, so even 6 px above
    // the centre nothing may be drawn, shadow included.
    EXPECT_EQ (pixel (sheet, 835.0f, flatRow.centreY - 6.0f), background) << "the flat ribbon thins to nothing at its end";
    EXPECT_EQ (pixel (sheet, 200.0f, rectRows[0].rowTop + 3.5f), background) << "the 19-division step leaves room";
    EXPECT_NE (pixel (sheet, 600.0f, rectRows[1].rowTop + 3.5f), background) << "the 12-division body fills the row";

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& body = presetBodies[i];
        const auto& stops = presets[i].stops;
        // The probes sit 2 and 3 px inside the ends, at mid height to stay clear of the rounded
        // corners. The gradient has already moved a little there, which the tolerance of 24 per
        // channel allows for.
        EXPECT_TRUE (near (pixel (sheet, body.getX() + 2.0f, body.getCentreY()), juce::Colour (stops.front().colour), 24))
            << presets[i].name;
        EXPECT_TRUE (near (pixel (sheet, body.getRight() - 3.0f, body.getCentreY()), juce::Colour (stops.back().colour), 24))
            << presets[i].name;
    }
}
