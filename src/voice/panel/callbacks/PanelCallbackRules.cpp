/*
 * Turns control values into stored numbers, readout texts, route lists and MIDI messages, without
 * touching a control or the engine. Box item ids count from 1, so lookups subtract 1 and then
 * clamp or fall back to a fixed entry. The route functions work on a list the caller owns, where
 * the position is the row and the value is the route index; swapping and appending add no
 * duplicate to it. No state is kept between calls.
 */
#include "voice/panel/callbacks/PanelCallbackRules.h"

#include <algorithm>
#include <cmath>

namespace panelcallbacks
{
namespace
{
constexpr double kNoGateDb = -100.0, kGateFloorDb = -60.0;
constexpr double kKiloHz = 1000.0;

struct StyleRow
{
    float maxSlew, solidClarity;
};

/** "Vocal", "Instrument", "Whistle", "Bass / low", "Talk (speech)". */
constexpr std::array<StyleRow, 5> kStyles { { { 45.0f, 0.75f }, { 200.0f, 0.55f }, { 80.0f, 0.85f }, { 25.0f, 0.7f },
                                              { 120.0f, 0.6f } } };
// Index of the speech row in kStyles. Auto-tune is switched off by this index alone, so reordering
// the table must move it too.
constexpr int kTalkRow = 4;

constexpr int kTimingDivisions = 8;
constexpr double kTimingMatch = 0.000001;

constexpr int kSlideCode = 74, kPanCode = 10, kLastController = 127;
constexpr int kGlobalChannel = 1, kNoteChannel = 16;
constexpr int kChannelOneOnly = 2, kNoteChannelOnly = 3;
constexpr int kMinTestPressure = 10;

// Indexed by route number, so the order must match the route indices held in the slots. Too few
// entries would still compile and leave null pointers at the end.
const std::array<const char*, kNumRoutes> kRouteDescriptions {
    "LOUD - how loud you are, after the Input curve. The workhorse: volume, filter cutoff, pressure.",
    "OPEN - how open the sound is. Rises as a vowel opens up or the tone gets edge; a natural filter driver.",
    "JAW - jaw openness (F1): closed 'ee' to open 'ah'. Slow, deliberate shaping.",
    "TONGUE - tongue front/back (F2): back 'oo' to front 'ee'. The vowel axis; good for wavetable or formant sweeps.",
    "NOISE - how much of the sound is air rather than tone: s, sh, f, whispers. Made to drive a noise oscillator's level.",
    "PITCH - your sung pitch as a position in your range, low to high, sent as a CC (the note itself is separate).",
    "GROWL - roughness and rasp in the voice. Distortion amount loves it.",
    "RESO - formant prominence: how focused and resonant the tone is.",
    "BEND - distance from the note's centre, signed: vibrato and scoops as a CC.",
    "CLIP - how hard the input drives toward clipping; a grit detector.",
    "PUNCH - attack strength: spikes on a hard onset, then decays."
};
} // namespace

float gateFromDb (double db) noexcept
{
    if (! std::isfinite (db) || db <= kNoGateDb)
        return 0.0f;

    return (float) std::pow (10.0, db / 20.0);
}

double gateToDb (float gate) noexcept
{
    // The comparison also sends NaN to the floor. A gate of 0.5 shows about -6.02 dB, while 0.0001
    // would be -80 dB and shows -60.
    return gate > 0.0f && std::isfinite (gate) ? std::max (kGateFloorDb, 20.0 * std::log10 ((double) gate)) : kGateFloorDb;
}

float highCutStoredHz (double hz) noexcept
{
    return hz >= kHighCutOffHz ? 0.0f : (float) hz;
}

juce::String highCutText (double hz)
{
    if (hz >= kHighCutOffHz)
        return "Off";

    return hz >= kKiloHz ? juce::String (hz / kKiloHz, 1) + "k" : juce::String (juce::roundToInt (hz));
}

LoudnessRange quietMoved (double x, double full) noexcept
{
    // QUIET at -4 with FULL at -8: FULL rises to 0, where the ceiling stops it, and QUIET is then
    // held back to -6.
    if (x > full - kRangeGapDb)
        full = std::min (x + kRangeGapDb, kFullCeilingDb);

    return { std::min (full - kRangeGapDb, x), full };
}

LoudnessRange fullMoved (double b, double quiet) noexcept
{
    // FULL at -70 with QUIET at -60: QUIET drops to -72, where the floor stops it, and FULL is
    // then held at -66.
    if (b < quiet + kRangeGapDb)
        quiet = std::max (b - kRangeGapDb, kQuietFloorDb);

    return { quiet, std::max (quiet + kRangeGapDb, b) };
}

StyleValues styleValues (int id) noexcept
{
    const int row = juce::jlimit (0, (int) kStyles.size() - 1, id - 1);
    return { kStyles[(size_t) row].maxSlew, kStyles[(size_t) row].solidClarity, row == kTalkRow };
}

double rangeLowMoved (double v, double high) noexcept
{
    // Unlike the loudness pair, the other end never yields: with HIGH at 60, a LOW of 59 becomes
    // 57.
    return std::min (v, high - kMinRangeSemitones);
}

double rangeHighMoved (double v, double low) noexcept
{
    return std::max (v, low + kMinRangeSemitones);
}

double timingBeats (int id) noexcept
{
    if (id <= kFreeTimingId)
        return 0.0;

    const int a = id - 2;
    // Three items share a division, so a / 3 picks it and a % 3 the variant. Id 17 gives a = 15,
    // division 5 and 4 / 32 = 0.125 beats; 18 is its dotted form, 0.1875. The cap also bounds the
    // shift for large ids.
    const double straight = 4.0 / (double) (1 << std::min (a / 3, kTimingDivisions - 1));

    switch (a % 3)
    {
        case 0: return straight;
        case 1: return straight * 1.5;
        default: return straight * 2.0 / 3.0;
    }
}

int timingIdForBeats (double beats) noexcept
{
    if (! std::isfinite (beats) || beats <= 0.0)
        return kFreeTimingId;

    // Triplets have no exact binary value, so a stored step is matched within a tolerance:
    // 0.0833333 finds id 19, the 1/32 triplet.
    for (int id = kFreeTimingId + 1; id <= kTimingItems; ++id)
        if (std::abs (timingBeats (id) - beats) < kTimingMatch)
            return id;

    return kFreeTimingId;
}

int printSpacingMs (int id) noexcept
{
    return kPrintSpacingsMs[(size_t) juce::jlimit (0, (int) kPrintSpacingsMs.size() - 1, id - 1)];
}

int routeSpacingMs (int id) noexcept
{
    return kRouteSpacingsMs[(size_t) juce::jlimit (0, (int) kRouteSpacingsMs.size() - 1, id - 1)];
}

const char* routeDescription (int route) noexcept
{
    return kRouteDescriptions[(size_t) juce::jlimit (0, kNumRoutes - 1, route)];
}

juce::String routeRowTooltip (int route)
{
    return juce::String (routeDescription (route)) + "\n\nThe dropdown swaps which signal drives this row.";
}

int routeTargetCode (int itemId) noexcept
{
    return itemId >= 1 && itemId <= (int) kRouteTargetCodes.size() ? kRouteTargetCodes[(size_t) (itemId - 1)]
                                                                     : kRouteTargetCodes.back();
}

bool routeCanLearn (int code) noexcept
{
    return code >= 0 && code != kSlideCode && code != kPanCode;
}

bool chooseRouteSource (std::vector<int>& slots, int row, int id)
{
    if (row < 0 || row >= (int) slots.size() || id < 1)
        return false;

    const int chosen = id - 1, old = slots[(size_t) row];

    if (chosen == old)
        return false;

    // Must run before the row itself is written, or it would turn this row back to its old route.
    // With slots 0, 1, 2, choosing id 3 in row 0 gives 2, 1, 0.
    for (auto& other : slots)
        if (other == chosen)
            other = old;

    slots[(size_t) row] = chosen;
    return true;
}

std::vector<int> routesWithoutRow (const std::vector<int>& slots)
{
    std::vector<int> free;

    for (int route = 0; route < kNumRoutes; ++route)
        if (std::find (slots.begin(), slots.end(), route) == slots.end())
            free.push_back (route);

    return free;
}

bool appendRouteRow (std::vector<int>& slots, int route)
{
    if (! juce::isPositiveAndBelow (route, kNumRoutes) || (int) slots.size() >= kNumRoutes
        || std::find (slots.begin(), slots.end(), route) != slots.end())
        return false;

    slots.push_back (route);
    return true;
}

int routeTestMessages (int code, int scope, float x, std::array<juce::MidiMessage, 2>& out)
{
    const int v = std::isfinite (x) ? juce::jlimit (0, 127, juce::roundToInt (x * 127.0f)) : 0;

    // Pressure and slide are sent on the note channel whatever the scope says.
    if (code < 0)
    {
        out[0] = juce::MidiMessage::channelPressureChange (kNoteChannel, std::max (v, kMinTestPressure));
        return 1;
    }

    if (code == kSlideCode)
    {
        out[0] = juce::MidiMessage::controllerEvent (kNoteChannel, kSlideCode, v);
        return 1;
    }

    if (code > kLastController)
        return 0;

    int count = 0;

    // Two separate tests let scopes 0 and 1 pass both. count is also the next free place, so scope
    // 3 puts its single message in out[0].
    if (scope != kNoteChannelOnly)
        out[(size_t) count++] = juce::MidiMessage::controllerEvent (kGlobalChannel, code, v);

    if (scope != kChannelOneOnly)
        out[(size_t) count++] = juce::MidiMessage::controllerEvent (kNoteChannel, code, v);

    return count;
}
} // namespace panelcallbacks
