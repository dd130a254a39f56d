/*
 * Turns the engine's record of the last decided hit into text a singer can read, and a measured
 * hit interval into a guard time. A decision goes through snapshotOf into a HitSnapshot, whose
 * figures formatReadout prints and whose reason formatHint turns into advice; diagLogLine joins
 * the two texts for the log. Reason and pad index travel as floats and become table-safe integers
 * again only through reasonCode and padIndexOf. The functions keep no state between calls, so they
 * can be called in any order.
 */
#include "voice/calibration/TriggerDiagnostics.h"

#include <cmath>

namespace triggerdiag
{
namespace
{
juce::String two (float value)
{
    return juce::String (value, 2);
}
} // namespace

HitSnapshot snapshotOf (const VoiceEngine::TriggerDecision& d) noexcept
{
    // The code and the slot are stored as floats beside the other figures; reasonCode and
    // padIndexOf turn them back into integers.
    HitSnapshot hit;
    hit.score = d.bestSimilarity;
    hit.bar = d.matchThreshold;
    hit.levelDb = d.burstLevelDb;
    hit.gateDb = d.slotLevelDb;
    hit.clarity = d.maxConfidence;
    hit.reason = (float) d.code;
    hit.brightness = d.meanBrightness;
    hit.balance = d.tilt;
    hit.padIndex = (float) d.slot;
    hit.toneLow = d.brightLo;
    hit.toneHigh = d.brightHi;
    hit.balanceReference = 0.5f * (d.tiltLo + d.tiltHi);
    return hit;
}

int reasonCode (float code) noexcept
{
    if (! std::isfinite (code))
        return 0;

    // Truncated first, so 10.9 is still 10 and -0.5 is 0.
    const float truncated = std::trunc (code);
    // Both limits are tested while the value is still a float, because converting a float outside
    // int's range is undefined. A code of 1e20 therefore reads as 10 without ever being cast.
    return truncated <= 0.0f ? 0 : truncated >= (float) kHighestReason ? kHighestReason : (int) truncated;
}

const char* reasonName (int code) noexcept
{
    // The position in this table is the reason code, and the cases of formatHint use the same
    // numbers. A new reason needs its name here, its case there and a higher kHighestReason, or
    // the limit below folds it into "background".
    static const char* const names[] = { "no template", "FIRED",        "shape too far", "ambiguous",
                                         "too quiet",   "voiced",       "wrong tone",    "guarded",
                                         "wrong balance", "died too fast", "background" };
    return names[juce::jlimit (0, kHighestReason, code)];
}

int padIndexOf (float index, int padCount) noexcept
{
    if (! std::isfinite (index))
        return -1;

    // The range test comes before the cast, so a huge index never reaches int. With 3 pads, 2.9
    // gives 2 and 3.0 gives -1; with no pads every index gives -1.
    const float truncated = std::trunc (index);
    return truncated >= 0.0f && truncated < (float) padCount ? (int) truncated : -1;
}

juce::String formatReadout (const HitSnapshot& hit, const juce::String& padName)
{
    // The casts drop the fraction toward zero, so -12.7 dB prints as -12. The floor is worked out
    // before its cast: a gate of -30 dB shows a floor of -50. A level that is not finite prints as
    // 0, since casting it would be undefined.
    const auto level = std::isfinite (hit.levelDb) ? (int) hit.levelDb : 0;
    const auto floor = std::isfinite (hit.gateDb) ? (int) (hit.gateDb - kFloorBelowGateDb) : 0;
    return juce::String (reasonName (reasonCode (hit.reason))) + "   score " + two (hit.score) + " / bar "
           + two (hit.bar) + "   " + juce::String (level) + " dB (floor " + juce::String (floor) + ")   clar "
           + two (hit.clarity) + "   br " + two (hit.brightness) + " bal " + two (hit.balance) + "   " + padName;
}

juce::String formatHint (const HitSnapshot& hit, const juce::String& pad)
{
    switch (reasonCode (hit.reason))
    {
        case 2:
            // With a bar of 0.70, a score of 0.65 lies above 0.60 and counts as nearly the pad,
            // while 0.55 does not.
            return hit.score > hit.bar - kNearMissBelowBar
                       ? "Close to " + pad + " but under its bar. If that WAS it, click a chip to reteach one take."
                       : juce::String ("Not close to anything taught.");
        case 3: return "Two pads both matched. Set TYPE on both, or re-teach them with more contrast.";
        case 4: return "Too quiet for " + pad + ": hit harder, or CLEAR and teach softer takes.";
        case 5: return "Read as SINGING (too pitched). Shorter, breathier hit - or TYPE Kick loosens the veto.";
        case 6:
        {
            const auto range = " (tone " + two (hit.brightness) + " vs " + two (hit.toneLow) + "-" + two (hit.toneHigh) + ").";
            // Only the lower edge is compared: the reason already says the tone missed the range,
            // so a hit not below it is described as too bright.
            return hit.brightness < hit.toneLow
                       ? "Came DARKER than " + pad + "'s takes" + range + " Brighten it - or add dark takes."
                       : "Came BRIGHTER than " + pad + "'s takes" + range + " Darken it - or add bright takes.";
        }
        case 7:
            return "Inside " + pad + "'s GUARD window. Real roll? Right-click GUARD and set it from your two fastest hits.";
        case 8:
            // The reference is the middle of the slot's tilt window, so a window of 0.2 to 0.6
            // splits thin from boomy at 0.4.
            return hit.balance < hit.balanceReference
                       ? "Thinner (less low-end body) than " + pad + "'s takes. If it was real, add it as a take."
                       : "Boomier (more low-end body) than " + pad + "'s takes. If it was real, add it as a take.";
        case 9: return "Over before the decision - a click, not frication. If it WAS your hat, hold the tss a touch longer.";
        case 10: return "Matched your Reject pad - silent on purpose.";
        default: return {};
    }
}

GuardResult guardFromMeasurement (float measurementMs)
{
    // An idle value of -1 matches neither branch and returns this untouched result, so nothing is
    // marked as consumed.
    GuardResult result;

    if (measurementMs > 0.0f)
    {
        result.consumed = true;
        result.measured = true;
        // An interval of 100 ms gives 80 ms; 30 ms would give 24 and is raised to 30, and 400 ms
        // would give 320 and is cut to 250. The banner rounds this figure, but guardMs keeps its
        // fraction.
        result.guardMs = juce::jlimit (kLowestGuardMs, kHighestGuardMs, kGuardShare * measurementMs);
        result.title = "GUARD set from your hands";
        result.text = juce::String (juce::roundToInt (measurementMs)) + " ms between hits -> "
                      + juce::String (juce::roundToInt (result.guardMs)) + " ms guard.";
    }
    else if (measurementMs == kGuardFailed)
    {
        result.consumed = true;
        result.title = "GUARD unchanged";
        result.text = "Didn't hear two hits - right-click the knob to retry.";
    }

    return result;
}

juce::String diagLogLine (const juce::String& readout, const juce::String& hint)
{
    // Codes 0 and 1 have no hint, so a fired hit is logged as its readout alone, without the
    // separator.
    return hint.isEmpty() ? readout : readout + "   | " + hint;
}
} // namespace triggerdiag
