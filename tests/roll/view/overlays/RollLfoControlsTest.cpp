#include "roll/view/overlays/RollLfoControls.h"

#include "roll/view/overlays/RollOverlayFixtures.h"

#include <gtest/gtest.h>

using namespace RollLfoControls;

TEST (RollLfoControls, SpeedEditorTicksMarkEachWholeCycle)
{
    const CurvePointList none;
    const CurvePointList stalled { { 0.0, 0.0 }, { 1.0, 0.0 } };
    const CurvePointList rushing { { 0.0, 4.0 }, { 1.0, 4.0 } };

    struct Case
    {
        const char* what;
        double cycles;
        const CurvePointList& speed;
        std::vector<float> ticks;
    };

    const Case cases[] = {
        { "2.5 cycles: two ticks", 2.5, none, { 39.0f / 96.0f, 77.0f / 96.0f } },
        { "2 cycles: the last at the very end", 2.0, none, { 0.5f, 1.0f } },
        { "under one cycle: none", 0.5, none, {} },
        { "a stalled envelope still creeps on", 100.0, stalled, { 1.0f } },
        { "a fast envelope ends its cycles early", 2.0, rushing, { 12.0f / 96.0f, 24.0f / 96.0f } },
    };

    for (const auto& c : cases)
    {
        const auto ticks = cycleTickFractions (c.cycles, c.speed);
        ASSERT_EQ (ticks.size(), c.ticks.size()) << c.what;

        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_FLOAT_EQ (ticks[i], c.ticks[i]) << c.what << ", tick " << i;
    }

    EXPECT_EQ (cycleTickFractions (100000.0, none).size(), 512u) << "never more than 512";
    EXPECT_EQ (cycleTickFractions (std::nan (""), none).size(), 0u);

    EXPECT_DOUBLE_EQ (speedEnvelopeAt (none, 0.3), 1.0) << "a flat line at the top";
    EXPECT_DOUBLE_EQ (speedEnvelopeAt (rushing, 0.3), 1.0) << "drawn clamped to the panel";
}

