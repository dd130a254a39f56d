#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"

// Presses on the in-canvas panels and overlays, in the press frame's order. Each takes a press
// only while its panel is open and the press falls in the rectangles its painter stored in the
// last frame; an area answers passed for every press it does not take.

PianoRollEditor::PressOutcome PianoRollEditor::pressScanAudioDialog (const RollPress&)
{
    // Modal: every press ends here, also while the dialog's own controls are not wired yet.
    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressCaptureLanesPanel (const RollPress&)       { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressRecordChip (const RollPress&)              { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressTimeRailGrip (const RollPress&)            { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressHighlightSelectRightButton (const RollPress&) { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressSelectionActionBar (const RollPress&)      { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressSaveAsPatternOverlay (const RollPress&)    { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressNavigatorDock (const RollPress&)           { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressStampPatternChip (const RollPress&)        { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressHelpOverlay (const RollPress&)             { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressSmallToolPanels (const RollPress&)         { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressRecordingSettingsPanel (const RollPress&)  { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressPreferencesPanels (const RollPress&)       { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressLinkPanels (const RollPress&)              { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressExportStrip (const RollPress&)             { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressThemePanel (const RollPress&)              { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressShortcutOverlayButton (const RollPress&)   { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressKeyboardChip (const RollPress&)            { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressScanImportChip (const RollPress&)          { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressScanPanel (const RollPress&)               { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressImagePanel (const RollPress&)              { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressNoteDesignPanel (const RollPress&)         { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressShortcutOverlay (const RollPress&)         { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressHelpAndLinkButtons (const RollPress&)      { return PressOutcome::passed; }
