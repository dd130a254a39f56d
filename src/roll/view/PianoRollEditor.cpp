#include "roll/view/PianoRollEditor.h"

#include "roll/panels/RollFloatingPanels.h"

#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/SimplifyRollLink.h"
#include "roll/editing/DroppedNotesRead.h"
#include "roll/commands/VisualizerWindows.h"
#include "roll/view/RollNoteIndex.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/UserThemes.h"

PianoRollEditor::PianoRollEditor (NoteStore& store, RollClocks& clockSource)
    : noteStore (&store), noteIndex (std::make_unique<RollNoteIndex>()), clocks (clockSource)
{
    // Every member already holds its default and the caches are empty with the note version at
    // -1, so the first syncNoteCache always copies.
    postAsync = [] (std::function<void()> call) { juce::MessageManager::callAsync (std::move (call)); };

    setWantsKeyboardFocus (true);
    setOpaque (true);

    buildToolPictures();
    loadCustomChords();
    getUserThemeList().reload();
    design.gradientPresets = buildGradientPresets();

    const auto& settings = Settings::get();
    tools.quickStartShown = settings.isShowQuickStartOnOpen();
    tools.quickBarCollapsed = settings.quickBarCollapsed;

    applyThemeGridSettings();
    updateHeaderLayout();

    startTick();
}

PianoRollEditor::~PianoRollEditor()
{
    // A dialog still open would leave its preview in the sketch, without the sources or points
    // its cancel would have put back: each open session puts the store back as its cancel would.
    // Only the store is touched; the roll is going and paints nothing more.
    // A quantize or groove preview that was not opened as a session is written back as well.
    const bool quantizeReverts = sessions.reverts.isOpen (TransformDialogKind::quantize);
    const bool grooveReverts = sessions.reverts.isOpen (TransformDialogKind::groove);
    sessions.reverts.revertAll();

    if (! quantizeReverts && ! sessions.quantizeSavedNotes.empty())
        restoreQuantizeOriginals();

    if (! grooveReverts && ! sessions.groove.savedNotes.empty())
        restoreGrooveOriginals();

    stopTimer();

    // A melody extraction still running would finish into a roll that is gone: it is stopped and
    // waited for here, and a result it already posted finds its roll gone and does nothing.
    if (scanExtractJob != nullptr)
    {
        scanExtractJob->cancel();
        scanExtractJob->join();
    }

    // The text fields of the Scan Audio dialog and the Scan panel are children too.
    for (auto* field : { &cards.scanAudioBpmField, &floatingPanels.scan.bpmField })
        if (*field != nullptr)
            removeChildComponent (field->get());

    // Dialogs are children: take them out before they are deleted with their slots.
    for (auto* slot : { &dialogs.lfoDialog, &dialogs.rampDialog, &dialogs.strumDialog, &dialogs.chopDialog,
                        &dialogs.arpDialog, &dialogs.unisonDialog, &dialogs.joinSettingsDialog,
                        &dialogs.scaleHighlightDialog, &dialogs.quantizeDialog, &dialogs.grooveDialog,
                        &dialogs.simplifyDialog, &dialogs.tuneDialog, &dialogs.keyboardMidiDialog,
                        &dialogs.customNoteSettingsDialog, &dialogs.triggerWindow, &dialogs.confirmDialog,
                        &dialogs.extraDialog })
        if (*slot != nullptr)
            removeChildComponent (slot->get());
}

//==================================================================================================
bool PianoRollEditor::isAnyOverlayOpen() const noexcept
{
    return panels.isAnyOverlayPanelOpen() || dialogs.isAnyOpenExceptConfirm();
}

bool PianoRollEditor::isGestureActive() const noexcept
{
    return gestures.isAnyActive() || expressionPanel.isAnyDragActive() || noteGestures.newNoteDragActive
        || noteGestures.noteMoveActive || noteGestures.resizeActive || noteGestures.handleDragActive
        || selectionEdit.isAnyActive() || smallDrags.lfoDepthNoteId >= 0;
}

bool PianoRollEditor::isNoteSelected (int noteId) const noexcept
{
    return noteId == selection.focusNoteId || selection.selectedNoteIds.count (noteId) > 0;
}

//==================================================================================================
void PianoRollEditor::applyCustomNoteSettings (int midiKey, const juce::String& text, bool colourOn,
                                               juce::uint32 colour, bool clear)
{
    if (clear || (text.isEmpty() && ! colourOn))
        scale.keyLabels.erase (midiKey);
    else
        scale.keyLabels[midiKey] = CustomNoteSetting { text, colourOn, colour };

    updateKeyboardWidth();

    if (processor != nullptr)
        processor->customNoteSettings = scale.keyLabels;

    if (colourOn && ! clear)
    {
        noteStore->pushUndo();

        // The cache is read for the ids only; the store is changed by id.
        std::vector<int> ids;
        for (const auto& note : noteCache)
            if (note.noteNumber == midiKey)
                ids.push_back (note.id);

        // Custom colours also clear the note's design-default flag.
        for (const auto id : ids)
            noteStore->setCustomColours (id, colour, colour);

        syncNoteCache();
    }

    repaintRoll();
}

void PianoRollEditor::closeCustomNoteSettingsDialog()
{
    if (dialogs.customNoteSettingsDialog != nullptr)
    {
        removeChildComponent (dialogs.customNoteSettingsDialog.get());
        dialogs.customNoteSettingsDialog.reset();
    }

    repaintRoll();
}

//==================================================================================================
void PianoRollEditor::repaintRoll()
{
    repaintRoll (getLocalBounds());
}

void PianoRollEditor::repaintRoll (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    if (onRepaintRequest)
        onRepaintRequest (area);
    else
        repaint (area);
}

void PianoRollEditor::resized()
{
    // Every layout value is computed from the current size when it is needed (RollGeometry).
}
