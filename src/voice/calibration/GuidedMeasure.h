#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The numbers of the guided setup, without the panel: what a level take measures and how it
    reads, the note gates and Loudness Range from the VOLUME takes, the PITCH takes' note
    histograms with the pick and the refusals, the pitch log's record and the input check.
    Message thread; every function is plain arithmetic over its arguments, so tests feed it
    numbers. */
namespace guidedmeasure
{
/** Levels a take keeps: the last 110 ticks of the 30 Hz timer, about 3.7 s. */
inline constexpr int kTraceLength = 110;
/** A PITCH take lasts five seconds of ticks. */
inline constexpr int kPitchTakeTicks = 150;
inline constexpr int kNotes = 128;
/** A take without samples reads this; a stored level never reads below kLevelFloorDb. */
inline constexpr float kNoSamplesDb = -100.0f, kLevelFloorDb = -90.0f;

//==================================================================================================
// Names and levels

/** "C5" for note 60: the twelve names with sharps and the octave note / 12. */
juce::String noteName (int note);
/** 440 x 2^((note - 69) / 12), to the nearest whole Hz. */
int noteFrequency (int note);
/** 20 log10 of the level (at least 0.000001), not below -90 dB. */
float levelToDb (float level) noexcept;

/** The trace of one take: the newest kTraceLength levels, oldest first. */
struct TakeTrace
{
    std::array<float, kTraceLength> levels {};
    int count = 0;
};
/** Appends level; a full trace drops its oldest value first, so it never holds more than 110. */
void appendLevel (float* levels, int& count, float level) noexcept;
inline void appendLevel (TakeTrace& trace, float level) noexcept { appendLevel (trace.levels.data(), trace.count, level); }

/** A take's level: the mean of the stored levels for the room take, else the largest, in dB;
    -100 without samples. Levels that are no finite number count as silence. */
float takeLevelDb (const float* levels, int count, bool roomTake) noexcept;
/** The largest stored level, linear (0 without samples). */
float largestLevel (const float* levels, int count) noexcept;
/** VOLUME take 0..2's readout: "no signal", or "room -45.0 dB", "quiet ..." or "loud ...". */
juce::String describeLevelTake (int take, const float* levels, int count);

//==================================================================================================
// Gates and Loudness Range from the VOLUME takes

struct GateInputs
{
    /** The room, quiet and loud takes' levels in dB. */
    float roomDb = kNoSamplesDb, quietDb = kNoSamplesDb, loudDb = kNoSamplesDb;
    /** The room take's largest stored level, linear. */
    float roomPeakLevel = 0.0f;
    bool gainEnabled = false;
    float gainDb = 0.0f;
    bool gateSame = false, anchorQuiet = false;
};

struct GateResult
{
    /** The gain knob moves to newGainDb; the three levels moved with it. */
    bool gainMoved = false;
    float newGainDb = 0.0f;
    float roomDb = 0.0f, quietDb = 0.0f, loudDb = 0.0f;
    float onDb = 0.0f, offDb = 0.0f, floorDb = 0.0f;
    /** The engine's gateOn and gateOff: linear, 0 for -100 dB or lower. */
    float gateOn = 0.0f, gateOff = 0.0f;
};

/** The takes can set gates: every level a finite number, and the quiet and loud takes above
    silence (a silent take reads the -90 dB floor, or -100 without samples). */
bool levelsUsable (const GateInputs& in) noexcept;
/** Loud at -6 dB through the gain, the note-on gate 8 dB under the quiet take (or halfway to the
    room when that sits within 10 dB of it), the note-off gate above the room's peak and under
    the note-on gate, and the Loudness Range from the quiet take (or the note-on gate) to 0. */
GateResult computeGates (const GateInputs& in) noexcept;
/** The gain trim alone: the gain that brings loud to -6 dB, within -12..48. */
float trimmedGainDb (float gainDb, float loudDb) noexcept;
/** A level in dB as a gate: linear, 0 at -100 dB or lower. */
float gateFromDb (float db) noexcept;
/** "Note starts at -42 dB, stops at -48 dB. Expression spans -43 to 0 dB." */
juce::String gatesBannerText (const GateResult& r);

//==================================================================================================
// PITCH takes

/** The PITCH takes' state: take 0 is the LOWEST note, take 1 the HIGHEST. */
struct PitchTakes
{
    std::array<std::array<int, kNotes>, 2> pitchHistogram {};
    std::array<int, 2> pickedNote { -1, -1 };
    /** The captured range; both 0 while none is valid. */
    float capturedPitchLo = 0.0f, capturedPitchHi = 0.0f;
    int pitchFrameTotal = 0;
    juce::String pitchRefusal;
    int pitchTicksLeft = 0;
    /** The lowest (LOWEST take) or highest (HIGHEST take) pitch of the last tick that heard one. */
    float livePitchExtreme = 0.0f;

