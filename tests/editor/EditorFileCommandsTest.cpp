/*
 * Takes the editor's file commands from the chooser to the disk and back: sketches, MIDI and MPE
 * imports and exports, and templates. One test checks what the choosers are launched with; most
 * others skip the chooser and hand a file straight to the editor's read and write functions.
 * Sketch saves and note imports end later than the call that starts them, so a test calls
 * finishSketchSaves(), finishBackgroundRead() or runScheduled() before it looks at the result.
 * Results are read from the note store, the files in a temporary folder and the message boxes the
 * rig records.
 */
#include "editor/EditorTestRig.h"

#include "editor/BackgroundFileRead.h"
#include "editor/TemplateCommands.h"
#include "io/MpeJsonFile.h"
#include "io/SafeFileWrite.h"
#include "io/Templates.h"
#include "support/MessageQueue.h"
#include "support/ScopedFileSizeLimit.h"
#include "editor/SketchNotes.h"
#include "support/TempFolder.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>

namespace
{
using nvtest::noteAt;
using nvtest::noteNumbers;
using nvtest::stateOf;
using nvtest::EditorTestRig;
using nvtest::TempFolder;
using Editor = NorvalentoAudioProcessorEditor;

/** The last chooser the editor launched, answered with the file (empty: cancelled). */
void answerLastChooser (EditorTestRig& rig, const juce::File& chosen)
{
    // A failed ASSERT leaves this helper and not the test that called it; it is here to keep
    // back() off an empty list.
    ASSERT_FALSE (rig.chooserLaunches.empty());
    rig.chooserLaunches.back().complete (chosen);
}

/** A sketch file made by another processor holding the notes. */
juce::File writeSketch (const juce::File& file, std::initializer_list<int> notes)
{
    // The notes go into a processor of their own, so the sketch under test keeps its notes and
    // undo history. A sketch file is the plain output of getStateInformation(), with nothing added
    // around it.
    nvtest::FakeMidiPorts ports;
    NorvalentoAudioProcessor other { ports };

    for (const int n : notes)
        other.noteStore.addNoteWithData (noteAt (n, 0.0));

    juce::MemoryBlock bytes;
    other.getStateInformation (bytes);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// A file that is missing or cannot be read gives an empty block, so comparing it with a real state
// fails instead of passing unnoticed.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Looks at the tag that opens a Standard MIDI File and at nothing after it. A missing file reads
// as empty and gives false.
bool isMidiFile (const juce::File& file)
{
    return contentOf (file).toString().startsWith ("MThd");
}

/** A hosted plug-in editor on the synth page, visible: what the sketch dialogs hide. It shows only
    while the synth page does, and the rig's processor must not be on the built-in synth. */
juce::Component& showHostedView (Editor& editor)
{
    // The page is chosen first because the hosted view shows only there; the tests need it visible
    // so that a dialog hiding it makes a difference they can see.
    editor.showPage (1);
    editor.hostedPage.setHostedEditor (std::make_unique<juce::Component>(), "Hosted");
    auto& view = *editor.hostedPage.getHostedEditorView();
    view.setVisible (true);
    return view;
}
} // namespace

//==================================================================================================
// Choosers

TEST (EditorFileCommands, EveryCommandLaunchesItsChooserInItsSlot)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    Settings::get().setLastBrowseDirectory (tmp.folder());

    using Command = std::function<void (Editor&)>;
    // Sums of JUCE's file browser flags: 1 for opening or 2 for saving, plus 4 for selecting
    // files. saveAsking adds 128, the warning before an overwrite: 2 + 4 + 128 = 134.
    constexpr int open = 5, save = 6, saveAsking = 134;

    // One command and the chooser it should launch. openSlot picks the editor member that must
    // hold the chooser, and templatesFolder tells whether it starts in the templates folder or in
    // the last browsed one.
    struct Case
    {
        Command command;
        const char* title;
        const char* patterns;
        int flags;
        bool openSlot;
        bool templatesFolder;
    };