TEST (RollLfoControls, ShapeButtonsSitAboveTheBracketWithinTheGrid)
{
    const auto geometry = nvtest::defaultRollGeometry();

    // Up to 56 px wide, 6 px above the anchor, with the flip button 4 px to its right.
    auto buttons = layoutShapeButtons ({ 300.0f, 250.0f }, 200.0f, std::nullopt, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_EQ (buttons->shape, juce::Rectangle<float> (272.0f, 224.0f, 56.0f, 20.0f));
    EXPECT_EQ (buttons->flip, juce::Rectangle<float> (332.0f, 224.0f, 20.0f, 20.0f));

    // A narrow LFO gets a button as wide as itself.
    buttons = layoutShapeButtons ({ 300.0f, 250.0f }, 30.0f, std::nullopt, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FLOAT_EQ (buttons->shape.getWidth(), 30.0f);

    // A button that would reach the bracket ends 4 px above it.
    buttons = layoutShapeButtons ({ 300.0f, 250.0f }, 200.0f, 240.0f, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FLOAT_EQ (buttons->shape.getBottom(), 236.0f);

    // ... but never rises above the grid's top + 2.
    buttons = layoutShapeButtons ({ 300.0f, 110.0f }, 200.0f, 120.0f, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FLOAT_EQ (buttons->shape.getY(), 102.0f);

    // Kept 4 px inside the grid's sides.
    buttons = layoutShapeButtons ({ 40.0f, 250.0f }, 200.0f, std::nullopt, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FLOAT_EQ (buttons->shape.getX(), 50.0f);
    buttons = layoutShapeButtons ({ 990.0f, 250.0f }, 200.0f, std::nullopt, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FLOAT_EQ (buttons->shape.getRight(), 996.0f);
    EXPECT_TRUE (buttons->flip.isEmpty()) << "the flip button would reach within 2 px of the edge";

    // The flip button shows while it ends more than 2 px before the edge.
    buttons = layoutShapeButtons ({ 1000.0f - 2.0f - 24.0f - 28.0f - 0.5f, 250.0f }, 200.0f, std::nullopt, geometry);
    ASSERT_TRUE (buttons);
    EXPECT_FALSE (buttons->flip.isEmpty());
    EXPECT_LT (buttons->flip.getRight(), 998.0f);

    EXPECT_FALSE (layoutShapeButtons ({ 300.0f, 250.0f }, 0.0f, std::nullopt, geometry)) << "an LFO without width";
}

TEST (RollLfoControls, TheShapeButtonPicturesTheWave)
{
    const juce::Rectangle<float> button (100.0f, 200.0f, 56.0f, 20.0f);

    // Without shape points: one sine period, its crest a quarter in at the top, its trough three
    // quarters in at the bottom, 3 px inside the button.
    const auto sine = shapeWave ({}, button);
    EXPECT_FLOAT_EQ (sine.front().x, 103.0f);
    EXPECT_FLOAT_EQ (sine.back().x, 153.0f);
    EXPECT_NEAR (sine[10].y, 217.0f - 14.0f, 1e-4);
    EXPECT_NEAR (sine[30].y, 217.0f, 1e-4);
    EXPECT_NEAR (sine[0].y, sine[40].y, 1e-4);

    // A flat shape lies on the bottom.
    for (const auto& p : shapeWave ({ { 0.0, 0.4 }, { 1.0, 0.4 } }, button))
        EXPECT_FLOAT_EQ (p.y, 217.0f);
}

TEST (RollLfoControls, LabelsReadTheDepthAndCycles)
{
    auto lfo = nvtest::renderedLfo (0.0, 1.0, 2.5, 0.5);
    EXPECT_EQ (depthLabelText (lfo), juce::String::fromUTF8 ("\xc2\xb1" "0.50 st"));
    EXPECT_EQ (cyclesLabelText (lfo), "2.5 cyc");

    lfo.depth = 2.0;
    lfo.depthPoints = { { 0.0, 0.2 }, { 0.5, 0.6 }, { 1.0, 3.0 } };
    EXPECT_EQ (depthLabelText (lfo), juce::String::fromUTF8 ("\xc2\xb1" "2.00 st")) << "envelope values count to 1";
    lfo.depthPoints = { { 0.0, 0.2 }, { 1.0, 0.6 } };
    EXPECT_EQ (depthLabelText (lfo), juce::String::fromUTF8 ("\xc2\xb1" "1.20 st"));

    lfo.depth = 1.5;
    lfo.depthPoints = { { 0.0, 0.5 } };
    EXPECT_EQ (depthPointLabelText (lfo, 0), "0.75 st");

    const auto geometry = nvtest::defaultRollGeometry();
    EXPECT_FLOAT_EQ (keepLabelInRoll (500.0f, 60.0f, geometry), 500.0f);
    EXPECT_FLOAT_EQ (keepLabelInRoll (980.0f, 60.0f, geometry), 940.0f) << "kept inside the right edge";
    EXPECT_FLOAT_EQ (keepLabelInRoll (10.0f, 60.0f, geometry), 46.0f) << "never over the keyboard";
}

TEST (RollLfoControls, OfferBadgesFloatOverFreeStretchesWideEnoughToAim)
{
    const auto geometry = nvtest::defaultRollGeometry();
    // Pitch 60 from beat 4 for 4 beats: x 165.25 .. 284.5, row centre 350.
    auto note = nvtest::plainNote (60, 4.0, 4.0, { { 0.0, 0.0 }, { 0.25, 2.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const float lift = offerBadgeLift (0.35f, 20.0f);

    // Points 0..2: the bend to +2 is the stretch's top.
    auto badge = placeOfferBadge (geometry, note, 0, 2, 0.35f);
    ASSERT_TRUE (badge);
    EXPECT_FLOAT_EQ (badge->left, 165.25f);
    EXPECT_FLOAT_EQ (badge->right, 165.25f + 119.25f * 0.5f);
    EXPECT_FLOAT_EQ (badge->y, 350.0f - 40.0f - lift);

    // A note without points offered as (0, -1) covers the whole note, above its written pitch.
    const auto plain = nvtest::plainNote (60, 4.0, 4.0);
    badge = placeOfferBadge (geometry, plain, 0, -1, 0.35f);
    ASSERT_TRUE (badge);
    EXPECT_FLOAT_EQ (badge->left, 165.25f);
    EXPECT_FLOAT_EQ (badge->right, 284.5f);
    EXPECT_FLOAT_EQ (badge->y, 350.0f - lift);

    EXPECT_FALSE (placeOfferBadge (geometry, note, 2, 1, 0.35f)) << "an empty stretch";

    // An LFO over part of the stretch blocks it; one that only touches it does not.
    note.pitchLfos.push_back (nvtest::renderedLfo (0.5, 0.75));
    EXPECT_TRUE (placeOfferBadge (geometry, note, 0, 2, 0.35f)) << "b equals the LFO's start";
    EXPECT_FALSE (placeOfferBadge (geometry, note, 2, 3, 0.35f));
    note.pitchLfos[0] = nvtest::renderedLfo (0.4, 0.75);
    EXPECT_FALSE (placeOfferBadge (geometry, note, 0, 2, 0.35f));
    note.pitchLfos[0] = nvtest::renderedLfo (0.0, 0.5);
    EXPECT_TRUE (placeOfferBadge (geometry, note, 2, 3, 0.35f)) << "a equals the LFO's end";

    // Narrower than 14 px on screen: nothing to aim at.
    const auto shortNote = nvtest::plainNote (60, 4.0, 13.9 / nvtest::kPixelsPerBeat);
    EXPECT_FALSE (placeOfferBadge (geometry, shortNote, 0, -1, 0.35f));
    EXPECT_TRUE (placeOfferBadge (geometry, nvtest::plainNote (60, 4.0, 14.1 / nvtest::kPixelsPerBeat), 0, -1, 0.35f));

    // A badge that would float above the grid's top is not drawn.
    EXPECT_FALSE (placeOfferBadge (geometry, nvtest::plainNote (72, 4.0, 4.0), 0, -1, 0.35f));
    EXPECT_TRUE (placeOfferBadge (geometry, nvtest::plainNote (70, 4.0, 4.0), 0, -1, 0.35f));
}

TEST (RollLfoControls, TheOfferBadgeLiftGrowsWithTheLineAndTheRow)
{
    struct Case
    {
        float lineWidth, rowHeight, lift;
    };

    // max(max(lw, 0.3) x rowH x 0.5 + max(0.35 x rowH, 9), 16)
    const Case cases[] = {
        { 0.35f, 20.0f, 16.0f },
        { 0.1f, 20.0f, 16.0f },
        { 0.35f, 40.0f, 7.0f + 14.0f },
        { 1.0f, 40.0f, 20.0f + 14.0f },
        { 0.0f, 100.0f, 15.0f + 35.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (offerBadgeLift (c.lineWidth, c.rowHeight), c.lift) << c.lineWidth << " " << c.rowHeight;
}
