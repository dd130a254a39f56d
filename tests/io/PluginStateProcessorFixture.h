#pragma once

#include "io/PluginStateCodec.h"
#include "io/PluginStateTestSupport.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace nvtest
{
/** Processors on fake MIDI ports ("In A", "In B", "In C", "Out 1"), with helpers to save and
    load their state. */
class PluginStateProcessorFixture : public ::testing::Test
{
protected:
    PluginStateProcessorFixture()
    {
        ports.inputNames = { "In A", "In B", "In C" };
        ports.outputNames = { "Out 1" };
    }

    std::unique_ptr<NorvalentoAudioProcessor> makeProcessor()
    {
        return std::make_unique<NorvalentoAudioProcessor> (ports, MillisecondClock::system(), MidiBridgeOut::Drive::caller);
    }

    static juce::MemoryBlock save (NorvalentoAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    static void load (NorvalentoAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    /** The saved document of a processor, parsed into a framework XML tree for inspection. */
    static std::unique_ptr<juce::XmlElement> savedDocument (NorvalentoAudioProcessor& processor)
    {
        const auto block = save (processor);
        const auto document = PluginStateCodec::readDocument (block.getData(), (int) block.getSize());
        return document != nullptr ? PluginStateCodec::toXmlElement (document->document_element()) : nullptr;
    }

    /** A fresh processor that loaded a document given as its root element's text. */
    std::unique_ptr<NorvalentoAudioProcessor> loadedFrom (const juce::String& rootText)
    {
        auto processor = makeProcessor();
        load (*processor, stateFromXml (rootText));
        return processor;
    }

    FakeMidiPorts ports;
};
} // namespace nvtest
