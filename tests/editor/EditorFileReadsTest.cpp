// Files the editor cannot read say why, and large ones are read away from the message thread
// behind a notice that can cancel them, while the open sketch stays as it was.

#include "editor/EditorTestRig.h"

#include "editor/BackgroundFileRead.h"
#include "editor/NoteLoadOverTurns.h"
#include "editor/TemplateCommands.h"
#include "io/Templates.h"
#include "io/HostileNotesFiles.h"
#include "io/MidiFileBytes.h"
#include "io/MidiFileImport.h"
#include "io/MpeJsonFile.h"
#include "io/StandardMidiFileReader.h"
#include "platform/RegularFile.h"
#include "support/ComponentSnapshot.h"
#include "editor/SketchNotes.h"
#include "roll/view/RollNoteIndex.h"
#include "support/TempFolder.h"

#include <malloc.h>

#include <algorithm>

namespace
{
using nvtest::noteAt;
using nvtest::noteNumbers;
using nvtest::stateOf;
using nvtest::EditorTestRig;
using Editor = NorvalentoAudioProcessorEditor;

juce::File testOutput (const juce::String& name)
{
    const auto folder = nvtest::testOutputFolder().getChildFile ("file-reads");
    folder.createDirectory();
    return folder.getChildFile (name);
}

/** Ticks the editor until the read ends, timing each tick; the longest tick in milliseconds. */
double tickUntilDone (EditorTestRig& rig, BackgroundFileRead& read, int& ticks)
{
    double longest = 0.0;

    while (! read.isDone())
    {
        const auto before = juce::Time::getMillisecondCounterHiRes();
        rig.tick();
        longest = std::max (longest, juce::Time::getMillisecondCounterHiRes() - before);
        ++ticks;
    }

    read.waitUntilDone();
    return longest;
}

/** The shield over the editor while a large load's notes go in, or null. */
juce::Component* shieldOver (Editor& editor)
{
    return editor.findChildWithID (NoteLoadOverTurns::kShieldId);
}

/** The bytes the allocator hands out now, every thread's included. */
double heapMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}
} // namespace

