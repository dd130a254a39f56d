// While the pointer is inside the editor, a detached synth window stands directly behind the
// editor's outermost window instead of covering the editor the user works in; when the pointer
// leaves, the synth page puts it back on top. A preference keeps it on top throughout.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "ui/foundation/Settings.h"

void NorvalentoAudioProcessorEditor::SmartZOrderListener::mouseEnter (const juce::MouseEvent&)
{
    auto& page = editor.hostedPage;

    if (! page.detached || page.detachedWindow == nullptr || page.zOrderLowered || Settings::get().detachedSynthOnTop
        || juce::Component::getCurrentlyModalComponent() != nullptr)
        return;

    auto& helpers = editor.windowHelpers();
    const auto floating = helpers.getNativeWindowOf (*page.detachedWindow);

    if (floating == 0)
        return;

    const auto* outermost = page.getTopLevelComponent();
    const auto editorWindow = outermost != nullptr ? helpers.getNativeWindowOf (*outermost) : 0;
    const auto root = editorWindow != 0 ? helpers.getRootAncestor (editorWindow) : 0;

    if (root == 0)
        return;

    helpers.lowerWindowBelow (floating, root);
    page.zOrderLowered = true;
}

void NorvalentoAudioProcessorEditor::SmartZOrderListener::mouseExit (const juce::MouseEvent&)
{
    if (editor.hostedPage.detached)
        editor.hostedPage.keepFloatingOnTop();
}
