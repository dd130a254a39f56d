/*
 * Checks the ruler's bar numbers, beat numbers and subdivision ticks as plain lists of positions
 * and texts, without painting. A helper builds the inputs from a wanted number of pixels per beat,
 * and the tests change single fields before they ask for the lists. Density decides what appears:
 * with less room, bar numbers are skipped and beat numbers and ticks disappear.
 */
#include "roll/view/frame/RollRuler.h"

#include <gtest/gtest.h>

namespace
{
/** A ruler over 1000 px with the keyboard at 40 px: 960 px for the view, so pixels per beat are
    960 x zoomX / 64. */
RollRuler::Inputs rulerAt (float pixelsPerBeat, int numerator = 4, int denominator = 4, double loopStartBar = 1.0)
{
    RollRuler::Inputs in;
    in.geometry.width = 1000.0f;
    in.geometry.keyboardWidth = 40.0f;
    in.geometry.visibleBeats = 64;
    // Solves the width formula for the zoom: 30 px per beat needs 30 x 64 / 960 = 2.
    in.geometry.zoomX = pixelsPerBeat * 64.0f / 960.0f;
    in.geometry.scrollX = 0.0f;
    in.timelineLength = 4096;
    in.timeSigNumerator = numerator;
    in.timeSigDenominator = denominator;
    in.loopStartBar = loopStartBar;
    in.divisions = 1;
    return in;
}

juce::StringArray textsOf (const std::vector<RollRuler::Label>& labels, int count)
{
    juce::StringArray texts;
    // A list shorter than count gives a shorter array, so the comparison fails instead of reading
    // past the end.
    for (int i = 0; i < std::min (count, (int) labels.size()); ++i)
        texts.add (labels[(size_t) i].text);
    return texts;
}
} // namespace

TEST (RollRuler, BarsAndBeatsAtThirtyPixelsPerBeat)
{
    const auto in = rulerAt (30.0f);

    const auto bars = RollRuler::barNumbers (in);
    EXPECT_EQ (textsOf (bars, 3), juce::StringArray ({ "1", "2", "3" }));
    EXPECT_FLOAT_EQ (bars[0].x, 40.0f);
    // A 4/4 bar is 4 x 30 = 120 px wide, and the first one starts at the keyboard's edge, x 40.
    EXPECT_FLOAT_EQ (bars[1].x, 160.0f);
    EXPECT_FLOAT_EQ (bars[2].x, 280.0f);

    const auto beats = RollRuler::beatNumbers (in);
    // A bar's first beat is left out because the bar number already stands there, so 1.4 is
    // followed by 2.2.
    EXPECT_EQ (textsOf (beats, 4), juce::StringArray ({ "1.2", "1.3", "1.4", "2.2" }));
    EXPECT_FLOAT_EQ (beats[0].x, 70.0f);
    EXPECT_FLOAT_EQ (RollRuler::beatNumberFade (in), 1.0f);

    for (const auto& label : beats)
        EXPECT_TRUE (label.x >= 40.0f && label.x <= 1000.0f) << "marks stay on the ruler";
}

TEST (RollRuler, TheStartBarShiftsEveryLabel)
{
    // Start bar 2.5 lies two beats into bar 2, so the main labels read 2.3 and 3.3, and beat 3.1
    // becomes an ordinary beat label. In 6/8 the beats are eighths, so six of them fill a bar.
    const struct
    {
        double loopStartBar;
        int numerator, denominator;
        juce::StringArray bars, beats;
    } cases[] = {
        { 5.0, 4, 4, { "5", "6" }, { "5.2", "5.3" } },
        { 2.5, 4, 4, { "2.3", "3.3" }, { "2.4", "3.1" } },
        { 1.0, 6, 8, { "1", "2" }, { "1.2", "1.3", "1.4", "1.5", "1.6", "2.2" } },
    };

    for (const auto& c : cases)
    {
        const auto in = rulerAt (40.0f, c.numerator, c.denominator, c.loopStartBar);
        EXPECT_EQ (textsOf (RollRuler::barNumbers (in), c.bars.size()), c.bars) << c.loopStartBar;
        EXPECT_EQ (textsOf (RollRuler::beatNumbers (in), c.beats.size()), c.beats) << c.loopStartBar;
    }
}

