/*
 * Turns live engine readings into five vowel templates and a score. While a pass runs, tick adds
 * voiced readings to the sums in p.stats and returns true once a hold has enough; completeCapture
 * then averages those sums into the capture's slot and picks the next capture. rateTemplates folds
 * the low and high captures of a vowel into its template, and scoreTemplates judges the set once
 * all ten are measured. Everything lives in the VowelPass handed in, so the calls depend on that
 * order: tick, completeCapture, then rateTemplates.
 */
#include "voice/calibration/VowelCapture.h"

#include <algorithm>
#include <cmath>

namespace vowelcapture
{
const std::array<const char*, kVowels> kVowelNames { "OO", "OH", "AH", "EH", "EE" };
const std::array<const char*, kVowels> kVowelHints { "as in b-OO-t", "as in b-OA-t", "as in f-A-ther", "as in b-E-d",
                                                     "as in b-EE-t" };

namespace
{
/** The counts a hold shows itself against: six formant ticks of each. */
constexpr int kShownTarget = kFormantTicksNeeded + 1;
// A high take counts as higher only above 1.15 times the low take's pitch, about 2.4 semitones: a
// low take at 200 Hz needs a high one above 230 Hz.
constexpr float kHighRegisterRise = 1.15f;
/** Scoring: holds may wander 4 % before they cost, vowels closer than 0.22 (log-formant
    distance) start to blur, and each vowel whose high take is not clearly higher costs 4. */
constexpr float kWanderFree = 0.04f, kWanderWeight = 250.0f, kMostPenalty = 40.0f;
constexpr float kClosestFree = 0.22f;
// Five vowels at 4 points cost at most 20, which with the two 40-point caps brings the score to
// exactly 0 at worst. A cost of 8 or less is too small to be named in the verdict.
constexpr float kRisePenalty = 4.0f, kVerdictPenalty = 8.0f;
/** The summary's span is widened a little, as the vowel map widens the measured one. */
constexpr float kSpanMargin = 1.12f;

float finiteOr (float x, float fallback) noexcept
{
    return std::isfinite (x) ? x : fallback;
}

// Equal temperament from A4, note 69 at 440 Hz, so note 57 gives 220 Hz. A note of 0 or less means
// no pitch and gives 0 Hz.
float hzOfNote (float note) noexcept
{
    return note > 0.0f ? 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f) : 0.0f;
}

int clampCapture (int k) noexcept
{
    return juce::jlimit (0, kCaptures - 1, k);
}
} // namespace

//==================================================================================================
int missingCaptures (const VowelPass& p) noexcept
{
    return (int) std::count (p.vowelCaptureDone.begin(), p.vowelCaptureDone.end(), false);
}

void resetCaptureStats (VowelPass& p) noexcept
{
    p.stats = RunningStats {};
    p.vowelVoicedTicks = 0;
}

// The done flags stay as they are, so a caller that wants a capture sung again clears its flag
// before this call; otherwise the count of missing captures would be wrong. The current capture is
// not chosen here either.
void beginPass (VowelPass& p) noexcept
{
    p.vowelPassRunning = true;
    p.vowelCountdown = 0;
    resetCaptureStats (p);
    p.vowelMissingAtStart = missingCaptures (p);
}

// Done flags, stored means and the readout survive a stop; only the hold in progress is lost.
void endPass (VowelPass& p) noexcept
{
    p.vowelPassRunning = false;
    p.vowelCountdown = 0;
    resetCaptureStats (p);
}

