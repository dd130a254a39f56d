#include "roll/view/PianoRollEditor.h"

#include "transforms/CustomNoteSettingsDialog.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

// The note settings of a key row, opened by the right button on the key column: the dialog sits
// right of the keys with its middle on the press, never above the grid and never closer than
// 4 px to the roll's bottom.

namespace
{
constexpr float kGapRightOfKeys = 4.0f;
constexpr float kBottomMargin = 4.0f;
} // namespace

void PianoRollEditor::openCustomNoteSettings (int midiNote, float, float y)
{
    // A press, not the dialog's own callback: the open dialog can go at once.
    closeCustomNoteSettingsDialog();

    CustomNoteSetting current;

    if (const auto found = scale.keyLabels.find (midiNote); found != scale.keyLabels.end())
        current = found->second;

    auto dialog = std::make_unique<CustomNoteSettingsDialog> (midiNote, getMidiNoteName (midiNote), current.name,
                                                              current.autoColour, current.colour);
    const auto safeThis = juce::Component::SafePointer<PianoRollEditor> (this);

    // Both answers come from inside the dialog's own press: it leaves at once and is deleted later.
    dialog->onApply = [safeThis, midiNote] (const NoteSettingsResult& result)
    {
        if (safeThis == nullptr)
            return;

        safeThis->applyCustomNoteSettings (midiNote, result.name, result.autoColour, result.colour, result.clear);
        removeChildAndDeleteAsync (safeThis->dialogs.customNoteSettingsDialog, safeThis->postAsync);
    };

    dialog->onCancel = [safeThis] (const juce::MouseEvent&)
    {
        if (safeThis != nullptr)
            removeChildAndDeleteAsync (safeThis->dialogs.customNoteSettingsDialog, safeThis->postAsync);
    };

    // The dialog keeps its x, width and top, limited as when it opened.
    dialog->onAutoColourToggled = [safeThis] (bool autoColour)
    {
        if (safeThis != nullptr)
            safeThis->refitCustomNoteSettingsDialog (CustomNoteSettingsDialog::scaledHeight (autoColour));
    };

    const float width = static_cast<float> (CustomNoteSettingsDialog::kWidth) * CustomNoteSettingsDialog::layoutScale();
    const float height = static_cast<float> (CustomNoteSettingsDialog::scaledHeight (current.autoColour));
    const float gridTop = static_cast<float> (view.gridTop);
    float top = y - height / 2.0f;

    top = top >= gridTop ? std::min (top, static_cast<float> (getHeight()) - height - kBottomMargin) : gridTop;

    dialog->setBounds (juce::Rectangle<float> (static_cast<float> (view.keyboardWidth) + kGapRightOfKeys, top, width, height)
                           .toNearestInt());
    addAndMakeVisible (*dialog);
    dialog->grabKeyboardFocus();
    dialogs.customNoteSettingsDialog = std::move (dialog);
}
