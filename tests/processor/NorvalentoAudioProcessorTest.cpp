#include "processor/NorvalentoAudioProcessor.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "support/AllocationCounter.h"
#include "support/ComponentSnapshot.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

TEST (NorvalentoAudioProcessor, DeclaresStereoOutputAndDisabledVoiceSidechain)
{
    NorvalentoAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Norvalento");
    ASSERT_EQ (processor.getBusCount (false), 1);
    ASSERT_EQ (processor.getBusCount (true), 1);

    auto* output = processor.getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());

    auto* sidechain = processor.getBus (true, 0);
    EXPECT_EQ (sidechain->getName(), "Voice Sidechain");
    EXPECT_FALSE (sidechain->isEnabled());
}

TEST (NorvalentoAudioProcessor, AcceptsMonoOrStereoSidechainOnly)
{
    NorvalentoAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set input, output; bool supported; };
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::create5point1(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (NorvalentoAudioProcessor, ProcessBlockAllocatesNothingAndNeverWaits)
{
    NorvalentoAudioProcessor processor;
    nvtest::ProcessorDriver driver (processor);
    driver.playHead.playing = true;
    driver.run (2); // warm-up blocks may size lazily created host-side buffers

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;
    processor.processBlock (audio, midi);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
}

TEST (NorvalentoAudioProcessorEditor, OpensAtDefaultSize)
{
    NorvalentoAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 850);

    auto image = nvtest::saveComponentSnapshot (*editor, "editor-default");
    EXPECT_EQ (image.getWidth(), 1400);
}