bool tick (VowelPass& p, float level, const LiveReadings& live, const ShapeReader& readShape)
{
    if (! p.vowelPassRunning)
        return false;

    // Written as a negated comparison because a NaN level compares false and so lands on the quiet
    // side.
    const bool quiet = ! (level > kQuietLevel);

    // The pause after a hold: the next capture listens only once the singer breathed.
    if (p.vowelCountdown >= 1)
    {
        // Only quiet ticks count down, so a singer who holds on through the pause stretches it.
        // They need not be consecutive.
        if (quiet)
            --p.vowelCountdown;

        p.vowelVoicedTicks = 0;
        return false;
    }

    auto& s = p.stats;

    // A hold that broke off is discarded whole: its half would mix two mouth shapes.
    if (quiet)
    {
        if (p.vowelVoicedTicks > 0)
            resetCaptureStats (p);

        return false;
    }

    ++p.vowelVoicedTicks;

    // Jaw and tongue are taken as a pair under one count, so a tick where either is not finite
    // adds neither.
    if (std::isfinite (live.jaw) && std::isfinite (live.tongue))
    {
        s.jawSum += live.jaw;
        s.tongueSum += live.tongue;
        ++s.jawCount;
    }

    const float f1 = finiteOr (live.f1Hz, 0.0f), f2 = finiteOr (live.f2Hz, 0.0f);

    juce::String hint;

    if (p.vowelVoicedTicks >= kHintTicks && s.bothCount <= kFormantTicksNeeded)
        hint = f2 > 0.0f ? "   hold steadier" : "   no F2 - try a more open vowel or closer mic";

    // The line is built before this tick is counted, so the tick that brings the sixth reading
    // still shows 5/6. The lower of the two counts is shown because the formant heard less often
    // holds the capture back.
    p.readout = "F1 " + (f1 > 0.0f ? juce::String ((int) f1) : juce::String ("--")) + "   F2 "
                + (f2 > 0.0f ? juce::String ((int) f2) : juce::String ("--")) + "   "
                + juce::String (std::min (s.f1Count, s.f2Count)) + "/" + juce::String (kShownTarget) + hint;

    if (f1 > 0.0f)
    {
        s.f1Sum += f1;
        s.f1Min = std::min (s.f1Min, f1);
        s.f1Max = std::max (s.f1Max, f1);
        ++s.f1Count;
        // These three are later divided by the F1 count, so they are added on F1 ticks only, and a
        // missing value goes in as 0.
        s.brightnessSum += finiteOr (live.brightness, 0.0f);
        s.resoSum += finiteOr (live.resonance, 0.0f);
        s.f0Sum += hzOfNote (finiteOr (live.pitchNote, 0.0f));
    }

    if (f2 > 0.0f)
    {
        s.f2Sum += f2;
        s.f2Min = std::min (s.f2Min, f2);
        s.f2Max = std::max (s.f2Max, f2);
        ++s.f2Count;
    }

    if (f1 > 0.0f && f2 > 0.0f)
    {
        ++s.bothCount;
        std::array<float, kBands> shape {};

        // One value that is not finite rejects the whole block, since it would spoil that band's
        // sum for the rest of the hold. Shapes have their own count because a read may fail on a
        // tick whose formants are good.
        if (readShape && readShape (shape)
            && std::all_of (shape.begin(), shape.end(), [] (float v) { return std::isfinite (v); }))
        {
            for (size_t b = 0; b < shape.size(); ++b)
                s.shapeSums[b] += shape[b];

            ++s.shapeCount;
        }

        // The two formants may reach six on different ticks, but the hold can end only on a tick
        // that has both. Requiring a jaw reading keeps the divisors in completeCapture above zero.
        return s.f1Count > kFormantTicksNeeded && s.f2Count > kFormantTicksNeeded && s.jawCount > 0;
    }

    return false;
}

int nextCapture (const std::array<bool, kCaptures>& done, int k) noexcept
{
    for (int step = 1; step <= kCaptures; ++step)
    {
        // The second modulo keeps the index in range for a negative k: k = -1 with step 1 gives 0.
        // The last step comes back to k itself, so k is returned when it alone is missing.
        const int c = ((k + step) % kCaptures + kCaptures) % kCaptures;

        if (! done[(size_t) c])
            return c;
    }

    return -1;
}

// The sums in p.stats are read but not cleared; resetCaptureStats clears them and leaves the pause
// set here in place. A capture completed without measurements is still marked done, and keeps the
// means and measured flag of an earlier take.
Completion completeCapture (VowelPass& p, int k)
{
    k = clampCapture (k);
    Completion result;
    // Set before the search below, which would otherwise find k again and never end the pass.
    p.vowelCaptureDone[(size_t) k] = true;
    p.lastVowelCapture = k;

    const auto& s = p.stats;

    if (s.jawCount > 0 && s.f1Count > 0 && s.f2Count > 0)
    {
        auto& c = p.captures[(size_t) k];
        c.jaw = s.jawSum / (float) s.jawCount;
        c.tongue = s.tongueSum / (float) s.jawCount;
        c.f1 = s.f1Sum / (float) s.f1Count;
        c.f2 = s.f2Sum / (float) s.f2Count;
        c.f1Spread = s.f1Max - s.f1Min;
        c.f2Spread = s.f2Max - s.f2Min;
        c.brightness = s.brightnessSum / (float) s.f1Count;
        c.reso = s.resoSum / (float) s.f1Count;
        c.f0 = s.f0Sum / (float) s.f1Count;
        c.hasShape = s.shapeCount > 0;

        if (c.hasShape)
            for (size_t b = 0; b < c.shape.size(); ++b)
                c.shape[b] = s.shapeSums[b] / (float) s.shapeCount;

        p.vowelCaptureMeasured[(size_t) k] = true;
        p.readout = describeCapture (p, k);
        result.measured = true;
    }

    result.next = nextCapture (p.vowelCaptureDone, k);

    if (result.next < 0)
    {
        p.vowelPassRunning = false;
        result.passEnded = true;
    }
    else
    {
        p.currentVowelCapture = result.next;
        p.vowelCountdown = kCountdownTicks;
    }

    return result;
}

