/*
 * Checks how an export becomes a file on disk: where it lands, how it is named, which old exports
 * are swept away, and what is left behind when writing fails. Tests that go through
 * SketchMidiExport first construct a ScopedTmpDir, because the exports find their folder through
 * TMPDIR, then inspect that folder or parse the file back. The rest call makeTempExportFileIn or
 * writeMidiFileToDisk directly, with a chosen clock value or target.
 */
#include "io/MidiExportEvents.h"
#include "io/MidiExportFiles.h"
#include "io/MidiExportTestSupport.h"
#include "io/SketchMidiExport.h"
#include "io/StandardMidiExport.h"
#include "model/NoteStore.h"
#include "support/ScopedFileSizeLimit.h"

#include <gtest/gtest.h>

#include <regex>

using namespace nvtest;

namespace
{
constexpr juce::int64 kDayMs = 24LL * 60 * 60 * 1000;

juce::File fileAgedDays (const juce::File& folder, const juce::String& name, double days, juce::int64 nowMs)
{
    auto file = folder.getChildFile (name);
    file.replaceWithText ("old");
    // The time is set after the text is written, since writing would stamp the file with the
    // present. Fractions of a day survive because the cast comes after the multiplication: 7.5
    // days is 648,000,000 ms.
    file.setLastModificationTime (juce::Time (nowMs - (juce::int64) (days * (double) kDayMs)));
    return file;
}

juce::MidiFile smallFile()
{
    return MidiExportEvents::toMidiFile (StandardMidiExport::buildSequence (inputsWith ({ plainNote (1, 60, 0.0, 1.0) })));
}

using ExportFunction = juce::String (*) (const NoteStore*, const NorvalentoAudioProcessor*, TimeSignature);
juce::String exportMpeWithTheProcessorsChoices (const NoteStore* store, const NorvalentoAudioProcessor* processor,
                                                TimeSignature timeSignature)
{
    return SketchMidiExport::exportMpeMidiFile (store, processor, timeSignature);
}

// The order matters: the naming test expects the second path it collects to be the MPE one.
const ExportFunction kExports[] = { &SketchMidiExport::exportMidiFile, &exportMpeWithTheProcessorsChoices };
} // namespace

TEST (MidiExportFiles, ASketchWithoutNotesGivesNoPathAndTouchesNoFile)
{
    ScopedTmpDir tmp;
    const auto now = juce::Time::currentTimeMillis();
    // Eight days is past the sweep's limit, so this file can only survive if the export gives up
    // before sweeping.
    const auto oldExport = fileAgedDays (tmp.folder(), "Norvalento_export_old.mid", 8.0, now);

    NoteStore store;
    // A controller lane alone does not count as something to export; only notes do.
    store.addCcLane (7, "Volume");

    for (auto exportFile : kExports)
        EXPECT_EQ (exportFile (&store, nullptr, {}), juce::String());

    EXPECT_EQ (SketchMidiExport::exportMidiFile (nullptr, nullptr, {}), juce::String());
    EXPECT_EQ (tmp.files(), juce::Array<juce::File> { oldExport });  // not even swept
}

TEST (MidiExportFiles, ExportsAreFreshUuidNamedFilesInTheTemporaryFolder)
{
    ScopedTmpDir tmp;
    NoteStore store;
    store.createNote (60, 0.0, 1.0);

    const std::regex name ("^Norvalento_(mpe_)?export_[0-9a-f]{32}\\.mid$");
    juce::StringArray paths;

    for (int round = 0; round < 2; ++round)
    {
        for (auto exportFile : kExports)
        {
            const juce::File file (exportFile (&store, nullptr, {}));
            ASSERT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getParentDirectory(), tmp.folder());
            EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(), name)) << file.getFileName();
            EXPECT_NO_THROW (readSmfFile (file));
            // Repeated paths are not added, so a count of four after two rounds of two exports
            // proves that no name was reused.
            paths.addIfNotAlreadyThere (file.getFullPathName());
        }
    }

    EXPECT_EQ (paths.size(), 4);
    EXPECT_TRUE (juce::File (paths[1]).getFileName().startsWith ("Norvalento_mpe_export_"));
}

