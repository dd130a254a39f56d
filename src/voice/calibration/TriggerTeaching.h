#pragma once

#include "voice/panel/TriggerPad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Teaching a trigger pad its sound: each hit the engine captures while teaching becomes one take
    of the selected pad, replaces a take the user chose, or is held back when it does not match
    the pad's earlier takes; two held-back hits in a row that match each other teach the pad a
    second sound. At twelve takes the pad is complete.

    GUI-free: the panel reads the engine's record, hands it here, and carries out what the
    outcome asks (the take's audio, the bank, the banners, the log line, disarming). */
namespace triggerteaching
{
constexpr int kMaxTakes = TriggerPad::kMaxTakes;
constexpr int kFeatures = TriggerPad::kFeatures;

/** Half a second at 48 kHz: the recent input a take keeps before it is trimmed. */
constexpr int kTakeAudioSamples = 24000;
/** 10 ms before the onset and 50 ms after the last audible sample, at 48 kHz. */
constexpr int kTrimLeadSamples = 480, kTrimTailSamples = 2400;

/** Below this similarity to a pad's takes a hit is held back, for a dull hit; bright hits
    (hi-hats, clicks) vary more from take to take, so they are judged more leniently. */
constexpr float kStrictMinSimilarity = 0.35f, kBrightLeniency = 0.17f;
/** Two held-back hits at least this similar are one new sound, not two accidents. */
constexpr float kStrictVariantBar = 0.5f, kBrightVariantLeniency = 0.15f;
/** A take added at least this close to the earlier ones may lower the pad's similarity floor. */
constexpr float kSimilarityFloorMinimum = 0.35f;
/** Every take within this many dB of the others: soft and loud playing were not taught. */
constexpr float kNarrowLoudnessSpreadDb = 8.0f;

/** One hit captured while teaching: its 32 features, its peak level and its level at the moment
    the live matcher decides (both linear, 1 = full scale), and its brightness 0..1. */
struct TeachRecord
{
    std::array<float, kFeatures> features {};
    float peak = 0.0f, decisionLevel = 0.0f, brightness = 0.0f;
};

/** The last hit that did not match its pad, kept so that a second one like it teaches a variant. */
struct HeldBackTake
{
    std::array<float, kFeatures> features {};
    float takeDb = 0.0f, takeDbE = 0.0f, takeBr = 0.0f;
};

struct Banner
{
    juce::String title, text;
};

/** What consuming one record did to the pad, and what the panel must do about it. */
struct TakeOutcome
{
    enum class Kind
    {
        /** The pad already had twelve takes: only the completion repeats. */
        fullPad,
        /** The take the user chose was replaced. */
        replaced,
        /** The hit did not match and waits for a second one like it. */
        heldBack,
        /** The hit became a new take (after a learned variant, perhaps). */
        added
    };

    Kind kind = Kind::added;
    /** The take whose audio is captured now (replaced or added), -1 for none. */
    int audioTake = -1;
    /** The held-back take became a take of its own before this one. */
    bool variantLearned = false;
    /** Twelve takes: capture ends, the pad controls are refreshed. */
    bool completed = false;
    /** Capture ends (a replaced take, or completion). */
    bool disarm = false;
    /** The bank must be rebuilt (everything but a held-back take). */
    bool rebuildBank = false;
    /** Shown in this order; a later one replaces an earlier one on screen. */
    std::vector<Banner> banners;
    /** The teaching log's line for an added take, without its time; empty for none. */
    juce::String logLine;
};

/** max(-60, 20 log10(max(level, 0.00001))). */
float levelToDb (float level) noexcept;

/** Unweighted cosine similarity of two feature rows, in double precision. */
double cosine (const std::array<float, kFeatures>& a, const std::array<float, kFeatures>& b) noexcept;

/** How bright a hit is, 0 (dull, 0.35 or less) .. 1 (bright, 0.65 or more). */
float brightnessLeniency (float brightness) noexcept;
/** The similarity to the pad's takes below which a hit is held back. */
float minSimilarityFor (float brightness) noexcept;
/** The similarity between two held-back hits above which they teach a variant. */
float variantBarFor (float brightness) noexcept;

/** The spectral tilt of a take: its lowest four bands against its highest four. */
float tiltOf (const std::array<float, kFeatures>& features) noexcept;

/** The log line of take index take of pad (its number is take + 1), without the time. */
juce::String teachLogLine (const TriggerPad& pad, int take);

/** The completion banner of a pad with its takeCount takes, judged as effectiveType. */
Banner completionBanner (const TriggerPad& pad, int effectiveType);

/** Consumes one teaching record for pad (the selected one): replaces the pending take, holds it
    back, learns a variant, adds it, and completes the pad at twelve takes. replaceTakeIndex,
    held and heldValid are the panel's and change as the outcome says. The take's audio is the
    caller's (outcome.audioTake). */
TakeOutcome consumeTake (TriggerPad& pad, const TeachRecord& record, int& replaceTakeIndex, HeldBackTake& held,
                         bool& heldValid);

/** Trims a take's audio in place to 480 samples before its onset and 2400 after its last audible
    sample, channel 0 only; a take in which nothing is audible keeps its last 480 samples. A
    buffer without samples is left alone. */
void trimTakeAudio (juce::AudioBuffer<float>& take);
} // namespace triggerteaching
