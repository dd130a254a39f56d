#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nvtest
{
/** A host play head whose position a test sets field by field. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    double ppq = 0.0;
    double bpm = 120.0;
    bool playing = false;
    int numerator = 4, denominator = 4;
    bool looping = false;
    double loopStartPpq = 0.0, loopEndPpq = 0.0;
    std::int64_t timeInSamples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setIsLooping (looping);
        info.setLoopPoints (LoopPoints { loopStartPpq, loopEndPpq });
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds (static_cast<double> (timeInSamples) / 48000.0);
        return info;
    }

    /** Moves the position on by one block, as a playing host does between blocks. */
    void advance (int numSamples, double sampleRate)
    {
        timeInSamples += numSamples;
        if (playing)
            ppq += numSamples / sampleRate * bpm / 60.0;
    }
};
} // namespace nvtest