    const Case cases[] = {
        { [] (Editor& e) { e.openSketch(); }, "Open Sketch", "*.nv", open, true, false },
        { [] (Editor& e) { e.saveSketch(); }, "Save Sketch", "*.nv", saveAsking, false, false },
        { [] (Editor& e) { e.importMidiFile(); }, "Import MIDI / MPE File", "*.mid;*.midi;*.mpe", open, true, false },
        { [] (Editor& e) { e.mergeMidiFile(); }, "Merge MIDI / MPE File", "*.mid;*.midi;*.mpe", open, true, false },
        { [] (Editor& e) { e.exportMidi(); }, "Export MIDI File", "*.mid", save, false, false },
        { [] (Editor& e) { e.exportMpeMidi(); }, "Export MPE MIDI File", "*.mid", save, false, false },
        { [] (Editor& e) { e.exportMpeJson(); }, "Export MPE File", "*.mpe", save, false, false },
        { [] (Editor& e) { openTemplate (e); }, "Open Template", "*.nvt", open, true, true },
        { [] (Editor& e) { saveTemplate (e); }, "Save Template", "*.nvt", saveAsking, false, true },
        // The roll's Export panel.
        { [] (Editor& e) { e.roll.callbacks.onExportToFile (0); }, "Export MIDI File", "*.mid", save, false, false },
        { [] (Editor& e) { e.roll.callbacks.onExportToFile (1); }, "Export MPE MIDI File", "*.mid", save, false, false },
        { [] (Editor& e) { e.roll.callbacks.onSaveSketch(); }, "Save Sketch", "*.nv", saveAsking, false, false },
    };

    // Compared once after the loop, so a change made by any of the cancelled commands shows up
    // there.
    const auto before = stateOf (rig.processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.command (editor);
        ASSERT_FALSE (rig.chooserLaunches.empty());
        const auto& launched = rig.chooserLaunches.back().description;
        EXPECT_EQ (launched.title, c.title);
        EXPECT_EQ (launched.patterns, c.patterns);
        EXPECT_EQ (launched.flags, c.flags);
        EXPECT_EQ (launched.start, c.templatesFolder ? getTemplatesFolder() : tmp.folder());

        // Commands of one kind share a slot, and a new launch takes the place of the chooser
        // before it. The title check shows that the slot holds this command's chooser and not the
        // previous one.
        auto* slot = (c.openSlot ? editor.openFileChooser : editor.saveFileChooser).get();
        ASSERT_NE (slot, nullptr);
        EXPECT_EQ (slot->description.title, c.title);

        // Cancelled: nothing changes, the remembered folder neither.
        answerLastChooser (rig, {});
        EXPECT_EQ (Settings::get().getLastBrowseDirectory(), tmp.folder());
    }

    EXPECT_EQ (stateOf (rig.processor), before);
    EXPECT_TRUE (rig.messageBoxes.empty());
}

TEST (EditorFileCommands, ACompletionAfterTheEditorClosedDoesNothing)
{
    EditorTestRig rig;
    TempFolder tmp;
    rig.open().saveSketch();
    rig.close();

    // The rig still holds the launch after the editor is gone, so the answer can arrive late, as
    // it can from a system dialog. The completion has to notice that its editor no longer exists
    // and write nothing.
    rig.chooserLaunches.back().complete (tmp.file ("late.nv"));
    EXPECT_FALSE (tmp.file ("late.nv").exists());
}

//==================================================================================================
// Sketch files

TEST (EditorFileCommands, SaveSketchWritesTheStateUnderItsExtension)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    rig.processor.noteStore.addNoteWithData (noteAt (64, 1.0));

    struct Case
    {
        const char* chosen;
        const char* written;
    };

    // The three ways a chosen name is treated: a foreign extension is replaced, the right one is
    // kept in whatever case it was typed, and a missing one is added.
    for (const auto& c : { Case { "song.txt", "song.nv" }, Case { "Song.NV", "Song.NV" }, Case { "plain", "plain.nv" } })
    {
        SCOPED_TRACE (c.chosen);
        editor.writeSketchFile (tmp.file (c.chosen));
        // The bytes may not be on the disk when writeSketchFile() returns; reading the file before
        // this call could find it missing or old.
        rig.finishSketchSaves();
        EXPECT_EQ (contentOf (tmp.file (c.written)), stateOf (rig.processor));
    }

    EXPECT_FALSE (tmp.file ("song.txt").exists());
    EXPECT_EQ (Settings::get().getLastBrowseDirectory(), tmp.folder());
    EXPECT_TRUE (rig.messageBoxes.empty());
}

