// libFuzzer target: every input is saved twice, as "take.mid" and as "take.mpe", and read through
// readMpeJson, the one door of Import, Merge and a dropped file. A crash, a sanitizer finding, or
// a note from a MIDI file that a sketch cannot hold (a start or length that is not a finite
// number, a length not above 0, a velocity outside 1..127, a curve point outside the note or not
// a number) fails the run. The JSON branch returns values as the file has them, so only its
// numbers' finiteness is checked.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "io/MidiFileBytes.h"
#include "io/MpeJsonFile.h"
#include "io/PluginStateTestSupport.h"
#include "fuzz/SeedsFlag.h"
#include "model/NoteStore.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
using nvtest::MidiTrackBytes;

//==================================================================================================
// Scratch files, one pair per process (libFuzzer may run several), removed at exit with plain
// system calls: JUCE's own statics may be gone by then.

std::string scratchMidi, scratchMpe, scratchFolder;

void removeScratchFiles()
{
    ::unlink (scratchMidi.c_str());
    ::unlink (scratchMpe.c_str());
    ::rmdir (scratchFolder.c_str());
}

void makeScratchFiles()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("nv-import-fuzz-" + juce::String ((int) ::getpid()));
    folder.createDirectory();
    scratchFolder = folder.getFullPathName().toStdString();
    scratchMidi = folder.getChildFile ("take.mid").getFullPathName().toStdString();
    scratchMpe = folder.getChildFile ("take.mpe").getFullPathName().toStdString();
    std::atexit (removeScratchFiles);
}

void writeScratch (const std::string& path, const std::uint8_t* data, size_t size)
{
    FILE* file = std::fopen (path.c_str(), "wb");

    if (file == nullptr || (size > 0 && std::fwrite (data, 1, size, file) != size))
    {
        std::fprintf (stderr, "could not write %s\n", path.c_str());
        std::abort();
    }

    std::fclose (file);
}

//==================================================================================================
// What a read note must satisfy

void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

void checkCurveFromMidi (const CurvePointList& points)
{
    for (const auto& point : points)
        if (! (point.time >= 0.0 && point.time <= 1.0) || ! std::isfinite (point.value))
            fail ("a curve point from a MIDI file lies outside its note or is not a number");
}

void checkNoteFromMidi (const Note& note)
{
    if (! std::isfinite (note.startBeat) || ! std::isfinite (note.lengthBeats) || ! (note.lengthBeats > 0.0))
        fail ("a note from a MIDI file has a start or length a sketch cannot hold");

    if (note.velocity < 1 || note.velocity > 127)
        fail ("a note from a MIDI file has a velocity outside 1..127");

    checkCurveFromMidi (note.pitchPoints);
    checkCurveFromMidi (note.pressurePoints);
    checkCurveFromMidi (note.slidePoints);
}

void checkFinite (const CurvePointList& points)
{
    for (const auto& point : points)
        if (! std::isfinite (point.time) || ! std::isfinite (point.value) || ! std::isfinite (point.handleInX)
            || ! std::isfinite (point.handleInY) || ! std::isfinite (point.handleOutX) || ! std::isfinite (point.handleOutY))
            fail ("a point read from JSON is not a number");
}

void checkNoteFromJson (const Note& note)
{
    if (! std::isfinite (note.startBeat) || ! std::isfinite (note.lengthBeats))
        fail ("a note read from JSON has a start or length that is not a number");

    checkFinite (note.pitchPoints);
    checkFinite (note.pressurePoints);
    checkFinite (note.slidePoints);
    checkFinite (note.panPoints);
}

//==================================================================================================
// Seed corpus

void writeSeed (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    // One bent note with running status.
    writeSeed (folder, "bend.mid",
               nvtest::midiFileBytes (480, { MidiTrackBytes()
                                                 .tempo (0, 500000)
                                                 .at (0, { 0x90, 0x3C, 0x64 })
                                                 .at (240, { 0xE0, 0x00, 0x60 })
                                                 .at (480, { 0x00, 0x40 })
                                                 .at (960, { 0x80, 0x3C, 0x40 }) }));

    // An MPE take: the zone's bend range on channel 1, member channels with every gesture, a
    // second track with its own tempo, overlapping keys and meta events.
    writeSeed (folder, "mpe.mid",
               nvtest::midiFileBytes (960, { MidiTrackBytes()
                                                 .tempo (0, 600000)
                                                 .at (0, { 0xFF, 0x03, 0x03, 'M', 'P', 'E' })
                                                 .at (0, { 0xB0, 0x65, 0x00 })
                                                 .at (0, { 0x64, 0x00 })
                                                 .at (0, { 0x06, 0x30 })
                                                 .at (0, { 0x91, 0x3C, 0x64 })
                                                 .at (10, { 0xD1, 0x40 })
                                                 .at (20, { 0xB1, 0x4A, 0x20 })
                                                 .at (30, { 0xE1, 0x10, 0x50 })
                                                 .at (40, { 0x92, 0x40, 0x70 })
                                                 .at (50, { 0xA2, 0x40, 0x33 })
                                                 .at (60, { 0xF0, 0x03, 0x43, 0x10, 0xF7 })
                                                 .at (480, { 0x81, 0x3C, 0x00 })
                                                 .at (960, { 0x92, 0x40, 0x00 }),
                                             MidiTrackBytes()
                                                 .tempo (100, 250000)
                                                 .at (200, { 0x91, 0x3C, 0x50 })
                                                 .at (300, { 0xC1, 0x05 })
                                                 .at (1900, { 0x81, 0x3C, 0x40 }) }));

    // A sketch as the writer writes it, and a hand-written one with odd but readable values.
    NoteStore store;
    store.addNoteWithData (nvtest::makeFullyFeaturedNote());
    store.createNote (48, 0.5, 0.25);
    writeMpeJson (folder.getChildFile ("sketch.mpe"), store, { 16.0, true, 2.0 });

    folder.getChildFile ("odd.mpe").replaceWithText (
        R"({"format": "Other", "notes": [{"noteNumber": 200.5, "startBeat": -1, "velocity": "90", "ghosted": "yes",)"
        R"( "pitchPoints": [{"time": 1e-7, "pitchOffset": -12.5}, 3], "panPoints": [{"t": 0.5, "v": 1, "hix": 0.1, "broken": true}],)"
        R"( "prEd": 1}, [], null, {"releaseVelocity": 5}]})");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    nvfuzz::writeSeedsWhenAsked (*argc, *argv, writeSeeds);
    makeScratchFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    writeScratch (scratchMidi, data, size);
    writeScratch (scratchMpe, data, size);

    for (const auto& note : readMpeJson (juce::File (scratchMidi)))
        checkNoteFromMidi (note);

    for (const auto& note : readMpeJson (juce::File (scratchMpe)))
        checkNoteFromJson (note);

    return 0;
}
