#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/panels/design/NoteDesignPanelInput.h"
#include "roll/view/overlays/StampAuditionReset.h"
#include "transforms/ArpDialog.h"
#include "transforms/CancellableTransformDialog.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/ScaleHighlightDialog.h"
#include "transforms/SimplifyDialog.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"
#include "ui/foundation/UserThemes.h"

// Every key press the roll receives runs through one chain of rules, in a fixed order; the first
// rule that takes the key ends the handling and reports it used. Text typed into the roll's
// overlays comes first and takes every key, so no command fires while a name is typed or a key is
// captured; then the Escape chain, which closes what is open before it silences anything; then the
// computer keyboard's notes. The command keys and the Space bar follow in their own rules.

namespace
{
bool isEscape (const juce::KeyPress& key)    { return key.getKeyCode() == juce::KeyPress::escapeKey; }
bool isReturn (const juce::KeyPress& key)    { return key.getKeyCode() == juce::KeyPress::returnKey; }
bool isBackspace (const juce::KeyPress& key) { return key.getKeyCode() == juce::KeyPress::backspaceKey; }

/** The dialog's answer to Escape when the slot shows one of that kind; empty otherwise. */
template <typename Dialog>
std::function<void()> escapeOf (const RollDialogs::Slot& slot, std::function<void()> Dialog::*answer)
{
    if (! RollDialogs::isShowing (slot))
        return {};

    auto* dialog = dynamic_cast<Dialog*> (slot.get());
    return dialog != nullptr ? dialog->*answer : std::function<void()>();
}

/** A text character from space to tilde. */
bool isPrintable (juce::juce_wchar c) noexcept { return c >= 32 && c <= 126; }

/** Backspace drops the last character; a printable one is added while the text is shorter than
    maxLength. Other keys leave the text alone. */
void editName (juce::String& text, const juce::KeyPress& key, int maxLength)
{
    if (isBackspace (key))
        text = text.dropLastCharacters (1);
    else if (const auto c = key.getTextCharacter(); isPrintable (c) && text.length() < maxLength)
        text += juce::String::charToString (c);
}
} // namespace

bool PianoRollEditor::keyPressed (const juce::KeyPress& key)
{
    using Rule = bool (PianoRollEditor::*) (const juce::KeyPress&);

    // 1 .. 11. Typing into overlays, the Escape chain, the computer keyboard's notes; 12. the
    // command keys; 13. the Space bar, after the Stamp tool's chord audition; 14. the editing
    // keys. A key no rule takes goes to the window around the roll (15), so the host may use it.
    for (Rule rule : { &PianoRollEditor::keyIntoShortcutSheet, &PianoRollEditor::keyIntoDesignName,
                       &PianoRollEditor::escapeClosesExportPanel, &PianoRollEditor::keyIntoThemeName,
                       &PianoRollEditor::escapeClosesPanel, &PianoRollEditor::escapeCancelsTransformDialog,
                       &PianoRollEditor::escapeStopsAllNotes, &PianoRollEditor::keyPlaysComputerKeyboard,
                       &PianoRollEditor::keyRunsHistoryOrSelection, &PianoRollEditor::keyRunsTransformCommand,
                       &PianoRollEditor::keyCopiesOrPastes, &PianoRollEditor::keyRunsToolOrView,
                       &PianoRollEditor::keyAuditionsStampChord, &PianoRollEditor::keyPressesSpace,
                       &PianoRollEditor::keyDeletes, &PianoRollEditor::keyScrollsOrTransposes,
                       &PianoRollEditor::keyRunsNoteTool })
        if ((this->*rule) (key))
            return true;

    return false;
}

//==================================================================================================
juce::TextEditor* PianoRollEditor::getOpenCardField() const
{
    if (panels.setPitchPanelOpen)
        return cards.setPitchInputMode == 0 ? cards.setPitchNoteEditor.get() : cards.setPitchFrequencyEditor.get();

    if (panels.saveAsPatternOpen)
        return patternNameEditor.get();

    if (panels.stretchPanelOpen)
        return stretchFromField.get();

    if (panels.playbackPanelOpen)
        return cards.playbackStartBarEditor.get();

    if (panels.scanAudioPanelOpen)
        return cards.scanAudioBpmField.get();

    return nullptr;
}

