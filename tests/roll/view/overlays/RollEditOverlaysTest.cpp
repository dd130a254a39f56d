#include "roll/view/overlays/RollEditOverlays.h"

#include "roll/view/overlays/RollOverlayFixtures.h"

#include <gtest/gtest.h>

using namespace RollEditOverlays;

TEST (RollEditOverlays, TheNoteBoxSpansTheNotesRowsClippedToTheGrid)
{
    const auto geometry = nvtest::defaultRollGeometry();

    // Beats 4..6, pitches 60..62: from 0.15 into the top row to 0.85 into the bottom one.
    auto box = noteSelectionBox (geometry, { 4.0, 6.0, 60.0, 62.0 });
    ASSERT_TRUE (box);
    EXPECT_EQ (*box, juce::Rectangle<float>::leftTopRightBottom (nvtest::beatX (4.0), 303.0f, nvtest::beatX (6.0), 357.0f));

    // Notes reaching past every side of the view: the grid itself.
    box = noteSelectionBox (geometry, { -8.0, 80.0, 20.0, 100.0 });
    ASSERT_TRUE (box);
    EXPECT_EQ (*box, geometry.getGridArea());

    EXPECT_FALSE (noteSelectionBox (geometry, { 40.0, 50.0, 60.0, 62.0 })) << "right of the view";
    EXPECT_FALSE (noteSelectionBox (geometry, { 4.0, 6.0, 90.0, 95.0 })) << "above the view";
}

TEST (RollEditOverlays, HandlesBeyondTheGridsMarginAreDropped)
{
    const juce::Rectangle<float> grid (46.0f, 100.0f, 954.0f, 460.0f);

    // Left edge 3 px outside the grid (kept), top edge 6 px above it (dropped).
    const auto box = juce::Rectangle<float>::leftTopRightBottom (43.0f, 94.0f, 500.0f, 300.0f);
    const std::vector<juce::Point<float>> kept { { 500.0f, 197.0f }, { 500.0f, 300.0f }, { 271.5f, 300.0f },
                                                 { 43.0f, 300.0f }, { 43.0f, 197.0f } };
    EXPECT_EQ (boxHandles (box, grid, 4.0f), kept);

    // All eight, clockwise from the top-left, for a box inside the grid.
    const auto inside = boxHandles ({ 100.0f, 200.0f, 100.0f, 50.0f }, grid, 4.0f);
    ASSERT_EQ (inside.size(), 8u);
    EXPECT_EQ (inside[0], juce::Point<float> (100.0f, 200.0f));
    EXPECT_EQ (inside[3], juce::Point<float> (200.0f, 225.0f));
    EXPECT_EQ (inside[7], juce::Point<float> (100.0f, 225.0f));
}

TEST (RollEditOverlays, ThePointBoxIsAtLeastTwelvePixelsEachWay)
{
    const auto geometry = nvtest::defaultRollGeometry();

    // Around the row centres, widened by half a dot and 4 px.
    auto box = pointSelectionBox (geometry, { 4.0, 6.0, 60.0, 62.0 }, 10.0f);
    ASSERT_TRUE (box);
    EXPECT_EQ (*box, juce::Rectangle<float>::leftTopRightBottom (nvtest::beatX (4.0) - 9.0f, 310.0f - 9.0f,
                                                                  nvtest::beatX (6.0) + 9.0f, 350.0f + 9.0f));

    // Points on one spot with tiny dots: grown to 12 x 12 about the spot.
    box = pointSelectionBox (geometry, { 4.0, 4.0, 60.0, 60.0 }, 0.0f);
    ASSERT_TRUE (box);
    EXPECT_EQ (*box, juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ nvtest::beatX (4.0), 350.0f }));

    // Clipped to the grid: to the keyboard's edge, the grid's top and the panels' top.
    box = pointSelectionBox (geometry, { -4.0, 4.0, 10.0, 90.0 }, 10.0f);
    ASSERT_TRUE (box);
    EXPECT_EQ (*box, juce::Rectangle<float>::leftTopRightBottom (46.0f, 100.0f, nvtest::beatX (4.0) + 9.0f, 560.0f));

    EXPECT_FALSE (pointSelectionBox (geometry, { 40.0, 41.0, 60.0, 60.0 }, 10.0f));
}

TEST (RollEditOverlays, CutLinesLongPressRingAndLabels)
{
    EXPECT_FALSE (isCutLineShown ({ 100.0f, 100.0f }, { 102.9f, 100.0f }));
    EXPECT_TRUE (isCutLineShown ({ 100.0f, 100.0f }, { 103.0f, 100.0f }));
    EXPECT_TRUE (isCutLineShown ({ 100.0f, 100.0f }, { 102.0f, 102.5f }));

    struct Case
    {
        juce::uint32 ms;
        bool shown;
        float alpha, progress;
    };

    const Case cases[] = {
        { 0, false, 0.0f, 0.0f },
        { 155, false, 0.0f, 0.0f },
        { 305, true, (305.0f / 1300.0f - 0.12f) / 0.23f, 305.0f / 1300.0f },
        { 455, true, 1.0f, 0.35f },
        { 1300, true, 1.0f, 1.0f },
        { 60000, true, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto ring = longPressRing (c.ms);
        ASSERT_EQ (ring.has_value(), c.shown) << c.ms;

        if (ring)
        {
            EXPECT_NEAR (ring->alpha, c.alpha, 1e-5) << c.ms;
            EXPECT_NEAR (ring->progress, c.progress, 1e-5) << c.ms;
        }
    }

    // From 156 ms on it is there, fading in from nothing.
    ASSERT_TRUE (longPressRing (157));
    EXPECT_GT (longPressRing (157)->alpha, 0.0f);
    EXPECT_LT (longPressRing (157)->alpha, 0.01f);

    EXPECT_EQ (gamepadModeLabel (2), "MOVE  (D-pad)");
    EXPECT_EQ (gamepadModeLabel (1), juce::String::fromUTF8 ("LENGTH  (D-pad \xe2\x86\x90\xe2\x86\x92)"));
    EXPECT_EQ (gamepadModeLabel (0), "");
    EXPECT_EQ (selectedCountLabel (3), "3 selected");
}
