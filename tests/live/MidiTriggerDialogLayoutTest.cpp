/*
 * Checks the functions that turn a window size, a scale, a scroll offset and lists of cues or
 * routes into heights, rectangles and strings. They are called without a dialog or a processor, so
 * the results depend on the arguments alone. matrixHeight comes before routeLayout, which needs
 * its result, and the layouts hand back the scroll they really used beside the rectangles. Many
 * expected values are left as sums of margins and row heights, which shows where in the geometry a
 * failure lies.
 */
#include "live/MidiTriggerDialogLayout.h"

#include <gtest/gtest.h>

// The MIDI Triggers dialog's geometry and texts as plain functions: size by cue and route count,
// the rows' fields, the add button's absence with a full list, bar:beat, note names and colours.

namespace
{
namespace Zones = MidiTriggerDialogLayout;

std::vector<TriggerCue> cuesOf (int n, bool anyKey = false)
{
    std::vector<TriggerCue> cues ((size_t) n);

    for (auto& cue : cues)
        cue.anyKey = anyKey;

    return cues;
}
} // namespace

TEST (MidiTriggerDialogLayout, SizeFollowsCuesRoutesAndScale)
{
    struct Case
    {
        const char* what;
        int cues, routes;
        bool matrixOpen;
        float scale;
        int height;
    };

    // The unscaled height is 62 a cue plus 142 plus the matrix, which takes 36 when closed: three
    // cues give 186 + 142 + 36 = 364. Five would give 488 and stop at 440, and the cap scales too,
    // hence 880 at scale 2.
    const Case cases[] = {
        { "three cues, matrix closed", 3, 0, false, 1.0f, 364 },
        { "no cue is sized as one", 0, 0, false, 1.0f, 240 },
        { "five cues reach the cap", 5, 0, false, 1.0f, 440 },
        { "one cue, five routes open: M = 184", 1, 5, true, 1.0f, 62 + 142 + 184 },
        { "routes count only while the matrix is open", 1, 5, false, 1.0f, 240 },
        { "scale 1.5 truncates", 1, 0, false, 1.5f, 360 },
        { "scale 2 caps at 880", 16, 16, true, 2.0f, 880 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (Zones::dialogHeight (c.cues, c.routes, c.matrixOpen, c.scale), c.height);
    }

    // An open matrix takes 54 plus 34 for each row, with the rows held to 130: five would want
    // 170, so the result is 130 + 54 = 184.
    EXPECT_EQ (Zones::matrixHeight (5, true), 184.0f);
    EXPECT_EQ (Zones::matrixHeight (9, true), 184.0f) << "the route rows stop at 130";
    EXPECT_EQ (Zones::dialogWidth (1.0f), 492);
    EXPECT_EQ (Zones::dialogWidth (1.5f), 738);
}

TEST (MidiTriggerDialogLayout, RowsPlaceTheirFieldsByKeyModeAndAFullListHasNoAddButton)
{
    auto cues = cuesOf (2);
    cues[0].anyKey = true;
    const auto l = Zones::layout (492.0f, 364.0f, cues, 0, false, 1.0f, 0.0f);
    ASSERT_EQ (l.rows.size(), 2u);

    // Any key: no OCT box and START moves left to 102.
    EXPECT_TRUE (l.rows[0].octBox.isEmpty());
    EXPECT_EQ (l.rows[0].start.getX(), 102.0f);
    EXPECT_EQ (l.rows[0].sync.getX(), 102.0f + 216.0f);
    // The second row starts one row height, 62, below the list's top at 74, and the box sits 41
    // into its row.
    EXPECT_EQ (l.rows[1].octBox, juce::Rectangle<float> (107.0f, 74.0f + 62.0f + 41.0f, 18.0f, 18.0f));
    EXPECT_EQ (l.rows[1].start.getX(), 132.0f);
    EXPECT_EQ (l.rows[1].deleteButton.getX(), 492.0f - 14.0f - 42.0f);
    // The button is centred between the 14 px margins, x = 14 + 352 / 2 = 190, and starts 4 px
    // under the second row, y = 202.
    EXPECT_EQ (l.addTrigger, juce::Rectangle<float> (14.0f + (492.0f - 28.0f - 112.0f) / 2.0f, 74.0f + 124.0f + 4.0f, 112.0f, 24.0f));
    EXPECT_EQ (l.matrixHeader, juce::Rectangle<float> (14.0f, 364.0f - 36.0f - 18.0f, 464.0f, 18.0f));

    // Everything scales, the window's right edge included.
    const auto big = Zones::layout (984.0f, 728.0f, cues, 0, false, 2.0f, 0.0f);
    EXPECT_EQ (big.rows[0].start.getX(), 204.0f);
    EXPECT_EQ (big.closeButton, juce::Rectangle<float> (984.0f - 76.0f, 20.0f, 48.0f, 48.0f));

    // Sixteen cues: no add button, the list scrolls and the scroll is held to its end.
    const auto full = Zones::layout (492.0f, 440.0f, cuesOf (16), 0, false, 1.0f, 1.0e6f);
    EXPECT_TRUE (full.addTrigger.isEmpty());
    // The 32 px strip under the rows stays in the content height although the button is gone: 992
    // + 32 = 1024.
    EXPECT_EQ (full.maxScroll, 16.0f * 62.0f + 32.0f - full.cueList.getHeight());
    EXPECT_EQ (full.cueScroll, full.maxScroll);
    EXPECT_FALSE (full.showsScrollHint()) << "the fade goes at the end";
    EXPECT_TRUE (Zones::layout (492.0f, 440.0f, cuesOf (16), 0, false, 1.0f, 0.0f).showsScrollHint());
    EXPECT_FALSE (Zones::layout (492.0f, 440.0f, cuesOf (15), 0, false, 1.0f, 0.0f).addTrigger.isEmpty());
}

TEST (MidiTriggerDialogLayout, BarBeatNoteNamesSyncLabelsAndColours)
{
    struct Case
    {
        double beat, offset;
        int numerator, denominator;
        const char* text;
    };

    // Beats are quarter notes, and the offset is added before bars are counted: 0 + 8 in 4/4 is
    // two whole bars, so bar 3. In 6/8 the counted beats are eighths, so 1.5 quarters are three
    // eighths and land on the fourth beat.
    const Case cases[] = {
        { 0.0, 0.0, 4, 4, "1:1.0" },
        { 6.0, 0.0, 4, 4, "2:3.0" },
        { 0.0, 8.0, 4, 4, "3:1.0" },
        { 4.0, 0.0, 3, 4, "2:2.0" },
        { 1.5, 0.0, 6, 8, "1:4.0" },
        { 1.0e7, 0.0, 4, 4, "2500001:1.0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Zones::formatBarBeat (c.beat, c.offset, c.numerator, c.denominator), c.text) << c.beat;

    // Far beyond any sketch the bar is held, never an overflowed integer.
    EXPECT_TRUE (Zones::formatBarBeat (1.0e300, 0.0, 4, 4).startsWith ("1000000000000001:"));
    EXPECT_EQ (Zones::formatBarBeat (std::numeric_limits<double>::infinity(), 0.0, 4, 4), "1:1.0");

    // The octave is the note number divided by 12 with nothing taken off: 60 / 12 = 5, and 127 /
    // 12 = 10 with remainder 7 for G. The flag leaves the octave out.
    EXPECT_EQ (TriggerCue::noteName (60, false), "C5");
    EXPECT_EQ (TriggerCue::noteName (61, false), "C#5");
    EXPECT_EQ (TriggerCue::noteName (61, true), "C#");
    EXPECT_EQ (TriggerCue::noteName (0, false), "C0");
    EXPECT_EQ (TriggerCue::noteName (127, false), "G10");

    TriggerCue unnamed;
    EXPECT_EQ (unnamed.displayName (2), "Trigger 3");
    unnamed.name = "Lead";
    EXPECT_EQ (unnamed.displayName (2), "Lead");

    // Steps outside the list are held to its ends, Off and 32 bar.
    EXPECT_EQ (Zones::syncLabel (3), "2 bar");
    EXPECT_EQ (Zones::syncLabel (-2), "Off");
    EXPECT_EQ (Zones::syncLabel (9), "32 bar");

    EXPECT_EQ (TriggerCue::colourArgb (0), 0xFF22D3EEu);
    EXPECT_EQ (TriggerCue::colourArgb (9), 0xFFF59E0Bu);
    EXPECT_EQ (TriggerCue::colourArgb (-1), 0xFFFB923Cu);
}

TEST (MidiTriggerDialogLayout, RouteRowsScrollAndLeaveHiddenOnesUnclickable)
{
    // Four routes want 136 px; the list shows 130, so the fourth row is cut until scrolled by 6.
    std::vector<TriggerModRoute> four (4);
    const float w = 492.0f, h = 440.0f, m = Zones::matrixHeight (4, true);
    ASSERT_FLOAT_EQ (m, 130.0f + 54.0f);

    // With h = 440 and m = 184 the list runs from 280 to 410, and the fourth row ends at 416.
    const auto top = Zones::routeLayout (w, h, m, four, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ (top.list.getHeight(), 130.0f);
    EXPECT_FLOAT_EQ (top.list.getY(), h - m - 18.0f + 42.0f);
    EXPECT_FLOAT_EQ (top.addRoute.getY(), h - m - 18.0f + 20.0f);
    EXPECT_FLOAT_EQ (top.rows[3].row.getBottom(), top.list.getBottom() + 6.0f);
    EXPECT_FALSE (top.thumb.isEmpty());

    const auto scrolled = Zones::routeLayout (w, h, m, four, 1.0f, 50.0f);
    EXPECT_FLOAT_EQ (scrolled.scroll, 6.0f) << "the scroll is held at what the content allows";
    EXPECT_FLOAT_EQ (scrolled.rows[3].row.getBottom(), scrolled.list.getBottom());
    EXPECT_FLOAT_EQ (scrolled.thumb.getBottom(), scrolled.list.getBottom());

    // The wheel moves by 60 px a unit, held to 0..content - 130, and only while the rows overflow.
    EXPECT_FLOAT_EQ (Zones::scrolledRoutes (0.0f, -1.0f, 4, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ (Zones::scrolledRoutes (6.0f, 1.0f, 4, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (Zones::scrolledRoutes (0.0f, -1.0f, 3, 1.0f), 0.0f);
    // The step grows with the scale: half a unit at scale 2 is 0.5 * 60 * 2 = 60, well inside the
    // range that sixteen rows leave.
    EXPECT_FLOAT_EQ (Zones::scrolledRoutes (0.0f, -0.5f, 16, 2.0f), 60.0f);

    // Sixteen routes: rows far below the list get no rectangles at all.
    const std::vector<TriggerModRoute> sixteen (16);
    const auto many = Zones::routeLayout (w, h, Zones::matrixHeight (16, true), sixteen, 1.0f, 0.0f);
    EXPECT_FALSE (many.rows[3].source.isEmpty());
    // Row 10 would start at 340, far past the 130 shown. With empty zones a press cannot hit a row
    // that is not drawn.
    for (const auto* zone : { &many.rows[10].row, &many.rows[10].source, &many.rows[10].target, &many.rows[10].curve,
                              &many.rows[10].overrideSwitch, &many.rows[10].anchor, &many.rows[10].remove })
        EXPECT_TRUE (zone->isEmpty());
}

TEST (MidiTriggerDialogLayout, AnchorSliderNeedsOffsetModeAndRoom)
{
    std::vector<TriggerModRoute> routes (2);
    routes[1].overrideMode = true;
    const float m = Zones::matrixHeight (2, true);

    struct Case
    {
        float width;
        float sliderWidth; // 0: no slider
    };

    // Room = w - 14 - 432 - 24: the dialog's own 492 leaves 22, under the 24 the slider needs.
    const Case cases[] = { { 492.0f, 0.0f }, { 494.0f, 0.0f }, { 495.0f, 25.0f }, { 560.0f, 52.0f } };

    // At 494 the room is exactly 24 and there is still no slider. At 495 it takes the 25 there
    // are, and at 560 it stops at 52 of the 90.
    for (const auto& c : cases)
    {
        const auto l = Zones::routeLayout (c.width, 440.0f, m, routes, 1.0f, 0.0f);
        EXPECT_FLOAT_EQ (l.rows[0].anchor.getWidth(), c.sliderWidth) << c.width;
        EXPECT_TRUE (l.rows[1].anchor.isEmpty()) << "override mode has no anchor, " << c.width;
    }

    const auto wide = Zones::routeLayout (560.0f, 440.0f, m, routes, 1.0f, 0.0f);
    EXPECT_EQ (wide.rows[0].anchor, juce::Rectangle<float> (432.0f, wide.rows[0].row.getY() + 5.0f, 52.0f, 24.0f));
    // The remove button keeps to the right edge, 560 - 14 - 20 = 526, while the slider starts at a
    // fixed 432.
    EXPECT_EQ (wide.rows[0].remove, juce::Rectangle<float> (526.0f, wide.rows[0].row.getY() + 4.0f, 20.0f, 26.0f));
}
