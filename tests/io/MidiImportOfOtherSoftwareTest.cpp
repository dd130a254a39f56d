#include "io/MidiFileImport.h"
#include "io/MpeJsonFile.h"

#include <gtest/gtest.h>

// Files written by a third-party writer: tests/io/check_midi_import_with_mido.py writes them with
// Debian's python3-mido into a folder of its own (NV_MIDI_IMPORT_SAMPLES), lists in "expected.txt"
// how many notes mido reads from each, and runs this test to import them the way Import does.

TEST (MidiImportOfOtherSoftware, ImportsAsManyNotesAsTheThirdPartyReaderFinds)
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("NV_MIDI_IMPORT_SAMPLES", {});

    if (named.isEmpty())
        GTEST_SKIP() << "run by check_midi_import_with_mido.py, which writes the files";

    const juce::File folder (named);
    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("expected.txt").loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_GE (lines.size(), 5);

    for (const auto& line : lines)
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        ASSERT_EQ (fields.size(), 4);
        SCOPED_TRACE (fields[0].toStdString());

        const auto file = folder.getChildFile (fields[0]);
        const auto result = importMidiFile (file);
        const auto read = readNotesFile (file);

        EXPECT_EQ ((int) result.notes.size(), fields[1].getIntValue());
        EXPECT_EQ (read.notes.size(), result.notes.size());

        if (fields[3] == "refused")
        {
            EXPECT_TRUE (result.failure.isNotEmpty());
            EXPECT_EQ (read.failure, result.failure);
        }
        else
        {
            EXPECT_TRUE (result.failure.isEmpty()) << result.failure;
        }

        if (fields[2] != "-")
        {
            for (const auto& note : result.notes)
                EXPECT_DOUBLE_EQ (note.lengthBeats, fields[2].getDoubleValue());
        }
    }
}
