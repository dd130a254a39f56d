/*
 * Builds each position answer afresh from the three public fields; sample and second times stay
 * zero.
 */
#include "processor/NorvalentoPlayHead.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> NorvalentoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (0);
    info.setTimeInSeconds (0.0);
    info.setPpqPosition (ppqPosition);
    info.setBpm (bpm);
    info.setIsPlaying (playing);
    return info;
}
