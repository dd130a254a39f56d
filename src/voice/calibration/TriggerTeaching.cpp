/*
 * Turns captured hits into the takes of a trigger pad and cuts each take's audio to its audible
 * part. A hit goes through consumeTake, which compares it with the pad's stored features and then
 * replaces a take, holds the hit back, or appends it, alone or behind the hit held before it. The
 * pad, the pending replacement index and the held hit belong to the caller and carry the state
 * from one call to the next, so hits must arrive in the order they were played. The returned
 * outcome only lists what is left to do; trimTakeAudio is a separate step on the recorded buffer.
 */
#include "voice/calibration/TriggerTeaching.h"

#include <algorithm>
#include <cmath>

namespace triggerteaching
{
namespace
{
constexpr float kSilentLevel = 0.00001f, kLevelFloorDb = -60.0f;
constexpr double kSimilarityGuard = 1.0e-9;
// The onset is where the hit reaches a tenth of its peak, its end the last sample above a
// fiftieth; the absolute floors keep a near-silent take from trimming to its noise.
constexpr float kOnsetShare = 0.1f, kOnsetFloor = 0.001f;
constexpr float kTailShare = 0.02f, kTailFloor = 0.0005f;
// The completion's loudness spread starts from these, so one take alone spans nothing.
constexpr float kSpreadHighStart = -120.0f, kSpreadLowStart = 0.0f;

// Writes one row across the pad's parallel arrays, which share the take index. It leaves takeCount
// alone, so an appending caller must raise the count itself, and take must already be within the
// arrays.
void storeTake (TriggerPad& pad, int take, const std::array<float, kFeatures>& features, float takeDb,
                float takeDbE, float takeBr)
{
    const auto t = (size_t) take;
    pad.bank[t] = features;
    pad.takeDbE[t] = takeDbE;
    pad.takeBr[t] = takeBr;
    pad.takeDb[t] = takeDb;
}

void storeRecord (TriggerPad& pad, int take, const TeachRecord& record)
{
    storeTake (pad, take, record.features, levelToDb (record.peak), levelToDb (record.decisionLevel), record.brightness);
}

/** The pad at twelve takes: capture ends; an Auto pad still on the fresh guard takes its kind's. */
void complete (TriggerPad& pad, TakeOutcome& outcome)
{
    outcome.completed = true;
    outcome.disarm = true;
    outcome.rebuildBank = true;
    const int kind = pad.effectiveType();

    if (pad.type == TriggerPad::autoType && pad.guardMs == 30.0f)
        pad.guardMs = defaultGuardMsForType (kind);

    outcome.banners.push_back (completionBanner (pad, kind));
}
} // namespace

float levelToDb (float level) noexcept
{
    // The inner limit keeps log10 away from zero and the outer one sets the floor: 0.5 gives about
    // -6 dB, while 0 becomes -100 and is then raised to -60.
    return std::max (kLevelFloorDb, 20.0f * std::log10 (std::max (level, kSilentLevel)));
}

double cosine (const std::array<float, kFeatures>& a, const std::array<float, kFeatures>& b) noexcept
{
    double dot = 0.0, aa = 0.0, bb = 0.0;

    for (size_t k = 0; k < a.size(); ++k)
    {
        dot += (double) a[k] * b[k];
        aa += (double) a[k] * a[k];
        bb += (double) b[k] * b[k];
    }

    // The guard stands in for a zero product of lengths, so an all-zero row scores 0 instead of
    // dividing by zero.
    return dot / std::max (std::sqrt (aa) * std::sqrt (bb), kSimilarityGuard);
}

float brightnessLeniency (float brightness) noexcept
{
    return juce::jlimit (0.0f, 1.0f, (brightness - 0.35f) / 0.3f);
}

float minSimilarityFor (float brightness) noexcept
{
    // Brightness 0.5 gives a leniency of 0.5 and a bar of 0.35 - 0.17 * 0.5 = 0.265; the bar never
    // drops below 0.18.
    return kStrictMinSimilarity - kBrightLeniency * brightnessLeniency (brightness);
}

float variantBarFor (float brightness) noexcept
{
    return kStrictVariantBar - kBrightVariantLeniency * brightnessLeniency (brightness);
}

float tiltOf (const std::array<float, kFeatures>& f) noexcept
{
    return (f[0] + f[1] + f[2] + f[3] - f[12] - f[13] - f[14] - f[15]) / 4.0f;
}

juce::String teachLogLine (const TriggerPad& pad, int take)
{
    // Only the lookup is limited to the stored takes; the number printed is still take + 1.
    const auto t = (size_t) juce::jlimit (0, kMaxTakes - 1, take);
    return pad.name + " take " + juce::String (take + 1) + "  " + juce::String ((int) pad.takeDb[t]) + " dB  br "
           + juce::String (pad.takeBr[t], 2) + "  bal " + juce::String (tiltOf (pad.bank[t]), 2);
}

Banner completionBanner (const TriggerPad& pad, int effectiveType)
{
    const int n = pad.takeCount;

    if (pad.type == TriggerPad::reject)
        return { "Noises taught", juce::String (n) + " noises learned - when one is heard live, the system stays SILENT." };

    float loudest = kSpreadHighStart, softest = kSpreadLowStart;

    for (int i = 0; i < juce::jmin (n, kMaxTakes); ++i)
    {
        loudest = std::max (loudest, pad.takeDb[(size_t) i]);
        softest = std::min (softest, pad.takeDb[(size_t) i]);
    }

    auto text = juce::String (n) + " takes learned. Sounds like a " + getTriggerTypeName (effectiveType) + ". Play it!";

    // Takes at -6, -10 and -13 dB span 7 dB and get the warning; one more at -20 dB widens the
    // span to 14 and removes it.
    if (loudest - softest < kNarrowLoudnessSpreadDb)
        text << " Heads-up: every take was about the same loudness - soft and loud hits may miss. Re-teach with a "
                "soft/normal/hard sweep if they do.";

    return { "Taught - triggers are LIVE", text };
}

TakeOutcome consumeTake (TriggerPad& pad, const TeachRecord& record, int& replaceTakeIndex, HeldBackTake& held,
                         bool& heldValid)
{
    TakeOutcome outcome;
    const int n = juce::jlimit (0, kMaxTakes, pad.takeCount);
    const bool replacing = replaceTakeIndex >= 0 && replaceTakeIndex < n;

    // A full pad takes no new take; a pending replacement beyond the pad's takes waits for
    // takes the pad will never get, so it counts as full too.
    if (n >= kMaxTakes && ! replacing)
    {
        outcome.kind = TakeOutcome::Kind::fullPad;
        complete (pad, outcome);
        return outcome;
    }

    // The best match with any single take counts, not the average, so a pad that already holds two
    // different sounds accepts a hit close to either.
    double best = 1.0;

    if (n > 0)
    {
        best = -1.0;

        for (int i = 0; i < n; ++i)
            best = std::max (best, cosine (record.features, pad.bank[(size_t) i]));
    }

    if (replacing)
    {
        const int p = replaceTakeIndex;
        // Cleared through the caller's reference, so the next hit is judged as a new take instead
        // of overwriting this one again.
        replaceTakeIndex = -1;
        storeRecord (pad, p, record);
        outcome.kind = TakeOutcome::Kind::replaced;
        outcome.audioTake = p;
        outcome.disarm = true;
        outcome.rebuildBank = true;
        outcome.banners.push_back ({ "Take " + juce::String (p + 1) + " redone",
                                     "Replaced just that take. The bank re-learned." });
        return outcome;
    }

    const float minSim = minSimilarityFor (record.brightness);

    // The first two takes are accepted however different they are, and a reject pad never holds a
    // hit back.
    if (pad.type != TriggerPad::reject && n >= 2 && best < minSim)
    {
        // With nothing held, -1 lies below every variant bar, so the hit is held back.
        const double heldSim = heldValid ? cosine (record.features, held.features) : -1.0;

        // A variant needs room for both of its takes.
        if (heldSim < variantBarFor (record.brightness) || n + 2 > kMaxTakes)
        {
            // The newest mismatch overwrites the one held before, so the next hit is compared with
            // this one. At eleven takes this happens even when the two match, since only one place
            // is left.
            held.features = record.features;
            held.takeDb = levelToDb (record.peak);
            held.takeDbE = levelToDb (record.decisionLevel);
            held.takeBr = record.brightness;
            heldValid = true;
            outcome.kind = TakeOutcome::Kind::heldBack;
            outcome.banners.push_back ({ "Take held back",
                                         "Matched the earlier takes at " + juce::String (best, 2) + ", needed "
                                             + juce::String (minSim, 2)
                                             + ". If it IS a variant, do it again now - two in a row teaches it." });
            return outcome;
        }

        storeTake (pad, n, held.features, held.takeDb, held.takeDbE, held.takeBr);
        // A held hit keeps features and levels but no sound, so its take must not claim any audio.
        pad.takeAudioValid[(size_t) n] = false;
        pad.takeCount = n + 1;
        heldValid = false;
        outcome.variantLearned = true;
        outcome.banners.push_back ({ "New variant learned", "Two matching takes taught this pad a second sound." });
    }

    // Read again because a learned variant has just raised the count; using n here would overwrite
    // the held take stored a moment ago.
    const int g = pad.takeCount;
    storeRecord (pad, g, record);
    // Must follow storeRecord, since the line is built from the values stored in the pad.
    outcome.logLine = teachLogLine (pad, g);
    outcome.kind = TakeOutcome::Kind::added;
    outcome.audioTake = g;
    outcome.rebuildBank = true;
    pad.takeCount = g + 1;

    // best was measured before a variant's held take was stored, and a variant hit fell short of a
    // bar of at most 0.35, so learning a variant never lowers simLo.
    if (pad.takeCount >= 2 && best >= kSimilarityFloorMinimum)
        pad.simLo = std::min (pad.simLo, (float) best);

    // The running mean of the band shape, over the takes taught this way.
    const int m = pad.tmplN;

    // Incremental mean: with three takes averaging 0.4 in a band, a new 0.8 moves it by 0.4 / 4 to
    // 0.5. A variant adds only its second hit here, so tmplN can lag behind takeCount.
    for (size_t i = 0; i < pad.tmpl.size(); ++i)
        pad.tmpl[i] += (record.features[i] - pad.tmpl[i]) / (float) (m + 1);

    pad.tmplN = m + 1;

    // Tested with >= after both kinds of adding: a variant learned at ten takes goes straight to
    // twelve.
    if (pad.takeCount >= kMaxTakes)
        complete (pad, outcome);

    return outcome;
}

void trimTakeAudio (juce::AudioBuffer<float>& take)
{
    const int c = take.getNumSamples();

    if (take.getNumChannels() < 1 || c < 1)
        return;

    const float* x = take.getReadPointer (0);
    float peak = 0.0f;

    for (int i = 0; i < c; ++i)
        peak = std::max (peak, std::abs (x[i]));

    // The floor takes over for peaks below 0.01; a peak of 0.5 puts the onset at 0.05.
    const float onsetLevel = std::max (kOnsetShare * peak, kOnsetFloor);
    // Stays at c when no sample reaches the level, which puts start 480 samples before the end, or
    // at 0 in a shorter buffer.
    int onset = c;

    for (int i = 0; i < c; ++i)
    {
        if (std::abs (x[i]) >= onsetLevel)
        {
            onset = i;
            break;
        }
    }

    const int start = onset <= kTrimLeadSamples ? 0 : onset - kTrimLeadSamples;
    const float tailLevel = std::max (kTailShare * peak, kTailFloor);
    int last = start;

    for (int i = c - 1; i >= start; --i)
    {
        if (std::abs (x[i]) >= tailLevel)
        {
            last = i;
            break;
        }
    }

    // With 24000 samples, an onset at 5000 and the last audible sample at 12000, start is 4520,
    // end is 14400 and 9881 samples are kept; end is inclusive, hence the + 1.
    const int end = std::min (last + kTrimTailSamples, c - 1);
    const int kept = end - start + 1;

    if (start == 0 && kept >= c)
        return;

    juce::AudioBuffer<float> trimmed (1, kept);
    trimmed.copyFrom (0, 0, take, 0, start, kept);
    // The copy has to be finished before this move, which replaces the buffer x points into; x
    // must not be read afterwards.
    take = std::move (trimmed);
}
} // namespace triggerteaching