//==================================================================================================
TEST (EditorFileReads, ACorruptSketchOrMidiFileSaysWhyAndChangesNothing)
{
    EditorTestRig rig;
    nvtest::TempFolder tmp;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    const auto before = stateOf (rig.processor);

    const auto sketch = tmp.file ("Damaged.nv");
    ASSERT_TRUE (sketch.replaceWithText ("VC2!\x10\x00\x00\x00<Norvalento><Notes"));

    const auto garbage = tmp.file ("Noise.mid");
    ASSERT_TRUE (garbage.replaceWithText ("this is no MIDI file at all"));

    nvtest::MidiTrackBytes track;
    track.at (0, { 0x90, 60, 100 }).at (480, { 0x80, 60, 0 });
    const auto zeroDivision = tmp.file ("Zero.mid");
    const auto zeroBytes = nvtest::midiFileBytes (0, { track });
    ASSERT_TRUE (zeroDivision.replaceWithData (zeroBytes.getData(), zeroBytes.getSize()));

    const auto empty = tmp.file ("Empty.mid");
    const auto emptyBytes = nvtest::midiFileBytes (480, { nvtest::MidiTrackBytes() });
    ASSERT_TRUE (empty.replaceWithData (emptyBytes.getData(), emptyBytes.getSize()));

    const struct
    {
        const char* name;
        std::function<void()> open;
        juce::MessageBoxIconType icon;
        const char* title;
        juce::String text;
    } cases[] {
        { "damaged sketch", [&] { editor.readSketchFile (sketch); }, juce::MessageBoxIconType::WarningIcon, "Open Sketch",
          "Could not read Damaged.nv\nIt is not a Norvalento sketch." },
        { "noise as MIDI", [&] { editor.importNotesFromFile (garbage); }, juce::MessageBoxIconType::WarningIcon, "Import",
          juce::String ("Could not read Noise.mid\n") + StandardMidiFileReader::kNotMidiText },
        { "division 0", [&] { editor.mergeNotesFromFile (zeroDivision); }, juce::MessageBoxIconType::WarningIcon, "Merge",
          juce::String ("Could not read Zero.mid\n") + StandardMidiFileReader::kZeroDivisionText },
        // A file read whole that holds no notes is not damaged: it says so, and only so.
        { "valid but empty", [&] { editor.importNotesFromFile (empty); }, juce::MessageBoxIconType::InfoIcon, "Import",
          "No notes found in: Empty.mid" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.messageBoxes.clear();
        c.open();
        rig.finishBackgroundRead();

        ASSERT_EQ (rig.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.messageBoxes[0].icon, c.icon);
        EXPECT_EQ (rig.messageBoxes[0].title, juce::String (c.title));
        EXPECT_EQ (rig.messageBoxes[0].text, c.text);
        EXPECT_EQ (editor.sketchOpenDialog, nullptr);
        EXPECT_EQ (stateOf (rig.processor), before);
        EXPECT_FALSE (store.canUndo());
    }
}

//==================================================================================================
TEST (EditorFileReads, ImportAndMergeOfAHostileFileSayWhyAndLeaveTheSketch)
{
    EditorTestRig rig;
    nvtest::TempFolder tmp;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    const auto before = stateOf (rig.processor);

    for (const auto& row : nvtest::hostileNotesFiles (tmp))
    {
        for (const bool import : { true, false })
        {
            SCOPED_TRACE (juce::String (row.name) + (import ? ", import" : ", merge"));
            rig.messageBoxes.clear();

            // A path that is no regular file is refused before anything is opened; every other
            // file is read away from the message thread like every import. Neither waits on a pipe
            // or a device.
            import ? editor.importNotesFromFile (row.file) : editor.mergeNotesFromFile (row.file);
            EXPECT_EQ (editor.backgroundRead != nullptr, RegularFile::check (row.file).wasOk());
            rig.finishBackgroundRead();

            ASSERT_EQ (rig.messageBoxes.size(), 1u);
            EXPECT_EQ (rig.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ (rig.messageBoxes[0].title, import ? "Import" : "Merge");
            EXPECT_EQ (rig.messageBoxes[0].text, "Could not read " + row.file.getFileName() + "\n" + row.reason);
            EXPECT_EQ (stateOf (rig.processor), before);
            EXPECT_FALSE (store.canUndo());
        }
    }
}

//==================================================================================================
TEST (EditorFileReads, ALargeDamagedSketchIsReadBehindANoticeAndCancelLeavesTheSketch)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.setSize (1200, 800);
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    const auto versionBefore = store.getVersion();

    // 200 MB that only look like a sketch at first.
    const auto big = testOutput ("Garbage 200 MB.nv");
    {
        big.deleteFile();
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        juce::MemoryBlock block (1 << 20);
        std::fill_n (static_cast<char*> (block.getData()), block.getSize(), '<');
        out.write ("VC2!", 4);

        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE (out.write (block.getData(), block.getSize()));
    }

    for (const bool cancel : { false, true })
    {
        SCOPED_TRACE (cancel ? "cancelled" : "read to the end");
        rig.messageBoxes.clear();
        editor.readSketchFile (big);

        auto* read = editor.backgroundRead.get();
        ASSERT_NE (read, nullptr);
        EXPECT_TRUE (read->isVisible());
        EXPECT_TRUE (read->getNoticeText().startsWith ("Reading Garbage 200 MB.nv"));

        if (cancel)
        {
            read->getCancelButton().onClick();
            EXPECT_FALSE (read->isVisible());
        }

        int ticks = 0;
        const double longestTick = tickUntilDone (rig, *read, ticks);
        RecordProperty (cancel ? "longest_tick_ms_cancelled" : "longest_tick_ms", juce::String (longestTick, 2).toStdString());
        std::cout << "200 MB garbage sketch (" << (cancel ? "cancelled" : "refused") << "): " << ticks
                  << " ticks while reading, longest " << longestTick << " ms\n";

        rig.runScheduled();
        EXPECT_EQ (editor.backgroundRead, nullptr);
        EXPECT_EQ (editor.sketchOpenDialog, nullptr);
        EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));
        EXPECT_EQ (store.getVersion(), versionBefore);
        EXPECT_FALSE (store.canUndo());

        if (cancel)
            EXPECT_TRUE (rig.messageBoxes.empty());
        else
        {
            ASSERT_EQ (rig.messageBoxes.size(), 1u);
            EXPECT_EQ (rig.messageBoxes[0].text, "Could not read Garbage 200 MB.nv\nIt is not a Norvalento sketch.");
        }
    }

    big.deleteFile();
}

