#include "processor/NorvalentoAudioProcessor.h"

#include "editor/NorvalentoAudioProcessorEditor.h"

NorvalentoAudioProcessor::NorvalentoAudioProcessor()
    : AudioProcessor (makeBuses())
{
}

NorvalentoAudioProcessor::~NorvalentoAudioProcessor() = default;

juce::AudioProcessor::BusesProperties NorvalentoAudioProcessor::makeBuses()
{
    // The voice input is off until the user routes a microphone track to it.
    return BusesProperties()
        .withOutput (kOutputBusName, juce::AudioChannelSet::stereo(), true)
        .withInput (kSidechainBusName, juce::AudioChannelSet::stereo(), false);
}

bool NorvalentoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto sidechain = layouts.getMainInputChannelSet();
    return sidechain.isDisabled()
        || sidechain == juce::AudioChannelSet::mono()
        || sidechain == juce::AudioChannelSet::stereo();
}

void NorvalentoAudioProcessor::prepareToPlay (double, int) {}

void NorvalentoAudioProcessor::releaseResources() {}

// audio thread: no allocation, no waiting
void NorvalentoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* NorvalentoAudioProcessor::createEditor()
{
    return new NorvalentoAudioProcessorEditor (*this);
}

void NorvalentoAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void NorvalentoAudioProcessor::setStateInformation (const void*, int) {}
