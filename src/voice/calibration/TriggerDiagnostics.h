#pragma once

#include "voice/VoiceEngine.h"
#include "voice/calibration/SequenceLockRead.h"

#include <juce_core/juce_core.h>

#include <cstdint>


/** What the trigger page tells the singer about the last decided hit: the match figures, the
    reason it fired or did not, what to do about a miss, and the GUARD time measured from two
    fast hits. GUI-free; the panel's tick reads the engine and shows these. */
namespace triggerdiag
{
/** The last decided hit as the engine publishes it. */
struct HitSnapshot
{
    float score = 0.0f, bar = 0.0f, levelDb = 0.0f, gateDb = 0.0f, clarity = 0.0f, reason = 0.0f;
    float brightness = 0.0f, balance = 0.0f, padIndex = -1.0f;
    /** The pad's tone range and its balance reference. */
    float toneLow = 0.0f, toneHigh = 1.0f, balanceReference = 0.0f;
};

/** The engine's decision record as the readout shows it: the slot's level as the gate value,
    the tilt as the balance, the middle of the slot's tilt window as its balance reference. */
HitSnapshot snapshotOf (const VoiceEngine::TriggerDecision& decision) noexcept;

/** Copies a publication of published newer than lastSeen into out and remembers it in lastSeen.
    Nothing new, or every one of the few tries meeting a rewrite, returns false with both left
    as they were: the tick goes on and asks again next time, so a record rewritten without pause
    never holds the message thread. */
template <typename Published, typename Record>
bool readNewer (const Published& published, std::uint32_t& lastSeen, Record& out)
{
    if (published.publications() == lastSeen)
        return false;

    std::uint32_t seen = lastSeen;
    Record copy {};
    const bool whole = sequencelock::readWithRetries (
        [&]
        {
            // The count before and after brackets the copy: equal, and the copy is that publication.
            seen = published.publications();
            return published.read (copy) && published.publications() == seen;
        });

    if (! whole || seen == lastSeen)
        return false;

    lastSeen = seen;
    out = copy;
    return true;
}

/** A pad's level window reaches this far under its gate value: the floor the readout shows. */
constexpr float kFloorBelowGateDb = 20.0f;
/** A miss this close under the pad's bar was nearly the pad. */
constexpr float kNearMissBelowBar = 0.1f;
constexpr int kHighestReason = 10;

/** The code truncated toward zero and limited to 0..10 (anything that is no number reads 0). */
int reasonCode (float code) noexcept;
/** "no template", "FIRED", ... "background" for 0..10 (the code limited first). */
const char* reasonName (int code) noexcept;

/** The pad's index when it names one of padCount pads, else -1. */
int padIndexOf (float index, int padCount) noexcept;

/** "FIRED   score 0.82 / bar 0.70   -12 dB (floor -50)   clar 0.31   br 0.55 bal 0.10   Kick";
    padName is "?" for no pad. */
juce::String formatReadout (const HitSnapshot& hit, const juce::String& padName);
/** What to do about the hit (empty when nothing): padName is "pad" for no pad. */
juce::String formatHint (const HitSnapshot& hit, const juce::String& padName);

/** The GUARD measurement: -1 idle, milliseconds between the two fastest hits, -2 failed. */
struct GuardResult
{
    /** The engine's value is spent: reset it to -1. */
    bool consumed = false;
    /** A guard was measured (the rest only then). */
    bool measured = false;
    float guardMs = 0.0f;
    juce::String title, text;
};

constexpr float kGuardShare = 0.8f, kLowestGuardMs = 30.0f, kHighestGuardMs = 250.0f;
constexpr float kGuardIdle = -1.0f, kGuardFailed = -2.0f;

/** What a measurement means: 80 % of the interval, 30..250 ms, with its banner. */
GuardResult guardFromMeasurement (float measurementMs);

/** The line a hit adds to the diagnostic log, without its time. */
juce::String diagLogLine (const juce::String& readout, const juce::String& hint);
} // namespace triggerdiag