    bool hasRange() const noexcept { return capturedPitchLo < capturedPitchHi; }
};

/** The side a take index stands for: 0 LOWEST, 1 HIGHEST (any later take counts as HIGHEST). */
int pitchSide (int take) noexcept;
/** A take starts: its histogram cleared, nothing picked, no refusal, no frames, 150 ticks. The
    other take's pick stays, so redoing one end judges the pair again. */
void startPitchTake (PitchTakes& p, int take) noexcept;
/** One tick's extremes (MIDI notes; 0 = none heard): when both are above 0 and finite, every note
    from the nearer whole note of the lower to that of the higher counts once, and the live
    extreme follows the take's end. */
void addPitchSpan (PitchTakes& p, int take, float lowest, float highest) noexcept;
/** Counts one tick down; true when it used the last one (the take must stop now). */
bool countPitchTick (PitchTakes& p) noexcept;
/** The stopped take: the pick from its histogram (the fullest note, walked on towards the
    take's extreme over notes that still hold a sixth of its count), then the pair judged into a
    captured range or a refusal. */
void analyzePitchGlide (PitchTakes& p, int take);
/** The take's readout: the refusal, the picked note "C5   523 Hz", or "not captured". */
juce::String describePitchTake (const PitchTakes& p, int take);
/** "131-523 Hz   C4-C6   24 st" for 48..72 (nearest whole notes); empty when lo >= hi. */
juce::String describePitchRange (float lo, float hi);

/** The trusted range a captured one gives: 3 semitones under, 5 over. */
struct TrustedRange
{
    float lo = 0.0f, hi = 0.0f;
};
TrustedRange trustedRangeFrom (float capturedLo, float capturedHi) noexcept;
/** "Notes outside C4 to C6 are now treated as octave errors rather than notes." */
juce::String rangeBannerText (const TrustedRange& r);

/** One record of "pitch_calib.log", CR LF line ends, stamped with milliseconds since 1970. */
juce::String pitchCalibLogRecord (const PitchTakes& p, juce::int64 millisSince1970);
/** Appends text to file, creating its folder; false (nothing written) when it cannot be opened. */
bool appendToLog (const juce::File& file, const juce::String& text);

//==================================================================================================
// The input check

struct InputCheckInputs
{
    /** The recorder plays a loaded file instead of the input. */
    bool fileMode = false;
    bool standalone = false;
    /** Standalone: a current audio device, its type and name, and the setup's input name. */
    bool deviceOpen = false;
    juce::String deviceType, deviceName, setupInputName;
    /** The device type that gives the lowest delay here ("ASIO" on Windows, "JACK" on Linux). */
    juce::String lowLatencyType;
    /** Plug-in: audio arrives on the voice bus, and the bus's index. */
    bool busAlive = false;
    int busIndex = 0;
};

struct InputCheck
{
    juce::String text;
    juce::uint32 argb = 0;
};

inline constexpr juce::uint32 kCheckWarning = 0xffeab308, kCheckError = 0xffef4444;

/** The device line: a loaded file instead of the mic, a slow device type, no device, or no audio
    on the voice bus; empty text when all is well. */
InputCheck checkInputDevice (const InputCheckInputs& in);
/** The low-latency device type of the platform this is built for. */
juce::String platformLowLatencyType();
} // namespace guidedmeasure
