#include "voice/panel/CurvePad.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The curve pad as the panel uses it: its gestures on a 200 x 200 pad (plot 200 x 191), what it
// publishes, how it takes a stored list, its meter and its painting.

namespace
{
using CurvePadMaths::PadCurve;

/** A pad with its publications recorded. */
struct PadRig
{
    CurvePad pad;
    std::vector<std::vector<float>> published;

    explicit PadRig (int size = 200)
    {
        pad.setSize (size, size);
        pad.onCurveChanged = [this] (const float* values, int count) { published.emplace_back (values, values + count); };
    }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &pad, &pad, juce::Time(), at, juce::Time(), clicks, false);
    }

    void press (juce::Point<float> at, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        pad.mouseDown (event (at, mods, clicks));
    }

    void drag (juce::Point<float> at) { pad.mouseDrag (event (at, juce::ModifierKeys::leftButtonModifier, 1)); }
    void release (juce::Point<float> at) { pad.mouseUp (event (at, {}, 1)); }

    void click (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press (at, 1, mods);
        pad.mouseUp (event (at, {}, 1));
    }

    /** As the framework delivers one: two presses and releases, then the double-click. */
    void doubleClick (juce::Point<float> at)
    {
        click (at);
        press (at, 2);
        pad.mouseUp (event (at, {}, 2));
        pad.mouseDoubleClick (event (at, {}, 2));
    }

    juce::Point<float> pixel (float x, float y) const { return pad.toPixel (x, y); }
    const PadCurve& points() const { return pad.getPoints(); }
};

void expectCurve (const PadCurve& actual, const PadCurve& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, 1.0e-5f) << "point " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, 1.0e-5f) << "point " << i;
        EXPECT_NEAR (actual[i].bend, expected[i].bend, 1.0e-5f) << "point " << i;
    }
}
} // namespace

TEST (CurvePad, AFreshPadIsTheDiagonalAndPublishesItsThirtyThreeSamples)
{
    PadRig rig;
    expectCurve (rig.points(), CurvePadMaths::defaultCurve());
    EXPECT_TRUE (rig.published.empty());  // the constructor published before anyone listened

    rig.pad.publishCurve();
    ASSERT_EQ (rig.published.size(), 1u);
    ASSERT_EQ (rig.published[0].size(), 33u);

    for (int i = 0; i < 33; ++i)
        EXPECT_FLOAT_EQ (rig.published[0][(size_t) i], (float) i / 32.0f);
}

TEST (CurvePad, AFarPressPullsTheNearestPointAnEndOnlyInY)
{
    PadRig rig;
    rig.press (rig.pixel (0.0f, 0.15f));  // nearest: the first point, 26 px away
    rig.release (rig.pixel (0.0f, 0.15f));
    EXPECT_FLOAT_EQ (rig.points()[0].x, 0.0f);
    EXPECT_NEAR (rig.points()[0].y, 0.15f, 1.0e-5f);
    ASSERT_EQ (rig.published.size(), 1u);

    // An interior point comes along in x too, snapped to eighths: 0.31 lands on 0.25.
    rig.press (rig.pixel (0.31f, 0.05f));
    EXPECT_NEAR (rig.points()[1].x, 0.25f, 1.0e-5f);
    EXPECT_NEAR (rig.points()[1].y, 0.05f, 1.0e-5f);

    // Dragging on past its neighbour stops 0.02 short of it.
    rig.drag (rig.pixel (0.9f, 0.05f));
    EXPECT_NEAR (rig.points()[1].x, 0.48f, 1.0e-5f);
    rig.release (rig.pixel (0.9f, 0.05f));
    EXPECT_EQ (rig.pad.getDragPoint(), -1);

    const auto publications = rig.published.size();
    rig.release (rig.pixel (0.9f, 0.05f));
    EXPECT_EQ (rig.published.size(), publications);  // a release publishes nothing
}

