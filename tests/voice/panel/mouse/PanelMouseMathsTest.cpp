/*
 * Checks the mouse arithmetic with plain numbers, so no editor, panel or recorder has to exist.
 * The functions take the current value and a mouse movement or position, and return the new value
 * already held within its limits. The tests therefore set an ordinary move beside moves that
 * overshoot an end, and add the degenerate inputs: no sample rate, no width, a row that is gone.
 * No state passes from one test to another.
 */
#include "voice/panel/mouse/PanelMouseMaths.h"

#include <gtest/gtest.h>

// The voice panel's mouse arithmetic as numbers: pill cycle, card and strip drags, file strip
// gestures, the monitor matrix and the menu's late answers.

namespace PanelMouseMathsTest
{
namespace m = PanelMouseMaths;

TEST (PanelMouseMaths, CapturePillCyclesOffMonitorRecordBoth)
{
    m::CapturePill pill;
    // The braces hold record, then monitor. The last entry equals the starting pill, which closes
    // the cycle.
    const std::array<m::CapturePill, 4> expected { m::CapturePill { false, true }, m::CapturePill { true, false },
                                                   m::CapturePill { true, true }, m::CapturePill { false, false } };

    for (const auto& next : expected)
    {
        // Each result is fed back in, so the order of the steps is tested as well as the steps.
        pill = m::nextCapturePill (pill);
        EXPECT_EQ (pill, next) << pill.record << pill.monitor;
    }
}

TEST (PanelMouseMaths, DividerKeepsThePairsSumAndEachCardAtLeastTheMinimum)
{
    struct Case
    {
        // Weights, not pixels. In the first row 10 px * 0.01 adds 0.1 to the left card. In the
        // second the pair sums to 2.45, so the left card stops at 2.45 - 0.35 = 2.1. In the last
        // the sum is only 0.6: the left card gets its 0.35 and the right one keeps just 0.25,
        // because the sum takes precedence.
        float left, right, dx, perPixel, wantLeft;
    } cases[] {
        { 1.75f, 0.7f, 10.0f, 0.01f, 1.85f },    // a plain move
        { 1.75f, 0.7f, 1000.0f, 0.01f, 2.1f },   // past the right card: it keeps 0.35
        { 1.75f, 0.7f, -1000.0f, 0.01f, 0.35f }, // past the left card
        { 0.4f, 0.2f, 5.0f, 0.01f, 0.35f },      // a pair narrower than two minimums
    };

    for (const auto& c : cases)
    {
        const auto w = m::dragDivider (c.left, c.right, c.dx, c.perPixel);
        EXPECT_NEAR (w[0], c.wantLeft, 1.0e-5f) << c.dx;
        EXPECT_NEAR (w[0] + w[1], c.left + c.right, 1.0e-5f) << c.dx;
    }

    // The three weights sum to 3.5, and 3.5 / 350 px = 0.01 per pixel.
    EXPECT_FLOAT_EQ (m::weightsPerPixel (1.75f, 0.7f, 1.05f, 350), 0.01f);
    EXPECT_FLOAT_EQ (m::weightsPerPixel (1.75f, 0.7f, 1.05f, 1), 3.5f); // below 2 pixels counts as 1
}

TEST (PanelMouseMaths, GripGrowsAtMostTwiceTheBaseAndIsKeptUnscaled)
{
    EXPECT_EQ (m::dragGrip (0, 50, 110), 50);
    // 100 + 500 = 600 is cut to twice the base of 110.
    EXPECT_EQ (m::dragGrip (100, 500, 110), 220);
    EXPECT_EQ (m::dragGrip (100, -500, 110), 0);
    EXPECT_EQ (m::dragGrip (0, 1000, 165), 330);
    // At scale 1.5 the base of 110 becomes 165 and the limit 330; dividing by the scale gives back
    // 220, the same limit as at scale 1.
    EXPECT_EQ (m::unscaledStripExtra (330, 1.5f), 220);
}

TEST (PanelMouseMaths, ScrubMovesFifteenMillisecondsAPixelAtAnyRate)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        const auto length = (juce::int64) (rate * 10.0);
        // 100 px * 15 ms = 1.5 s, which is 33075 samples at 22050 Hz and 144000 at 96 kHz.
        EXPECT_EQ (m::scrubPosition (0, 100.0f, rate, length), (juce::int64) (1.5 * rate)) << rate;
        EXPECT_EQ (m::scrubPosition (length / 2, -100.0f, rate, length), length / 2 - (juce::int64) (1.5 * rate)) << rate;
    }

    EXPECT_EQ (m::scrubPosition (10, -100.0f, 48000.0, 96000), 0);
    // 1.5 s ahead would be sample 167000; the position stops at the last valid index, one below
    // the length.
    EXPECT_EQ (m::scrubPosition (95000, 100.0f, 48000.0, 96000), 95999);
    EXPECT_EQ (m::scrubPosition (500, 100.0f, 0.0, 96000), 500); // no rate: nothing moves
}