TEST (RollRuler, ZoomedOutBarNumbersSkipByPowersOfTwoUpTo1024)
{
    // The stride doubles until the numbers stand at least 28 px apart, times the UI scale: 7 px
    // bars need 4 x 7 = 28, and at scale 2 they need 8 x 7 = 56.
    EXPECT_EQ (RollRuler::barNumberStride (28.0f, 1.0f), 1);
    EXPECT_EQ (RollRuler::barNumberStride (27.9f, 1.0f), 2);
    EXPECT_EQ (RollRuler::barNumberStride (7.0f, 1.0f), 4);
    EXPECT_EQ (RollRuler::barNumberStride (7.0f, 2.0f), 8) << "the room needed grows with the UI scale";
    EXPECT_EQ (RollRuler::barNumberStride (0.001f, 1.0f), 1024);

    // 2 px per beat: 8 px per bar, every fourth bar numbered.
    auto in = rulerAt (2.0f);
    // At 2 px per beat the 960 px view shows 480 beats, so the timeline ends at its right edge.
    in.timelineLength = 480;
    const auto bars = RollRuler::barNumbers (in);
    EXPECT_EQ (textsOf (bars, 3), juce::StringArray ({ "1", "5", "9" }));
    EXPECT_NEAR (bars[1].x - bars[0].x, 32.0f, 1e-3);
    EXPECT_TRUE (RollRuler::beatNumbers (in).empty()) << "no room for beats";
}

TEST (RollRuler, BeatNumbersNeedDivisionsAndRoomAndFadeIn)
{
    auto in = rulerAt (30.0f);
    in.divisions = 0;
    EXPECT_FLOAT_EQ (RollRuler::beatNumberFade (in), 0.0f);
    EXPECT_TRUE (RollRuler::beatNumbers (in).empty()) << "a grid of none shows no beat numbers";
    EXPECT_FALSE (RollRuler::barNumbers (in).empty()) << "bar numbers stay";

    in = rulerAt (19.0f);
    // Beat numbers begin to appear at 14 px per beat, and 19 px is halfway through the fade.
    EXPECT_NEAR (RollRuler::beatNumberFade (in), 0.5f, 1e-5);
    in.uiScale = 2.0f;
    EXPECT_FLOAT_EQ (RollRuler::beatNumberFade (in), 0.0f) << "14 px at 100 % is 28 px at 200 %";
}

TEST (RollRuler, SubdivisionTicksFollowTheGrid)
{
    auto in = rulerAt (120.0f);
    in.divisions = 8;
    const auto straight = RollRuler::subdivisionTicks (in);
    // One beat gives three quarter ticks and four odd eighths. The index reads below need a filled
    // list, so this check must be fatal.
    ASSERT_GE (straight.size(), 7u);
    // Quarters first (4 px), then the odd eighths (3 px), for each beat in view.
    EXPECT_FLOAT_EQ (straight[0].x, 70.0f);
    EXPECT_EQ (straight[0].height, 4);
    // Quarter ticks grow stronger with the zoom: at 120 px per beat this is 0.15 + 24 x 0.3 / 124,
    // about 0.208.
    EXPECT_NEAR (straight[0].alpha, 0.15f + (120.0f - 96.0f) * 0.3f / 124.0f, 1e-6);
    EXPECT_EQ (straight[1].x, 100.0f);

    const auto firstEighth = std::find_if (straight.begin(), straight.end(), [] (const auto& t) { return t.height == 3; });
    ASSERT_NE (firstEighth, straight.end());
    // An eighth of 120 px is 15 px, so the first odd one stands at 40 + 15.
    EXPECT_FLOAT_EQ (firstEighth->x, 55.0f);
    EXPECT_FLOAT_EQ (firstEighth->alpha, 0.1f);

    in.tripletGrid = true;
    in.divisions = 3;
    const auto thirds = RollRuler::subdivisionTicks (in);
    ASSERT_GE (thirds.size(), 2u);
    // Thirds of a beat are 40 px apart. The one on the beat itself is left out, so the first tick
    // is at 40 + 40.
    EXPECT_FLOAT_EQ (thirds[0].x, 80.0f);
    EXPECT_FLOAT_EQ (thirds[1].x, 120.0f);
    EXPECT_EQ (thirds[0].height, 4);

    in = rulerAt (15.0f);
    in.divisions = 4;
    EXPECT_TRUE (RollRuler::subdivisionTicks (in).empty()) << "quarters need 16 px per beat";
}
