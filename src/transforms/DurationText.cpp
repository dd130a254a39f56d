#include "transforms/DurationText.h"

#include <cmath>

namespace
{
/** Under this many milliseconds the readout stays in milliseconds: 999.5 would round to 1000. */
constexpr double kSecondsFromMs = 999.5;
constexpr double kOneDecimalFromSeconds = 10.0;
/** A guard against a zero tempo, which would read as an endless time. */
constexpr double kFallbackBpm = 120.0;
} // namespace

juce::String formatBeatsAsDuration (double beats, double bpm)
{
    const double ms = 60.0 / (bpm > 0.0 ? bpm : kFallbackBpm) * beats * 1000.0;

    if (ms < kSecondsFromMs)
        return juce::String (static_cast<long long> (std::llround (ms))) + "ms";

    const double seconds = ms / 1000.0;

    if (seconds >= kOneDecimalFromSeconds)
        return juce::String (seconds, 1) + "s";

    auto text = juce::String (seconds, 2);

    while (text.endsWithChar ('0') && ! text.endsWithChar ('.') && text.length() >= 4)
        text = text.dropLastCharacters (1);

    return text + "s";
}
