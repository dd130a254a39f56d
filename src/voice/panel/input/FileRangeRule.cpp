#include "voice/panel/input/FileRangeRule.h"

#include "voice/panel/tune/TuneControlRules.h"

#include <algorithm>
#include <cmath>

namespace filerange
{
bool isAcceptedAudioFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::createFileWithoutCheckingPath (path).hasFileExtension (kAudioExtensions);
}

juce::String firstAcceptedAudioFile (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isAcceptedAudioFile (path))
            return path;

    return {};
}

std::optional<PitchRange> rangeFromFrames (const std::vector<PitchTracker::Frame>& frames)
{
    std::vector<float> pitches;
    pitches.reserve (frames.size());

    for (const auto& frame : frames)
        if (frame.confidence > kMinConfidence && frame.pitch > kLowestPitch && frame.pitch < kHighestPitch)
            pitches.push_back (frame.pitch);

    const auto n = pitches.size();

    if (n < (size_t) kMinFrames)
        return std::nullopt;

    // Two selections instead of a sort: a long file gives a hundred thousand frames, and this
    // runs on the message thread.
    const auto lowIndex = (size_t) ((double) n * kLowPercentile);
    const auto highIndex = std::max (std::min ((size_t) ((double) n * kHighPercentile), n - 1), lowIndex);
    const auto lowAt = pitches.begin() + (std::ptrdiff_t) lowIndex;
    std::nth_element (pitches.begin(), lowAt, pitches.end());
    const float low = *lowAt;
    std::nth_element (lowAt, pitches.begin() + (std::ptrdiff_t) highIndex, pitches.end());
    const float high = pitches[highIndex];

    // The spread is judged before the margins widen it: with them even one steady note would
    // pass as a six-semitone voice.
    if (high - low < kMinSpreadSemitones)
        return std::nullopt;

    return PitchRange { low - kMarginSemitones, high + kMarginSemitones };
}

juce::String noteName (float note)
{
    if (! (note >= 0.0f && note < 128.0f))
        return {};

    return tunerules::rangeNoteName (std::floor (note));
}

juce::String rangeDetail (PitchRange range)
{
    return noteName (range.low) + " to " + noteName (range.high) + ", with margin. The RANGE knobs on TUNE adjust it.";
}
} // namespace filerange
