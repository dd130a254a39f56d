#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nvbench
{
/** A host whose transport plays in 4/4 at a fixed tempo, at the position the benchmark sets. */
class PlayingHost : public juce::AudioPlayHead
{
public:
    explicit PlayingHost (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setTimeSignature (TimeSignature { 4, 4 });
        return info;
    }

    double ppq = 0.0;

private:
    double bpm;
};
} // namespace nvbench
