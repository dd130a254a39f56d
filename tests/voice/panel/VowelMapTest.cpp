/*
 * Checks VowelMap against a live VoiceEngine by reading back pixels, trail entries and engine
 * flags. A small rig owns both, writes the engine's fields directly and paints into an offscreen
 * image. The map picks those fields up when it paints, and a paint also records the current
 * position in the trail, so the number and order of paints are part of a test's setup. Presses go
 * straight to the mouse handler and flip atomic flags in the engine. Pixel checks find their spots
 * through the map's own positionFor, so they lean on the geometry test.
 */
#include "voice/panel/VowelMap.h"

#include "support/ComponentSnapshot.h"
#include "voice/VoiceEngine.h"

#include <gtest/gtest.h>

// The vowel map over a real engine: its geometry, its trail, the layers the three boxes switch and
// the boxes themselves.

namespace
{
struct MapRig
{
    // Declared before the map, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    VoiceEngine engine;
    VowelMap map { engine };

    MapRig()
    {
        map.setSize (200, 200);
        // The reference vowels along the bottom, out of the way of what the tests look at.
        for (size_t v = 0; v < 5; ++v)
        {
            engine.vowelTemplateX[v] = 0.1f + 0.2f * (float) v;
            engine.vowelTemplateY[v] = 0.05f;
        }

        // The dot sits at (0.4, 0.6) and the measured position well away at (0.15, 0.85), so their
        // pixels can be told apart. A non-zero vowelTune is needed for the pull between them to be
        // drawn.
        engine.jawIn = 0.4f;
        engine.tongueIn = 0.6f;
        engine.measuredJaw = 0.15f;
        engine.measuredTongue = 0.85f;
        engine.vowelTune = 0.5f;
        engine.mapShowOut = false;
    }

    // Starts from a cleared image each time, so nothing carries over between paints except the
    // map's own state, the trail included.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, map.getWidth(), map.getHeight(), true);
        juce::Graphics g (image);
        map.paintEntireComponent (g, false);
        return image;
    }

    juce::Point<int> at (float jaw, float tongue) const
    {
        // toInt drops the fraction: at 200 x 200 the measured position (34.2, 32.25) becomes pixel
        // (34, 32).
        return VowelMap::positionFor (map.getWidth(), map.getHeight(), jaw, tongue).toInt();
    }

    void pressAt (juce::Point<int> p)
    {
        const auto pos = p.toFloat();
        map.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys::leftButtonModifier,
                                         juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                         juce::MouseInputSource::defaultTiltY, &map, &map, juce::Time(), pos, juce::Time(), 1, false));
    }
};

// White and grey fail because their channels are equal. The channels are promoted to int, so
// adding 40 cannot wrap.
bool bluish (juce::Colour c)
{
    return c.getBlue() > c.getRed() + 40;
}
} // namespace

TEST (VowelMap, GeometryLeavesTheStripAndFlattensALowMap)
{
    // The plot loses 12 px of width and 25 px of height, 6 px of each at the left and top. Jaw
    // runs rightwards and tongue upwards, so (0, 0) lands at y = 6 + 175 = 181.
    EXPECT_EQ (VowelMap::plotSize (200, 200), juce::Point<float> (188.0f, 175.0f));
    EXPECT_EQ (VowelMap::positionFor (200, 200, 0.0f, 0.0f), juce::Point<float> (6.0f, 181.0f));
    EXPECT_EQ (VowelMap::positionFor (200, 200, 1.0f, 1.0f), juce::Point<float> (194.0f, 6.0f));

    // 25 px high: no plot height, every position on y = 6.
    for (const float tongue : { 0.0f, 0.5f, 1.0f, 3.0f })
        EXPECT_EQ (VowelMap::positionFor (200, 25, 0.5f, tongue).y, 6.0f);

    // Plain subtraction would give -8 by -21 here; the size stops at zero.
    EXPECT_EQ (VowelMap::plotSize (4, 4), juce::Point<float> (0.0f, 0.0f));

    // A reference vowel less than 22 px below the top has its label below its dot.
    EXPECT_EQ (VowelMap::referenceLabelTop (21.9f), 25);
    // From 22 px on the label goes above the dot, 14 px up with the fraction dropped: 80.5 gives
    // 66.5, then 66.
    EXPECT_EQ (VowelMap::referenceLabelTop (22.0f), 8);
    EXPECT_EQ (VowelMap::referenceLabelTop (80.5f), 66);
}

