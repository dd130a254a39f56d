#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/view/overlays/RollNotices.h"
#include "roll/view/overlays/RollShortcutRows.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// Presses on the in-canvas panels and overlays, in the press frame's order. Each takes a press
// only while its panel is open and the press falls in the rectangles its painter stored in the
// last frame; an area answers passed for every press it does not take.

PianoRollEditor::PressOutcome PianoRollEditor::pressScanAudioDialog (const RollPress&)
{
    // Modal: every press ends here, also while the dialog's own controls are not wired yet.
    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressCaptureLanesPanel (const RollPress&)       { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressTimeRailGrip (const RollPress&)            { return PressOutcome::passed; }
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
PianoRollEditor::PressOutcome PianoRollEditor::pressScanPanel (const RollPress&)               { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressImagePanel (const RollPress&)              { return PressOutcome::passed; }
PianoRollEditor::PressOutcome PianoRollEditor::pressNoteDesignPanel (const RollPress&)         { return PressOutcome::passed; }

//==================================================================================================
// Painted controls whose actions are not wired yet take the presses on them and do nothing, so a
// press on a button never falls through to the tool and draws a note hidden under it.

namespace
{
template <typename Rects>
bool anyContains (const Rects& rects, const RollPress& press)
{
    return std::any_of (std::begin (rects), std::end (rects),
                        [&press] (const juce::Rectangle<float>& r) { return r.contains (press.x, press.y); });
}
} // namespace

PianoRollEditor::PressOutcome PianoRollEditor::pressSelectionActionBar (const RollPress& press)
{
    const auto& bar = quickBar;

    if (anyContains (bar.quickBarButtonBounds, press) || anyContains (bar.flipButtonBounds, press)
        || anyContains (bar.joinFlyoutBounds, press) || bar.quickBarTabBounds.contains (press.x, press.y))
        return PressOutcome::handledQuietly;

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressRecordChip (const RollPress& press)
{
    return tick.recArmedBadgeBounds.contains (press.x, press.y) ? PressOutcome::handledQuietly : PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressKeyboardChip (const RollPress& press)
{
    return notices.keyboardWarningRect.contains (press.x, press.y) ? PressOutcome::handledQuietly : PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressScanImportChip (const RollPress& press)
{
    return notices.scanCancelRect.contains (press.x, press.y) ? PressOutcome::handledQuietly : PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressHelpAndLinkButtons (const RollPress& press)
{
    // Under the help overlay the buttons are not drawn.
    if (panels.helpOverlayOpen)
        return PressOutcome::passed;

    if (notices.helpButtonRect.contains (press.x, press.y) || notices.linkButtonRect.contains (press.x, press.y))
        return PressOutcome::handledQuietly;

    return PressOutcome::passed;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressShortcutOverlayButton (const RollPress& press)
{
    const auto button = RollNotices::shortcutsButton (getGridArea(), Settings::get().getUiScale());

    if (! button.contains (press.x, press.y))
        return PressOutcome::passed;

    panels.shortcutsPanelOpen = ! panels.shortcutsPanelOpen;
    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressShortcutOverlay (const RollPress& press)
{
    if (! panels.shortcutsPanelOpen)
        return PressOutcome::passed;

    // The sheet is modal: it takes every press. One outside it closes it; its own buttons ("Done"
    // among them) are not wired yet and do nothing.
    const auto sheet = RollShortcutRows::sheetBounds (getLocalBounds().toFloat(), Settings::get().getUiScale());

    if (sheet.contains (press.x, press.y))
        return PressOutcome::handledQuietly;

    panels.shortcutsPanelOpen = false;
    shortcuts.shortcutsCustomizing = false;
    shortcuts.capturingKey = false;
    shortcuts.shortcutsSearch = {};
    shortcuts.shortcutsScroll = 0.0f;
    return PressOutcome::handled;
}

//==================================================================================================
PianoRollEditor::PressOutcome PianoRollEditor::pressHighlightSelectRightButton (const RollPress& press)
{
    // Over the grid, in the pitch layer and with no pitch LFO's handles shown, the right button
    // with the highlight-select modifier boxes pitch points, whatever the tool.
    if (! press.right() || ! KeyBindings::get().isGestureModifierDown (KeyBindings::highlightSelect, press.mods)
        || lfoEdit.lfoEditNoteId >= 0 || tools.toolSubState != kPitchLayer
        || press.x <= static_cast<float> (view.keyboardWidth) || press.y <= static_cast<float> (view.gridTop))
        return PressOutcome::passed;

    // Shift adds to the points there are.
    if (! press.shift())
    {
        selection.selectedPoints.clear();
        selection.selectedSegments.clear();
    }

    noteGestures.transformBoxShown = false;
    startBoxSelection (press, true);
    setMouseCursor (cursors.selectCursor);
    return PressOutcome::handled;
}
