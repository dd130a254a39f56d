/*
 * Pins down the numbers behind the effect mixer's panel: sizes, drag gestures, meter movement,
 * texts, window placement and the effect picker. The functions under test work on plain values and
 * need no window, so each test passes in coordinates, a scale and a state and compares the result
 * with a figure worked out by hand. Scales other than 1 are mixed in to show that pixel distances
 * grow with the scale while decibels and mix amounts don't.
 */
#include "hosting/FxMixerGeometry.h"
#include "voice/DecibelFloor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace G = FxMixerGeometry;

// Turns a gain back into decibels, so that fader results can be checked on the scale they are laid
// out in. The gain has to be above zero.
float gainDb (float gain)
{
    return 20.0f * std::log10 (gain);
}

TEST (FxMixerGeometry, RowsShowEveryLoadedSlotAndOneMoreAtMostFour)
{
    // The count is the highest loaded slot's index plus 2, at most 4. With slot 2 alone loaded, 2
    // + 2 = 4 rows show, including the empty ones before it.
    const struct { std::array<bool, 4> loaded; int rows; } cases[] = {
        { { false, false, false, false }, 1 },
        { { true, false, false, false }, 2 },
        { { true, true, false, false }, 3 },
        { { false, false, true, false }, 4 },
        { { false, false, false, true }, 4 },
        { { true, true, true, true }, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (G::slotRowCount (c.loaded), c.rows);

    // The height is 221 plus 44 for each row, times the scale: 221 + 44 = 265. At 1.5 with four
    // rows it is 264 + 331.5 = 595.5, cut to 595.
    EXPECT_EQ (G::preferredHeight (1.0f, 1), 265);
    EXPECT_EQ (G::preferredHeight (2.0f, 1), 530);
    EXPECT_EQ (G::preferredHeight (1.5f, 4), (int) (44 * 1.5f * 4 + 221 * 1.5f));
}

TEST (FxMixerGeometry, LayoutPlacesRowsAndMasterAndLeavesHiddenRowsEmpty)
{
    const auto l = G::computeLayout (330.0f, 1.0f, 2);
    // Rows start at 117 and are 44 apart, so row 1 is at 161. It is 38 high, which puts its middle
    // at 180, the line the knob is placed from.
    EXPECT_EQ (l.slotRowRects[1], juce::Rectangle<float> (12, 161, 306, 38));
    EXPECT_EQ (l.slotKnobRects[1], juce::Rectangle<float> (330 - 12 - 124, 180 - 15, 24, 24));
    EXPECT_EQ (l.slotFaderRects[0], juce::Rectangle<float> (330 - 12 - 86, 136 - 7, 54, 7));
    EXPECT_TRUE (l.slotRowRects[2].isEmpty());
    EXPECT_TRUE (l.slotFaderRects[3].isEmpty());
    // Two rows take 2 x 44 = 88, so the master part starts at 209 and moves down as rows are
    // added.
    EXPECT_FLOAT_EQ (l.masterTop, 117 + 88 + 4);
    EXPECT_EQ (l.meterRect, juce::Rectangle<float> (12, 209 + 44, 306, 24));

    // The meter and its scale labels end inside the preferred height at both scales.
    for (const float s : { 1.0f, 2.0f })
    {
        const auto scaled = G::computeLayout (330 * s, s, 4);
        // At scale 1 the meter ends at 365 and its labels at 379, inside the 397 of four rows.
        EXPECT_LE (scaled.meterRect.getBottom() + 14 * s, (float) G::preferredHeight (s, 4));
        EXPECT_FLOAT_EQ (scaled.closeRect.getX(), 300 * s);
    }
}

TEST (FxMixerGeometry, DecibelFloorsAndReadouts)
{
    EXPECT_FLOAT_EQ (gainToDecibelsFloor (0.0f, -24.0f), -24.0f);
    // A gain of 0.001 is -60 dB and so is raised to the floor. Zero and negative gains have no
    // logarithm and give the floor directly.
    EXPECT_FLOAT_EQ (gainToDecibelsFloor (0.001f, -24.0f), -24.0f);
    EXPECT_NEAR (gainToDecibelsFloor (0.5f, -24.0f), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ (gainToDecibelsFloor (-1.0f, -60.0f), -60.0f);

    EXPECT_EQ (G::masterReadout (0.0f), "-60.0 dB");
    EXPECT_EQ (G::masterReadout (1.0f), "+0.0 dB");
    EXPECT_EQ (G::masterReadout (G::gainFromDb (3.0f)), "+3.0 dB");
    // The fader covers -24 to +6 dB, so 0 dB sits at 24 / 30 = 0.8 of the way.
    EXPECT_FLOAT_EQ (G::rangePosition (G::faderDb (0.0f)), 0.0f);
    EXPECT_FLOAT_EQ (G::rangePosition (0.0f), 0.8f);
}

TEST (FxMixerGeometry, GestureSensitivitiesAndLimits)
{
    // A knob moves 0.25 dB per pixel, or 0.06 with Shift. From 0 dB, 40 pixels up would be +10,
    // which the upper limit cuts to +6.
    EXPECT_NEAR (G::knobDragDb (0.0f, 100, 60, false, 1.0f) - 0.0f, 6.0f, 1e-4);  // clamped at +6
    EXPECT_NEAR (G::knobDragDb (-12.0f, 100, 60, false, 1.0f), -2.0f, 1e-4);     // 40 px up: +10 dB
    EXPECT_NEAR (G::knobDragDb (-12.0f, 100, 60, true, 1.0f), -9.6f, 1e-4);      // with Shift: +2.4 dB
    EXPECT_FLOAT_EQ (G::knobDragDb (-12.0f, 100, 1000, false, 1.0f), -24.0f);

    // A silent master counts as −60 dB at the press, so the first step lands on the −24 floor.
    EXPECT_FLOAT_EQ (G::masterDragDb (-60.0f, 0, 1, false, 1.0f), -24.0f);
    // The distance is divided by the scale first: 50 / 2 = 25 steps of 0.12 dB make 3 dB, and with
    // Shift 25 x 0.03 = 0.75 dB.
    EXPECT_NEAR (G::masterDragDb (-6.0f, 10, 60, false, 2.0f), -3.0f, 1e-4);     // 50 px at s = 2: +3 dB
    EXPECT_NEAR (G::masterDragDb (-6.0f, 10, 60, true, 2.0f), -5.25f, 1e-4);

    // The full mix range takes 130 pixels times the scale, and dragging up raises it. So 65 pixels
    // at scale 1 are half the range.
    EXPECT_FLOAT_EQ (G::mixDrag (0.0f, 300, 300 - 130 * 2, 2.0f), 1.0f);
    EXPECT_NEAR (G::mixDrag (0.0f, 300, 300 - 65, 1.0f), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ (G::mixDrag (0.5f, 0, 500, 1.0f), 0.0f);

    // Fader ends and its 80 % point: x is measured from one pixel inside the fader.
    const float fx = 200, fw = 54;
    // Of the 54 pixels, 52 are usable. The 80 % point is 41.6 pixels along them, and positions
    // past the end stay at +6 dB.
    EXPECT_NEAR (gainDb (G::faderGainFromX (fx + 1, fx, fw)), -24.0f, 1e-3);
    EXPECT_NEAR (gainDb (G::faderGainFromX (fx + 1 + (fw - 2) * 0.8f, fx, fw)), 0.0f, 1e-3);
    EXPECT_NEAR (gainDb (G::faderGainFromX (fx + fw + 20, fx, fw)), 6.0f, 1e-3);
}

TEST (FxMixerGeometry, MeterRisesAtOnceFallsSmoothlyAndPeaksDecay)
{
    // A louder input is taken over in one step, while a quieter one is blended in: 0.14 x 0.1 +
    // 0.86 x 0.5 = 0.444. The peak falls more slowly, to 0.4975.
    auto side = G::meterStep ({}, 0.5f);
    EXPECT_FLOAT_EQ (side.level, 0.5f);
    EXPECT_FLOAT_EQ (side.peak, 0.5f);
    side = G::meterStep (side, 0.1f);
    EXPECT_FLOAT_EQ (side.level, 0.14f * 0.1f + 0.86f * 0.5f);
    EXPECT_FLOAT_EQ (side.peak, 0.5f * 0.995f);
}

TEST (FxMixerGeometry, DraggedPanelStaysInsideAndATallOneKeepsItsHeader)
{
    const juce::Point<int> parent { 800, 600 };
    EXPECT_EQ (G::panelDragPosition ({ -20, -5 }, { 330, 265 }, parent, 1.0f), juce::Point<int> (0, 0));
    // The furthest corner is the parent's size less the panel's: 800 - 330 = 470 and 600 - 265 =
    // 335.
    EXPECT_EQ (G::panelDragPosition ({ 900, 900 }, { 330, 265 }, parent, 1.0f), juce::Point<int> (470, 335));
    // Taller than the parent: it may go down until only 30·s of header is left inside.
    EXPECT_EQ (G::panelDragPosition ({ 10, 900 }, { 330, 700 }, parent, 2.0f), juce::Point<int> (10, 540));
    EXPECT_EQ (G::keepPanelInside ({ 700, -3 }, { 330, 265 }, parent), juce::Point<int> (470, 0));
}

TEST (FxMixerGeometry, TextsOfLanesStatusAndInstrument)
{
    // Slot indices start at 0 but the texts count from 1, so index 1 reads "FX 2" when there is no
    // effect name.
    EXPECT_EQ (G::mixLaneName ({}, 1), "FX 2 Mix");
    EXPECT_EQ (G::mixLaneName ("Echo", 0), "Echo Mix");
    EXPECT_EQ (G::missingSlotMessage (1, "Foo"), "Slot 2: Foo not found - kept, will re-save");
    EXPECT_EQ (G::missingSlotMessage (0, {}), "Slot 1: effect not found - kept, will re-save");

    // A hosted plug-in's name comes before the sampler, and the sampler before the built-in synth.
    // With none of them the label is empty.
    EXPECT_EQ (G::instrumentLabel (false, {}, true, true), "Sampler");
    EXPECT_EQ (G::instrumentLabel (false, {}, false, true), "Built-in Synth");
    EXPECT_EQ (G::instrumentLabel (true, "Pads", true, true), "Pads");
    EXPECT_EQ (G::instrumentLabel (false, {}, false, false), "");
}

TEST (FxMixerGeometry, FrameWrapsItsEditorWithAMinimumSize)
{
    const auto f = G::frameAroundEditor ({ 50, 40 }, true, 1.0f);
    // The frame adds 10 to the width and 35 to the height, but 60 by 75 is below the minimum here,
    // so it becomes 90 by 95. The larger editor at scale 2 gets 400 + 20 by 300 + 70.
    EXPECT_EQ (f.frameSize, juce::Point<int> (90, 95));
    EXPECT_EQ (f.editorBounds, juce::Rectangle<int> (5, 30, 50, 40));

    const auto big = G::frameAroundEditor ({ 400, 300 }, true, 2.0f);
    EXPECT_EQ (big.frameSize, juce::Point<int> (420, 370));
    EXPECT_EQ (G::frameAroundEditor ({}, false, 1.0f).frameSize, juce::Point<int> (210, 155));
}

TEST (FxMixerGeometry, FramePlacementCascadesThenAvoidsLargeChildren)
{
    const juce::Point<int> frame { 90, 95 }, parent { 900, 600 };
    // Each further frame is placed 30 pixels right and down from (60, 70). In the small parent a
    // margin of 16 limits it to 200 - 90 - 16 = 94 and 200 - 95 - 16 = 89.
    EXPECT_EQ (G::placeFrame (0, parent, frame, {}, 1.0f), juce::Point<int> (60, 70));
    EXPECT_EQ (G::placeFrame (2, parent, frame, {}, 1.0f), juce::Point<int> (120, 130));
    // In a small parent the cascade stops at the far corner's limits.
    EXPECT_EQ (G::placeFrame (2, { 200, 200 }, frame, {}, 1.0f), juce::Point<int> (94, 89));

    // Small children never push a frame away; a large one over the cascade sends it to (16, 16).
    EXPECT_EQ (G::placeFrame (0, parent, frame, { { 50, 60, 159, 300 }, { 40, 40, 400, 119 } }, 1.0f),
               juce::Point<int> (60, 70));
    EXPECT_EQ (G::placeFrame (0, parent, frame, { { 120, 120, 200, 200 } }, 1.0f), juce::Point<int> (16, 16));

    // Everything covered: the least overlap wins, the earliest on a tie.
    const std::vector<juce::Rectangle<int>> cover { { 0, 0, 900, 600 } };
    // Each candidate is fully covered, so all tie and the cascade position for index 1, tried
    // first, is kept.
    EXPECT_EQ (G::placeFrame (1, parent, frame, cover, 1.0f), juce::Point<int> (90, 100));
    const std::vector<juce::Rectangle<int>> lighterTopRight { { 0, 0, 700, 600 }, { 700, 60, 200, 540 } };
    // At the top right, 44 of the frame's 95 rows lie above the second child, so 90 x 51 = 4590
    // pixels overlap instead of the full 8550.
    EXPECT_EQ (G::placeFrame (0, parent, frame, lighterTopRight, 1.0f), juce::Point<int> (794, 16));
}

TEST (FxMixerGeometry, FrameDragKeepsTheHeaderInside)
{
    const juce::Point<int> parent { 800, 600 };
    // Sideways the whole frame stays inside, 800 - 200 = 600. Downwards 30 pixels times the scale
    // must remain, which gives 570 and 540.
    EXPECT_EQ (G::frameDragPosition ({ 5000, 5000 }, { 200, 150 }, parent, 1.0f), juce::Point<int> (600, 570));
    EXPECT_EQ (G::frameDragPosition ({ 5000, 5000 }, { 200, 150 }, parent, 2.0f), juce::Point<int> (600, 540));
    // A frame wider than its parent has no room to move sideways, so x is held at 0.
    EXPECT_EQ (G::frameDragPosition ({ 300, -40 }, { 1000, 150 }, parent, 1.0f), juce::Point<int> (0, 0));
    EXPECT_FLOAT_EQ (G::pinPillWidth (true, 1.0f), 58.0f);
    EXPECT_FLOAT_EQ (G::pinPillWidth (false, 1.0f), 50.0f);
}

TEST (FxMixerGeometry, PickerListsCategorisedFirstAndMatchesTrimmedSubstrings)
{
    const std::vector<G::PickerEntry> entries { { "B", "/b", true, {} }, { "a", "/a", false, {} }, { "C", "/c", true, {} } };
    // The result holds indices into the entries, not sorted copies. The categorised ones, 0 and 2,
    // come before the uncategorised 1.
    EXPECT_EQ (G::filterPicker (entries, {}), (std::vector<int> { 0, 2, 1 }));

    const std::vector<G::PickerEntry> named { { "Delay", "", true, {} }, { "Model 7", "", true, {} }, { "xdelta", "", false, {} },
                                              { "De-Lay", "", true, {} } };
    // The search ignores case and outer spaces and matches inside words, so "Model 7" is found.
    // The hyphen in "De-Lay" breaks the match.
    EXPECT_EQ (G::filterPicker (named, " DEL "), (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (G::filterPicker (named, "reverb").empty());

    const auto list = G::pickerListArea (272, 348, 1.0f);
    EXPECT_FLOAT_EQ (list.getHeight(), 262.0f);
    EXPECT_EQ (G::pickerMaxScroll (10, 1.0f, list.getHeight()), 0);
    // Twenty rows of 24 pixels need 480, and 480 - 262 = 218 can be scrolled. Ten rows need 240
    // and fit, so their limit is 0 and not negative.
    EXPECT_EQ (G::pickerMaxScroll (20, 1.0f, list.getHeight()), 218);
}
} // namespace
