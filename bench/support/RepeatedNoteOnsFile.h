#pragma once

#include <juce_core/juce_core.h>

// The file the import benchmarks read: one key struck again and again, for the reader alone and
// through the window.
namespace nvbench
{
inline void appendVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    juce::uint8 groups[5];
    int count = 0;

    do
    {
        groups[count++] = (juce::uint8) (value & 0x7F);
        value >>= 7;
    } while (value != 0);

    while (count > 1)
        out.writeByte ((char) (groups[--count] | 0x80));

    out.writeByte ((char) groups[0]);
}

/** A Standard MIDI file, bytes as on disk, of one key struck again and again without a note-off
    in between (a sampler's retriggers, a drum roll written as note-ons only), closed by a single
    note-off: the pairing the import's reader does for every one of them. The strikes are
    ticksApart apart (0: all at one tick). */
inline juce::MemoryBlock repeatedNoteOnsFile (int numNoteOns, juce::uint32 ticksApart = 60)
{
    juce::MemoryOutputStream track;

    for (int i = 0; i < numNoteOns; ++i)
    {
        appendVariableLength (track, i == 0 ? 0u : ticksApart);
        track.writeByte ((char) 0x90);
        track.writeByte (60);
        track.writeByte (100);
    }

    appendVariableLength (track, 60);
    track.writeByte ((char) 0x80);
    track.writeByte (60);
    track.writeByte (0);
    track.write ("\x00\xFF\x2F\x00", 4);

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (480);
    file.write ("MTrk", 4);
    file.writeIntBigEndian ((int) track.getDataSize());
    file.write (track.getData(), track.getDataSize());
    return file.getMemoryBlock();
}
} // namespace nvbench
