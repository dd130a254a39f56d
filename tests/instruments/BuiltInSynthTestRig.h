#pragma once

#include "instruments/BuiltInSynth.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace nvtest
{
/** A prepared synth (on the heap: its five banks take 320 KiB) and the buffers to play it. */
struct BuiltInSynthRig
{
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    std::unique_ptr<BuiltInSynth> synth = std::make_unique<BuiltInSynth>();
    juce::AudioBuffer<float> audio { 2, kBlock };
    juce::MidiBuffer midi;

    BuiltInSynthRig()
    {
        midi.ensureSize (4096);
        synth->prepare (kRate);
    }

    /** Renders one block with the events at their sample positions. */
    void play (const std::vector<std::pair<int, juce::MidiMessage>>& events = {})
    {
        midi.clear();

        for (const auto& [position, message] : events)
            midi.addEvent (message, position);

        synth->render (audio, midi);
    }

    /** Renders blocks without MIDI. */
    void run (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            play();
    }

    const BuiltInSynthVoice& voice (int index) const { return synth->getVoice (index); }

    float peak (int channel = 0) const { return audio.getMagnitude (channel, 0, audio.getNumSamples()); }
};
} // namespace nvtest
