#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace nvtest
{
/** One MTrk chunk written byte by byte: events at absolute ticks become variable-length deltas,
    and each event's bytes go in as given, so leaving out a status byte writes running status. */
class MidiTrackBytes
{
public:
    /** The event's bytes at this tick (ticks never go back). */
    MidiTrackBytes& at (std::uint32_t tick, std::initializer_list<std::uint8_t> eventBytes)
    {
        writeVariableLength (tick - lastTick);
        lastTick = tick;
        data.insert (data.end(), eventBytes);
        return *this;
    }

    /** A set-tempo meta event of this many microseconds per quarter note. */
    MidiTrackBytes& tempo (std::uint32_t tick, std::uint32_t microseconds)
    {
        return at (tick, { 0xFF, 0x51, 0x03, (std::uint8_t) (microseconds >> 16), (std::uint8_t) (microseconds >> 8),
                           (std::uint8_t) microseconds });
    }

    /** "MTrk", the length and the events, closed by an end-of-track meta event. */
    std::vector<std::uint8_t> chunk() const
    {
        auto events = data;
        events.insert (events.end(), { 0x00, 0xFF, 0x2F, 0x00 });

        std::vector<std::uint8_t> bytes { 'M', 'T', 'r', 'k' };
        appendBigEndian (bytes, (std::uint32_t) events.size(), 4);
        bytes.insert (bytes.end(), events.begin(), events.end());
        return bytes;
    }

    static void appendBigEndian (std::vector<std::uint8_t>& bytes, std::uint32_t value, int numBytes)
    {
        for (int shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
            bytes.push_back ((std::uint8_t) (value >> shift));
    }

private:
    void writeVariableLength (std::uint32_t value)
    {
        std::uint8_t groups[5];
        int count = 0;

        do
        {
            groups[count++] = (std::uint8_t) (value & 0x7F);
            value >>= 7;
        } while (value != 0);

        while (count > 1)
            data.push_back ((std::uint8_t) (groups[--count] | 0x80));

        data.push_back (groups[0]);
    }

    std::vector<std::uint8_t> data;
    std::uint32_t lastTick = 0;
};

/** A whole Standard MIDI file: MThd (format 1 unless told, the track count, ticks per quarter
    note) and the tracks' chunks. */
inline juce::MemoryBlock midiFileBytes (int ticksPerQuarter, const std::vector<MidiTrackBytes>& tracks, int format = 1)
{
    std::vector<std::uint8_t> bytes { 'M', 'T', 'h', 'd' };
    MidiTrackBytes::appendBigEndian (bytes, 6, 4);
    MidiTrackBytes::appendBigEndian (bytes, (std::uint32_t) format, 2);
    MidiTrackBytes::appendBigEndian (bytes, (std::uint32_t) tracks.size(), 2);
    MidiTrackBytes::appendBigEndian (bytes, (std::uint32_t) ticksPerQuarter, 2);

    for (const auto& track : tracks)
    {
        const auto chunk = track.chunk();
        bytes.insert (bytes.end(), chunk.begin(), chunk.end());
    }

    return { bytes.data(), bytes.size() };
}
} // namespace nvtest
