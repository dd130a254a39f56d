#include "voice/panel/cal/CalibrateCardText.h"

#include "voice/calibration/VoiceCalibrator.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace calibratecard
{
namespace calibratecardtext
{
/** Hz as the span shows it: truncated, and 0 for a value no integer can hold. */
juce::int64 truncatedHz (float hz) noexcept
{
    constexpr float kLargest = 1.0e12f;
    return std::isfinite (hz) ? (juce::int64) std::trunc (juce::jlimit (-kLargest, kLargest, hz)) : 0;
}

/** A number as a stream writes it by default: up to six significant digits, so -63.5 reads
    "-63.5" and -60 reads "-60", whatever the process's locale. */
juce::String defaultNumber (float value)
{
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << value;
    return juce::String (text.str());
}

bool templatePresent (const VoiceProfile::Shape& shape) noexcept
{
    return shape.reps > 0 && shape.f0 > 0.0f;
}
} // namespace calibratecardtext

juce::String formatHzSpan (float low, float high)
{
    return juce::String (calibratecardtext::truncatedHz (low)) + "-" + juce::String (calibratecardtext::truncatedHz (high));
}

int countTemplates (const VoiceProfile& profile) noexcept
{
    int count = 0;

    for (const auto& vowel : profile.vowels)
        for (const auto& shape : vowel.shapes)
            count += calibratecardtext::templatePresent (shape) ? 1 : 0;

    return count;
}

juce::String profileStatus (const VoiceProfile& profile)
{
    if (! profile.hasVowelTemplates())
        return kNoProfileText;

    const auto& v = profile.vowels;
    const auto [f1Low, f1High] = std::minmax_element (v.begin(), v.end(), [] (const auto& a, const auto& b) { return a.f1 < b.f1; });
    const auto [f2Low, f2High] = std::minmax_element (v.begin(), v.end(), [] (const auto& a, const auto& b) { return a.f2 < b.f2; });

    const int templates = countTemplates (profile);
    const juce::String templateText = templates == 0 ? juce::String ("no tmpl") : juce::String (templates) + " tmpl";
    const juce::String floorText = profile.haveLevels ? "  floor " + calibratecardtext::defaultNumber (profile.noiseFloorDb) + " dB"
                                                      : juce::String ("  no level cal");

    return "F1 " + formatHzSpan (f1Low->f1 / kSpanMargin, f1High->f1 * kSpanMargin) + "  F2 "
           + formatHzSpan (f2Low->f2 / kSpanMargin, f2High->f2 * kSpanMargin) + " Hz  |  " + templateText + floorText;
}

juce::String calibratedProfileName (const juce::String& typedName, const juce::String& previousName)
{
    const auto typed = typedName.trim();

    if (typed.isEmpty() || typed == previousName.trim())
        return kUnnamedProfile;

    return typed;
}

//==================================================================================================
CalibrationWatch::Poll CalibrationWatch::poll (VoiceCalibrator& calibrator)
{
    Poll out;
    // One load of the step: a run that ends between two loads is seen whole on the next tick.
    const auto step = calibrator.getStep();
    const bool running = step == VoiceCalibrator::noiseFloor || step == VoiceCalibrator::vowels;

    if (running)
    {
        if (! runningLastTick)
            restart();

        const int frames = calibrator.framesSeen.load();

        if (frames == lastFrames)
        {
            ++stall;
        }
        else
        {
            stall = 0;
            lastFrames = frames;
        }
    }

    if (step == VoiceCalibrator::done)
    {
        // Done is the analysis thread's last word of a run: the profile is whole and stays so
        // until this thread starts or cancels, so copy first, then clear the result.
        out.result = calibrator.getResult();

        if (out.result.has_value())
            calibrator.cancel();
    }
    else
    {
        // Every tick of a run, and once more after it ends, so the card leaves the run behind.
        out.refreshCard = running || runningLastTick;
    }

    runningLastTick = running;
    return out;
}

void CalibrationWatch::restart() noexcept
{
    stall = 0;
    lastFrames = -1;
}
} // namespace calibratecard
