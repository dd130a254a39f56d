#include "processor/NorvalentoAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NorvalentoAudioProcessor();
}
