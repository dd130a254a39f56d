// Sketch files, import, merge and the MIDI exports. Each command launches its chooser; the work
// happens in the completion, on the message thread, when the user has chosen. The open-type
// completions take an existing file only; every completion that got a file remembers its folder,
// where the next of these choosers starts.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/BackgroundFileRead.h"
#include "editor/NoteLoadOverTurns.h"
#include "io/MpeJsonFile.h"
#include "io/PreparedState.h"
#include "io/SafeFileWrite.h"
#include "model/ChunkedNoteLoad.h"
#include "platform/RegularFile.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollNoteIndex.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"

namespace
{
constexpr const char* kSketchExtension = ".nv";
constexpr const char* kMidiExtension = ".mid";
constexpr const char* kNotASketchText = "It is not a Norvalento sketch.";
/** The part of a background sketch read's progress that reading the bytes fills. */
constexpr float kShareOfReading = 0.3f;

using Editor = NorvalentoAudioProcessorEditor;

juce::File startFolder()
{
    return Settings::get().getLastBrowseDirectory();
}

void rememberFolderOf (const juce::File& chosen)
{
    Settings::get().setLastBrowseDirectory (chosen);
}
} // namespace

//==================================================================================================
// The commands

void NorvalentoAudioProcessorEditor::launchFileChooser (FileChooserPtr& slot, FileChooserPtr chooser,
                                                        std::function<void (Editor&, const juce::File&)> completion)
{
    slot = std::move (chooser);

    services.launchChooser (*slot, [safe = juce::Component::SafePointer<Editor> (this),
                                    completion = std::move (completion)] (const juce::File& chosen)
    {
        if (auto* editor = safe.getComponent())
            completion (*editor, chosen);
    });
}

void NorvalentoAudioProcessorEditor::openSketch()
{
    launchFileChooser (openFileChooser, makeFileChooser ("Open Sketch", startFolder(), "*.nv", FileChooserModes::openFile),
                       [] (Editor& e, const juce::File& f) { e.readSketchFile (f); });
}

void NorvalentoAudioProcessorEditor::saveSketch()
{
    launchFileChooser (saveFileChooser,
                       makeFileChooser ("Save Sketch", startFolder(), "*.nv", FileChooserModes::saveFileAskingToReplace),
                       [] (Editor& e, const juce::File& f) { e.writeSketchFile (f); });
}

void NorvalentoAudioProcessorEditor::importMidiFile()
{
    launchFileChooser (openFileChooser, makeImportMidiChooser (startFolder()),
                       [] (Editor& e, const juce::File& f) { e.importNotesFromFile (f); });
}

void NorvalentoAudioProcessorEditor::mergeMidiFile()
{
    launchFileChooser (openFileChooser, makeMergeMidiChooser (startFolder()),
                       [] (Editor& e, const juce::File& f) { e.mergeNotesFromFile (f); });
}

void NorvalentoAudioProcessorEditor::exportMidi()
{
    launchFileChooser (saveFileChooser, makeExportMidiChooser (startFolder()),
                       [] (Editor& e, const juce::File& f) { e.writeMidiExport (f, false); });
}

void NorvalentoAudioProcessorEditor::exportMpeMidi()
{
    launchFileChooser (saveFileChooser, makeExportMpeMidiChooser (startFolder()),
                       [] (Editor& e, const juce::File& f) { e.writeMidiExport (f, true); });
}

void NorvalentoAudioProcessorEditor::exportMpeJson()
{
    launchFileChooser (saveFileChooser, makeExportMpeChooser (startFolder()),
                       [] (Editor& e, const juce::File& f) { e.writeMpeJsonFile (f); });
}

//==================================================================================================
// Sketch files

