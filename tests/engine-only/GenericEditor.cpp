#include "processor/NorvalentoAudioProcessor.h"

// This build leaves the real editor out: JUCE's generic editor keeps createEditor's promise
// (hasEditor is true) with nothing of the roll or the editor compiled in.
juce::AudioProcessorEditor* NorvalentoAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