TEST (VowelMap, TheTrailAdvancesOncePerPaintAndSettlesUnderTheDot)
{
    MapRig rig;
    EXPECT_EQ (rig.map.getTrailEntry (7), juce::Point<float> (0.5f, 0.5f));

    for (int i = 0; i < VowelMap::kTrailLength; ++i)
        rig.paint();

    EXPECT_EQ (rig.map.getTrailCount(), 24);

    for (int i = 0; i < VowelMap::kTrailLength; ++i)
        EXPECT_EQ (rig.map.getTrailEntry (i), juce::Point<float> (0.4f, 0.6f)) << i;

    rig.engine.jawIn = 7.0f;  // clamped
    rig.paint();
    // One paint is enough to put the new position in entry 0, the newest end of the trail.
    EXPECT_EQ (rig.map.getTrailEntry (0), juce::Point<float> (1.0f, 0.6f));
}

TEST (VowelMap, MeasOffHidesTrailPullAndDotButNotTheRing)
{
    MapRig rig;
    const auto measured = rig.at (0.15f, 0.85f);
    const auto dot = rig.at (0.4f, 0.6f);
    // The top of the white ring around the measured position.
    const auto ring = VowelMap::positionFor (200, 200, 0.4f, 0.6f).translated (0.0f, -3.5f).toInt();

    auto image = rig.paint();
    EXPECT_TRUE (bluish (image.getPixelAt (measured.x, measured.y)));  // the pull's end
    EXPECT_TRUE (bluish (image.getPixelAt (dot.x, dot.y)));            // the measured dot
    EXPECT_GT (image.getPixelAt (ring.x, ring.y).getBrightness(), 0.5f);

    // The ring has to survive this, which also shows that the lost blue is not just an empty
    // paint.
    rig.engine.mapShowMeas = false;
    image = rig.paint();
    EXPECT_FALSE (bluish (image.getPixelAt (measured.x, measured.y)));
    EXPECT_FALSE (bluish (image.getPixelAt (dot.x, dot.y)));
    EXPECT_GT (image.getPixelAt (ring.x, ring.y).getBrightness(), 0.5f);

    // Vowel tuning off: no pull either.
    rig.engine.mapShowMeas = true;
    rig.engine.vowelTune = 0.0f;
    image = rig.paint();
    EXPECT_FALSE (bluish (image.getPixelAt (measured.x, measured.y)));
}

