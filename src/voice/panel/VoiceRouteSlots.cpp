/*
 * Converts route lists and capture spacings to text, reads route lists back, and turns millisecond
 * spacings into points per beat. A list of distinct valid routes survives join followed by parse
 * unchanged. applyCaptureSpacing puts its spacings through density at one tempo and writes the
 * results into the caller's settings.
 */
#include "voice/panel/VoiceRouteSlots.h"

#include "voice/FramesToNotes.h"

#include <algorithm>
#include <cmath>

namespace VoiceRouteSlots
{
std::vector<int> parse (const juce::String& text)
{
    std::vector<int> slots;

    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
    {
        const int route = token.trim().getIntValue();

        // The text "3, 3,x,12" gives 3 and 0: the repeat is dropped, x reads as 0 and 12 is out of
        // range.
        if (route >= 0 && route < kNumRoutes && std::find (slots.begin(), slots.end(), route) == slots.end())
            slots.push_back (route);
    }

    return slots;
}

juce::String join (const std::vector<int>& slots)
{
    juce::StringArray tokens;

    for (const int route : slots)
        tokens.add (juce::String (route));

    return tokens.joinIntoString (",");
}

juce::String joinSpacings (const Spacings& spacingMs)
{
    juce::StringArray tokens;

    for (const int ms : spacingMs)
        tokens.add (juce::String (ms));

    return tokens.joinIntoString (",");
}

int density (double bpm, double spacingMs) noexcept
{
    // "Not greater than 0" also catches a NaN, which fails every comparison.
    const double tempo = bpm > 0.0 ? juce::jlimit (20.0, 400.0, bpm) : 120.0;
    const double beatMs = 60000.0 / tempo;
    // At 120 bpm a beat lasts 500 ms, so a spacing of 15 ms gives 33.3, truncated to 33.
    return static_cast<int> (juce::jlimit (4.0, 512.0, beatMs / spacingMs));
}

void applyCaptureSpacing (VoiceCaptureSettings& capture, double bpm, int exprSpacingMs, const Spacings& routeSpacingMs,
                          const std::array<int, kNumRoutes>& routeTargets)
{
    const auto own = [bpm] (int spacingMs) { return spacingMs > 0 ? density (bpm, spacingMs) : 0; };

    capture.capturePointsPerBeat = density (bpm, std::max (exprSpacingMs, 1));
    // These values stand when no route in the loop below aims at the kind.
    capture.pressurePointsPerBeat = own (routeSpacingMs[0]);
    capture.slidePointsPerBeat = own (routeSpacingMs[1]);
    capture.panPointsPerBeat = 0;

    // A later route aiming at the same kind wins.
    for (int route = 0; route < kNumRoutes; ++route)
    {
        const int target = routeTargets[(size_t) route];
        const int points = own (routeSpacingMs[(size_t) route]);

        // A route without its own spacing writes too, so its 0 replaces an earlier route's
        // density.
        if (target == 74)
            capture.slidePointsPerBeat = points;
        else if (target == 10)
            capture.panPointsPerBeat = points;
        else if (target < 0)
            capture.pressurePointsPerBeat = points;
    }

    // 15 ms gives 0.03; from 50 ms on the result stays at 0.1.
    capture.captureSmoothing = juce::jlimit (0.005, 0.1, exprSpacingMs * 0.002);
}
} // namespace VoiceRouteSlots
