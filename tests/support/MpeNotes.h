#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace nvtest
{
/** Eight MPE notes on member channels 2..9, each with a bend, at the start of the block. */
inline juce::MidiBuffer eightMpeNotes()
{
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int i = 0; i < 8; ++i)
    {
        midi.addEvent (juce::MidiMessage::pitchWheel (2 + i, 8192 + 100 * i), 0);
        midi.addEvent (juce::MidiMessage::noteOn (2 + i, 60 + 3 * i, (juce::uint8) 100), 0);
    }

    return midi;
}
} // namespace nvtest
