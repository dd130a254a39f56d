#include "editor/TemplateCommands.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "io/SafeFileWrite.h"
#include "io/Templates.h"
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

bool applyTemplate (NorvalentoAudioProcessorEditor& editor, const juce::File& file, bool silent)
{
    auto& processor = editor.processor;
    juce::MemoryBlock current;
    processor.getStateInformation (current);

    const auto application = mergeTemplateWithState (file, current);

    if (! application.has_value())
        return false;

    processor.setStateInformation (application->state.getData(), (int) application->state.getSize());

    editor.roll.repaintRoll();
    editor.repaint();

    if (! silent)
        editor.showBanner ("Template applied: " + file.getFileNameWithoutExtension(),
                           application->keptNoteCount == 0
                               ? juce::String ("Settings loaded")
                               : juce::String (application->keptNoteCount) + " existing note(s) kept - only settings changed");

    return true;
}

void readTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
{
    if (! chosen.existsAsFile())
        return;

    if (! applyTemplate (editor, chosen, false))
        editor.showMessageBox (juce::MessageBoxIconType::WarningIcon, "Open Template",
                               "That file is not a Norvalento template.");
}

void writeTemplateFile (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = withForcedExtension (chosen, kTemplateExtension);

    editor.writeUnlessReplaceRefused (chosen, target, [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (&editor), target]
    {
        auto* e = safe.getComponent();

        if (e == nullptr)
            return;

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