void NorvalentoAudioProcessorEditor::readSketchFile (const juce::File& chosen)
{
    if (refuseUnreadable (chosen, "Open Sketch"))
        return;

    rememberFolderOf (chosen);

    if (chosen.getSize() > kMaxSketchBytes)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Sketch",
                        couldNotReadText (chosen, RegularFile::tooLargeText (kMaxSketchBytes)));
        return;
    }

    // A large sketch is read and parsed on a thread of its own; the open sketch stays as it is
    // until the read has ended whole and the user has chosen what to take.
    if (chosen.getSize() >= kBackgroundReadBytes)
    {
        startBackgroundRead (chosen, [] (BackgroundFileRead& read) -> std::function<void (Editor&)>
        {
            const auto file = read.getFile();
            auto bytes = std::make_shared<juce::MemoryBlock>();

            if (! read.readWholeFile (*bytes, kShareOfReading))
                return [file] (Editor& editor)
                {
                    editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Sketch",
                                           "Failed to read file:\n" + file.getFullPathName());
                };

            auto prepared = prepareState (bytes->getData(), bytes->getSize(), &read.cancelFlag(), &read.progress());

            if (prepared == nullptr)
                return [file] (Editor& editor)
                {
                    editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Sketch",
                                           couldNotReadText (file, kNotASketchText));
                };

            // The dialog shares these bytes rather than copying them.
            prepared->bytes = bytes;
            return [file, bytes, prepared] (Editor& editor) { editor.askWhatToTakeFromSketch (file, *bytes, prepared); };
        });
        return;
    }

    juce::MemoryBlock bytes;

    if (const auto loaded = RegularFile::load (chosen, bytes, kBackgroundReadBytes); loaded.failed())
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Sketch", couldNotReadText (chosen, loaded.getErrorMessage()));
        return;
    }

    auto prepared = prepareState (bytes.getData(), bytes.getSize());

    if (prepared == nullptr)
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Sketch", couldNotReadText (chosen, kNotASketchText));
        return;
    }

    askWhatToTakeFromSketch (chosen, bytes, std::move (prepared));
}

bool NorvalentoAudioProcessorEditor::refuseUnreadable (const juce::File& chosen, const juce::String& title)
{
    // Nothing chosen: the chooser was dismissed.
    if (chosen == juce::File())
        return true;

    const auto checked = RegularFile::check (chosen);

    if (checked.failed())
        showMessageBox (juce::MessageBoxIconType::WarningIcon, title, couldNotReadText (chosen, checked.getErrorMessage()));

    return checked.failed();
}

void NorvalentoAudioProcessorEditor::askWhatToTakeFromSketch (const juce::File& chosen, const juce::MemoryBlock& bytes,
                                                              std::shared_ptr<PreparedState> prepared)
{
    hostedPage.hideFloatingEditor();

    // A second sketch opened while the question about the first is up replaces it and its bytes.
    if (sketchOpenDialog != nullptr)
        removeChildComponent (sketchOpenDialog.get());

    sketchOpenDialog = std::make_unique<SketchOpenDialog> (chosen.getFileNameWithoutExtension());
    // The bytes a background read kept are shared; others are copied once, for a later partial load.
    auto kept = prepared != nullptr && prepared->bytes != nullptr ? prepared->bytes
                                                                   : std::make_shared<const juce::MemoryBlock> (bytes);

    sketchOpenDialog->onResult = [safe = juce::Component::SafePointer<Editor> (this), kept, chosen, prepared] (int choice)
    {
        if (auto* editor = safe.getComponent())
            editor->applySketchOpenChoice (choice, *kept, chosen, prepared);
    };

    showFullWindowDialog (*sketchOpenDialog);
}

