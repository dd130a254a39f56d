// Save Sketch writes the file on the processor's save queue: the gesture takes the document as
// it is and returns, the notice shows while the file is written, saves wait their turn, and the
// file lands whole also when the window closes meanwhile.

#include "editor/EditorTestRig.h"
#include "editor/SketchNotes.h"
#include "io/PluginStateRichDocument.h"
#include "io/SafeFileWrite.h"
#include "support/DenseSketch.h"
#include "support/HeldSaveThread.h"
#include "support/TempFolder.h"

namespace
{
using nvtest::EditorTestRig;
using nvtest::noteAt;
using nvtest::stateOf;
using nvtest::TempFolder;

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** Enough notes with curves that the document spans many of the writer's blocks. */
void fillLargeSketch (NorvalentoAudioProcessor& processor)
{
    nvtest::fillRichDocument (processor);

    for (int i = 0; i < 40; ++i)
        processor.noteStore.addNoteWithData (nvtest::makeDenseNote (i));
}

int temporariesIn (const TempFolder& tmp)
{
    return tmp.folder().findChildFiles (juce::File::findFiles, true, "*.tmp-*").size();
}

/** An open window over a large sketch, its saves written by a thread the test holds. */
class EditorSketchSave : public ::testing::Test
{
protected:
    EditorSketchSave() { fillLargeSketch (rig.processor); }

    NorvalentoAudioProcessorEditor& openWithHeldSaves()
    {
        rig.processor.sketchSaves.setThreadStarter (held.starter());
        return rig.open();
    }

    EditorTestRig rig;
    TempFolder tmp;
    nvtest::HeldSaveThread held;
    NorvalentoAudioProcessorEditor& editor = openWithHeldSaves();
};
} // namespace

TEST_F (EditorSketchSave, TheGestureReturnsAtOnceAndTheFileArrivesWholeFromThatMoment)
{

    const auto target = tmp.file ("song.nv");
    ASSERT_TRUE (target.replaceWithText ("the old sketch"));
    const auto atGesture = stateOf (rig.processor);

    // The thread that writes is held: the gesture has returned with nothing written.
    editor.writeSketchFile (target);
    EXPECT_EQ (target.loadFileAsString(), "the old sketch");
    EXPECT_TRUE (rig.processor.sketchSaves.isBusy());

    // The next tick shows the notice; the sketch goes on changing meanwhile.
    rig.tick();
    ASSERT_NE (editor.saveNotice, nullptr);
    EXPECT_TRUE (editor.saveNotice->isVisible());
    EXPECT_TRUE (editor.saveNotice->getNoticeText().startsWith ("Saving song.nv"));
    rig.processor.noteStore.addNoteWithData (noteAt (90, 64.0));
    rig.processor.noteStore.replaceCcLanes ({});

    held.release();
    rig.finishSketchSaves();

    // The file is the sketch of the gesture, byte for byte, and it loads back to the same.
    EXPECT_EQ (contentOf (target), atGesture);
    NorvalentoAudioProcessor reader { rig.midiPorts };
    const auto bytes = contentOf (target);
    reader.setStateInformation (bytes.getData(), (int) bytes.getSize());
    EXPECT_EQ (stateOf (reader), atGesture);

    EXPECT_EQ (editor.saveNotice, nullptr);
    EXPECT_TRUE (rig.messageBoxes.empty());
    EXPECT_EQ (temporariesIn (tmp), 0);
}

TEST_F (EditorSketchSave, SavesWaitTheirTurnAndCancelStopsThem)
{

    // Two saves of one file with an edit between: the second lands last, whole.
    const auto target = tmp.file ("song.nv");
    editor.writeSketchFile (target);
    rig.processor.noteStore.addNoteWithData (noteAt (72, 96.0));
    const auto second = stateOf (rig.processor);
    editor.writeSketchFile (target);
    EXPECT_EQ (rig.processor.sketchSaves.getProgress()->waiting, 1);

    held.release();
    rig.finishSketchSaves();
    EXPECT_EQ (contentOf (target), second);

    // Cancel on the notice: the file stays as it was, and nobody is told of a failure.
    nvtest::HeldSaveThread heldAgain;
    rig.processor.sketchSaves.setThreadStarter (heldAgain.starter());
    rig.processor.noteStore.addNoteWithData (noteAt (74, 98.0));
    editor.writeSketchFile (target);
    editor.writeSketchFile (tmp.file ("other.nv"));
    rig.tick();
    ASSERT_NE (editor.saveNotice, nullptr);
    editor.saveNotice->getCancelButton().onClick();

    heldAgain.release();
    rig.finishSketchSaves();
    EXPECT_EQ (contentOf (target), second);
    EXPECT_FALSE (tmp.file ("other.nv").exists());
    EXPECT_EQ (editor.saveNotice, nullptr);
    EXPECT_TRUE (rig.messageBoxes.empty());
    EXPECT_EQ (temporariesIn (tmp), 0);
}

TEST_F (EditorSketchSave, ClosingTheWindowWhileSavingKeepsTheFileAndStillReportsAFailure)
{
    const auto atGesture = stateOf (rig.processor);

    const auto target = tmp.file ("song.nv");
    const auto folderInTheWay = tmp.file ("taken.nv");
    ASSERT_TRUE (folderInTheWay.createDirectory());
    editor.writeSketchFile (target);
    editor.writeSketchFile (folderInTheWay);
    rig.tick();

    // The window goes while the saves wait; the sketch changes after it.
    rig.close();
    rig.processor.noteStore.clearNotes();

    held.release();
    rig.finishSketchSaves();

    EXPECT_EQ (contentOf (target), atGesture);
    ASSERT_EQ (rig.messageBoxes.size(), 1u);
    EXPECT_EQ (rig.messageBoxes[0].title, "Save Sketch");
    EXPECT_EQ (rig.messageBoxes[0].text, NorvalentoAudioProcessorEditor::sketchSaveFailedText (
                                             folderInTheWay, SafeWriteReason::kTargetIsFolder));
}