juce::String describeCapture (const VowelPass& p, int k)
{
    k = clampCapture (k);
    const auto& c = p.captures[(size_t) k];
    // Even captures are low and odd ones high, so k = 7 reads "EH high". The percentages are the
    // vowel-map position, not formant frequencies.
    return juce::String (kVowelNames[(size_t) (k / 2)]) + ((k % 2) == 0 ? " low" : " high") + "   F1 "
           + juce::String ((int) std::lround (100.0f * c.jaw)) + "%   F2 " + juce::String ((int) std::lround (100.0f * c.tongue))
           + "%";
}

//==================================================================================================
void rateTemplates (VowelPass& p, VoiceProfile& profile)
{
    for (int v = 0; v < kVowels; ++v)
    {
        auto& t = profile.vowels[(size_t) v];

        for (int reg = 0; reg < VoiceProfile::kNumRegisters; ++reg)
        {
            const int k = 2 * v + reg;
            auto& shape = t.shapes[(size_t) reg];

            if (p.vowelCaptureMeasured[(size_t) k])
            {
                const auto& c = p.captures[(size_t) k];

                // A take without a shape leaves the band values already in the profile, while its
                // pitch and take count are still replaced.
                if (c.hasShape)
                    shape.v = c.shape;

                shape.f0 = c.f0;
                shape.reps = 1;
            }
            else
            {
                shape.f0 = 0.0f;
                shape.reps = 0;
            }
        }

        int measured = 0;
        float f1 = 0.0f, f2 = 0.0f, brightness = 0.0f, reso = 0.0f, f0 = 0.0f, f1Spread = 0.0f, f2Spread = 0.0f;

        for (int reg = 0; reg < VoiceProfile::kNumRegisters; ++reg)
        {
            const int k = 2 * v + reg;

            if (! p.vowelCaptureMeasured[(size_t) k])
                continue;

            const auto& c = p.captures[(size_t) k];
            ++measured;
            f1 += c.f1;
            f2 += c.f2;
            brightness += c.brightness;
            reso += c.reso;
            f0 += c.f0;
            // Spreads take the worse register instead of the mean, so a steady take cannot hide
            // one that wandered.
            f1Spread = std::max (f1Spread, c.f1Spread);
            f2Spread = std::max (f2Spread, c.f2Spread);
        }

        if (measured == 0)
        {
            t = VoiceProfile::VowelTemplate {};
            continue;
        }

        const float n = (float) measured;
        t.f1 = f1 / n;
        t.f2 = f2 / n;
        t.brightness = brightness / n;
        t.reso = reso / n;
        t.f0 = f0 / n;
        t.f1Spread = f1Spread;
        t.f2Spread = f2Spread;
        t.reps = measured;
    }

    p.vowelScore = -1;
    p.vowelVerdict.clear();

    if (std::all_of (p.vowelCaptureMeasured.begin(), p.vowelCaptureMeasured.end(), [] (bool m) { return m; }))
    {
        const auto rating = scoreTemplates (profile);
        p.vowelScore = rating.score;
        p.vowelVerdict = rating.verdict;
    }
}