TEST (CurvePad, RightClickRemovesOnlyInteriorPointsAndStraightensASegmentNearItsMiddle)
{
    PadRig rig;
    rig.click (rig.pixel (0.0f, 0.0f), juce::ModifierKeys::rightButtonModifier);
    rig.click (rig.pixel (1.0f, 1.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.points().size(), 5u);
    EXPECT_TRUE (rig.published.empty());

    rig.click (rig.pixel (0.5f, 0.5f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.points().size(), 4u);

    // Bend the first segment by its handle, then right-click near the handle.
    const auto handle = rig.pad.bendHandlePosition (0);
    rig.press (handle);
    EXPECT_EQ (rig.pad.getDragBend(), 0);
    rig.drag (handle.translated (0.0f, 35.0f));
    rig.release (handle.translated (0.0f, 35.0f));
    EXPECT_NEAR (rig.points()[0].bend, 0.5f, 1.0e-5f);

    rig.click (rig.pad.bendHandlePosition (0).translated (5.0f, 5.0f), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (rig.points()[0].bend, 0.0f);
    EXPECT_EQ (rig.points().size(), 4u);
}

TEST (CurvePad, AHandleDraggedDownBendsARisingSegmentUpAndAFallingOneDown)
{
    PadRig rig;
    rig.pad.resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f });

    for (const auto& [segment, expected] : { std::pair { 0, 0.5f }, std::pair { 1, -0.5f } })
    {
        SCOPED_TRACE (segment);
        const auto handle = rig.pad.bendHandlePosition (segment);
        rig.press (handle);
        ASSERT_EQ (rig.pad.getDragBend(), segment);
        rig.drag (handle.translated (0.0f, 35.0f));
        EXPECT_NEAR (rig.points()[(size_t) segment].bend, expected, 1.0e-5f);
        rig.release (handle.translated (0.0f, 35.0f));
        // The segment's middle went down whichever way it runs.
        EXPECT_GT (rig.pad.bendHandlePosition (segment).y, handle.y);
    }
}

TEST (CurvePad, ADoubleClickInOpenSpaceAddsAPointUpToTwelve)
{
    PadRig rig;
    const auto before = rig.points();

    // Open space near the interior point at 0.5: an ordinary press there would pull that point.
    rig.doubleClick (rig.pixel (0.56f, 0.2f));
    ASSERT_EQ (rig.points().size(), 6u);
    EXPECT_NEAR (rig.points()[3].x, 0.56f, 0.01f);
    EXPECT_NEAR (rig.points()[3].y, 0.2f, 0.01f);
    EXPECT_EQ (rig.pad.getDragPoint(), 3);

    // The point the first press pulled is back where it was.
    EXPECT_NEAR (rig.points()[2].x, before[2].x, 1.0e-5f);
    EXPECT_NEAR (rig.points()[2].y, before[2].y, 1.0e-5f);

    // A double-click on a point puts it on the diagonal.
    rig.pad.resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.9f, 0.5f, 0.75f, 1.0f });
    rig.doubleClick (rig.pixel (0.25f, 0.9f));
    EXPECT_NEAR (rig.points()[1].y, 0.25f, 1.0e-5f);
    EXPECT_EQ (rig.points().size(), 5u);

    // Seven more: the twelfth comes, a thirteenth does not.
    const float xs[] = { 0.05f, 0.15f, 0.35f, 0.45f, 0.6f, 0.85f, 0.95f, 0.68f };
    for (int i = 0; i < 7; ++i)
        rig.doubleClick (rig.pixel (xs[i], 0.02f));

    EXPECT_EQ (rig.points().size(), 12u);
    const auto twelve = rig.points();
    rig.doubleClick (rig.pixel (xs[7], 0.02f));
    expectCurve (rig.points(), twelve);  // no point added, and no pull left behind
}

TEST (CurvePad, ATinyPadTakesNoPressAndNeverPublishesANaN)
{
    PadRig rig (10);
    const auto before = rig.points();

    rig.click ({ 5.0f, 5.0f });
    rig.doubleClick ({ 5.0f, 5.0f });
    rig.click ({ 5.0f, 5.0f }, juce::ModifierKeys::rightButtonModifier);
    rig.drag ({ 8.0f, 2.0f });

    expectCurve (rig.points(), before);
    EXPECT_TRUE (rig.published.empty());

    // Made tiny while a drag runs: the drag no longer edits.
    PadRig shrinking;
    shrinking.press (shrinking.pixel (0.5f, 0.5f));
    shrinking.pad.setSize (12, 12);
    const auto grabbed = shrinking.published.size();
    shrinking.drag ({ 3.0f, 3.0f });
    EXPECT_EQ (shrinking.published.size(), grabbed);

    for (const auto& samples : shrinking.published)
        for (const float v : samples)
            EXPECT_TRUE (std::isfinite (v));
}

TEST (CurvePad, BindingTakesAStoredCurveOrFillsAnEmptyListSilently)
{
    PadRig rig;
    PadCurve empty;
    rig.pad.bindPoints (empty);
    expectCurve (empty, CurvePadMaths::defaultCurve());
    EXPECT_TRUE (rig.published.empty());

    PadRig loaded;
    PadCurve stored { { 0.0f, 0.2f, 0.3f }, { 1.0f, 0.9f, 0.0f } };
    loaded.pad.bindPoints (stored);
    ASSERT_EQ (loaded.published.size(), 1u);
    EXPECT_FLOAT_EQ (loaded.published[0].front(), 0.2f);
    EXPECT_FLOAT_EQ (loaded.published[0].back(), 0.9f);

    // A hand-edited list: out of range, unsorted, NaN, thirteen points.
    PadRig edited;
    PadCurve bad;
    for (int i = 0; i < 13; ++i)
        bad.push_back ({ (float) (13 - i) / 13.0f, i == 3 ? std::numeric_limits<float>::quiet_NaN() : 1.7f, -4.0f });
    edited.pad.bindPoints (bad);
    ASSERT_EQ (edited.points().size(), 12u);

    for (size_t i = 0; i < edited.points().size(); ++i)
    {
        const auto& p = edited.points()[i];
        EXPECT_TRUE (p.y >= 0.0f && p.y <= 1.0f && p.bend >= -1.0f) << i;
        if (i > 0)
        {
            EXPECT_LE (edited.points()[i - 1].x, p.x);
        }
    }

    expectCurve (bad, edited.points());  // the list holds what the engine got

    // Later edits keep the bound list in step.
    loaded.press (loaded.pixel (1.0f, 0.4f));
    EXPECT_NEAR (stored.back().y, 0.4f, 1.0e-5f);
}

