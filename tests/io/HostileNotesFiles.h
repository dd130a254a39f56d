#pragma once

#include "io/MidiFileBytes.h"
#include "io/MidiFileImport.h"
#include "io/StandardMidiFileReader.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace nvtest
{
/** One file from outside that Import, Merge or a drop must refuse, with the reason it gives. */
struct HostileNotesFile
{
    const char* name;
    juce::File file;
    juce::String reason;
};

/** A MIDI file of one track whose events are `count` copies of the message, running status after
    the first, all at tick 0: the most events the fewest bytes can hold. */
inline juce::MemoryBlock repeatedEventFile (std::size_t count, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    std::vector<std::uint8_t> events { 0x00, status, data1, data2 };
    events.reserve (3 * count + 8);

    for (std::size_t i = 1; i < count; ++i)
        events.insert (events.end(), { 0x00, data1, data2 });

    events.insert (events.end(), { 0x00, 0xFF, 0x2F, 0x00 });

    std::vector<std::uint8_t> bytes { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k' };
    MidiTrackBytes::appendBigEndian (bytes, (std::uint32_t) events.size(), 4);
    bytes.insert (bytes.end(), events.begin(), events.end());
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

/** The hostile files, made in the folder: damaged, truncated, a device, a pipe, a link in a
    circle, a link to nothing, a folder, more notes or events than a sketch can take, and a file
    larger than any notes file (sparse, so it costs no disk). */
inline std::vector<HostileNotesFile> hostileNotesFiles (const TempFolder& temp)
{
    const auto write = [&temp] (const char* name, const juce::MemoryBlock& bytes)
    {
        const auto file = temp.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };

    const auto noise = write ("Noise.mid", juce::MemoryBlock ("this is no MIDI file at all", 27));

    MidiTrackBytes track;
    track.at (0, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 });
    auto whole = midiFileBytes (480, { track });
    const auto truncated = write ("Cut.mid", juce::MemoryBlock (whole.getData(), whole.getSize() - 6));

    // A device under a name a drop takes for a MIDI file.
    const auto device = temp.file ("Device.mid");
    ::symlink ("/dev/zero", device.getFullPathName().toRawUTF8());

    const auto pipe = temp.file ("Pipe.mid");
    ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);

    const auto loop = temp.file ("Loop.mid");
    ::symlink (loop.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8());

    const auto dangling = temp.file ("Gone.mid");
    ::symlink (temp.file ("missing.mid").getFullPathName().toRawUTF8(), dangling.getFullPathName().toRawUTF8());

    const auto folder = temp.file ("Folder.mid");
    folder.createDirectory();

    const auto manyNotes = write ("Many notes.mid", repeatedEventFile (StandardMidiFileReader::kMaxNotes + 1, 0x90, 60, 100));
    const auto manyEvents = write ("Many events.mid", repeatedEventFile (StandardMidiFileReader::kMaxEvents + 1, 0xB0, 1, 64));

    const auto huge = temp.file ("Huge.mid");
    {
        juce::FileOutputStream out (huge);
        out.write ("MThd", 4);
    }
    ::truncate (huge.getFullPathName().toRawUTF8(), (off_t) kMaxNotesFileBytes + 1);

    return {
        { "damaged", noise, StandardMidiFileReader::kNotMidiText },
        { "truncated", truncated, StandardMidiFileReader::kTruncatedText },
        { "device", device, "It is a device or a pipe, not a file." },
        { "pipe", pipe, "It is a device or a pipe, not a file." },
        { "link in a circle", loop, "It is a link that leads back to itself." },
        { "link to nothing", dangling, "It is a link to a file that does not exist." },
        { "folder", folder, "It is a folder, not a file." },
        { "too many notes", manyNotes, StandardMidiFileReader::kTooManyNotesText },
        { "too many events", manyEvents, StandardMidiFileReader::kTooManyEventsText },
        { "too large", huge, kNotesFileTooLargeText },
    };
}
} // namespace nvtest