TEST (EditorFileCommands, AnAdjustedNameThatExistsIsReplacedOnlyOnYes)
{
    EditorTestRig rig;
    TempFolder tmp;
    // showHostedView() needs this, since its view does not appear while the processor is on the
    // built-in synth.
    rig.processor.useBuiltInSynth = false;
    auto& editor = rig.open();
    auto& view = showHostedView (editor);

    using Write = std::function<void (Editor&, const juce::File&)>;
    // Both writers go through the same steps. The second entry is the name that "song" turns into
    // once the writer has added its own extension.
    const std::pair<Write, const char*> commands[] = {
        { [] (Editor& e, const juce::File& f) { e.writeSketchFile (f); }, "song.nv" },
        { [] (Editor& e, const juce::File& f) { writeTemplateFile (e, f); }, "song.nvt" },
    };

    for (const auto& [write, name] : commands)
    {
        SCOPED_TRACE (name);
        const auto target = tmp.file (name);

        for (const bool replace : { false, true })
        {
            // Planted anew for both answers, so neither pass depends on what the one before left
            // behind.
            ASSERT_TRUE (target.replaceWithText ("keep me"));

            // "song" chosen: the chooser asked about "song", not about the file it becomes.
            write (editor, tmp.file ("song"));
            ASSERT_NE (editor.confirmDialog, nullptr);
            EXPECT_FALSE (view.isVisible());
            EXPECT_EQ (target.loadFileAsString(), "keep me");

            // The answer alone finishes nothing the checks can rely on: the scheduled turn and the
            // save have to run before the dialog, the hosted view and the file are looked at.
            editor.confirmDialog->onResult (replace);
            rig.runScheduled();
            rig.finishSketchSaves();
            EXPECT_EQ (editor.confirmDialog, nullptr);
            EXPECT_TRUE (view.isVisible());
            // The old text must survive exactly when the answer was no: for replace = false both
            // sides are true, for replace = true both are false.
            EXPECT_EQ (target.loadFileAsString() == "keep me", ! replace);
        }

        // The name the user chose, or an adjusted one that is free: no question.
        write (editor, target);
        write (editor, tmp.file ("fresh.txt"));
        EXPECT_EQ (editor.confirmDialog, nullptr);
    }
}

