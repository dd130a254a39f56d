#include "hosting/ParamMappingStrip.h"

#include "processor/NorvalentoAudioProcessor.h"

void ParamMappingStrip::setProcessor (NorvalentoAudioProcessor* processorToShow)
{
    processor = processorToShow;

    if (processor != nullptr)
        refreshParamNames();
}

void ParamMappingStrip::refreshParamNames()
{
    paramNames.clearQuick();

    if (processor == nullptr)
        return;

    for (int index = 0; index < MappableParameter::kNumParameters; ++index)
    {
        const auto* parameter = processor->getMappedParameter (index);

        if (parameter != nullptr && parameter->isMapped())
            paramNames.add (parameter->getMappedName());
        else
            paramNames.add ("Param " + juce::String (index + 1));
    }
}

void ParamMappingStrip::setSynthInfo (const juce::String& name, const juce::String& note, int tier)
{
    synthName = name;
    synthNote = note;
    synthTier = juce::jlimit (0, 3, tier);
    repaint();
}
