/*
 * Runs the two template commands from the chooser to the result. A chosen file below the
 * background threshold is merged with the current state and applied at once by applyTemplate; a
 * larger one is merged and parsed by a background read, whose returned function finishes the job
 * with the editor in hand. Both routes end in afterTemplateApplied, or in the same warning when
 * the file cannot be used. Saving goes the other way: the processor's state becomes template text,
 * which is written once the replace question is settled.
 */
#include "editor/TemplateCommands.h"

#include "editor/BackgroundFileRead.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/NoteLoadOverTurns.h"
#include "io/SafeFileWrite.h"
#include "io/PreparedState.h"
#include "io/Templates.h"
#include "model/ChunkedNoteLoad.h"
#include "processor/NorvalentoAudioProcessor.h"

namespace
{
constexpr const char* kTemplateExtension = ".nvt";
constexpr const char* kTemplatePattern = "*.nvt";
} // namespace

void openTemplate (NorvalentoAudioProcessorEditor& editor)
{
    editor.launchFileChooser (editor.openFileChooser,
                              makeFileChooser ("Open Template", getTemplatesFolder(), kTemplatePattern, FileChooserModes::openFile),
                              [] (NorvalentoAudioProcessorEditor& e, const juce::File& f) { readTemplateFile (e, f); });
}

void saveTemplate (NorvalentoAudioProcessorEditor& editor)
{
    editor.launchFileChooser (editor.saveFileChooser,
                              makeFileChooser ("Save Template", getTemplatesFolder(), kTemplatePattern,
                                               FileChooserModes::saveFileAskingToReplace),
                              [] (NorvalentoAudioProcessorEditor& e, const juce::File& f) { writeTemplateFile (e, f); });
}

namespace
{
constexpr const char* kNotATemplateText = "That file is not a Norvalento template.";

// Shared ending of the immediate and the background route. A kept count of 12 gives "12 existing
// note(s) kept - only settings changed", while 0 gives "Settings loaded"; silent drops the banner
// but not the repaints.
void afterTemplateApplied (NorvalentoAudioProcessorEditor& editor, const juce::File& file, int keptNoteCount, bool silent)
{
    editor.roll.repaintRoll();
    editor.repaint();

    if (! silent)
        editor.showBanner ("Template applied: " + file.getFileNameWithoutExtension(),
                           keptNoteCount == 0
                               ? juce::String ("Settings loaded")
                               : juce::String (keptNoteCount) + " existing note(s) kept - only settings changed");
}

void showNotATemplate (NorvalentoAudioProcessorEditor& editor)
{
    editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Template", kNotATemplateText);
}

/** A large template is read, merged with the current sketch and parsed on a thread of its own.
    The current sketch goes with it as it was when the read began; should the notes change while
    it runs, the template is applied again from the file at the end, so no edit is lost. */
void readTemplateInBackground (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
{
    // Shared, so that copying the read function copies a pointer and not the whole state block.
    auto current = std::make_shared<juce::MemoryBlock>();
    editor.processor.getStateInformation (*current);
    // Taken next to the state copy: a different version at the end means that the copied notes are
    // out of date.
    const auto versionAtStart = editor.processor.noteStore.getVersion();

    editor.startBackgroundRead (chosen, [current, versionAtStart] (BackgroundFileRead& read)
                                            -> std::function<void (NorvalentoAudioProcessorEditor&)>
    {
        const auto file = read.getFile();
        auto application = mergeTemplateWithState (file, *current);
        read.progress() = 0.5f;

        if (! application.has_value() || read.isCancelled())
            return [] (NorvalentoAudioProcessorEditor& e) { showNotATemplate (e); };

        auto prepared = prepareState (application->state.getData(), application->state.getSize(), &read.cancelFlag());
        read.progress() = 1.0f;

        if (prepared == nullptr)
            return [] (NorvalentoAudioProcessorEditor& e) { showNotATemplate (e); };

        const int kept = application->keptNoteCount;

        return [file, prepared, kept, versionAtStart] (NorvalentoAudioProcessorEditor& e)
        {
            // If the version was 7 at the start and is 8 now, the prepared state holds old notes.
            // applyTemplate then reads the file again and merges it with the state as it is at
            // this moment.
            if (e.processor.noteStore.getVersion() != versionAtStart)
            {
                if (! applyTemplate (e, file, false))
                    showNotATemplate (e);

                return;
            }

            // A large template's notes go in over a few turns of the message loop, then the rest.
            if (prepared->notes == nullptr)
            {
                loadPreparedState (e.processor, *prepared);
                afterTemplateApplied (e, file, kept, false);
                return;
            }

            // The notes are moved out of the prepared state first, and the completion loads what
            // remains. It holds the processor and not the editor, so the settings still arrive
            // when the editor has closed in the meantime and live is null.
            NoteLoadOverTurns::start (e, std::move (prepared->notes), true,
                                      [&owner = e.processor, file, prepared, kept] (NorvalentoAudioProcessorEditor* live)
                                      {
                                          loadPreparedState (owner, *prepared);

                                          if (live != nullptr)
                                              afterTemplateApplied (*live, file, kept, false);
                                      });
        };
    });
}
} // namespace

bool applyTemplate (NorvalentoAudioProcessorEditor& editor, const juce::File& file, bool silent)
{
    auto& processor = editor.processor;
    juce::MemoryBlock current;
    processor.getStateInformation (current);

    // The merge comes before any change to the processor, so a failure can return false with the
    // old state intact.
    const auto application = mergeTemplateWithState (file, current);

    if (! application.has_value())
        return false;

    processor.setStateInformation (application->state.getData(), (int) application->state.getSize());
    afterTemplateApplied (editor, file, application->keptNoteCount, silent);
    return true;
}

void readTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
{
    if (! chosen.existsAsFile())
        return;

    // A file of exactly the threshold size already takes the background route.
    if (chosen.getSize() >= NorvalentoAudioProcessorEditor::kBackgroundReadBytes)
    {
        readTemplateInBackground (editor, chosen);
        return;
    }

    if (! applyTemplate (editor, chosen, false))
        showNotATemplate (editor);
}

void writeTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The final name can differ from the chosen one, as when "Pad" becomes "Pad.nvt", so both are
    // passed on to the replace check.
    const auto target = withForcedExtension (chosen, kTemplateExtension);

    editor.writeUnlessReplaceRefused (chosen, target, [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (&editor), target]
    {
        auto* e = safe.getComponent();

        if (e == nullptr)
            return;

        // The state is read only now, so the file holds the set-up at the time of writing, not at
        // the time the chooser opened.
        juce::MemoryBlock state;
        e->processor.getStateInformation (state);
        const auto text = makeTemplateText (state);

        if (! text.has_value())
        {
            e->showMessageBox (juce::MessageBoxIconType::WarningIcon, "Save Template", "Could not read the current state.");
            return;
        }

        if (! saveFileSafely (target, text->toRawUTF8(), text->getNumBytesAsUTF8()))
        {
            e->showMessageBox (juce::MessageBoxIconType::WarningIcon, "Save Template", "Failed to write:\n" + target.getFullPathName());
            return;
        }

        e->showBanner ("Template saved: " + target.getFileNameWithoutExtension(), "Load it any time from File > Open Template.");
    });
}