TEST (PanelMouseMaths, RegionNeedsMoreThanFiftyMillisecondsAndARate)
{
    const juce::int64 length = 480000; // 10 s at 48 kHz

    EXPECT_FALSE (m::regionFromDrag (0.5, 0.504, length, 48000.0).has_value()); // 0.04 s

    // Dragged from right to left: the ends are put in order, so 0.5 of the file becomes the start
    // and 0.6 the end.
    const auto region = m::regionFromDrag (0.6, 0.5, length, 48000.0);
    ASSERT_TRUE (region.has_value());
    EXPECT_EQ (region->start, 240000);
    EXPECT_EQ (region->end, 288000);

    // A recorder that has not started has rate 0: no region, however far the drag.
    EXPECT_FALSE (m::regionFromDrag (0.1, 0.9, length, 0.0).has_value());

    // The distance counts in both directions: 3.5 px is still a click, 4 px to the left is already
    // a drag.
    EXPECT_TRUE (m::isRegionClick (100.0f, 103.5f));
    EXPECT_FALSE (m::isRegionClick (100.0f, 96.0f));
}

TEST (PanelMouseMaths, PanKeepsTheViewInsideTheFile)
{
    // Dragging left by the full width of 100 px moves the view forward by its own length, 0.25.
    auto v = m::panFileView ({ 0.25, 0.5 }, -100.0f, 100.0f);
    EXPECT_NEAR (v.start, 0.5, 1.0e-12);
    EXPECT_NEAR (v.end, 0.75, 1.0e-12);

    // The view stops at the file's start and keeps its length of 0.25 instead of shrinking.
    v = m::panFileView ({ 0.25, 0.5 }, 200.0f, 100.0f);
    EXPECT_NEAR (v.start, 0.0, 1.0e-12);
    EXPECT_NEAR (v.end, 0.25, 1.0e-12);

    v = m::panFileView ({ 0.6, 0.9 }, -100.0f, 100.0f);
    EXPECT_NEAR (v.start, 0.7, 1.0e-12);
    EXPECT_NEAR (v.end, 1.0, 1.0e-12);
}

TEST (PanelMouseMaths, WheelOnTheRouteListMovesOneRowNeverPastTheLast)
{
    // A negative wheel delta scrolls down the list, a positive one up.
    EXPECT_EQ (m::scrollRouteList (0, -1.0f, 26, 130), 26);
    EXPECT_EQ (m::scrollRouteList (26, 1.0f, 26, 130), 0);
    EXPECT_EQ (m::scrollRouteList (0, 1.0f, 26, 130), 0);
    EXPECT_EQ (m::scrollRouteList (130, -1.0f, 26, 130), 130);
    // One more row would give 130, past the maximum of 120, so the offset stays at 104, four whole
    // rows.
    EXPECT_EQ (m::scrollRouteList (104, -1.0f, 26, 120), 104); // the last whole row

    EXPECT_FLOAT_EQ (m::zoomTunerSpan (12.0f, 1.0f), 9.6f);
    EXPECT_FLOAT_EQ (m::zoomTunerSpan (40.0f, -1.0f), 48.0f);
    // One step in multiplies the span by 0.8, as 12 to 9.6 shows; 3.5 would become 2.8 and is held
    // at 3.
    EXPECT_FLOAT_EQ (m::zoomTunerSpan (3.5f, 1.0f), 3.0f);
}