void NorvalentoAudioProcessorEditor::applySketchOpenChoice (int choice, const juce::MemoryBlock& bytes, const juce::File&,
                                                            std::shared_ptr<PreparedState> prepared)
{
    // The answer comes from inside the dialog: it goes on a later turn.
    removeChildAndDeleteAsync (sketchOpenDialog, roll.postAsync);
    hostedPage.restoreFloatingEditor();

    const bool everything = choice == SketchOpenDialog::answerEverything;
    const bool midiOnly = choice == SketchOpenDialog::answerMidiOnly;
    const bool synthOnly = choice == SketchOpenDialog::answerSynthOnly;

    if (! (everything || midiOnly || synthOnly))
        return;

    processor.noteStore.pushUndo();

    // The whole sketch was read and parsed already: only its application is left. A large
    // sketch's notes go in over a few turns of the message loop, then the rest of it.
    if (everything && prepared != nullptr && prepared->document != nullptr)
    {
        if (prepared->notes == nullptr)
        {
            loadPreparedState (processor, *prepared);
            roll.repaintRoll();
            repaint();
            return;
        }

        NoteLoadOverTurns::start (*this, std::move (prepared->notes), true,
                                  [&owner = processor, prepared] (Editor* editor)
                                  {
                                      loadPreparedState (owner, *prepared);

                                      if (editor != nullptr)
                                      {
                                          editor->roll.repaintRoll();
                                          editor->repaint();
                                      }
                                  });
        return;
    }

    processor.makeGlobalsOnlyState (bytes.getData(), (int) bytes.getSize(), everything || midiOnly, everything || synthOnly);
    roll.repaintRoll();
    repaint();
}

void NorvalentoAudioProcessorEditor::writeSketchFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    rememberFolderOf (chosen);
    const auto target = withForcedExtension (chosen, kSketchExtension);

    // The document as it is at the gesture goes to the processor's save queue, which writes it
    // on a thread of its own: a sketch of any size never holds the window still.
    writeUnlessReplaceRefused (chosen, target, [safe = juce::Component::SafePointer<Editor> (this), target]
    {
        if (auto* editor = safe.getComponent())
            editor->startSketchSave (target);
    });
}

void NorvalentoAudioProcessorEditor::writeUnlessReplaceRefused (const juce::File& chosen, const juce::File& target,
                                                                std::function<void()> write)
{
    // The chooser asked about the name the user chose; the name the extension rule made of it has
    // not been asked about.
    if (target != chosen && target.exists())
    {
        askToReplace (target, [write = std::move (write)] (bool replace)
        {
            if (replace)
                write();
        });
        return;
    }

    write();
}

//==================================================================================================
// Import and Merge

void NorvalentoAudioProcessorEditor::importNotesFromFile (const juce::File& chosen)
{
    addNotesFromFile (chosen, true);
}

void NorvalentoAudioProcessorEditor::mergeNotesFromFile (const juce::File& chosen)
{
    addNotesFromFile (chosen, false);
}

void NorvalentoAudioProcessorEditor::addNotesFromFile (const juce::File& chosen, bool replaceNotes)
{
    if (refuseUnreadable (chosen, replaceNotes ? "Import" : "Merge"))
        return;

    rememberFolderOf (chosen);

    // Every file is read, converted and made ready on a thread of its own, whatever its size: a
    // small file can hold many notes, and what it holds, not its bytes, decides how long that
    // takes. The sketch stays as it is until the file was read whole; a file that cannot be read
    // there (too large, damaged, or no longer a regular file) says why too.
    startBackgroundRead (chosen, [replaceNotes, &store = processor.noteStore] (BackgroundFileRead& read)
                                     -> std::function<void (Editor&)>
    {
        auto notesRead = readNotesFile (read.getFile(), &read.cancelFlag());
        auto result = std::make_shared<PreparedNotesFile>();
        result->failure = notesRead.failure;

        // The whole note list as it will be and the roll's index of it are built here, so that
        // the window only swaps them in.
        if (result->failure.isEmpty() && ! read.isCancelled())
        {
            result->prepared = store.prepareNotes (limitImportedNotes (std::move (notesRead.notes)), replaceNotes,
                                                   &read.cancelFlag());
            result->index = std::make_unique<RollNoteIndex>();
            result->index->update (result->prepared.notes);
        }

        read.progress() = 1.0f;

        return [file = read.getFile(), result, replaceNotes] (Editor& editor)
        {
            editor.addPreparedNotes (file, std::move (*result), replaceNotes);
        };
    });
}

