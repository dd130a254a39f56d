// Files the editor cannot read say why, and large ones are read away from the message thread
// behind a notice that can cancel them, while the open sketch stays as it was.

#include "editor/EditorTestRig.h"

#include "editor/BackgroundFileRead.h"
#include "editor/TemplateCommands.h"
#include "io/Templates.h"
#include "io/MidiFileBytes.h"
#include "io/StandardMidiFileReader.h"
#include "support/ComponentSnapshot.h"
#include "support/TempFolder.h"

#include <sys/resource.h>

#include <algorithm>

namespace
{
using nvtest::EditorTestRig;
using Editor = NorvalentoAudioProcessorEditor;

Note noteAt (int noteNumber, double startBeat)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    return note;
}

std::vector<int> noteNumbers (NoteStore& store)
{
    std::vector<int> numbers;

    for (const auto& n : store.copyNotes())
        numbers.push_back (n.noteNumber);

    return numbers;
}

juce::MemoryBlock stateOf (NorvalentoAudioProcessor& processor)
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return bytes;
}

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

long peakMemoryMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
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
    const auto memoryBefore = peakMemoryMegabytes();

    editor.readSketchFile (big);
    auto* read = editor.backgroundRead.get();
    ASSERT_NE (read, nullptr);

    // The notice as the user sees it, over the roll.
    rig.tick();
    const auto image = nvtest::saveComponentSnapshot (editor, "file-read-notice");
    EXPECT_TRUE (image.isValid());

    int ticks = 0;
    const double longestTick = tickUntilDone (rig, *read, ticks);
    std::cout << "large sketch: " << ticks << " ticks while reading, longest " << longestTick << " ms\n";

    // Until the read has ended and the user has chosen, the open sketch is the old one.
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 40 }));
    rig.runScheduled();
    EXPECT_EQ (editor.backgroundRead, nullptr);
    ASSERT_NE (editor.sketchOpenDialog, nullptr);

    const auto applyStart = juce::Time::getMillisecondCounterHiRes();
    editor.sketchOpenDialog->onResult (SketchOpenDialog::answerEverything);
    std::cout << "applying it on the message thread: " << juce::Time::getMillisecondCounterHiRes() - applyStart
              << " ms; peak memory grew by " << peakMemoryMegabytes() - memoryBefore << " MB\n";

    EXPECT_EQ (rig.processor.noteStore.copyNotes().size(), (size_t) kNotes);
    rig.runScheduled();
    big.deleteFile();
}

TEST (EditorFileReads, ALargeMidiFileImportsAwayFromTheMessageThread)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.processor.noteStore.addNoteWithData (noteAt (40, 0.0));

    // Drum hits, note-on and note-off at one tick, until the file passes the background size.
    nvtest::MidiTrackBytes track;
    std::uint32_t tick = 0;

    for (int i = 0; i < 700000; ++i, tick += 120)
        track.at (tick, { 0x99, 36, 100 }).at (tick, { 0x89, 36, 0 });

    const auto bytes = nvtest::midiFileBytes (480, { track });
    ASSERT_GE ((juce::int64) bytes.getSize(), Editor::kBackgroundReadBytes);
    const auto file = testOutput ("Drum roll.mid");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    editor.importNotesFromFile (file);
    auto* read = editor.backgroundRead.get();
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 40 }));

    int ticks = 0;
    tickUntilDone (rig, *read, ticks);
    rig.runScheduled();

    const auto notes = rig.processor.noteStore.copyNotes();
    ASSERT_EQ (notes.size(), 700000u);
    EXPECT_DOUBLE_EQ (notes.back().lengthBeats, 0.25);
    EXPECT_TRUE (rig.messageBoxes.empty());

    // One undo step brings the old sketch back.
    rig.processor.noteStore.undo();
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 40 }));
    file.deleteFile();
}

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
