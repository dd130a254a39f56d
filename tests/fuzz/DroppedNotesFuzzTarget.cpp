// libFuzzer target: the notes of a file dropped on the roll, from bytes, as a ".mid" and as a
// ".mpe" file, for the preview and for the drop. A crash, a sanitizer finding or a note a sketch
// cannot hold (a key outside 0..127, a velocity outside 1..127, a start before 0, a length below
// the store's shortest, a number that is not finite) fails the run.
//
// With --write-seeds=<folder> it writes the seed corpus instead and exits.

#include "io/DroppedFiles.h"
#include "io/MidiFileBytes.h"
#include "fuzz/SeedsFlag.h"
#include "model/NoteStore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using nvtest::MidiTrackBytes;

void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

void checkPoints (const CurvePointList& points)
{
    for (const auto& p : points)
        if (! std::isfinite (p.time) || ! std::isfinite (p.value))
            fail ("a dropped note's curve point is not a number");
}

void check (const std::vector<Note>& notes)
{
    for (const auto& note : notes)
    {
        if (note.noteNumber < 0 || note.noteNumber > 127)
            fail ("a dropped note's key is outside 0..127");

        if (note.velocity < 1 || note.velocity > 127)
            fail ("a dropped note's velocity is outside 1..127");

        if (! std::isfinite (note.startBeat) || note.startBeat < 0.0)
            fail ("a dropped note starts before beat 0 or not at a number");

        if (! std::isfinite (note.lengthBeats) || note.lengthBeats < NoteStore::kMinNoteLength)
            fail ("a dropped note is shorter than the store's shortest or not a number");

        checkPoints (note.pitchPoints);
    }
}

void writeSeed (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.getChildFile (name).replaceWithData (data, size);
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    const auto overlapping = nvtest::midiFileBytes (480, { MidiTrackBytes()
                                                               .tempo (0, 500000)
                                                               .at (0, { 0x90, 60, 90 })
                                                               .at (240, { 0x90, 60, 70 })
                                                               .at (300, { 0xE0, 0x00, 0x60 })
                                                               .at (480, { 0x80, 60, 0 })
                                                               .at (481, { 0x90, 60, 0 }),
                                                           MidiTrackBytes().tempo (0, 1000000) });
    writeSeed (folder, "overlapping.mid", overlapping.getData(), overlapping.getSize());

    const char* json = R"({"format":"mpe","version":1,"notes":[{"noteNumber":200,"startBeat":-1,"lengthBeats":0,)"
                       R"("velocity":1000,"pitchPoints":[{"time":0.5,"pitchOffset":2,"handleInX":0.1}]},)"
                       R"({"noteNumber":60,"startBeat":"nan","lengthBeats":1e999}]})";
    writeSeed (folder, "limits.mpe", json, std::strlen (json));

    // An escape in a string followed by a lead byte whose character the text ends before.
    const char brokenEscape[] = "{\"format\":\"mpe\",\"notes\":[{\"\xe6\\\xe6,";
    writeSeed (folder, "broken-escape.mpe", brokenEscape, sizeof (brokenEscape) - 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    nvfuzz::writeSeedsWhenAsked (*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    for (const char* extension : { ".mid", ".mpe" })
    {
        check (DroppedFiles::parsePreviewNotes (data, size, extension));
        check (DroppedFiles::parseDroppedNotes (data, size, extension).notes);
    }

    return 0;
}