TEST (MidiExportFiles, TheSweepDeletesOnlyExportsOlderThanSevenDays)
{
    ScopedTmpDir tmp;
    // A fixed clock makes the seven-day edge testable: 604,800,000 ms earlier is 1699395200000,
    // again whole seconds. A stamp rounded down would make that file slightly older than seven
    // days, and it would be swept.
    const juce::int64 now = 1700000000000LL;  // whole seconds: file times keep no milliseconds

    const struct { const char* name; double ageDays; bool swept; } cases[] = {
        { "Norvalento_export_aaaa.mid", 8.0, true },
        { "Norvalento_mpe_export_bbbb.mid", 7.5, true },
        { "Norvalento_export_cccc.mid", 6.0, false },
        { "Norvalento_export_dddd.mid", 7.0, false },      // exactly seven days is not more
        { "Norvalento_export_eeee.txt", 30.0, false },     // not a MIDI file of ours
        { "Other_export.mid", 30.0, false },
    };

    for (const auto& c : cases)
        fileAgedDays (tmp.folder(), c.name, c.ageDays, now);

    // Asking for a name is what triggers the sweep, measured against the time passed in.
    const auto next = makeTempExportFileIn (tmp.folder(), "Norvalento_export", now);
    EXPECT_FALSE (next.exists());  // named, not created

    // Exactly one of "exists" and "swept" must hold for each file.
    for (const auto& c : cases)
        EXPECT_NE (tmp.folder().getChildFile (c.name).exists(), c.swept) << c.name;
}

TEST (MidiExportFiles, EveryExportSweepsTheRealTemporaryFolder)
{
    ScopedTmpDir tmp;
    const auto now = juce::Time::currentTimeMillis();
    // The stale file has an MPE name while a standard export runs below, so the sweep must cover
    // both kinds. Both ages lie a whole day from the limit, which leaves room for the real clock
    // moving on.
    const auto stale = fileAgedDays (tmp.folder(), "Norvalento_mpe_export_stale.mid", 8.0, now);
    const auto recent = fileAgedDays (tmp.folder(), "Norvalento_export_recent.mid", 6.0, now);

    NoteStore store;
    store.createNote (60, 0.0, 1.0);
    EXPECT_NE (SketchMidiExport::exportMidiFile (&store, nullptr, {}), juce::String());

    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (recent.exists());
}

TEST (MidiExportFiles, ATemporaryFolderThatIsARegularFileGivesNoPathAndLeavesNothing)
{
    ScopedTmpDir outer;
    const auto notAFolder = outer.folder().getChildFile ("plain-file");
    notAFolder.replaceWithText ("keep me");

    NoteStore store;
    store.createNote (60, 0.0, 1.0);

    {
        // Nothing can be created beneath a regular file. This object is given a path, so it owns
        // no folder and deletes nothing; leaving the block points TMPDIR back at the outer folder.
        ScopedTmpDir pointed (notAFolder);

        for (auto exportFile : kExports)
            EXPECT_EQ (exportFile (&store, nullptr, {}), juce::String());
    }

    EXPECT_EQ (outer.files(), juce::Array<juce::File> { notAFolder });
    EXPECT_EQ (notAFolder.loadFileAsString(), "keep me");
}

TEST (MidiExportFiles, WritesThatFailUnnoticedByTheFileWriterAreReportedAndTheFileDeleted)
{
    // A file size limit stands in for a full disk. At 0 bytes the flush fails outright, which only
    // the stream's status records (the file writer ignores it); at 16 bytes the system writes part
    // of the buffer and the stream sees no error at all.
    ScopedTmpDir tmp;
    const auto midi = smallFile();

    for (rlim_t limit : { (rlim_t) 0, (rlim_t) 16 })
    {
        SCOPED_TRACE ((int) limit);
        const auto target = tmp.folder().getChildFile ("Norvalento_export_limited.mid");
        bool result = true;

        {
            // The inner block lifts the limit before the expectations run. Sixteen bytes cannot
            // hold the file: the header chunk takes 14 and the track's own type and length another
            // 8.
            nvtest::ScopedFileSizeLimit sizeLimit (limit);
            result = writeMidiFileToDisk (midi, target);
        }

        EXPECT_FALSE (result);
        EXPECT_FALSE (target.exists());
    }

    // The same file is written whole without the limit.
    EXPECT_TRUE (writeMidiFileToDisk (midi, tmp.folder().getChildFile ("whole.mid")));
}

TEST (MidiExportFiles, AFileThatCannotBeOpenedIsReportedAndNothingIsCreated)
{
    ScopedTmpDir tmp;
    // The parent folder is never made, so opening fails; the empty listing below also shows that
    // the writer did not create it.
    const auto target = tmp.folder().getChildFile ("missing-folder").getChildFile ("x.mid");

    EXPECT_FALSE (writeMidiFileToDisk (smallFile(), target));
    EXPECT_TRUE (tmp.files().isEmpty());
}

TEST (MidiExportFiles, WritingReplacesWhatTheFileHeld)
{
    ScopedTmpDir tmp;
    const auto target = tmp.folder().getChildFile ("x.mid");
    // These 12,000 bytes outlast the small MIDI file, so a write that appended, or did not
    // truncate, would leave text before or after the MIDI data.
    target.replaceWithText (juce::String::repeatedString ("stale bytes ", 1000));

    ASSERT_TRUE (writeMidiFileToDisk (smallFile(), target));
    EXPECT_NO_THROW (readSmfFile (target));
}
