#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <mutex>

// What the editor window's menus ask of the roll: its shortcut editor, undo and redo with the groove
// they bring back, and the removal of the overlay picture.

void PianoRollEditor::showShortcutEditor()
{
    panels.shortcutsPanelOpen = true;
    shortcuts.shortcutsCustomizing = true;
    shortcuts.capturingKey = false;
    shortcuts.captureActionId = -1;
    shortcuts.capturingAltKey = false;
    shortcuts.customizeMessage = {};
    shortcuts.shortcutsScroll = 0.0f;
}

void PianoRollEditor::pullGrooveFromStore()
{
    auto& groove = tools.grooveSettings;
    const std::lock_guard<std::mutex> lock (noteStore->mutex);
    groove.enabled = noteStore->grooveActive;
    groove.stepsPerBeat = noteStore->grooveStepsPerBeat;
    groove.swing = noteStore->grooveSwing;
    groove.tighten = noteStore->grooveTighten;
}

void PianoRollEditor::stepHistory (bool redo)
{
    // A stale menu or a disabled button may ask for a step that no longer exists.
    if (! (redo ? noteStore->canRedo() : noteStore->canUndo()))
        return;

    redo ? noteStore->redo() : noteStore->undo();
    pullGrooveFromStore();
    syncNoteCache();
    selection.focusNoteId = -1;
    repaintRoll();
}

void PianoRollEditor::clearImageOverlay()
{
    image.hasBackgroundImage = false;
    image.backgroundImage = {};
    image.backgroundImageSize = {};
    image.backgroundImageFrames.clear();
    image.backgroundFrameIndex = 0;
    image.backgroundFrameElapsedMs = 0.0;
    image.clearPanelRects();
}
