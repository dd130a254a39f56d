/*
 * Calls the panelreadouts functions directly and compares the strings, rectangles, numbers and
 * colours they return, with nothing painted. The functions form short chains that the tests
 * follow: a raw level becomes decibels, which then feed the header text, its cache key and the
 * bar; the smoothed and latest pitches become one shown pitch, which feeds the pitch text. For the
 * waveform, gate events are sorted, the gate's state at the window's start is worked out from
 * them, and both go into the per-column pass. The tests share constants and one helper but no
 * changing state, so their order does not matter.
 */
#include "voice/panel/paint/PanelReadouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The cards' texts, the input row's segments and the waveform meter's windows, columns and gate
// states, checked as numbers.

namespace panelreadoutstest
{
constexpr float kReadoutNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kReadoutInf = std::numeric_limits<float>::infinity();

// Inverse of 20 log10, so rows can be written in dB: -30 dB gives a level of about 0.0316.
float dbToLevel (float db) { return std::pow (10.0f, db / 20.0f); }

TEST (PanelReadouts, TimeTextsRoundToATenthBeforeTheySplit)
{
    // Rounding has to come before the split into minutes and seconds: 59.96 becomes 60.0 and then
    // 1:00.0, where splitting first would print 0:60.0. Negative and NaN times fall back to zero.
    const struct
    {
        double seconds;
        const char* text;
    } times[] { { 0.0, "0:00.0" },   { 9.0, "0:09.0" },     { 65.3, "1:05.3" },  { 59.96, "1:00.0" },
                { 119.96, "2:00.0" }, { 599.96, "10:00.0" }, { 0.04, "0:00.0" }, { -3.0, "0:00.0" },
                { (double) kReadoutNaN, "0:00.0" } };

    for (const auto& t : times)
        EXPECT_EQ (panelreadouts::formatMinutesSeconds (t.seconds), juce::String (t.text)) << t.seconds;

    // Unlike the times, a delay keeps its sign and a NaN shows dashes rather than zero. The half
    // in -2.25 rounds away from zero, to -2.3.
    const struct
    {
        double ms;
        const char* text;
    } delays[] { { 12.46, "12.5 ms" }, { 3.0, "3.0 ms" }, { 0.0, "0.0 ms" }, { 0.04, "0.0 ms" },
                 { -2.25, "-2.3 ms" }, { (double) kReadoutNaN, "-- ms" } };

    for (const auto& d : delays)
        EXPECT_EQ (panelreadouts::formatMilliseconds (d.ms), juce::String (d.text)) << d.ms;
}

TEST (PanelReadouts, AudioHeaderAndLevelBar)
{
    // The bar runs linearly from -60 dB (empty) to 0 dB (full) and is clamped at both ends, so -30
    // dB fills half. The text has its own, lower cutoff: -98.6 dB still prints as -99 dB while the
    // bar is already empty.
    const struct
    {
        float level;
        bool running;
        const char* text;
        float bar;
    } cases[] {
        { 0.00001f, true, "--", 0.0f },          // the silence floor reads as -100 dB
        { 0.0f, true, "--", 0.0f },
        { dbToLevel (-99.0f), true, "--", 0.0f }, // -99 is not above -99
        { dbToLevel (-98.6f), true, "-99 dB", 0.0f },
        { dbToLevel (-60.0f), true, "-60 dB", 0.0f },
        { dbToLevel (-30.0f), true, "-30 dB", 0.5f },
        { 1.0f, true, "0 dB", 1.0f },
        { 2.0f, true, "6 dB", 1.0f },
        { 1.0f, false, "--", 1.0f },             // stopped: no number, the bar still follows
        { kReadoutNaN, true, "--", 0.0f },
        { kReadoutInf, true, "--", 0.0f },
        { -0.5f, true, "--", 0.0f },
    };

    for (const auto& c : cases)
    {
        const float db = panelreadouts::inputLevelDb (c.level);
        EXPECT_EQ (panelreadouts::inputLevelText (db, c.running), juce::String (c.text)) << c.level;
        // The flag and the text decide separately whether there is a number, so they must agree in
        // every row.
        EXPECT_EQ (panelreadouts::showsInputLevel (db, c.running), juce::String (c.text) != "--") << c.level;
        EXPECT_NEAR (panelreadouts::levelBarFraction (db), c.bar, 1.0e-4f) << c.level;
    }

    EXPECT_FLOAT_EQ (panelreadouts::inputLevelDb (0.00001f), -100.0f);
    // This level would be -400 dB; the result stops at the -100 dB floor.
    EXPECT_FLOAT_EQ (panelreadouts::inputLevelDb (1.0e-20f), -100.0f);
    // Here the NaN reaches the bar directly, without passing through inputLevelDb first.
    EXPECT_EQ (panelreadouts::levelBarFraction (kReadoutNaN), 0.0f);
}

TEST (PanelReadouts, PitchHeader)
{
    // The smoothed pitch wins when it is usable: 69 beside a latest 50 reads A4. Zero counts as no
    // pitch. The note is the nearest one with halves going up, so 69.5 is A#4 less 50 cents, and
    // cents are left out when they round to zero. Octaves put note 60 at C4, which makes note 0
    // C-1.
    const struct
    {
        float smoothed, current;
        const char* text;
    } cases[] {
        { 69.12f, -1.0f, "A4 +12c" }, { 68.93f, -1.0f, "A4 -7c" },  { 69.0f, 50.0f, "A4" },
        { 55.93f, -1.0f, "G#3 -7c" },  { 69.5f, -1.0f, "A#4 -50c" }, { -1.0f, 60.0f, "C4" },   // the latest stands in
        { 0.0f, 0.0f, "--" },          { -1.0f, -1.0f, "--" },       { kReadoutNaN, kReadoutNaN, "--" },
        { kReadoutNaN, 69.0f, "A4" },  { kReadoutInf, -1.0f, "--" }, { 0.4f, -1.0f, "C-1 +40c" },
    };

    for (const auto& c : cases)
    {
        const float pitch = panelreadouts::shownPitch (c.smoothed, c.current);
        EXPECT_EQ (panelreadouts::pitchText (pitch), juce::String (c.text)) << c.smoothed << " " << c.current;
        EXPECT_TRUE (std::isfinite (pitch));
    }
}

// The cards rebuild a text only when its key moves: a key that stayed while the text changed
// would leave a stale number on screen.
TEST (PanelReadouts, TextKeysMoveExactlyWithTheirTexts)
{
    juce::String lastText;
    // -1 means nothing to compare with yet, which is why no real key may take that value.
    int lastKey = -1;

    // Each level is taken running and then stopped, so neighbours in the sweep set a number
    // against dashes. Where the running text is dashes as well, the key has to stay put.
    for (float db = -110.0f; db < 20.0f; db += 0.07f)
        for (const bool running : { true, false })
        {
            const auto text = panelreadouts::inputLevelText (db, running);
            const int key = panelreadouts::inputLevelTextKey (db, running);
            EXPECT_NE (key, -1);

            if (lastKey != -1)
            {
                // Checked both ways: a key that moves without its text would cause a needless
                // rebuild.
                EXPECT_EQ (key == lastKey, text == lastText) << db;
            }

            lastText = text;
            lastKey = key;
        }

    // Forgets the last level key, so the first pitch is not compared with a level's text.
    lastKey = -1;

    // A step is 1.3 cents, more than the one cent the text resolves. The sweep starts below zero,
    // where there is no pitch and the key must hold still.
    for (float p = -2.0f; p < 130.0f; p += 0.013f)
    {
        const auto text = panelreadouts::pitchText (p);
        const int key = panelreadouts::pitchTextKey (p);
        EXPECT_NE (key, -1);

        if (lastKey != -1)
        {
            EXPECT_EQ (key == lastKey, text == lastText) << p;
        }

        lastText = text;
        lastKey = key;
    }
}

TEST (PanelReadouts, StatusDotsFollowTheirPages)
{
    using panelreadouts::cardLit;
    // Indexed by tab: tab 1 lights audio, tab 4 vowel, tabs 3 and 6 pitch, and tabs 0, 2 and 5
    // nothing. The loop's bound of 7 must match the number of rows.
    const struct
    {
        bool audio, vowel, pitch;
    } byTab[] { { false, false, false }, { true, false, false }, { false, false, false }, { false, false, true },
                { false, true, false },  { false, false, false }, { false, false, true } };

    for (int tab = 0; tab < 7; ++tab)
    {
        EXPECT_EQ (cardLit (panelreadouts::audioCard, tab), byTab[tab].audio) << tab;
        EXPECT_EQ (cardLit (panelreadouts::vowelCard, tab), byTab[tab].vowel) << tab;
        EXPECT_EQ (cardLit (panelreadouts::pitchCard, tab), byTab[tab].pitch) << tab;
    }
}

TEST (PanelReadouts, SegmentsShareTheRowAndTheLastTakesTheRest)
{
    using panelreadouts::Rect;
    using panelreadouts::segmentBounds;
    // A width of 100 over three gives 33 each by whole-number division, and the last segment takes
    // 34 so that no pixel is left uncovered.
    const Rect row (10, 5, 100, 20);

    EXPECT_EQ (segmentBounds (row, 0, 3), Rect (10, 5, 33, 20));
    EXPECT_EQ (segmentBounds (row, 1, 3), Rect (43, 5, 33, 20));
    EXPECT_EQ (segmentBounds (row, 2, 3), Rect (76, 5, 34, 20));
    EXPECT_EQ (segmentBounds (row, 0, 1), row);
    // A count of zero returns the whole row instead of dividing by it.
    EXPECT_EQ (segmentBounds (row, 0, 0), row);
    EXPECT_EQ (segmentBounds (Rect (0, 0, 2, 8), 2, 3), Rect (0, 0, 2, 8)); // 0, 0 and the 2 left
    EXPECT_EQ (segmentBounds (Rect (0, 0, 2, 8), 1, 3).getWidth(), 0);
    EXPECT_EQ (segmentBounds (Rect (0, 0, -4, 8), 1, 2).getWidth(), 0);
}

TEST (PanelReadouts, TheLevelBarTakesTheBodysRightEdgeWhileThereIsRoom)
{
    using panelreadouts::Rect;
    auto split = panelreadouts::splitAudioBody (Rect (20, 40, 200, 80), 1.0f);
    // At scale 1 the bar is 5 wide with a gap of 4: the body ends at 220, so the bar starts at 215
    // and the well stops at 211. Scale 2 doubles both.
    EXPECT_EQ (split.levelBar, Rect (215, 40, 5, 80));
    EXPECT_EQ (split.well, Rect (20, 40, 191, 80));

    split = panelreadouts::splitAudioBody (Rect (20, 40, 200, 80), 2.0f);
    EXPECT_EQ (split.levelBar, Rect (210, 40, 10, 80));
    EXPECT_EQ (split.well.getRight(), 202);

    // Too narrow for both: the well keeps the body and there is no bar.
    split = panelreadouts::splitAudioBody (Rect (20, 40, 30, 80), 1.0f);
    EXPECT_TRUE (split.levelBar.isEmpty());
    EXPECT_EQ (split.well, Rect (20, 40, 30, 80));
    EXPECT_TRUE (panelreadouts::splitAudioBody ({}, 1.0f).levelBar.isEmpty());
}

TEST (PanelReadouts, WaveformWindowAndColumns)
{
    using namespace panelreadouts;
    // The window is 0.35 s of samples, cut to a whole number. 0.35 has no exact double, so 44100
    // times it lands just under 15435 and gives 15434. Zero, negative and NaN rates count as 44.1
    // kHz, while huge and infinite ones stop at 38400.
    const struct
    {
        double rate;
        int window;
    } windows[] { { 48000.0, 16800 }, { 44100.0, 15434 }, { 0.0, 15434 },  { -48000.0, 15434 },
                  { (double) kReadoutNaN, 15434 }, { 1.0e9, 38400 }, { (double) kReadoutInf, 38400 },
                  { 5.0, 0 },          { 6.0, 2 } }; // (int) 1.75 < 2: nothing; (int) 2.1 = 2

    for (const auto& w : windows)
        EXPECT_EQ (waveformWindow (w.rate), w.window) << w.rate;

    EXPECT_EQ (waveformColumns (300.0f), 300);
    EXPECT_EQ (samplesPerColumn (16800, 300), 56);
    EXPECT_EQ (waveformColumns (2000.0f), 1600);
    EXPECT_EQ (waveformColumns (0.0f), 1);
    EXPECT_EQ (waveformColumns (kReadoutNaN), 1);
    // 15434 / 1600 is 9.6, cut to 9. The next case would be cut to 0 and is raised to 1.
    EXPECT_EQ (samplesPerColumn (15434, 1600), 9);
    EXPECT_EQ (samplesPerColumn (100, 1600), 1);
}

TEST (PanelReadouts, GateStateAcrossTheWindow)
{
    using namespace panelreadouts;
    constexpr std::int64_t now = 1000;
    constexpr int window = 10; // samples 990..999, one column each

    // An event takes effect in the column whose end, one past its last sample, equals the event's
    // time. A start at 994 therefore opens the fourth column, which holds sample 993, and leaves
    // three closed.
    const struct
    {
        const char* name;
        std::vector<GateEvent> events;
        bool held;
        const char* expected; // per column: o open, . closed
    } cases[] {
        { "no event: the held state throughout", {}, true, "oooooooooo" },
        { "no event, nothing held", {}, false, ".........." },
        { "a start inside: closed before it even though a note is held now", { { 994, gateStarted } }, true,
          "...ooooooo" },
        { "an end inside", { { 996, gateEnded } }, false, "ooooo....." },
        { "a switch keeps the gate open", { { 992, gateSwitched }, { 995, gateEnded } }, false, "oooo......" },
        { "events at the window start or before are history", { { 985, gateStarted }, { 990, gateEnded } }, true,
          "oooooooooo" },
        { "a future event is never applied", { { 1005, gateStarted } }, false, ".........." },
        { "given out of order, taken in time order", { { 997, gateEnded }, { 993, gateStarted } }, false,
          "..oooo...." },
    };

    std::vector<float> samples (window, 0.25f), lows (window), highs (window);
    // A plain array, because std::vector<bool> packs its bits and cannot hand out a bool pointer.
    bool open[window] {};

    for (const auto& c : cases)
    {
        auto events = c.events;
        // Sorts a copy in place, since the cases are const. This comes before the next two calls
        // so that both see the events in time order.
        sortGateEvents (events.data(), (int) events.size());
        // The held flag describes the present, so the state at the window's start has to be
        // inferred from the events: a start inside means closed before it, an end or a switch
        // means open.
        const bool start = gateOpenAtWindowStart (events.data(), (int) events.size(), now, window, c.held);
        computeWaveformColumns (samples.data(), window, window, events.data(), (int) events.size(), now, start,
                                lows.data(), highs.data(), open);

        juce::String drawn;
        for (bool o : open)
            drawn << (o ? "o" : ".");

        EXPECT_EQ (drawn, juce::String (c.expected)) << c.name;
    }
}

TEST (PanelReadouts, ColumnsTakeTheirSamplesAndSkipWildOnes)
{
    using namespace panelreadouts;
    // Seven samples over three columns make two per column, so the trailing 0.3 belongs to none.
    const std::vector<float> samples { 0.5f, -0.25f, kReadoutNaN, 0.1f, kReadoutInf, -7.0f, 0.3f };
    float lows[4], highs[4];
    bool open[4];

    // Two samples a column over seven.
    computeWaveformColumns (samples.data(), 7, 3, nullptr, 0, 0, true, lows, highs, open);
    EXPECT_FLOAT_EQ (highs[0], 0.5f);
    EXPECT_FLOAT_EQ (lows[0], -0.25f);
    EXPECT_FLOAT_EQ (highs[1], 0.1f); // the NaN is skipped
    // Lows and highs start from the centre line, so a column whose one usable sample is 0.1 still
    // has a low of 0.
    EXPECT_FLOAT_EQ (lows[1], 0.0f);
    EXPECT_FLOAT_EQ (lows[2], -2.0f); // the wild sample is held, the infinite one skipped
    EXPECT_FLOAT_EQ (highs[2], 0.0f);

    // More columns than samples: the columns past the window stay flat.
    computeWaveformColumns (samples.data(), 1, 4, nullptr, 0, 0, true, lows, highs, open);
    EXPECT_FLOAT_EQ (highs[0], 0.5f);
    EXPECT_FLOAT_EQ (highs[3], 0.0f);
    EXPECT_FLOAT_EQ (lows[3], 0.0f);
}

TEST (PanelReadouts, EventPlacesColoursAndGateLines)
{
    using namespace panelreadouts;
    float ex = -1.0f;

    // The first argument is the event's age in samples: age 0 sits at the right edge, 10 + 300,
    // and a full window's age at the left.
    ASSERT_TRUE (gateEventX (16800, 16800, 10.0f, 300.0f, ex));
    EXPECT_FLOAT_EQ (ex, 10.0f); // exactly N old: the left edge
    ASSERT_TRUE (gateEventX (0, 16800, 10.0f, 300.0f, ex));
    EXPECT_FLOAT_EQ (ex, 310.0f);
    EXPECT_FALSE (gateEventX (-1, 16800, 10.0f, 300.0f, ex)); // after the clock
    EXPECT_FALSE (gateEventX (16801, 16800, 10.0f, 300.0f, ex));
    // An empty window has no place for an event, even at age 0, where age over window would be 0 /
    // 0.
    EXPECT_FALSE (gateEventX (0, 0, 10.0f, 300.0f, ex));

    EXPECT_EQ (waveformColumnColour (0.0f, true).getARGB(), 0xff22c55eu);
    EXPECT_EQ (waveformColumnColour (0.6f, true).getARGB(), 0xffa3e635u);
    EXPECT_EQ (waveformColumnColour (0.85f, true).getARGB(), 0xffeab308u);
    // The blend goes in 255ths: a hair under full reaches a step short of red.
    EXPECT_EQ (waveformColumnColour (5.0f, true).getARGB(), 0xffef4444u);
    const auto red = waveformColumnColour (1.0f, true);
    EXPECT_NEAR (red.getRed(), 0xef, 1);
    EXPECT_NEAR (red.getGreen(), 0x44, 1);
    EXPECT_NEAR (red.getBlue(), 0x44, 1);
    EXPECT_EQ (waveformColumnColour (kReadoutNaN, true).getARGB(), 0xff22c55eu);
    // A closed gate keeps the level's colour but moves it 55 % of the way to grey.
    EXPECT_EQ (waveformColumnColour (0.0f, false).getARGB(),
               juce::Colour (0xff22c55e).interpolatedWith (juce::Colour (0xff8a94a6), 0.55f).getARGB());

    // A gate above 1 sits at the full amplitude; a NaN one on the centre line.
    EXPECT_FLOAT_EQ (gateLineOffset (1.7f, 46.0f), 46.0f);
    EXPECT_FLOAT_EQ (gateLineOffset (0.5f, 46.0f), 23.0f);
    EXPECT_FLOAT_EQ (gateLineOffset (kReadoutNaN, 46.0f), 0.0f);

    // Solid over the first fifth from its side, gone by 58 %, mirrored for the other side.
    EXPECT_FLOAT_EQ (gateDashOpacity (0.0f, 0.0f, 100.0f, true), 1.0f);
    EXPECT_FLOAT_EQ (gateDashOpacity (20.0f, 0.0f, 100.0f, true), 1.0f);
    // Halfway through the fade: (58 - 39) / (58 - 20) = 0.5.
    EXPECT_NEAR (gateDashOpacity (39.0f, 0.0f, 100.0f, true), 0.5f, 1.0e-5f);
    EXPECT_FLOAT_EQ (gateDashOpacity (60.0f, 0.0f, 100.0f, true), 0.0f);
    EXPECT_FLOAT_EQ (gateDashOpacity (100.0f, 0.0f, 100.0f, false), 1.0f);
    // Measured from the right side, x = 40 is 60 away and so past the end of the fade.
    EXPECT_FLOAT_EQ (gateDashOpacity (40.0f, 0.0f, 100.0f, false), 0.0f);
}
} // namespace panelreadoutstest
