#include "hosting/ParamMappingStrip.h"

#include "processor/NorvalentoAudioProcessor.h"

ParamMappingStrip::ParamMappingStrip()
{
    paramBox.setTextWhenNothingSelected ("Select Parameter");

    for (auto* control : std::initializer_list<juce::Component*> { &helpButton, &paramBox, &clearButton, &learnButton })
        addAndMakeVisible (control);
}

void ParamMappingStrip::resized()
{
    if (learnControlsBorrowed)
        return;

    // The mapping group sits in the middle of the strip.
    const int h = getHeight() - 8;
    auto row = juce::Rectangle<int> (0, 4, 28 + 180 + 28 + 64 + 12, std::max (0, h)).withCentre (getLocalBounds().getCentre());
    helpButton.setBounds (row.removeFromLeft (28));
    row.removeFromLeft (4);
    paramBox.setBounds (row.removeFromLeft (180));
    row.removeFromLeft (4);
    clearButton.setBounds (row.removeFromLeft (28));
    row.removeFromLeft (4);
    learnButton.setBounds (row.removeFromLeft (64));
}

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