TEST (EditorFileReads, ALargeSketchOpensBehindAProgressNotice)
{
    // About 54 MB: a quarter of a million notes with their expression curves.
    constexpr int kNotes = 262144;
    const auto big = testOutput ("Large sketch.nv");

    {
        nvtest::FakeMidiPorts ports;
        NorvalentoAudioProcessor maker { ports };
        auto& store = maker.noteStore;
        store.beginBatch();

        for (int i = 0; i < kNotes; ++i)
            store.addNoteWithData (noteAt (36 + i % 48, i * 0.25));

        store.endBatch();
        const auto bytes = stateOf (maker);
        ASSERT_TRUE (big.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    std::cout << "sketch of " << kNotes << " notes: " << big.getSize() / (1024 * 1024) << " MB\n";

    EditorTestRig rig;
    auto& editor = rig.open();
    editor.setSize (1200, 800);
    rig.processor.noteStore.addNoteWithData (noteAt (40, 0.0));
    const double fileMegabytes = (double) big.getSize() / (1024.0 * 1024.0);
    const double heapBefore = heapMegabytes();
    double heapPeak = heapBefore;

    editor.readSketchFile (big);
    auto* read = editor.backgroundRead.get();
    ASSERT_NE (read, nullptr);

    // The notice as the user sees it, over the roll.
    rig.tick();
    const auto image = nvtest::saveComponentSnapshot (editor, "file-read-notice");
    EXPECT_TRUE (image.isValid());

    // The window ticks on while the file is read, parsed and made into the store's records.
    int ticks = 0;
    double longestTick = 0.0;

    while (! read->isDone())
    {
        const auto before = juce::Time::getMillisecondCounterHiRes();
        rig.tick();
        longestTick = std::max (longestTick, juce::Time::getMillisecondCounterHiRes() - before);
        heapPeak = std::max (heapPeak, heapMegabytes());
        ++ticks;
    }

    read->waitUntilDone();
    heapPeak = std::max (heapPeak, heapMegabytes());

    // Until the read has ended and the user has chosen, the open sketch is the old one.
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 40 }));
    rig.runScheduled();
    EXPECT_EQ (editor.backgroundRead, nullptr);
    ASSERT_NE (editor.sketchOpenDialog, nullptr);

    // What is left for the message thread goes in over turns of its loop, none of them long: the
    // notes a share at a time, then the rest of the document.
    const auto applyStart = juce::Time::getMillisecondCounterHiRes();
    double longestApplyStep = 0.0;
    int applyTurns = 0;

    for (bool first = true; first || shieldOver (editor) != nullptr; first = false)
    {
        const auto before = juce::Time::getMillisecondCounterHiRes();

        if (first)
            editor.sketchOpenDialog->onResult (SketchOpenDialog::answerEverything);
        else
            rig.runScheduled();

        longestApplyStep = std::max (longestApplyStep, juce::Time::getMillisecondCounterHiRes() - before);
        heapPeak = std::max (heapPeak, heapMegabytes());
        ++applyTurns;

        // Until the last share is in, the audio thread plays the old sketch, whole, and a host
        // that saves then saves the old sketch, whole.
        if (shieldOver (editor) != nullptr)
        {
            EXPECT_EQ (rig.processor.noteStore.acquireSnapshot().getNotes().size(), 1u);

            nvtest::FakeMidiPorts ports;
            NorvalentoAudioProcessor reader { ports };
            const auto saved = stateOf (rig.processor);
            reader.setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (noteNumbers (reader.noteStore), (std::vector<int> { 40 }));
        }
    }

    const double applyMs = juce::Time::getMillisecondCounterHiRes() - applyStart;

    const auto tickStart = juce::Time::getMillisecondCounterHiRes();
    rig.tick();
    const double firstTickAfter = juce::Time::getMillisecondCounterHiRes() - tickStart;
    rig.runScheduled();
    const double heapAfter = heapMegabytes();

    std::cout << "large sketch (" << fileMegabytes << " MB): " << ticks << " ticks while reading, longest " << longestTick
              << " ms; applied over " << applyTurns << " turns in " << applyMs << " ms, longest " << longestApplyStep
              << " ms; first tick after " << firstTickAfter << " ms; heap grew by "
              << heapPeak - heapBefore << " MB at most (" << (heapPeak - heapBefore) / fileMegabytes
              << "x the file), " << heapAfter - heapBefore << " MB kept\n";
    RecordProperty ("longest_tick_ms", juce::String (longestTick, 2).toStdString());
    RecordProperty ("apply_ms", juce::String (applyMs, 2).toStdString());
    RecordProperty ("longest_apply_tick_ms", juce::String (longestApplyStep, 2).toStdString());
    RecordProperty ("heap_peak_growth_per_file_size", juce::String ((heapPeak - heapBefore) / fileMegabytes, 2).toStdString());

    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), kNotes);
    EXPECT_EQ (rig.processor.noteStore.acquireSnapshot().getNotes().size(), (size_t) kNotes);
    EXPECT_EQ (editor.sketchOpenDialog, nullptr);
    EXPECT_FALSE (rig.processor.noteStore.canUndo());
    big.deleteFile();
}