void PianoRollEditor::focusGained (FocusChangeType)
{
    // Without this the keys typed into a card that opened from a menu went to the roll behind it:
    // the window, focused again when the menu closed, gives the focus to the roll it last had.
    if (auto* field = getOpenCardField(); field != nullptr && field->isShowing())
        field->grabKeyboardFocus();
}

void PianoRollEditor::closeCardOnEscape (juce::TextEditor& field)
{
    // On a later turn: closing the card deletes the field whose callback this is.
    field.onEscapeKey = [roll = juce::Component::SafePointer<PianoRollEditor> (this)]
    {
        juce::MessageManager::callAsync ([roll]
        {
            if (roll != nullptr)
                roll->escapeClosesCard();
        });
    };
}

//==================================================================================================
bool PianoRollEditor::keyIntoDesignName (const juce::KeyPress& key)
{
    auto& entry = textEntry;

    if (! panels.noteDesignPanelOpen || ! (entry.gradientNameEntry || entry.designNameEntry))
        return false;

    // With both set, the gradient is the one being named.
    const bool gradient = entry.gradientNameEntry;
    auto& text = gradient ? entry.gradientNameText : entry.designNameText;
    if (isEscape (key))
    {
        (gradient ? entry.gradientNameEntry : entry.designNameEntry) = false;
        text.clear();
    }
    else if (isReturn (key))
    {
        NoteDesignPanelInput::saveNamed (*this, gradient);
    }
    else
    {
        editName (text, key, RollTextEntryState::kMaxDesignNameLength);
    }

    repaintRoll();
    return true;
}

bool PianoRollEditor::keyIntoThemeName (const juce::KeyPress& key)
{
    auto& entry = textEntry;

    if (! panels.designPanelOpen || ! entry.themeNameEditing)
        return false;

    if (isEscape (key))
    {
        entry.themeNameEditing = false;
        entry.themeNameText.clear();
    }
    else if (isReturn (key))
    {
        const auto typed = entry.themeNameText.trim();
        const auto name = typed.isNotEmpty() ? typed : juce::String (UserThemes::defaultThemeName);
        entry.themeNameEditing = false;
        entry.themeNameText.clear();

        // The message names what failed on its first line and the file on its second.
        if (const auto saved = getUserThemeList().saveTheme (name); saved.failed())
            showBanner (saved.getErrorMessage().upToFirstOccurrenceOf ("\n", false, false),
                        saved.getErrorMessage().fromFirstOccurrenceOf ("\n", false, false));
    }
    else
    {
        editName (entry.themeNameText, key, RollTextEntryState::kMaxThemeNameLength);
    }

    repaintRoll();
    return true;
}

//==================================================================================================
bool PianoRollEditor::escapeClosesExportPanel (const juce::KeyPress& key)
{
    if (! isEscape (key) || ! panels.exportPanelOpen)
        return false;

    panels.exportPanelOpen = false;
    repaintRoll();
    return true;
}

bool PianoRollEditor::escapeClosesPanel (const juce::KeyPress& key)
{
    if (! isEscape (key))
        return false;

    if (panels.designPanelOpen)
    {
        panels.designPanelOpen = false;
        textEntry.themeNameEditing = false;
        panels.designScroll = 0.0f;
        applyHexColourEntry (false);
        textEntry.hexEntryActive = false;

        if (floatingPanels.theme.eyedropperActive)
        {
            floatingPanels.theme.eyedropperActive = false;
            setMouseCursor (juce::MouseCursor::NormalCursor);
        }
    }
    else if (panels.cameraPanelOpen)
    {
        panels.cameraPanelOpen = false;
    }
    else if (panels.preferencesPanelOpen)
    {
        // As its close cross does: the next opening starts at the top.
        panels.preferencesPanelOpen = false;
        panels.prefsScroll = 0.0f;
    }
    else if (panels.recordingPanelOpen)
    {
        // It repaints itself.
        hideRecordingSettings();
        return true;
    }
    else if (panels.setPitchPanelOpen)
    {
        closeSetPitchEditors();
    }
    else if (panels.linkPanelOpen)
    {
        panels.linkPanelOpen = false;
    }
    else if (panels.helpOverlayOpen)
    {
        panels.helpOverlayOpen = false;
    }
    else if (! escapeClosesCard())
    {
        return false;
    }

    repaintRoll();
    return true;
}

