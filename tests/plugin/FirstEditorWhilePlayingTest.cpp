#include "support/BuiltPlugin.h"
#include "support/FakePlayHead.h"
#include "support/ForkCounter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The first editor of an instance opened while the host plays, in a host made with the framework
// loading the built bundle. A child process forked then copies the whole host, and each page the
// audio thread writes afterwards faults once: the blocks that pay for it crackle. The framework's
// desktop forks a settings query when it is first made, so it must be made before playback.
//
// It counts only when it runs in a process of its own, as ctest runs each test: in a process that
// opened an editor of the bundle before, the desktop is there already.

TEST (FirstEditorWhilePlaying, ForksNothing)
{
    // The test host's own desktop is the host's business, made before anything is counted.
    juce::Desktop::getInstance();
    ASSERT_GE (nvtest::forksSoFar(), 0) << "the fork handler could not be registered";

    constexpr int blockSize = 512;
    juce::PluginDescription description;
    juce::String error;
    auto plugin = nvtest::loadBuiltPlugin (description, error, blockSize);
    ASSERT_NE (plugin, nullptr) << error;

    nvtest::FakePlayHead host;
    host.playing = true;
    plugin->setPlayHead (&host);
    plugin->prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> audio (juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()),
                                    blockSize);
    juce::MidiBuffer midi;

    auto playBlocks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            midi.clear();
            plugin->processBlock (audio, midi);
            host.advance (blockSize, 48000.0);
        }
    };

    playBlocks (8);
    const int forksBefore = nvtest::forksSoFar();

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    playBlocks (8);

    EXPECT_NE (editor, nullptr);
    EXPECT_EQ (nvtest::forksSoFar() - forksBefore, 0) << "child processes forked while the host played";

    editor.reset();
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
}
