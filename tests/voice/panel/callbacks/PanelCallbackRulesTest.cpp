/*
 * Calls the rule functions directly, without a panel or an engine, and compares their results with
 * tables of worked values. The first test covers single values and pairs of knobs that push each
 * other, the second the list of route rows, and the third the MIDI bytes a route's test value
 * turns into. Many cases lie at or beyond the edge of a range, since the rules clamp or fall back
 * there. Each table row carries a text that names it when it fails.
 */
#include "voice/panel/callbacks/PanelCallbackRules.h"

#include <gtest/gtest.h>

// The voice panel's callback rules as numbers: the values a knob stores, the ends of two coupled
// knobs, which route a row shows and what a route's test value sends.

using namespace panelcallbacks;

TEST (PanelCallbackRules, ValuesAndCoupledEnds)
{
    // The results are already computed when the table is built, and all are held as double so that
    // one loop can check them.
    struct Case
    {
        const char* what;
        double got, expected;
    };

    // FULL must stay at least 6 dB over QUIET and cannot pass 0. QUIET at -3 would need FULL at 3,
    // so FULL stops at 0 and QUIET falls back to -6.
    const auto quietUp = quietMoved (-3.0, 0.0);
    // Here there is room above: QUIET keeps -10 and pushes FULL from -8 to -4.
    const auto quietPushes = quietMoved (-10.0, -8.0);
    // The moved knob comes first and the other second. FULL at -80 would push QUIET to -86, below
    // its floor of -72, so QUIET stops there and FULL ends at -66.
    const auto fullFloor = fullMoved (-80.0, -34.0);
    const auto fullPushes = fullMoved (-20.0, -30.0);
    const auto talk = styleValues (5);

    // Ids outside a list fall back to an item of that list. The pitch range keeps 3 semitones
    // between its ends, so LOW 80 under HIGH 82 becomes 79. Timing is in quarter-note beats: a
    // dotted 1/4 is 1 * 1.5, and a 1/8 triplet is 0.5 * 2 / 3 = 1/3.
    const Case cases[] = {
        { "NOTE ON -6 dB", gateFromDb (-6.0), 0.501187 },
        { "NOTE ON -100 dB: no gate", gateFromDb (-100.0), 0.0 },
        { "NOTE ON -140 dB: no gate", gateFromDb (-140.0), 0.0 },
        { "NOTE ON NaN: no gate", gateFromDb (std::nan ("")), 0.0 },
        { "gate 0 shows -60", gateToDb (0.0f), -60.0 },
        { "gate 0.5 shows -6.02", gateToDb (0.5f), -6.0206 },
        { "QUIET -3 with FULL 0: FULL stays", quietUp.full, 0.0 },
        { "QUIET -3 with FULL 0: QUIET -6", quietUp.quiet, -6.0 },
        { "QUIET -10 with FULL -8: FULL -4", quietPushes.full, -4.0 },
        { "QUIET -10 with FULL -8: QUIET stays", quietPushes.quiet, -10.0 },
        { "FULL -80: QUIET at its floor", fullFloor.quiet, -72.0 },
        { "FULL -80: FULL 6 over it", fullFloor.full, -66.0 },
        { "FULL -20 with QUIET -30: nothing moves", fullPushes.full, -20.0 },
        { "FULL -20 with QUIET -30: QUIET stays", fullPushes.quiet, -30.0 },
        { "LOW 80 with HIGH 82", rangeLowMoved (80.0, 82.0), 79.0 },
        { "LOW 60 with HIGH 82", rangeLowMoved (60.0, 82.0), 60.0 },
        { "HIGH 50 with LOW 49", rangeHighMoved (50.0, 49.0), 52.0 },
        { "HIGH CUT 20000 stores off", highCutStoredHz (20000.0), 0.0 },
        { "HIGH CUT 19500 stores off", highCutStoredHz (19500.0), 0.0 },
        { "HIGH CUT 19450 stores itself", highCutStoredHz (19450.0), 19450.0 },
        { "Timing Free", timingBeats (1), 0.0 },
        { "Timing 1/1", timingBeats (2), 4.0 },
        { "Timing 1/4 dotted", timingBeats (9), 1.5 },
        { "Timing 1/8 triplet", timingBeats (13), 1.0 / 3.0 },
        { "Timing 1/32", timingBeats (kPlainTimingId), 0.125 },
        { "Timing 1/128 triplet", timingBeats (25), 4.0 / 128.0 * 2.0 / 3.0 },
        { "Timing beyond the list: the last division", timingBeats (26), 4.0 / 128.0 },
        { "Talk (speech) slew", talk.maxSlew, 120.0 },
        { "Talk (speech) clarity", talk.solidClarity, 0.6 },
        { "Style id 0 is Vocal", styleValues (0).maxSlew, 45.0 },
        { "Style id 9 is Talk", styleValues (9).solidClarity, 0.6 },
        { "Print rate 0 is the first", (double) printSpacingMs (0), 30.0 },
        { "Print rate 9 is the last", (double) printSpacingMs (9), 4.0 },
        { "Route rate 1 follows the general", (double) routeSpacingMs (1), 0.0 },
        { "Route rate 6 is the last", (double) routeSpacingMs (6), 4.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.got, c.expected, 1.0e-5) << c.what;

    EXPECT_TRUE (talk.autoTuneOff);
    EXPECT_FALSE (styleValues (2).autoTuneOff);

    // Each rated item finds itself again from its beats; a step no item has reads Free.
    for (int id = 1; id <= kTimingItems; ++id)
        EXPECT_EQ (timingIdForBeats (timingBeats (id)), id) << id;

    // 0.3 lies close to the 1/8 triplet's 0.3333 but is not taken for it: the match is by value,
    // not by the nearest item.
    EXPECT_EQ (timingIdForBeats (0.3), kFreeTimingId);
    EXPECT_EQ (timingIdForBeats (std::nan ("")), kFreeTimingId);

    // From 1000 Hz the text is in k with one decimal, below that in whole Hz.
    for (const auto& [hz, text] : { std::pair { 20000.0, "Off" }, std::pair { 4200.0, "4.2k" }, std::pair { 1000.0, "1.0k" },
                                    std::pair { 800.0, "800" }, std::pair { 950.0, "950" } })
        EXPECT_EQ (highCutText (hz), juce::String (text)) << hz;
}

TEST (PanelCallbackRules, RouteRowsSwapAndAdd)
{
    // Slots holds one route index per row, counted from 0, while id is the box's item, counted
    // from 1. Id 8 therefore means route 7, and id 0 means no choice.
    struct Choice
    {
        const char* what;
        std::vector<int> slots;
        int row, id;
        bool changed;
        std::vector<int> after;
    };

    // In the first case row 2 asks for route 0, which row 0 holds. Row 0 takes route 2 in
    // exchange, so no route appears twice.
    const Choice choices[] = {
        { "another row's route: the rows swap", { 0, 4, 2 }, 2, 1, true, { 2, 4, 0 } },
        { "a route without a row: only this row", { 0, 4 }, 1, 8, true, { 0, 7 } },
        { "the row's own route", { 0, 4 }, 1, 5, false, { 0, 4 } },
        { "a row beyond the list", { 0, 4 }, 2, 3, false, { 0, 4 } },
        { "no item", { 0, 4 }, 0, 0, false, { 0, 4 } },
    };

    // Taken by value because chooseRouteSource changes the slots in place and the table is const.
    for (auto c : choices)
    {
        EXPECT_EQ (chooseRouteSource (c.slots, c.row, c.id), c.changed) << c.what;
        EXPECT_EQ (c.slots, c.after) << c.what;
    }

    std::vector<int> slots { 3, 0 };
    EXPECT_EQ (routesWithoutRow (slots), (std::vector<int> { 1, 2, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_FALSE (appendRouteRow (slots, 3)) << "already a row";
    EXPECT_FALSE (appendRouteRow (slots, 11)) << "no route";

    // The list of free routes is made once, before the loop, so growing slots inside it does not
    // disturb the iteration.
    for (int route : routesWithoutRow (slots))
        EXPECT_TRUE (appendRouteRow (slots, route));

    // The two rows from the start plus the nine appended make all 11 routes, 0 to 10.
    EXPECT_EQ (slots.size(), 11u);
    EXPECT_TRUE (routesWithoutRow (slots).empty());
    EXPECT_FALSE (appendRouteRow (slots, 1));
}

TEST (PanelCallbackRules, RouteTestValuesReachTheirChannels)
{
    // Each inner vector is one whole MIDI message, and an empty outer one means that nothing may
    // be sent.
    struct Sent
    {
        const char* what;
        int code, scope;
        float x;
        std::vector<std::vector<juce::uint8>> bytes;
    };

    // In the status byte the high half is the kind, 0xB a controller and 0xD channel pressure, and
    // the low half the channel minus 1, so 0xBF is channel 16. Scopes 0 and 1 send on both
    // channels, 2 on channel 1 and 3 on the note channel; pressure and controller 74 keep to the
    // note channel here. Values are rounded and limited: 0.5 * 127 = 63.5 gives 64, and 2.0 gives
    // 127.
    const Sent cases[] = {
        { "pressure at 0 still moves", -1, 0, 0.0f, { { 0xDF, 10 } } },
        { "pressure at full", -2, 0, 1.0f, { { 0xDF, 127 } } },
        { "slide on the note channel", 74, 2, 0.5f, { { 0xBF, 74, 64 } } },
        { "a global CC on both channels", 1, 0, 4.0f / 127.0f, { { 0xB0, 1, 4 }, { 0xBF, 1, 4 } } },
        { "scope 1 is both as well", 11, 1, 1.0f, { { 0xB0, 11, 127 }, { 0xBF, 11, 127 } } },
        { "channel 1 only", 1, 2, 1.0f, { { 0xB0, 1, 127 } } },
        { "the note channel only", 1, 3, 0.0f, { { 0xBF, 1, 0 } } },
        { "pan goes out like any CC", 10, 0, 2.0f, { { 0xB0, 10, 127 }, { 0xBF, 10, 127 } } },
        { "no controller number", 300, 0, 1.0f, {} },
    };

    for (const auto& c : cases)
    {
        std::array<juce::MidiMessage, 2> out;
        const int count = routeTestMessages (c.code, c.scope, c.x, out);
        // Must stop the test on a mismatch, because the loop below uses the count to index the
        // expected bytes.
        ASSERT_EQ (count, (int) c.bytes.size()) << c.what;

        for (int i = 0; i < count; ++i)
        {
            const auto& m = out[(size_t) i];
            EXPECT_EQ (std::vector<juce::uint8> (m.getRawData(), m.getRawData() + m.getRawDataSize()), c.bytes[(size_t) i])
                << c.what;
        }
    }

    // What a synth's MIDI Learn can bind, and the destination box's codes.
    for (const auto& [code, learnable] : { std::pair { -1, false }, std::pair { 74, false }, std::pair { 10, false },
                                           std::pair { 1, true }, std::pair { 76, true }, std::pair { 0, true } })
        EXPECT_EQ (routeCanLearn (code), learnable) << code;

    // Box ids count from 1. Ids outside the list, such as 0 and 42, give the same code as item 10.
    EXPECT_EQ (routeTargetCode (1), -1);
    EXPECT_EQ (routeTargetCode (8), 10);
    EXPECT_EQ (routeTargetCode (10), 76);
    EXPECT_EQ (routeTargetCode (42), 76);
    EXPECT_EQ (routeTargetCode (0), 76);
}