void NorvalentoAudioProcessorEditor::addPreparedNotes (const juce::File& chosen, PreparedNotesFile&& read, bool replaceNotes)
{
    if (read.failure.isNotEmpty() || read.prepared.addedCount == 0)
    {
        addReadNotes (chosen, {}, read.failure, replaceNotes);
        return;
    }

    // One undo step and one publication, however many notes the file holds.
    const auto list = read.prepared.notes;
    const auto added = read.prepared.addedCount;

    if (processor.noteStore.commitPrepared (std::move (read.prepared), true))
    {
        roll.adoptNoteCache (list, std::move (read.index));
        roll.repaintRoll();
        repaint();
        return;
    }

    // The sketch changed while the file was read (a recorded take, a linked instance): the notes
    // go in after what is there now, over a few turns of the message loop.
    addReadNotes (chosen, std::vector<Note> (list.begin() + (std::ptrdiff_t) (list.size() - added), list.end()), {},
                  replaceNotes);
}

void NorvalentoAudioProcessorEditor::addReadNotes (const juce::File& chosen, std::vector<Note>&& notes,
                                                   const juce::String& failure, bool replaceNotes)
{
    const auto* const title = replaceNotes ? "Import" : "Merge";

    // A file that could not be read says why; one read whole without notes says so.
    if (failure.isNotEmpty())
    {
        showMessageBox (juce::MessageBoxIconType::WarningIcon, title, couldNotReadText (chosen, failure));
        return;
    }

    if (notes.empty())
    {
        showMessageBox (juce::MessageBoxIconType::InfoIcon, title, "No notes found in: " + chosen.getFileName());
        return;
    }

    // One undo step and one publication, however many notes the file holds; a large file's notes
    // go in over a few turns of the message loop. The lanes and cues stay as they are.
    processor.noteStore.pushUndo();

    NoteLoadOverTurns::start (*this, std::make_shared<ChunkedNoteLoad> (std::move (notes)), replaceNotes,
                              [] (Editor* editor)
                              {
                                  if (editor == nullptr)
                                      return;

                                  editor->roll.syncNoteCache();
                                  editor->roll.repaintRoll();
                                  editor->repaint();
                              });
}

//==================================================================================================
// Exports

void NorvalentoAudioProcessorEditor::writeMidiExport (const juce::File& chosen, bool mpe)
{
    if (chosen == juce::File())
        return;

    rememberFolderOf (chosen);
    const auto target = withForcedExtension (chosen, kMidiExtension);

    // The roll writes a file of its own first; only a complete one is put at the chosen place.
    const auto writtenPath = mpe ? roll.exportMpeMidiFile() : roll.exportMidiFile();
    const juce::File written = writtenPath.isNotEmpty() ? juce::File (writtenPath) : juce::File();

    if (written.existsAsFile() && ::saveFileSafely (written, target))
        return;

    showMessageBox (juce::MessageBoxIconType::WarningIcon, mpe ? "Export MPE MIDI" : "Export MIDI", kMidiSaveFailedText);
}

void NorvalentoAudioProcessorEditor::writeMpeJsonFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    rememberFolderOf (chosen);

    // A sketch of long curves takes seconds to write out as text: that happens on a thread of its
    // own, behind the notice, from a copy of the notes taken now.
    const MpeJsonLoop loop { processor.loopEndBeat, processor.loopEndManual, processor.loopCount.load() };
    auto notes = std::make_shared<const std::vector<Note>> (processor.noteStore.copyNotes());

    startBackgroundRead (chosen, [notes, loop] (BackgroundFileRead& job) -> std::function<void (Editor&)>
    {
        const auto result = writeMpeJsonNotes (job.getFile(), *notes, loop, &job.cancelFlag());
        job.progress() = 1.0f;

        if (! result.failed())
            return {};

        return [result] (Editor& editor)
        {
            editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, result.warningTitle, result.warningText);
        };
    });
    backgroundRead->setVerb ("Writing");
}
