#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"

#include <mutex>

// What the editor window's menus ask of the roll: its shortcut editor, the store's groove after an
// undo or redo, and the removal of the overlay picture.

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
