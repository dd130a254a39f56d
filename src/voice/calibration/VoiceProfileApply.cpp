#include "voice/calibration/VoiceProfileApply.h"

#include "voice/InputRecorder.h"
#include "voice/VoiceEngine.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace VoiceProfileApply
{
namespace
{
constexpr float kFreshRangeLow = 36.0f, kFreshRangeHigh = 84.0f;
/** A profile's range must span more than this many semitones to be trusted. */
constexpr float kMinTrustedSpan = 1.0f;
/** Below this spread of brightness the vowels cannot carry a fit. */
constexpr float kMinBrightnessSpread = 0.05f;
/** A brightness mapping must at least span this ratio of F2, and stay inside a human voice. */
constexpr double kMinF2Ratio = 1.5, kLowestPlausibleF2 = 200.0, kHighestPlausibleF2 = 4500.0;
constexpr float kNoGateDb = -100.0f;
/** The loudness range of a calibrated chain tops out at full scale. */
constexpr float kChainLoudTopDb = 0.0f;
/** The analysis thread holds a half of the bank only for one frame's vowel match: a refused
    publication is tried again a few times before this profile's bank is given up. */
constexpr int kPublishTries = 50;

const BrightnessMap kDefaultMap {};

bool allMeasured (const VoiceProfile& profile) noexcept
{
    return std::all_of (profile.vowels.begin(), profile.vowels.end(), [] (const auto& v) { return isMeasured (v); });
}

void publishBank (PitchTracker& tracker, const VowelTemplateSet& bank)
{
    auto& sets = tracker.getTemplateSets();

    if (bank.count == 0)
    {
        sets.withdraw();
        return;
    }

    for (int attempt = 0; attempt < kPublishTries; ++attempt)
    {
        if (sets.tryPublish (bank))
            return;

        std::this_thread::yield();
    }
}
} // namespace

bool isMeasured (const VoiceProfile::VowelTemplate& vowel) noexcept
{
    return vowel.reps > 0 && vowel.f1 > 0.0f && vowel.f2 > 0.0f;
}

double normalisedPosition (double v, double lo, double hi) noexcept
{
    if (! (v > 0.0 && lo > 0.0 && hi > 0.0))
        return 0.0;

    return std::clamp (std::log (v / lo) / std::log (std::max (hi / lo, 1.01)), 0.0, 1.0);
}

VowelSpan vowelSpan (const VoiceProfile& profile) noexcept
{
    if (! allMeasured (profile))
        return {};

    const auto& v = profile.vowels;
    const auto [f1Min, f1Max] = std::minmax_element (v.begin(), v.end(), [] (auto& a, auto& b) { return a.f1 < b.f1; });
    const auto [f2Min, f2Max] = std::minmax_element (v.begin(), v.end(), [] (auto& a, auto& b) { return a.f2 < b.f2; });

    return { (float) (f1Min->f1 / kSpanWidening), (float) (f1Max->f1 * kSpanWidening),
             (float) (f2Min->f2 / kSpanWidening), (float) (f2Max->f2 * kSpanWidening) };
}

BrightnessMap brightnessMapping (const VoiceProfile& profile) noexcept
{
    if (! allMeasured (profile))
        return kDefaultMap;

    double brLo = profile.vowels[0].brightness, brHi = brLo;
    double f2Min = profile.vowels[0].f2, f2Max = f2Min;
    double sumX = 0.0, sumXX = 0.0, sumY = 0.0, sumXY = 0.0;

    for (const auto& vowel : profile.vowels)
    {
        brLo = std::min (brLo, (double) vowel.brightness);
        brHi = std::max (brHi, (double) vowel.brightness);
        f2Min = std::min (f2Min, (double) vowel.f2);
        f2Max = std::max (f2Max, (double) vowel.f2);

        const double x = std::clamp ((double) vowel.brightness, 0.0, 1.0);
        const double y = std::log ((double) vowel.f2);
        sumX += x;
        sumXX += x * x;
        sumY += y;
        sumXY += x * y;
    }

    // Vowels all equally bright say nothing about the curve: their own F2 span is the best guess.
    if (brHi - brLo < kMinBrightnessSpread)
        return f2Max > kMinF2Ratio * f2Min ? BrightnessMap { (float) f2Min, (float) f2Max, 0.0f, 1.0f } : kDefaultMap;

    constexpr double n = VoiceProfile::kNumVowels;
    const double d = n * sumXX - sumX * sumX;

    if (std::abs (d) < 1.0e-9)
        return { kDefaultF2Low, kDefaultF2High, (float) brLo, (float) brHi };

    const double slope = (n * sumXY - sumX * sumY) / d;
    const double offset = (sumY - slope * sumX) / n;
    const double lo = std::min (f2Min, std::exp (slope * brLo + offset));
    const double hi = std::max (f2Max, std::exp (slope * brHi + offset));

    if (hi > kMinF2Ratio * lo && lo > kLowestPlausibleF2 && hi < kHighestPlausibleF2)
        return { (float) lo, (float) hi, (float) brLo, (float) brHi };

    return kDefaultMap;
}

VowelTemplateSet templateBank (const VoiceProfile& profile, const VowelSpan& span) noexcept
{
    VowelTemplateSet bank;

    if (! allMeasured (profile))
        return bank;

    for (int i = 0; i < VoiceProfile::kNumVowels; ++i)
    {
        const auto& vowel = profile.vowels[(size_t) i];
        const auto x = (float) normalisedPosition (vowel.f1, span.f1Low, span.f1High);
        const auto y = (float) normalisedPosition (vowel.f2, span.f2Low, span.f2High);

        for (const auto& shape : vowel.shapes)
        {
            if (shape.reps <= 0 || shape.f0 <= 0.0f || bank.count >= VowelTemplateSet::kMaxTemplates)
                continue;

            const auto k = (size_t) bank.count++;
            bank.shapes[k] = shape.v;
            bank.refPitchHz[k] = shape.f0;
            bank.tongue[k] = y;
            bank.jaw[k] = x;
            bank.vowelIndex[k] = i;
        }
    }

    return bank;
}

std::pair<float, float> trustedRange (const VoiceProfile& profile) noexcept
{
    if (profile.pitchHiNote > profile.pitchLoNote + kMinTrustedSpan)
        return { profile.pitchLoNote, profile.pitchHiNote };

    return { kFreshRangeLow, kFreshRangeHigh };
}

float gateGain (float db) noexcept
{
    return db > kNoGateDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

void apply (const VoiceProfile& profile, VoiceEngine& engine, InputRecorder& recorder)
{
    // 1..3: the axes, into the recorder's settings and the running analyser. The analyser gets
    // the bank it has now again; the new one follows below.
    const auto span = vowelSpan (profile);
    const auto map = brightnessMapping (profile);
    auto& settings = recorder.analysisSettings;
    settings.jawF1Low = span.f1Low;
    settings.jawF1High = span.f1High;
    settings.tongueF2Low = span.f2Low;
    settings.tongueF2High = span.f2High;
    settings.brightF2Low = map.f2Low;
    settings.brightF2High = map.f2High;
    settings.brightLow = map.brightLow;
    settings.brightHigh = map.brightHigh;
    recorder.applyAnalysisSettings (recorder.tracker);

    // 4: the range the tracker trusts.
    const auto [low, high] = trustedRange (profile);
    engine.pitchRangeLo.store (low);
    engine.pitchRangeHi.store (high);

    // 5: the vowel map's points move only for a fully measured voice.
    if (allMeasured (profile))
    {
        for (int i = 0; i < VoiceProfile::kNumVowels; ++i)
        {
            const auto& vowel = profile.vowels[(size_t) i];
            const auto slot = (size_t) kEngineSlotOfVowel[(size_t) i];
            engine.vowelTemplateX[slot].store ((float) normalisedPosition (vowel.f1, span.f1Low, span.f1High));
            engine.vowelTemplateY[slot].store ((float) normalisedPosition (vowel.f2, span.f2Low, span.f2High));
        }
    }

    // 6..7: the bank, whole, into the half the analysis thread is not reading.
    const auto bank = templateBank (profile, span);
    settings.templates = bank;
    publishBank (recorder.tracker, bank);

    // 8: a measured chain brings its gates, loudness range and gain; a typical voice has none.
    if (! profile.haveChain)
        return;

    engine.gateOn.store (gateGain (profile.gateOnDb));
    engine.gateOff.store (gateGain (profile.gateOffDb));
    engine.loudQuietDb.store (profile.loudFloorDb);
    engine.loudFullDb.store (kChainLoudTopDb);

    // Under Auto-Gain the gain is the recorder's to set; the hand-set one stays for when it is off.
    if (profile.hasInputGain() && ! recorder.autoGainEnabled.load())
        recorder.inputGainDb.store (profile.inputGainDb);
}
} // namespace VoiceProfileApply
