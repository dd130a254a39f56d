/*
 * Gives the export tests a temporary folder of their own, a round trip from sequence to parsed
 * events, and short builders for notes and inputs. ScopedTmpDir changes TMPDIR for the whole
 * process and restores it when destroyed, so nested objects must end in reverse order, as scopes
 * do.
 */
#include "io/MidiExportTestSupport.h"

#include "io/MidiExportEvents.h"
#include "io/MidiExportFiles.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nvtest
{
ScopedTmpDir::ScopedTmpDir()
    : ScopedTmpDir (juce::File())
{
}

// An empty old value could mean unset or set to nothing, so hadValue records which, and the
// destructor can restore either state. Both are read before TMPDIR changes.
ScopedTmpDir::ScopedTmpDir (const juce::File& pointAt)
    : oldValue (juce::SystemStats::getEnvironmentVariable ("TMPDIR", {})),
      hadValue (std::getenv ("TMPDIR") != nullptr)
{
    if (pointAt == juce::File())
    {
        // ctest runs test processes in parallel: a name unique across processes keeps them apart.
        owned = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-tmp-" + juce::Uuid().toString());
        owned.createDirectory();
        target = owned;
    }
    else
    {
        target = pointAt;
    }

    ::setenv ("TMPDIR", target.getFullPathName().toRawUTF8(), 1);
}

ScopedTmpDir::~ScopedTmpDir()
{
    if (hadValue)
        ::setenv ("TMPDIR", oldValue.toRawUTF8(), 1);
    else
        ::unsetenv ("TMPDIR");

    // Only a folder made by the constructor is deleted; a path passed in belongs to the caller.
    if (owned != juce::File())
        owned.deleteRecursively();
}

juce::Array<juce::File> ScopedTmpDir::files() const
{
    // Not recursive, but subfolders are listed too, so a stray folder also shows up.
    return target.findChildFiles (juce::File::findFilesAndDirectories, false);
}

SmfContents writeAndRead (const juce::MidiMessageSequence& seq)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("nv-export-test-" + juce::Uuid().toString() + ".mid");

    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE (writeMidiFileToDisk (MidiExportEvents::toMidiFile (seq), file));
    auto contents = readSmfFile (file);
    file.deleteFile();
    return contents;
}

namespace
{
std::vector<SmfEvent> onlyTrack (const SmfContents& contents)
{
    EXPECT_EQ (contents.tracks.size(), 1u);
    // With no track the failure is already recorded; the empty list avoids calling front() on an
    // empty vector.
    return contents.tracks.empty() ? std::vector<SmfEvent> {} : contents.tracks.front();
}
} // namespace

std::vector<SmfEvent> standardTrack (const MidiExportInputs& inputs)
{
    return onlyTrack (writeAndRead (StandardMidiExport::buildSequence (inputs)));
}

std::vector<SmfEvent> mpeTrack (const MidiExportInputs& inputs)
{
    return onlyTrack (writeAndRead (MpeMidiExport::buildSequence (inputs)));
}

Note plainNote (int id, int noteNumber, double startBeat, double lengthBeats)
{
    Note note;
    note.id = id;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.lengthBeats = lengthBeats;
    return note;
}

MidiExportInputs inputsWith (std::vector<Note> notes)
{
    MidiExportInputs inputs;
    inputs.notes = std::move (notes);
    return inputs;
}
} // namespace nvtest
