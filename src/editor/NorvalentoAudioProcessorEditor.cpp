#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

NorvalentoAudioProcessorEditor::NorvalentoAudioProcessorEditor (NorvalentoAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    setSize (kDefaultWidth, kDefaultHeight);
}

NorvalentoAudioProcessorEditor::~NorvalentoAudioProcessorEditor() = default;

void NorvalentoAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111827));
}
