#pragma once

#include "io/MidiFileBytes.h"

// The file the import benchmarks read: one key struck again and again, for the reader alone and
// through the window.
namespace nvbench
{
/** A Standard MIDI file, bytes as on disk, of one key struck again and again without a note-off
    in between (a sampler's retriggers, a drum roll written as note-ons only), closed by a single
    note-off: the pairing the import's reader does for every one of them. The strikes are
    ticksApart apart (0: all at one tick). */
inline juce::MemoryBlock repeatedNoteOnsFile (int numNoteOns, juce::uint32 ticksApart = 60)
{
    nvtest::MidiTrackBytes track;
    std::uint32_t tick = 0;

    for (int i = 0; i < numNoteOns; ++i, tick += ticksApart)
        track.at (tick, { 0x90, 60, 100 });

    track.at (tick - ticksApart + 60, { 0x80, 60, 0 });
    return nvtest::midiFileBytes (480, { track });
}
} // namespace nvbench
