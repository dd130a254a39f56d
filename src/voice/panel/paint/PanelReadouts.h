#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** The numbers and texts behind the voice panel's cards, input row and waveform meter, as plain
    functions: the painters call them and draw, tests check them without a window. Nothing here
    allocates except the functions that return a text. Every input may be NaN or out of range (a
    paint reads live values the analysis thread writes); the result is then the empty state, never
    NaN geometry. */
namespace panelreadouts
{
using Rect = juce::Rectangle<int>;

//==================================================================================================
// Readout texts

/** Minutes and seconds to a tenth, the seconds padded to two digits: 65.3 reads "1:05.3". The
    time is rounded to the tenth before it is split, so 59.96 reads "1:00.0", not "0:60.0".
    Negative or NaN times read "0:00.0". */
juce::String formatMinutesSeconds (double seconds);
/** Milliseconds to a tenth: 12.46 reads "12.5 ms". NaN reads "-- ms". */
juce::String formatMilliseconds (double milliseconds);

//==================================================================================================
// Card headers

/** The Audio header's level: 20 log10 of the frame level, not below -100; -100 when the level is
    at most 0.00001, NaN or infinite. */
float inputLevelDb (float frameLevel) noexcept;
/** The header shows a level only while the recorder runs and the level is above -99 dB. */
bool showsInputLevel (float levelDb, bool recorderRunning) noexcept;
/** The nearest whole dB followed by " dB" ("-99 dB"), or "--" when the level is not shown. */
juce::String inputLevelText (float levelDb, bool recorderRunning);
/** A number that changes exactly when inputLevelText does (never -1). */
int inputLevelTextKey (float levelDb, bool recorderRunning) noexcept;
/** How full the level bar is: -60 dB (and NaN) empty, 0 dB and above full. */
float levelBarFraction (float levelDb) noexcept;

/** The pitch the Pitch header shows: the smoothed one when above 0, else the current one; 0 when
    neither is a usable pitch (0 or below, NaN, or beyond any note). */
float shownPitch (float smoothedPitch, float currentPitch) noexcept;

struct PitchReading
{
    bool valid = false;
    int note = 0;  // the nearest MIDI note
    int cents = 0; // -50..50 from it
};

PitchReading readPitch (float pitch) noexcept;
/** "C".."B" with sharps for a pitch class 0..11 (taken modulo 12). */
const char* pitchClassName (int pitchClass) noexcept;
/** Note name, octave (note 60 is C4) and the cents when not 0: "A4 +12c", "A4 -7c", "A4"; "--"
    without a pitch. */
juce::String pitchText (float pitch);
/** A number that changes exactly when pitchText does (never -1). */
int pitchTextKey (float pitch) noexcept;

enum Card
{
    audioCard,
    vowelCard,
    pitchCard
};

/** Whether a card's status dot is lit on a tab: Audio on INPUT, Vowel on ROUTES, Pitch on TUNE
    and OUT. */
bool cardLit (Card card, int tab) noexcept;

/** The Audio card body split into the display well and, at its right, the level bar: the bar is
    round(5 s) wide after a gap of round(4 s), and is left out (empty, the well the whole body) when
    the body is too narrow to keep a useful well beside it. */
struct AudioBodySplit
{
    Rect well, levelBar;
};

AudioBodySplit splitAudioBody (Rect body, float scale) noexcept;

/** Where a card header's title and value texts go, as the header lays them out: after the
    status dot, the title as wide as its text plus round(4 s), then, after round(4 s), the value
    in the rest of the header. */
struct CardHeaderTextAreas
{
    Rect title, value;
};

CardHeaderTextAreas cardHeaderTextAreas (Rect card, float scale, float titleTextWidth) noexcept;

/** Segment index of a row of count equal segments (count below 2 is one segment): each is
    width / count wide, the last takes the remainder; widths below 0 become 0. A 100-wide row of
    three gives 33, 33 and 34. */
Rect segmentBounds (Rect bounds, int index, int count) noexcept;

//==================================================================================================
// Waveform meter

constexpr int kMaxWaveformColumns = 1600;
constexpr int kMaxWaveformSamples = 38400;
/** The window when the input rate is not known: 0.35 s at 44.1 kHz. */
constexpr int kUnknownRateWindow = 15434;
constexpr int kMaxGateEvents = 64;

/** One pixel column each, 1..1600 (1 for NaN). */
int waveformColumns (float width) noexcept;
/** Samples shown: 0.35 s of the rate, at most 38,400; 15,434 for an unknown rate (0 or below,
    NaN); 0, meaning nothing is drawn, when a known rate gives fewer than 2. */
int waveformWindow (double sampleRate) noexcept;
/** At least 1. */
int samplesPerColumn (int window, int columns) noexcept;

/** A gate event on the recorder's capture clock: kind 0 a note ended, 1 a note started, 2 a new
    note struck while one was held. */
struct GateEvent
{
    std::int64_t time = 0;
    int kind = 0;
};

enum GateKind
{
    gateEnded = 0,
    gateStarted = 1,
    gateSwitched = 2
};

/** Stable insertion sort by time, earliest first. */
void sortGateEvents (GateEvent* events, int count) noexcept;

/** The gate just before the first event inside the window (time > now - window): the held state
    taken back through the window's events from the latest to the earliest. */
bool gateOpenAtWindowStart (const GateEvent* sorted, int count, std::int64_t now, int window,
                            bool noteHeldNow) noexcept;

/** Column c's minimum, maximum and gate over the samples [c k, min((c + 1) k, window)), with the
    events (sorted) applied in time order as their times pass each column's end; events at or
    before the window start are never applied. Non-finite samples are skipped; the rest are held
    to -2..2 so that a wild sample cannot send the geometry far off. An empty column keeps 0, 0. */
void computeWaveformColumns (const float* samples, int window, int columns, const GateEvent* sorted, int count,
                             std::int64_t now, bool openAtStart, float* lows, float* highs, bool* open) noexcept;

/** The column colour by its peak: green to lime below 0.6, lime to yellow below 0.85, yellow to
    red above; blended 55 % toward grey when the gate is closed. */
juce::Colour waveformColumnColour (float peak, bool gateOpen) noexcept;

/** The x of an event age samples old in a window drawn across (x, width): the right edge is now,
    the left edge window samples ago. False (nothing drawn) outside 0..window. */
bool gateEventX (std::int64_t age, int window, float x, float width, float& eventX) noexcept;

/** A gate level's distance from the centre line: the level held to 0..1 (NaN 0) times the
    amplitude scale. */
float gateLineOffset (float level, float amplitude) noexcept;
/** The opacity 0..1 of the gate line's dash at px: solid over the first fifth of the width from
    its side and gone by 58 %. */
float gateDashOpacity (float px, float x, float width, bool fromLeft) noexcept;
} // namespace panelreadouts