TEST (EditorFileCommands, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();

    // Forty notes make the saved state larger than the 1024-byte limit used below; with a small
    // sketch the "disk full" save would succeed.
    for (int i = 0; i < 40; ++i)
        rig.processor.noteStore.addNoteWithData (noteAt (60 + i % 12, i));

    const auto blocker = tmp.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    const auto folderInTheWay = tmp.file ("taken.nv");
    // Creating the inner file creates its parent too, so "taken.nv" becomes a folder with
    // something in it that must survive the save.
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside.txt").create().wasOk());

    struct Case
    {
        const char* name;
        juce::File target;
        rlim_t fileSizeLimit; // 0: none
        const char* reason;
    };

    const Case cases[] = {
        // Larger than the old file, smaller than the sketch: the disk fills up half way.
        { "disk full", tmp.file ("song.nv"), 1024, SafeWriteReason::kIncomplete },
        { "a folder of that name", folderInTheWay, 0, SafeWriteReason::kTargetIsFolder },
        { "a file where the folder goes", blocker.getChildFile ("song.nv"), 0, SafeWriteReason::kNoFolder },
    };

    // Only the first case starts with an old sketch, which the failed write must leave whole.
    ASSERT_TRUE (cases[0].target.replaceWithText ("the old sketch"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.messageBoxes.clear();

        {
            // Optional, so that the limit exists for the "disk full" case alone. Its scope takes
            // in finishSketchSaves(), because the write may happen there, and ends before the
            // checks.
            std::optional<nvtest::ScopedFileSizeLimit> diskAlmostFull;

            if (c.fileSizeLimit > 0)
                diskAlmostFull.emplace (c.fileSizeLimit);

            editor.writeSketchFile (c.target);
            rig.finishSketchSaves();
        }

        ASSERT_EQ (rig.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (rig.messageBoxes[0].title, "Save Sketch");
        // Only the beginning is compared, which leaves room for further text after the reason.
        EXPECT_TRUE (rig.messageBoxes[0].text.startsWith ("Failed to save sketch to:\n" + c.target.getFullPathName()
                                                          + "\n" + c.reason))
            << rig.messageBoxes[0].text;
    }

    EXPECT_EQ (cases[0].target.loadFileAsString(), "the old sketch");
    EXPECT_EQ (folderInTheWay.getChildFile ("inside.txt").existsAsFile(), true);
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
    // The search goes into subfolders as well, so a temporary file left behind by any of the three
    // failed saves would be counted.
    EXPECT_EQ (tmp.folder().findChildFiles (juce::File::findFiles, true, "*.tmp-*").size(), 0);
}

TEST (EditorFileCommands, OpenSketchAsksAndCancelChangesNothing)
{
    EditorTestRig rig;
    TempFolder tmp;
    rig.processor.useBuiltInSynth = false;
    auto& editor = rig.open();
    auto& view = showHostedView (editor);
    rig.processor.noteStore.addNoteWithData (noteAt (60, 0.0));
    const auto sketch = writeSketch (tmp.file ("Other Song.nv"), { 72, 74 });
    // Taken after the note is added, so it is the state that Cancel has to leave byte for byte as
    // it was.
    const auto before = stateOf (rig.processor);

    editor.readSketchFile (sketch);
    ASSERT_NE (editor.sketchOpenDialog, nullptr);
    EXPECT_EQ (editor.sketchOpenDialog->getFileName(), "Other Song");
    EXPECT_EQ (editor.sketchOpenDialog->getBounds(), editor.getLocalBounds());
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (Settings::get().getLastBrowseDirectory(), tmp.folder());

    editor.sketchOpenDialog->onResult (SketchOpenDialog::answerCancel);
    EXPECT_EQ (editor.sketchOpenDialog, nullptr);
    // The dialog is gone as soon as its answer is handled, but the hosted view comes back on a
    // later turn.
    rig.runScheduled();
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (stateOf (rig.processor), before);
    EXPECT_FALSE (rig.processor.noteStore.canUndo());

    // A second sketch while the first question is up replaces it; "Everything" loads the file.
    editor.readSketchFile (sketch);
    // Kept for its address alone: the second sketch replaces this dialog, and the pointer must not
    // be followed after that.
    auto* first = editor.sketchOpenDialog.get();
    editor.readSketchFile (writeSketch (tmp.file ("Third.nv"), { 50 }));
    EXPECT_NE (editor.sketchOpenDialog.get(), first);
    EXPECT_EQ (editor.sketchOpenDialog->getFileName(), "Third");
    editor.sketchOpenDialog->onResult (SketchOpenDialog::answerEverything);
    rig.runScheduled();
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 50 }));
    EXPECT_TRUE (view.isVisible());

    // A folder or nothing at all: no question.
    editor.readSketchFile (tmp.folder());
    editor.readSketchFile (tmp.file ("missing.nv"));
    EXPECT_EQ (editor.sketchOpenDialog, nullptr);
}

TEST (EditorFileCommands, MidiOnlyAndSynthOnlyFromTheDialog)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    rig.processor.noteStore.addNoteWithData (noteAt (60, 0.0));
    const auto sketch = writeSketch (tmp.file ("s.nv"), { 72 });

    // A sketch this small has its dialog up when readSketchFile() returns, so no turn is run
    // before answering. The two answers split the file: synth only leaves note 60 in place, MIDI
    // only brings in note 72.
    editor.readSketchFile (sketch);
    editor.sketchOpenDialog->onResult (SketchOpenDialog::answerSynthOnly);
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 60 }));

    editor.readSketchFile (sketch);
    editor.sketchOpenDialog->onResult (SketchOpenDialog::answerMidiOnly);
    EXPECT_EQ (noteNumbers (rig.processor.noteStore), (std::vector<int> { 72 }));
}

//==================================================================================================
// Import and Merge