TEST (CurvePad, TheMeterPeakFallsSixPercentPerTick)
{
    PadRig rig;
    float live = 0.8f;
    rig.pad.liveInput = [&live] { return live; };
    rig.pad.tickMeter();
    EXPECT_FLOAT_EQ (rig.pad.getInputPeak(), 0.8f);

    live = 0.0f;
    for (int tick = 1; tick <= 3; ++tick)
    {
        rig.pad.tickMeter();
        EXPECT_NEAR (rig.pad.getInputPeak(), 0.8f * std::pow (0.94f, (float) tick), 1.0e-6f);
    }

    live = 7.0f;  // clamped
    rig.pad.tickMeter();
    EXPECT_FLOAT_EQ (rig.pad.getInputPeak(), 1.0f);
}

TEST (CurvePad, TheSnapBoxFlipsSnappingAndMarkersDragTheirGate)
{
    PadRig rig;
    const auto plot = rig.pad.plotBounds();
    rig.click ({ plot.getRight() - 20.0f, plot.getBottom() - 8.0f });
    EXPECT_FALSE (rig.pad.snapX);
    EXPECT_TRUE (rig.published.empty());

    std::array<float, 2> levels { 0.6f, 0.3f };
    std::vector<std::pair<int, float>> moved;
    rig.pad.markerLevel = [&levels] (int which) { return levels[(size_t) which]; };
    rig.pad.setMarkerLevel = [&moved] (int which, float level) { moved.emplace_back (which, level); };

    // Grabbed on its line (away from points and handles), dragged to 0.4.
    const auto offLine = rig.pixel (0.9f, 0.3f);
    rig.press (offLine);
    EXPECT_EQ (rig.pad.getDragMarker(), 1);
    rig.drag (rig.pixel (0.9f, 0.4f));
    rig.release (rig.pixel (0.9f, 0.4f));
    ASSERT_EQ (moved.size(), 1u);
    EXPECT_EQ (moved[0].first, 1);
    EXPECT_NEAR (moved[0].second, 0.4f, 1.0e-5f);
    EXPECT_TRUE (rig.published.empty());

    // After a paint, the label box grabs too.
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    rig.pad.paintEntireComponent (g, false);
    const auto label = rig.pad.getMarkerLabelBounds()[0];
    ASSERT_FALSE (label.isEmpty());
    rig.press (label.getCentre());
    EXPECT_EQ (rig.pad.getDragMarker(), 0);
}

TEST (CurvePad, PaintsTheInputPadWithMarkersAndLiveFillAndAHoldingRoutePad)
{
    // The input pad at panel size: markers, live fill, guides, meter and captions.
    CurvePad input;
    input.setSize (240, 150);
    input.showAxisLabels = true;
    input.resetPoints ({ 0.0f, 0.125f, 0.5f, 0.75f, 1.0f }, { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f });
    input.liveInput = [] { return 0.62f; };
    input.markerLevel = [] (int which) { return which == 0 ? 0.55f : 0.3f; };
    input.setMarkerLevel = [] (int, float) {};
    input.tickMeter();
    const auto inputImage = nvtest::saveComponentSnapshot (input, "curve-pad-input-markers-live");

    // The curve is drawn in its green.
    const auto onCurve = input.toPixel (0.3f, input.evaluate (0.3f)).toInt();
    EXPECT_GT (inputImage.getPixelAt (onCurve.x, onCurve.y).getGreen(), 120);

    // A route pad holding its output: a bent curve, the HOLD line instead of the live guides.
    CurvePad route;
    route.setSize (200, 200);
    route.resetPoints ({ 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }, { 0.1f, 0.2f, 0.6f, 0.7f, 0.95f });
    PadCurve bent = route.getPoints();
    bent[1].bend = 0.6f;
    bent[2].bend = -0.5f;
    route.bindPoints (bent);
    route.liveInput = [] { return 0.4f; };
    route.isHolding = [] { return true; };
    route.heldOutput = [] { return 0.75f; };
    const auto routeImage = nvtest::saveComponentSnapshot (route, "curve-pad-route-holding");

    const int holdY = (int) route.toPixel (0.0f, 0.75f).y;
    int yellow = 0;
    for (int x = 0; x < 200; ++x)
    {
        const auto c = routeImage.getPixelAt (x, holdY);
        yellow += (c.getRed() > 120 && c.getGreen() > 100 && c.getBlue() < 90) ? 1 : 0;
    }
    EXPECT_GT (yellow, 40);  // the dashed HOLD line
}