TEST (EditorFileReads, ALargeMidiFileImportsOrMergesAwayFromTheMessageThreadAndCancelStopsIt)
{
    // Drum hits, note-on and note-off at one tick, until the file passes the background size.
    nvtest::MidiTrackBytes track;
    std::uint32_t tick = 0;

    for (int i = 0; i < 700000; ++i, tick += 120)
        track.at (tick, { 0x99, 36, 100 }).at (tick, { 0x89, 36, 0 });

    const auto bytes = nvtest::midiFileBytes (480, { track });
    ASSERT_GE ((juce::int64) bytes.getSize(), Editor::kBackgroundReadBytes);
    const auto file = testOutput ("Drum roll.mid");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    enum class Action { import, merge, cancelledImport };

    const struct
    {
        const char* name;
        Action action;
        size_t notesAfter;
    } cases[] = {
        { "import", Action::import, 700000 },
        { "merge", Action::merge, 700001 },
        { "import cancelled", Action::cancelledImport, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorTestRig rig;
        auto& editor = rig.open();
        auto& store = rig.processor.noteStore;
        store.addNoteWithData (noteAt (40, 0.0));
        const auto versionBefore = store.getVersion();

        if (c.action == Action::merge)
            editor.mergeNotesFromFile (file);
        else
            editor.importNotesFromFile (file);

        auto* read = editor.backgroundRead.get();
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));

        // Pressed at once: the reader looks at the flag every megabyte of the file and every few
        // thousand events, so it ends long before the file would have been read.
        if (c.action == Action::cancelledImport)
            read->getCancelButton().onClick();

        int ticks = 0;
        tickUntilDone (rig, *read, ticks);

        // Read, converted, and the whole note list built on the reading thread: until the window
        // takes it, the sketch is as it was.
        EXPECT_EQ (store.getVersion(), versionBefore);
        EXPECT_EQ (store.acquireSnapshot().getNotes().size(), 1u);

        // The window only swaps it in, in one publication, with no notes going in over turns.
        rig.runScheduled();
        EXPECT_EQ (editor.backgroundRead, nullptr);
        EXPECT_TRUE (rig.messageBoxes.empty());
        EXPECT_EQ (shieldOver (editor), nullptr);
        EXPECT_EQ (store.getVersion(), versionBefore + (c.action == Action::cancelledImport ? 0 : 1));

        // The roll's copy and index came with it.
        if (c.action != Action::cancelledImport)
        {
            EXPECT_EQ (editor.roll.noteCache.size(), c.notesAfter);
            EXPECT_EQ (editor.roll.noteCacheVersion, (std::int64_t) store.getVersion());
            EXPECT_EQ (editor.roll.getNoteIndex().size(), c.notesAfter);
        }

        const auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), c.notesAfter);

        if (c.action == Action::cancelledImport)
        {
            EXPECT_EQ (store.getVersion(), versionBefore);
            EXPECT_FALSE (store.canUndo());
            continue;
        }

        EXPECT_DOUBLE_EQ (notes.back().lengthBeats, 0.25);
        EXPECT_EQ (notes.front().noteNumber, c.action == Action::merge ? 40 : 36);

        // Every note is found by its id, and one undo step brings the old sketch back.
        EXPECT_NE (store.findNote (notes.back().id), nullptr);
        store.undo();
        EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));
    }

    file.deleteFile();
}