TEST (EditorFileCommands, ImportReplacesInOneStepAndMergeAppends)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    store.addNoteWithData (noteAt (40, 0.0));
    // The controller lane and the trigger cue are there to outlive the import, which replaces the
    // notes and nothing else.
    store.addCcLane (74, "Cutoff");
    TriggerCue cue;
    rig.processor.triggerCues = { cue };
    rig.processor.commitTriggerChanges();

    const auto file = tmp.file ("take.mpe");
    ASSERT_TRUE (file.replaceWithText (R"({"notes":[{"noteNumber":60,"startBeat":0,"lengthBeats":1},)"
                                       R"({"noteNumber":64,"startBeat":1,"lengthBeats":1}]})"));

    editor.importNotesFromFile (file);
    rig.finishBackgroundRead();
    EXPECT_EQ (noteNumbers (store), (std::vector<int> { 60, 64 }));
    EXPECT_EQ (store.copyCcLanes().size(), 1u);
    EXPECT_EQ (rig.processor.triggerCues.size(), 1u);
    EXPECT_EQ (Settings::get().getLastBrowseDirectory(), tmp.folder());

    // One undo step brings the old notes back.
    store.undo();
    EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));
    // Nothing further to undo means that the whole import went in as a single entry and that the
    // set-up above added none.
    EXPECT_FALSE (store.canUndo());
    // Puts the imported pair back, so the two merges start from 60, 64 and bring the store to 2 +
    // 2 + 2 = 6 notes.
    store.redo();

    editor.mergeNotesFromFile (file);
    rig.finishBackgroundRead();
    editor.mergeNotesFromFile (file);
    rig.finishBackgroundRead();
    EXPECT_EQ (noteNumbers (store), (std::vector<int> { 60, 64, 60, 64, 60, 64 }));

    // A set drops duplicates, so six entries mean six different ids. The same file was read three
    // times, and its notes must not share ids between the rounds.
    std::set<int> ids;

    for (const auto& n : store.copyNotes())
        ids.insert (n.id);

    EXPECT_EQ (ids.size(), 6u);
    EXPECT_TRUE (rig.messageBoxes.empty());
}

TEST (EditorFileCommands, NoNotesFoundChangesNothing)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    auto& store = rig.processor.noteStore;
    // Leaves note 40 in the store with one entry to undo and one to redo. An import that pushed an
    // entry before finding the file empty would be seen in these lists.
    store.pushUndo();
    store.addNoteWithData (noteAt (40, 0.0));
    store.pushUndo();
    store.addNoteWithData (noteAt (41, 1.0));
    store.undo();   // one entry each way

    const auto empty = tmp.file ("Empty.mpe");
    ASSERT_TRUE (empty.replaceWithText (R"({"notes":[]})"));

    for (const bool import : { true, false })
    {
        SCOPED_TRACE (import ? "import" : "merge");
        rig.messageBoxes.clear();
        import ? editor.importNotesFromFile (empty) : editor.mergeNotesFromFile (empty);
        rig.finishBackgroundRead();

        ASSERT_EQ (rig.messageBoxes.size(), 1u);
        EXPECT_EQ (rig.messageBoxes[0].icon, juce::MessageBoxIconType::InfoIcon);
        EXPECT_EQ (rig.messageBoxes[0].title, import ? "Import" : "Merge");
        EXPECT_EQ (rig.messageBoxes[0].text, "No notes found in: Empty.mpe");
        EXPECT_EQ (noteNumbers (store), (std::vector<int> { 40 }));
        EXPECT_TRUE (store.canUndo());
        EXPECT_TRUE (store.canRedo());
    }

    // A single undo uses up the history, so neither the import nor the merge added an entry.
    store.undo();
    EXPECT_FALSE (store.canUndo());
}