bool PianoRollEditor::escapeClosesCard()
{
    // Each card closes as its Cancel or close cross does: nothing it holds is applied.
    if (panels.saveAsPatternOpen)
        closeSaveAsPattern();
    else if (panels.noteDesignPanelOpen)
        NoteDesignPanelInput::cancel (*this);
    else if (panels.tuningSnapPanelOpen)
        closeTuningSnapPanel();
    else if (panels.stretchPanelOpen)
        applyStretchMidi (0);
    else if (panels.playbackPanelOpen)
        closePlaybackSettings (false);
    else if (panels.mpeDefaultsPanelOpen)
        panels.mpeDefaultsPanelOpen = false;
    else if (panels.scanAudioPanelOpen)
        closeScanAudioDialog (false);
    else
        return false;

    repaintRoll();
    return true;
}

bool PianoRollEditor::escapeCancelsTransformDialog (const juce::KeyPress& key)
{
    if (! isEscape (key))
        return false;

    std::function<void()> cancel;

    if (auto* lfo = getOpenLfoDialog(); lfo != nullptr && lfo->onCancel)
        cancel = lfo->onCancel;

    for (const auto* slot : { &dialogs.rampDialog, &dialogs.strumDialog, &dialogs.chopDialog, &dialogs.unisonDialog,
                              &dialogs.tuneDialog, &dialogs.grooveDialog })
    {
        if (cancel || ! RollDialogs::isShowing (*slot))
            continue;

        if (auto* dialog = dynamic_cast<CancellableTransformDialog*> (slot->get()); dialog != nullptr && dialog->onCancel)
            cancel = dialog->onCancel;
    }

    // The dialogs with a Cancel or Done of their own answer Escape as that button, whichever of
    // them has the keys: the roll's focus must not leave a dialog open that the keys closed before.
    if (! cancel)
        cancel = escapeOf<ArpDialog> (dialogs.arpDialog, &ArpDialog::onCancel);
    if (! cancel)
        cancel = escapeOf<QuantizeDialog> (dialogs.quantizeDialog, &QuantizeDialog::onCancel);
    if (! cancel)
        cancel = escapeOf<SimplifyDialog> (dialogs.simplifyDialog, &SimplifyDialog::onCancel);
    if (! cancel)
        cancel = escapeOf<JoinSettingsDialog> (dialogs.joinSettingsDialog, &JoinSettingsDialog::onDone);
    if (! cancel)
        cancel = escapeOf<ScaleHighlightDialog> (dialogs.scaleHighlightDialog, &ScaleHighlightDialog::onClose);

    if (! cancel)
        return false;

    // A copy: the callback may close the dialog and with it its own callback.
    cancel();
    repaintRoll();
    return true;
}

bool PianoRollEditor::escapeStopsAllNotes (const juce::KeyPress& key)
{
    if (! isEscape (key))
        return false;

    // The fullscreen window is the layer above the roll's own: the Escape the roll takes here
    // would otherwise never reach the window, and the focused roll could not leave fullscreen.
    const bool leavesFullscreen = callbacks.isFullscreen && callbacks.onToggleFullscreen && callbacks.isFullscreen();

    if (leavesFullscreen)
        callbacks.onToggleFullscreen();

    if (processor == nullptr)
        return leavesFullscreen;

    // The next block silences every sounding note; the previews the roll holds are forgotten
    // without note-offs of their own, which would only trail the silence.
    processor->panicRequested = true;

    keyNotes.keyPreviewNote = -1;
    noteGestures.auditionNote = -1;
    selection.auditionPitchA = -1;

    forgetStampAudition (stamp);

    keyNotes.heldKeyNotes.clear();
    noteHeldKeysChanged();

    repaintRoll();
    return true;
}