//==================================================================================================
TEST (EditorFileReads, AReaderStopsAtOnceWhenItsCancelIsAlreadyRaised)
{
    // The readers' own cancel checks, without a window: a raised flag stops each before it has
    // read anything it could hand on.
    nvtest::TempFolder tmp;

    nvtest::MidiTrackBytes track;

    for (std::uint32_t i = 0; i < 20000; ++i)
        track.at (i * 120, { 0x90, 60, 100 }).at (i * 120 + 60, { 0x80, 60, 0 });

    const auto midi = tmp.file ("Many.mid");
    const auto midiBytes = nvtest::midiFileBytes (480, { track });
    ASSERT_TRUE (midi.replaceWithData (midiBytes.getData(), midiBytes.getSize()));

    const auto mpe = tmp.file ("Many.mpe");
    ASSERT_TRUE (mpe.replaceWithText ("{\"notes\":[{\"noteNumber\":60,\"startBeat\":0,\"lengthBeats\":1}]}"));

    for (const auto& file : { midi, mpe })
    {
        SCOPED_TRACE (file.getFileName());
        std::atomic<bool> cancel { false };
        EXPECT_FALSE (readNotesFile (file, &cancel).notes.empty());

        cancel = true;
        EXPECT_TRUE (readNotesFile (file, &cancel).notes.empty());
    }

    // Cancel raised between the file's read and the conversion of its events.
    juce::MidiFile parsed;
    double bpm = 120.0;
    ASSERT_TRUE (readMidiFileInSeconds (midiBytes.getData(), midiBytes.getSize(), parsed, bpm).wasOk());
    std::atomic<bool> raised { true };
    const auto converted = midiFileToNotes (parsed, bpm, &raised);
    EXPECT_TRUE (converted.notes.empty());
    EXPECT_EQ (converted.failure, juce::String (StandardMidiFileReader::kCancelledText));
    EXPECT_EQ (midiFileToNotes (parsed, bpm).notes.size(), 20000u);
}

//==================================================================================================
TEST (EditorFileReads, ALargeTemplateIsAppliedAfterItsBackgroundRead)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));

    // The current set-up as a template, grown past the background size by blank lines after its
    // root element, which any XML reader skips.
    const auto text = makeTemplateText (stateOf (rig.processor));
    ASSERT_TRUE (text.has_value());
    const auto file = testOutput ("Padded.nvt");
    ASSERT_TRUE (file.replaceWithText (*text + juce::String::repeatedString ("\n", (int) Editor::kBackgroundReadBytes)));

    readTemplateFile (editor, file);
    auto* read = editor.backgroundRead.get();
    ASSERT_NE (read, nullptr);

    int ticks = 0;
    tickUntilDone (rig, *read, ticks);
    rig.runScheduled();

    EXPECT_EQ (editor.backgroundRead, nullptr);
    EXPECT_TRUE (rig.messageBoxes.empty());
    EXPECT_EQ (editor.roll.notices.bannerLine1, juce::String ("Template applied: Padded"));
    EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));
    file.deleteFile();
}
