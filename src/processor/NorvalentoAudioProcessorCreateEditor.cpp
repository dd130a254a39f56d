#include "processor/NorvalentoAudioProcessor.h"

#include "editor/NorvalentoAudioProcessorEditor.h"

// The one place where the processor reaches the GUI: the engine builds and links without the
// editor by leaving this file out and defining createEditor another way.
juce::AudioProcessorEditor* NorvalentoAudioProcessor::createEditor()
{
    return new NorvalentoAudioProcessorEditor (*this);
}
