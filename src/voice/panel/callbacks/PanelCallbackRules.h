#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The decisions the voice panel's control callbacks make, as plain numbers and texts: what a
    knob's value stores, how two coupled knobs keep their distance, which route a row shows and
    what a route's test value sends. The callbacks apply them to the engine, the recorder and the
    controls; tests read them without a panel. */
namespace panelcallbacks
{
//==================================================================================================
// INPUT

/** A gate knob's dB as the linear gate the engine keeps: 10^(dB / 20), and 0 (no gate) at -100 dB
    or below, where the level could never be reached anyway. */
float gateFromDb (double db) noexcept;
/** A linear gate as the gate knobs show it: its level in dB, -60 for 0 or no number. */
double gateToDb (float gate) noexcept;

/** HIGH CUT at 19500 Hz or above means no low-pass at all. */
constexpr double kHighCutOffHz = 19500.0;
/** The low-pass corner HIGH CUT stores: 0 (off) from kHighCutOffHz up, else the value. */
float highCutStoredHz (double hz) noexcept;
/** HIGH CUT's readout: "Off", "4.2k" from 1000 Hz up, else whole hertz. */
juce::String highCutText (double hz);

/** The loudness range expression is scaled to, in dB: quiet stays at least 6 dB under full, full
    at most 0 dB and quiet at least -72 dB. A moved end that would break this pushes the other. */
struct LoudnessRange
{
    double quiet = 0.0, full = 0.0;
};
constexpr double kRangeGapDb = 6.0, kFullCeilingDb = 0.0, kQuietFloorDb = -72.0;
/** QUIET moved to x: FULL yields upwards (to at most 0 dB), then QUIET keeps its distance. */
LoudnessRange quietMoved (double x, double full) noexcept;
/** FULL moved to b: QUIET yields downwards (to at least -72 dB), then FULL keeps its distance. */
LoudnessRange fullMoved (double b, double quiet) noexcept;

//==================================================================================================
// TRACK and TUNE

/** A style's physics: how fast pitch may move and how clear a frame must be to count as solid.
    Speech has no pitch to correct toward, so "Talk (speech)" also turns auto-tune off. */
struct StyleValues
{
    float maxSlew = 0.0f, solidClarity = 0.0f;
    bool autoTuneOff = false;
};
/** Style box item id 1..5 ("Vocal" .. "Talk (speech)"); any other id is clamped to the nearest row. */
StyleValues styleValues (int id) noexcept;

/** The trusted pitch range stays at least this wide, so the tracker always has notes to trust. */
constexpr double kMinRangeSemitones = 3.0;
/** LOW moved to v with HIGH at high: v, or 3 semitones under HIGH. */
double rangeLowMoved (double v, double high) noexcept;
/** HIGH moved to v with LOW at low: v, or 3 semitones over LOW. */
double rangeHighMoved (double v, double low) noexcept;

//==================================================================================================
// OUT

/** The Timing box: item 1 "Free - switch anytime", then per division 1/1 .. 1/128 the straight,
    dotted and triplet items. */
constexpr int kTimingItems = 25, kFreeTimingId = 1;
/** What plain notes fall back to when they were free: "1/32" at 60 cents, a grid fine enough to
    feel free and a threshold that lets vibrato be. */
constexpr int kPlainTimingId = 17;
constexpr double kPlainSwitchCents = 60.0;
/** The beats between switches of a Timing item: 0 for Free, else 4 / division beats, 1.5 times
    that dotted, 2/3 of it triplet; a division beyond the list is the last one. */
double timingBeats (int id) noexcept;
/** The Timing item of a stored step in beats: the first item within 0.000001 of it, else Free. */
int timingIdForBeats (double beats) noexcept;

/** Milliseconds between printed points: the general rate (ids 1..4) and a route's own rate
    (ids 1..5, "same as all" first); ids out of the list take the nearest. */
constexpr std::array<int, 4> kPrintSpacingsMs { 30, 15, 8, 4 };
constexpr std::array<int, 5> kRouteSpacingsMs { 0, 30, 15, 8, 4 };
int printSpacingMs (int id) noexcept;
int routeSpacingMs (int id) noexcept;

//==================================================================================================
// ROUTES

constexpr int kNumRoutes = 11;

/** What a route reads from the voice ("LOUD - how loud you are ..."); the index is clamped. */
const char* routeDescription (int route) noexcept;
/** A row's source box tooltip: the route's description and what the dropdown does. */
juce::String routeRowTooltip (int route);

/** The destination box: "Pressure (Z)", "Slide CC74 (Y)", then eight global CCs. Any other item
    is the last one's CC76. */
constexpr std::array<int, 10> kRouteTargetCodes { -1, 74, 1, 2, 3, 11, 16, 10, 75, 76 };
int routeTargetCode (int itemId) noexcept;

/** A synth's MIDI Learn can bind a global CC; pressure and slide are per note, and pan would move
    the synth's own panning while it learns. */
bool routeCanLearn (int code) noexcept;

/** Row row's source box chose item id: the row shows route id - 1, and a row that already showed
    it takes the row's old route, so no route shows twice. False (nothing changed) for a row beyond
    the list, an id below 1 or the row's own route. */
bool chooseRouteSource (std::vector<int>& slots, int row, int id);
/** The routes without a row, in index order: the "+ ADD ROUTE" menu. */
std::vector<int> routesWithoutRow (const std::vector<int>& slots);
/** Appends route (0..10) as a new row; false when it is no route, already has a row or all
    eleven are listed. */
bool appendRouteRow (std::vector<int>& slots, int route);

/** The messages one test value x (0..1) of a route sends, with its destination code and its
    "CC channel" scope (0 or 1 both, 2 channel 1 only, 3 the per-note channel 16 only). Pressure
    never goes below 10, so a synth learning it sees it move. Returns how many it wrote. */
int routeTestMessages (int code, int scope, float x, std::array<juce::MidiMessage, 2>& out);
} // namespace panelcallbacks