TEST (EditorFileCommands, ImportedValuesAreLimitedToWhatTheSketchHolds)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    const auto file = tmp.file ("wild.mpe");
    ASSERT_TRUE (file.replaceWithText (
        R"({"notes":[{"noteNumber":200,"startBeat":1,"lengthBeats":1},)"
        R"({"noteNumber":-5,"startBeat":-3,"lengthBeats":0,"velocity":1000,"releaseVelocity":-7},)"
        R"({"noteNumber":60,"startBeat":2,"lengthBeats":-4,"velocity":0,"releaseVelocity":300}]})"));

    editor.importNotesFromFile (file);
    rig.finishBackgroundRead();
    const auto notes = rig.processor.noteStore.copyNotes();
    // Stops the test on a wrong count, because the loop below uses the index of each note to look
    // up its expected values.
    ASSERT_EQ (notes.size(), 3u);

    struct Expected
    {
        int noteNumber, velocity, releaseVelocity;
        double startBeat, lengthBeats;
    };

    // Numbers out of range move to the nearest limit: note 200 becomes 127, -5 becomes 0, and
    // start -3 becomes 0. Lengths of 0 and -4 become 1/64 beat, and velocity 0 becomes 1, as MIDI
    // reads a note-on with velocity 0 as a note-off. The first note gives no velocities and gets
    // 100 and 64.
    const Expected expected[] = {
        { 127, 100, 64, 1.0, 1.0 },
        { 0, 127, 0, 0.0, 1.0 / 64.0 },
        { 60, 1, 127, 2.0, 1.0 / 64.0 },
    };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (notes[i].noteNumber, expected[i].noteNumber);
        EXPECT_EQ (notes[i].velocity, expected[i].velocity);
        EXPECT_EQ (notes[i].releaseVelocity, expected[i].releaseVelocity);
        EXPECT_DOUBLE_EQ (notes[i].startBeat, expected[i].startBeat);
        EXPECT_DOUBLE_EQ (notes[i].lengthBeats, expected[i].lengthBeats);
    }
}

TEST (ImportedNotes, NotesWithNumbersThatAreNotFiniteAreLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Four equal notes, of which the last three each get one bad number in a different place: the
    // start beat, a pitch point and the handle of a pressure point. Such a number has no nearest
    // limit to move to, so the whole note is dropped and the untouched first one remains.
    std::vector<Note> notes (4, noteAt (60, 0.0));
    notes[1].startBeat = std::nan ("");
    notes[2].pitchPoints = { CurvePoint (0.0, inf) };
    notes[3].pressurePoints = { CurvePoint (0.5, 0.5) };
    notes[3].pressurePoints[0].handleOutY = -inf;

    const auto kept = limitImportedNotes (notes);
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].noteNumber, 60);
}

//==================================================================================================
// Exports

TEST (EditorFileCommands, MidiExports)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();

    // An empty sketch writes nothing and says so.
    for (const bool mpe : { false, true })
    {
        editor.writeMidiExport (tmp.file ("empty.mid"), mpe);
        ASSERT_FALSE (rig.messageBoxes.empty());
        EXPECT_EQ (rig.messageBoxes.back().icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (rig.messageBoxes.back().title, mpe ? "Export MPE MIDI" : "Export MIDI");
        EXPECT_EQ (rig.messageBoxes.back().text, Editor::kMidiSaveFailedText);
    }

    EXPECT_FALSE (tmp.file ("empty.mid").exists());
    rig.messageBoxes.clear();

    rig.processor.noteStore.addNoteWithData (noteAt (60, 0.0));
    const auto target = tmp.file ("take.mid");
    // Plain text under the name the export will end up with, so finding a MIDI header there
    // afterwards proves that the file was replaced.
    ASSERT_TRUE (target.replaceWithText ("an older export"));

    // ".midi" becomes ".mid"; an existing export is replaced without a question.
    editor.writeMidiExport (tmp.file ("take.midi"), false);
    EXPECT_TRUE (isMidiFile (target));
    EXPECT_FALSE (tmp.file ("take.midi").exists());
    EXPECT_EQ (editor.confirmDialog, nullptr);

    editor.writeMidiExport (tmp.file ("mpe"), true);
    EXPECT_TRUE (isMidiFile (tmp.file ("mpe.mid")));

    // Written on a thread of its own, behind the notice.
    editor.writeMpeJsonFile (tmp.file ("notes.json"));
    ASSERT_NE (editor.backgroundRead, nullptr);
    // The notice names the file as it was chosen, while the notes go to "notes.mpe".
    EXPECT_TRUE (editor.backgroundRead->getNoticeText().startsWith ("Writing notes.json"));
    editor.backgroundRead->waitUntilDone();
    // The wait ends the work on the other thread; the editor lets go of backgroundRead on its next
    // scheduled turn.
    rig.runScheduled();
    EXPECT_EQ (editor.backgroundRead, nullptr);
    // Read back with the importer's own reader, which checks the contents of the export and not
    // just that a file exists.
    const auto written = readMpeJson (tmp.file ("notes.mpe"));
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0].noteNumber, 60);
    EXPECT_TRUE (rig.messageBoxes.empty());
}

