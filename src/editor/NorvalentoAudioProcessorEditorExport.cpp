// What the audio export, the file commands and the template commands ask of the window: its
// area, the roll's ranges and banner, the hosted window, message boxes, choosers and the replace
// question.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "io/SafeFileWrite.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

double NorvalentoAudioProcessorEditor::getSongEndBeat()
{
    return roll.getSongEndBeat();
}

std::optional<juce::Range<double>> NorvalentoAudioProcessorEditor::getSelectionTimeRange()
{
    std::optional<juce::Range<double>> span;
    double start = 0.0, end = 0.0;

    if (roll.getSelectionTimeRange (start, end))
        span = juce::Range<double> (start, end);

    // The focused note counts as selected here, as it does for every other selection command.
    roll.syncNoteCache();

    if (const auto* focus = roll.findCachedNote (roll.selection.focusNoteId))
    {
        const juce::Range<double> covered (focus->startBeat, focus->startBeat + focus->lengthBeats);
        span = span.has_value() ? span->getUnionWith (covered) : covered;
    }

    return span;
}

void NorvalentoAudioProcessorEditor::setEditorEnabledForRender (bool enabled)
{
    // The export's own cards stay usable: the progress card's Cancel is the way out of a render.
    for (auto* child : getChildren())
        if (child != audioExport.renderProgressModal.get() && child != audioExport.exportOptionsModal.get())
            child->setEnabled (enabled);

    if (detachedSynthWindow != nullptr)
        detachedSynthWindow->setEnabled (enabled);
}

void NorvalentoAudioProcessorEditor::hideHostedWindow()
{
    hostedPage.hideFloatingEditor();
}

void NorvalentoAudioProcessorEditor::restoreHostedWindow()
{
    hostedPage.restoreFloatingEditor();
}

void NorvalentoAudioProcessorEditor::showBanner (const juce::String& title, const juce::String& subtitle)
{
    roll.showBanner (title, subtitle);
}

bool NorvalentoAudioProcessorEditor::saveFileSafely (const juce::File& source, const juce::File& target)
{
    return ::saveFileSafely (source, target);
}

void NorvalentoAudioProcessorEditor::askToReplace (const juce::File& target, std::function<void (bool)> onAnswer)
{
    // A question still open is replaced; its answer never comes, so its file stays untouched.
    if (confirmDialog != nullptr)
        removeChildComponent (confirmDialog.get());

    confirmDialog = std::make_unique<ConfirmDialog> ("Replace File?",
                                                     "\"" + target.getFileName() + "\" already exists.\n"
                                                         "Do you want to replace it?",
                                                     "Replace", true, "Cancel");

    confirmDialog->onResult = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this),
                               onAnswer = std::move (onAnswer)] (bool replace)
    {
        auto* editor = safe.getComponent();

        if (editor == nullptr)
            return;

        removeChildAndDeleteAsync (editor->confirmDialog, editor->roll.postAsync);
        editor->hostedPage.restoreFloatingEditor();
        onAnswer (replace);
    };

    hostedPage.hideFloatingEditor();
    showFullWindowDialog (*confirmDialog);
}

void NorvalentoAudioProcessorEditor::showMessageBox (juce::MessageBoxIconType icon, const juce::String& title,
                                                     const juce::String& text)
{
    services.showMessageBox (icon, title, text, this);
}

void NorvalentoAudioProcessorEditor::launchChooser (DescribedFileChooser& chooser, std::function<void (const juce::File&)> onChosen)
{
    services.launchChooser (chooser, std::move (onChosen));
}
