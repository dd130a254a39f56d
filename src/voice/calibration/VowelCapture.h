#pragma once

#include "voice/calibration/VoiceProfile.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

/** The guided setup's vowel pass without the panel: ten holds, each vowel OO, OH, AH, EH, EE
    sung low then high (capture k = 2 x vowel + register). Each timer tick feeds the live
    readings of the voice engine; a hold completes once both formants were heard often enough,
    the next capture listens only after a pause, and the measured captures become the profile's
    five vowel templates with a score and a verdict for the whole set. Message thread. */
namespace vowelcapture
{
inline constexpr int kCaptures = 10, kVowels = VoiceProfile::kNumVowels, kBands = VoiceProfile::kShapeBands;
/** Quiet ticks the next capture waits for, so that each hold is followed by a breath. */
inline constexpr int kCountdownTicks = 9;
/** A hold completes once each formant was heard on more than this many ticks. */
inline constexpr int kFormantTicksNeeded = 5;
/** Voiced ticks after which a hold that yields too few formant pairs shows a hint. */
inline constexpr int kHintTicks = 46;
/** The take level (linear) at or below which a tick is quiet. */
inline constexpr float kQuietLevel = 0.04f;

/** "OO" .. "EE" and their example words, in capture order. */
extern const std::array<const char*, kVowels> kVowelNames;
extern const std::array<const char*, kVowels> kVowelHints;

/** The sums of the hold being captured. */
struct RunningStats
{
    float jawSum = 0.0f, tongueSum = 0.0f;
    int jawCount = 0;
    float f1Sum = 0.0f, f1Min = 1.0e9f, f1Max = 0.0f;
    int f1Count = 0;
    float f2Sum = 0.0f, f2Min = 1.0e9f, f2Max = 0.0f;
    int f2Count = 0;
    float brightnessSum = 0.0f, resoSum = 0.0f, f0Sum = 0.0f;
    std::array<float, kBands> shapeSums {};
    int shapeCount = 0;
    int bothCount = 0;
};

/** One completed capture's means (F1 and F2 over their own counts, brightness, resonance and
    pitch over the F1 count, jaw and tongue over theirs) and spreads (maximum minus minimum). */
struct CaptureMeans
{
    float jaw = 0.0f, tongue = 0.0f;
    float f1 = 0.0f, f2 = 0.0f, f1Spread = 0.0f, f2Spread = 0.0f;
    float brightness = 0.0f, reso = 0.0f, f0 = 0.0f;
    std::array<float, kBands> shape {};
    bool hasShape = false;
};

struct VowelPass
{
    bool vowelPassRunning = false;
    std::array<bool, kCaptures> vowelCaptureDone {}, vowelCaptureMeasured {};
    int currentVowelCapture = 0;
    int lastVowelCapture = -1;
    int vowelMissingAtStart = kCaptures;
    int vowelCountdown = 0;
    int vowelVoicedTicks = 0;
    RunningStats stats;
    std::array<CaptureMeans, kCaptures> captures {};
    int vowelScore = -1;
    juce::String vowelVerdict;
    /** The vowel take's readout line. */
    juce::String readout;
};

/** What the engine published for this tick. Formants of 0 or less were not measured. */
struct LiveReadings
{
    float jaw = 0.0f, tongue = 0.0f;
    float f1Hz = 0.0f, f2Hz = 0.0f;
    float brightness = 0.0f, resonance = 0.0f;
    /** The live pitch as a MIDI note; 0 or less when unvoiced. */
    float pitchNote = -1.0f;
};

/** Copies the engine's sixteen shape values; false when no whole block could be read. */
using ShapeReader = std::function<bool (std::array<float, kBands>&)>;

/** The pass starts (or stops): the countdown, the running sums and the voiced ticks back to
    nothing; a start counts the captures still missing, which tells a single redo from a pass. */
void beginPass (VowelPass& p) noexcept;
void endPass (VowelPass& p) noexcept;
int missingCaptures (const VowelPass& p) noexcept;
/** The running sums and the voiced ticks back to nothing (the countdown stays). */
void resetCaptureStats (VowelPass& p) noexcept;

/** One tick of a running pass with the take level; true when the current capture is complete
    and completeCapture must run for it. A reading that is no finite number counts as not
    measured, and a level that is none as quiet. */
bool tick (VowelPass& p, float level, const LiveReadings& live, const ShapeReader& readShape);

/** What completing a capture did. */
struct Completion
{
    /** The capture held both formants and a vowel-map point: its means were stored. */
    bool measured = false;
    /** Every capture is done: the pass stopped. */
    bool passEnded = false;
    /** The capture that listens next, -1 when the pass ended. */
    int next = -1;
};

/** Capture k is marked done (and, with measurements, stored and described in the readout); the
    pass moves to the first capture after k not yet done, after a pause of kCountdownTicks, or
    stops when there is none. The caller rates the templates when it was measured. */
Completion completeCapture (VowelPass& p, int k);
/** The first of k + 1 .. k + 10 (mod 10) not done, -1 when all are. */
int nextCapture (const std::array<bool, kCaptures>& done, int k) noexcept;

/** "OO low   F1 23%   F2 61%": the vowel, its register and the capture's mean jaw and tongue. */
juce::String describeCapture (const VowelPass& p, int k);

/** The five templates from the measured captures (a vowel with none is zeroed), then, with all
    ten measured, the set's score and verdict (else -1 and empty). */
void rateTemplates (VowelPass& p, VoiceProfile& profile);

struct Rating
{
    int score = -1;
    juce::String verdict;
};
/** How well the five templates separate: holds that wander, the closest pair of vowels, and
    high takes not sung clearly higher each cost points off 100. */
Rating scoreTemplates (const VoiceProfile& profile);

/** Shape registers with takes and a pitch over the five templates, 0..10. */
int countCalibratedPoints (const VoiceProfile& profile) noexcept;

/** "F1: 223 - 1008 Hz    F2: 625 - 3136 Hz", with "    score 87/100 - <verdict>" when score >= 0. */
juce::String summaryLine (const VoiceProfile& profile, int score, const juce::String& verdict);
} // namespace vowelcapture