TEST (EditorFileCommands, TheRollsAudioExportOpensTheExportFlow)
{
    EditorTestRig rig;
    rig.processor.useBuiltInSynth = true;
    auto& editor = rig.open();

    editor.roll.callbacks.onExportAudio();
    ASSERT_NE (editor.audioExport.exportOptionsModal, nullptr);
    EXPECT_EQ (editor.audioExport.exportOptionsModal->getParentComponent(), &editor);

    // The layout pass keeps the card over the whole editor.
    editor.setSize (1000, 700);
    EXPECT_EQ (editor.audioExport.exportOptionsModal->getBounds(), editor.getLocalBounds());

    editor.audioExport.exportOptionsModal->resolve (false);
    EXPECT_EQ (editor.audioExport.exportOptionsModal, nullptr);
    // Delivers whatever closing the card has posted, so a message box raised late would still be
    // caught by the check that follows.
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (rig.messageBoxes.empty());
}

//==================================================================================================
// Templates

TEST (EditorTemplates, SaveWritesReadableXmlWithoutTheSketch)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();
    // One of each thing a template must leave out: a note, a controller lane and a trigger cue.
    // With an empty sketch the missing tags would prove little.
    rig.processor.noteStore.addNoteWithData (noteAt (60, 0.0));
    rig.processor.noteStore.addCcLane (1, "Mod");
    rig.processor.triggerCues = { TriggerCue() };
    rig.processor.commitTriggerChanges();
    // Remembered because saving a template must not move the folder that sketches and MIDI files
    // are browsed from.
    const auto browseFolder = Settings::get().getLastBrowseDirectory();

    writeTemplateFile (editor, tmp.file ("Pads"));
    const auto text = tmp.file ("Pads.nvt").loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.contains ("<Notes") || text.contains ("<TriggerCues") || text.contains ("<CCLanes"));
    EXPECT_TRUE (text.contains ("isTemplate=\"1\""));
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Template saved: Pads");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "Load it any time from File > Open Template.");
    EXPECT_EQ (Settings::get().getLastBrowseDirectory(), browseFolder);

    // "T.NVT" is used as it is.
    writeTemplateFile (editor, tmp.file ("T.NVT"));
    EXPECT_TRUE (tmp.file ("T.NVT").existsAsFile());
    EXPECT_TRUE (rig.messageBoxes.empty());

    {
        // Fewer bytes than the template needs, so the write breaks off part way. The limit ends
        // with this block, before the checks, and no partial file may remain.
        const nvtest::ScopedFileSizeLimit diskAlmostFull (256);
        writeTemplateFile (editor, tmp.file ("Full"));
    }

    EXPECT_FALSE (tmp.file ("Full.nvt").exists());
    ASSERT_EQ (rig.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.messageBoxes[0].title, "Save Template");
    EXPECT_EQ (rig.messageBoxes[0].text, "Failed to write:\n" + tmp.file ("Full.nvt").getFullPathName());
}

TEST (EditorTemplates, OpenKeepsTheNotesAndRefusesASketch)
{
    EditorTestRig rig;
    TempFolder tmp;
    auto& editor = rig.open();

    // Saved before the notes are added. The twelve counted in the banner are therefore the ones
    // that were in the sketch when the template was applied.
    writeTemplateFile (editor, tmp.file ("Keys"));

    for (int i = 0; i < 12; ++i)
        rig.processor.noteStore.addNoteWithData (noteAt (60 + i, i));

    readTemplateFile (editor, tmp.file ("Keys.nvt"));
    EXPECT_EQ (editor.roll.notices.bannerLine1, "Template applied: Keys");
    EXPECT_EQ (editor.roll.notices.bannerLine2, "12 existing note(s) kept - only settings changed");
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 12);
    EXPECT_TRUE (rig.messageBoxes.empty());

    // A complete sketch is refused as a template, and the count of 12 afterwards shows that its
    // single note was not loaded.
    readTemplateFile (editor, writeSketch (tmp.file ("song.nv"), { 60 }));
    ASSERT_EQ (rig.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.messageBoxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (rig.messageBoxes[0].title, "Open Template");
    EXPECT_EQ (rig.messageBoxes[0].text, "That file is not a Norvalento template.");
    EXPECT_EQ (rig.processor.noteStore.getNoteCount(), 12);
}