TEST (VowelMap, BoxesFlipTheirLayerAndTmplStaysDimWithoutCalibration)
{
    MapRig rig;
    rig.engine.mapShowOut = true;
    rig.engine.frameVowelIndex = -1;  // no calibrated templates
    const auto uncalibrated = rig.paint();
    const auto boxes = rig.map.getToggleBounds();
    EXPECT_EQ (boxes[0], juce::Rectangle<int> (3, 186, 65, 14));
    EXPECT_EQ (boxes[2].getRight(), 197);

    const auto tmplDot = juce::Point<int> (boxes[2].getX() + 2, boxes[2].getCentreY());
    // Sampled inside the TMPL box, where the trail's advance between the two paints cannot change
    // the brightness.
    const float dim = uncalibrated.getPixelAt (tmplDot.x, tmplDot.y).getBrightness();

    rig.engine.frameVowelIndex = 2;
    rig.engine.frameVowelMargin = 1.0f;
    const float lit = rig.paint().getPixelAt (tmplDot.x, tmplDot.y).getBrightness();
    EXPECT_GT (lit, dim + 0.2f);

    struct Press
    {
        int box;
        // A pointer, since an atomic cannot be copied and the press has to be seen in the engine's
        // own flag.
        std::atomic<bool>* flag;
    };

    for (const auto& press : { Press { 0, &rig.engine.mapShowOut }, Press { 1, &rig.engine.mapShowMeas }, Press { 2, &rig.engine.mapShowTmpl } })
    {
        SCOPED_TRACE (press.box);
        const bool before = press.flag->load();
        rig.engine.frameVowelIndex = -1;  // TMPL still flips without calibration
        rig.pressAt (boxes[(size_t) press.box].getCentre());
        EXPECT_EQ (press.flag->load(), ! before);
        // The second press restores the flag, so mapShowOut is still true when the edge checks
        // below begin.
        rig.pressAt (boxes[(size_t) press.box].getCentre());
        EXPECT_EQ (press.flag->load(), before);
    }

    // Left and top edges inclusive; where two rounded boxes share a column, the first wins.
    const bool meas = rig.engine.mapShowMeas;
    rig.pressAt (boxes[0].getTopLeft());
    EXPECT_FALSE (rig.engine.mapShowOut.load());
    // The strip's 194 px split three ways give 64.67 px a box, so the third starts at 132.33.
    // Rounded outwards, its left column 132 also belongs to the second box, and the press flips
    // MEAS instead of TMPL.
    rig.pressAt (boxes[2].getTopLeft());
    EXPECT_NE (rig.engine.mapShowMeas.load(), meas);

    const bool out = rig.engine.mapShowOut, measNow = rig.engine.mapShowMeas, tmpl = rig.engine.mapShowTmpl;
    rig.pressAt ({ 100, 80 });
    // The first press is in the plot; this one is above the strip, at x = 68, just past the first
    // box's right edge.
    rig.pressAt ({ boxes[0].getRight(), 0 });
    EXPECT_EQ (rig.engine.mapShowOut.load(), out);
    EXPECT_EQ (rig.engine.mapShowMeas.load(), measNow);
    EXPECT_EQ (rig.engine.mapShowTmpl.load(), tmpl);
}

TEST (VowelMap, PaintsWithAndWithoutTemplates)
{
    MapRig rig;
    rig.map.setSize (170, 190);
    rig.engine.mapShowOut = true;
    rig.engine.jawOut = 0.55f;
    rig.engine.tongueOut = 0.5f;
    rig.engine.jawRouteOn = true;
    rig.engine.tongueRouteOn = true;
    // Six steps of four paints make 24, the full trail length, so the walk replaces the trail's
    // starting entries before the snapshots.
    const float walk[][2] = { { 0.2f, 0.3f }, { 0.25f, 0.35f }, { 0.3f, 0.42f }, { 0.34f, 0.5f }, { 0.37f, 0.56f }, { 0.4f, 0.6f } };

    for (const auto& step : walk)
        for (int i = 0; i < 4; ++i)
        {
            rig.engine.jawIn = step[0];
            rig.engine.tongueIn = step[1];
            rig.paint();
        }

    rig.engine.frameVowelIndex = -1;
    const auto without = nvtest::saveComponentSnapshot (rig.map, "vowel-map-no-templates");
    rig.engine.frameVowelIndex = 3;
    rig.engine.frameVowelMargin = 0.8f;
    rig.engine.frameVowelJaw = 0.48f;
    rig.engine.frameVowelTongue = 0.7f;
    const auto with = nvtest::saveComponentSnapshot (rig.map, "vowel-map-templates");

    // The matched template's amber ring shows only with templates.
    const auto ringTop = VowelMap::positionFor (170, 190, 0.48f, 0.7f).translated (0.0f, -5.0f).toInt();
    // The low blue limit keeps white and blue marks from passing as amber. The sampled point is 5
    // px above the template's centre (81.84, 55.5), which is pixel (81, 50).
    const auto amber = [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() > 70 && c.getBlue() < 60; };
    EXPECT_TRUE (amber (with.getPixelAt (ringTop.x, ringTop.y)));
    EXPECT_FALSE (amber (without.getPixelAt (ringTop.x, ringTop.y)));
}