Rating scoreTemplates (const VoiceProfile& profile)
{
    const auto& t = profile.vowels;
    double wander = 0.0;

    for (const auto& v : t)
        wander += (v.f2Spread / std::max (v.f2, 1.0f) + v.f1Spread / std::max (v.f1, 1.0f)) / 2.0;

    wander /= kVowels;

    double closest = 0.0;
    int closeA = -1, closeB = -1;

    for (int i = 0; i < kVowels; ++i)
    {
        for (int j = i + 1; j < kVowels; ++j)
        {
            // Logarithms make the distance depend on ratios, so low and high formants weigh alike.
            // Vowels at 500 / 1000 Hz and 450 / 900 Hz differ by 0.105 on both axes, a distance of
            // 0.149.
            const double d = std::hypot (std::log (t[(size_t) i].f1 / std::max (t[(size_t) j].f1, 1.0f)),
                                         std::log (t[(size_t) i].f2 / std::max (t[(size_t) j].f2, 1.0f)));

            if (closeA < 0 || d < closest)
            {
                closest = d;
                closeA = i;
                closeB = j;
            }
        }
    }

    int rising = 0;

    for (const auto& v : t)
    {
        const auto& low = v.shapes[0];
        const auto& high = v.shapes[1];

        if (low.reps > 0 && high.reps > 0 && high.f0 > kHighRegisterRise * low.f0)
            ++rising;
    }

    // A template without formants gives no distance: nothing here is fit to be judged.
    if (! (std::isfinite (wander) && std::isfinite (closest)))
        return {};

    // A mean wander of 0.08 costs (0.08 - 0.04) x 250 = 10 points; a closest distance of 0.149
    // costs about 13.
    const double pW = juce::jlimit (0.0, (double) kMostPenalty, (wander - kWanderFree) * kWanderWeight);
    const double pD = juce::jlimit (0.0, (double) kMostPenalty, (kClosestFree - closest) / kClosestFree * kMostPenalty);
    const double pU = (kVowels - rising) * kRisePenalty;

    Rating r;
    r.score = juce::jlimit (0, 100, juce::roundToInt (100.0 - pW - pD - pU));

    // The larger of the wander and closeness costs is named, closeness on a tie. The high takes
    // are mentioned only when neither exceeds 8, and then only if at least three vowels fail to
    // rise, as two cost exactly 8.
    if (pW <= pD && pD > kVerdictPenalty)
        r.verdict = juce::String (kVowelNames[(size_t) closeA]) + " and " + kVowelNames[(size_t) closeB]
                    + " sit close - exaggerate one and redo it";
    else if (pW > kVerdictPenalty)
        r.verdict = "holds wandered - keep the mouth shape frozen";
    else if (pU > kVerdictPenalty)
        r.verdict = "sing the HIGH takes clearly higher than the low";
    else
        r.verdict = "clean separation, steady holds";

    return r;
}

// A take whose pitch was never heard has a count but an f0 of 0, so it is not a point.
int countCalibratedPoints (const VoiceProfile& profile) noexcept
{
    int points = 0;

    for (const auto& v : profile.vowels)
        for (const auto& shape : v.shapes)
            if (shape.reps > 0 && shape.f0 > 0.0f)
                ++points;

    return points;
}

juce::String summaryLine (const VoiceProfile& profile, int score, const juce::String& verdict)
{
    float f1Lo = 250.0f, f1Hi = 900.0f, f2Lo = 700.0f, f2Hi = 2500.0f;
    // A single vowel without both formants puts the whole line on the fixed default ranges, which
    // are shown without the margin.
    const bool anyEmpty = std::any_of (profile.vowels.begin(), profile.vowels.end(),
                                       [] (const auto& v) { return ! (v.f1 > 0.0f && v.f2 > 0.0f); });

    if (! anyEmpty)
    {
        f1Lo = f2Lo = 1.0e9f;
        f1Hi = f2Hi = 0.0f;

        for (const auto& v : profile.vowels)
        {
            f1Lo = std::min (f1Lo, v.f1);
            f1Hi = std::max (f1Hi, v.f1);
            f2Lo = std::min (f2Lo, v.f2);
            f2Hi = std::max (f2Hi, v.f2);
        }

        f1Lo /= kSpanMargin;
        f2Lo /= kSpanMargin;
        f1Hi *= kSpanMargin;
        f2Hi *= kSpanMargin;
    }

    // The casts cut decimals: a lowest F1 of 300 Hz becomes 267.9 with the margin and shows as
    // 267.
    auto text = "F1: " + juce::String ((int) f1Lo) + " - " + juce::String ((int) f1Hi) + " Hz    F2: "
                + juce::String ((int) f2Lo) + " - " + juce::String ((int) f2Hi) + " Hz";

    if (score >= 0)
        text << "    score " << score << "/100 - " << verdict;

    return text;
}
} // namespace vowelcapture