TEST (PanelMouseMaths, MeterAndFilterDragsMapTheirAxes)
{
    // The meter runs linearly from -60 dB at its left edge, x = 100, to 0 dB at x = 300.
    EXPECT_DOUBLE_EQ (m::meterDragDb (100.0f, 100, 200), -60.0);
    EXPECT_DOUBLE_EQ (m::meterDragDb (200.0f, 100, 200), -30.0);
    EXPECT_DOUBLE_EQ (m::meterDragDb (900.0f, 100, 200), 0.0);

    // The axis is logarithmic with 2 px of inset at each end: x = 2 is 60 Hz, x = 102 is 14 kHz,
    // and halfway is sqrt(60 * 14000), about 916 Hz. Handle 1 stops at 800 Hz and handle 2 at 1
    // kHz, so they cannot cross.
    EXPECT_NEAR (m::filterDragHz (1, 2.0f, 0, 104), 60.0f, 0.01f);
    EXPECT_NEAR (m::filterDragHz (1, 52.0f, 0, 104), 800.0f, 0.01f);   // 916 Hz, kept at 800
    EXPECT_NEAR (m::filterDragHz (2, 102.0f, 0, 104), 14000.0f, 0.5f);
    EXPECT_NEAR (m::filterDragHz (2, 2.0f, 0, 104), 1000.0f, 0.01f);   // 60 Hz, kept at 1 kHz

    EXPECT_EQ (m::spectrumBand (10.0f, 5.0f, 10.0f, 0.0f, 200.0f, 50.0f), 0);
    // 199.9 of 200 px over 40 bands gives 39.98, rounded down to the last band. A plot without
    // width or a point below it gives -1.
    EXPECT_EQ (m::spectrumBand (209.9f, 5.0f, 10.0f, 0.0f, 200.0f, 50.0f), 39);
    EXPECT_EQ (m::spectrumBand (110.0f, 5.0f, 10.0f, 0.0f, 0.0f, 50.0f), -1);
    EXPECT_EQ (m::spectrumBand (110.0f, 60.0f, 10.0f, 0.0f, 200.0f, 50.0f), -1);
}

TEST (PanelMouseMaths, MonitorMatrixSuppressesWhatIsNotHeard)
{
    struct Case
    {
        const char* name;
        // Notes and expression need their own flag, the input on and no key detection. Triggers
        // need their flag and either the input or record on play; key detection leaves them alone.
        bool monNotes, monExpr, monTrigs, inputOn, recordOnPlay, listening;
        bool notes, expression, triggers; // suppressed
    } cases[] {
        { "all heard live", true, true, true, true, false, false, false, false, false },
        { "input off: only hits while recording on play", true, true, true, false, true, false, true, true, false },
        { "input off, no record on play: nothing", true, true, true, false, false, false, true, true, true },
        { "key detection listens", true, true, true, true, false, true, true, true, false },
        { "each flag its own", false, true, false, true, true, false, true, false, true },
    };

    for (const auto& c : cases)
    {
        const auto s = m::monitorMatrix (c.monNotes, c.monExpr, c.monTrigs, c.inputOn, c.recordOnPlay, c.listening);
        EXPECT_EQ (s.notes, c.notes) << c.name;
        EXPECT_EQ (s.expression, c.expression) << c.name;
        EXPECT_EQ (s.triggers, c.triggers) << c.name;
    }
}

TEST (PanelMouseMaths, VowelChipWaitsForAnotherTakeToFinish)
{
    // A VOLUME or PITCH take that records must be judged before a vowel pass may start.
    EXPECT_EQ (m::vowelChipClick (true, false), m::VowelChipClick::ignore);
    EXPECT_EQ (m::vowelChipClick (true, true), m::VowelChipClick::ignore);
    EXPECT_EQ (m::vowelChipClick (false, false), m::VowelChipClick::selectAndStart);
    EXPECT_EQ (m::vowelChipClick (false, true), m::VowelChipClick::select);
}

TEST (PanelMouseMaths, RouteMenuAnswersOnlyTheRowItWasOpenedFor)
{
    namespace rm = m::routemenu;
    // The index is the row and the value the route it shows, so row 1 holds route 5.
    const std::vector<int> slots { 2, 5, 7 };

    EXPECT_TRUE (rm::rowStillHolds (slots, 1, 5));
    EXPECT_FALSE (rm::rowStillHolds (slots, 1, 7)); // the row now shows another route
    EXPECT_FALSE (rm::rowStillHolds (slots, 3, 5)); // the row is gone
    EXPECT_FALSE (rm::rowStillHolds (slots, -1, 2));

    EXPECT_TRUE (rm::offersCcScope (10));  // pan has channels, though it cannot be learnt
    EXPECT_FALSE (rm::offersCcScope (74));
    EXPECT_FALSE (rm::offersCcScope (-1));
    // The item id is 20 plus the scope, with scope 0 treated as 1.
    EXPECT_EQ (rm::tickedScopeItem (0), 21);
    EXPECT_EQ (rm::tickedScopeItem (1), 21);
    EXPECT_EQ (rm::tickedScopeItem (3), 23);
    EXPECT_EQ (rm::tickedScopeItem (4), 24) << "a scope off the list ticks no item";
}
} // namespace PanelMouseMathsTest
