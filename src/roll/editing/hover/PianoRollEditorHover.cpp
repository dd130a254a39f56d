// The pointer over the roll with no button held. The roll paints every panel, strip and handle
// itself, so a move is placed by testing their areas in one fixed order, the same rectangles the
// press tests: the first zone that claims the pointer sets the cursor, writes its hint into one of
// the two slots of the status line and ends the move; a few zones only leave a hint or a state and
// let the order go on. A move never edits notes, the selection or a gesture; hover states that the
// painters read are written only when their value changes, and only then is the roll repainted.
//
// The two slots: hints.hoverHintText for controls (shown first, without a tool picture), and
// hints.toolHoverHintText for the canvas, the EXPRESSION panel and the scan panel (shown with the
// tool's picture while the first is empty). The texts: RollHoverTexts.

#include "roll/view/PianoRollEditor.h"

#include "roll/panels/RollFloatingPanels.h"
#include "roll/panels/theme/ThemePanelInput.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollPress.h"
#include "roll/editing/hover/RollHoverLayout.h"
#include "roll/editing/hover/RollHoverTexts.h"
#include "roll/panels/settings/HelpOverlayLayout.h"
#include "roll/panels/settings/PreferencesLayout.h"
#include "roll/panels/stamps/StampChordFamilies.h"
#include "roll/panels/stamps/StampGhostArea.h"
#include "roll/panels/scan/ScanAudioDialog.h"
#include "roll/panels/scan/ScanPanelInput.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "roll/panels/settings/RecordingPanelLayout.h"
#include "roll/panels/settings/SetPitchLayout.h"
#include "roll/panels/settings/TuningSnapLayout.h"
#include "roll/view/frame/RollQuickBar.h"
#include "roll/view/frame/RollTopStrip.h"
#include "roll/view/overlays/RollNotices.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

#include <cmath>

using Texts = RollHoverTexts::Zone;

namespace
{
constexpr float kShortcutThumbReachPx = 4.0f;
constexpr float kAddLfoHandleReachPx = 4.0f;
/** Moves closer than this to where the zoom drag showed its cursor keep it. */
constexpr int kZoomCursorStayPx = 4;
/** The flip buttons and the join popup stay hot this long after the pointer left them. */
constexpr double kGraceMs = 150.0;
constexpr float kCueReachPx = 10.0f;
constexpr float kLoopMarkerReachPx = 12.0f;

const juce::MouseCursor& standard (juce::MouseCursor::StandardCursorType type)
{
    static const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);
    static const juce::MouseCursor dragging (juce::MouseCursor::DraggingHandCursor);
    static const juce::MouseCursor normal (juce::MouseCursor::NormalCursor);
    return type == juce::MouseCursor::PointingHandCursor ? hand
         : type == juce::MouseCursor::DraggingHandCursor ? dragging
                                                         : normal;
}

const juce::MouseCursor& pointingHandCursor() { return standard (juce::MouseCursor::PointingHandCursor); }
const juce::MouseCursor& normalArrow() { return standard (juce::MouseCursor::NormalCursor); }

bool noNoteSelected (const RollSelectionState& selection) noexcept
{
    return selection.selectedNoteIds.empty() && selection.focusNoteId < 0;
}

/** Leaves the flyout shown while hovered; otherwise starts its grace time, and once that has run
    out hides it. True when its state changed. */
bool stepGrace (RollQuickBarState::Flyout& flyout, bool hovered, double nowMs)
{
    const bool wasOpen = flyout.open;

    if (hovered)
    {
        flyout.open = true;
        flyout.closing = false;
        return ! wasOpen;
    }

    if (flyout.open && ! flyout.closing)
    {
        flyout.closing = true;
        flyout.leaveMs = nowMs;
    }

    if (flyout.closing && nowMs - flyout.leaveMs > kGraceMs)
    {
        flyout.open = false;
        flyout.closing = false;
    }

    return flyout.open != wasOpen;
}
} // namespace

void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto move = RollPress::fromEvent (e);

    // 1 .. 5: the zoom cursor, the shortcut sheet's thumb, the modal dialog, the recording panel,
    // the record chip and its capture lanes.
    if (hoverModalZones (move))
        return;

    // 6. Whatever claims the pointer from here on writes the canvas slot anew.
    hints.toolHoverHintText.clear();

    // 7 .. 12, then 13 (the on-note LFOs and the selection's buttons).
    if (hoverPanelsAndHandles (move) || hoverOnNoteLfos (move))
        return;

    // 14 .. 21: panels over the grid, the action bar and its flyouts.
    if (hoverBarsAndOverlays (move))
        return;

    // 22 .. 28: the header, lane buttons, top strip, ruler and the overlays' buttons.
    if (hoverHeaderAndStrips (move))
        return;

    // 29, 30: the selection boxes' grips.
    if (hoverSelectionBoxes (move))
        return;

    // 31.
    if (tools.currentTool == RollToolState::pointTool)
        return hoverPointTool (move);

    // 32.
    setHoverGuide (false, 0.0f, 0.0f, false);

    // 33. The Save-as-Pattern card: its name field, chips and two buttons; nothing under it answers.
    if (panels.saveAsPatternOpen)
    {
        hoverSaveAsPattern (move);
        return;
    }

    // 34.
    hoverToolCanvas (move);
}

//==================================================================================================
void PianoRollEditor::setHoverGuide (bool shown, float x, float y, bool repaintWhenShown)
{
    const bool wasShown = gestures.guideLinesShown;
    gestures.guideLinesShown = shown;

    if (shown)
    {
        gestures.guideX = x;
        gestures.guideY = y;
    }

    if ((shown && repaintWhenShown) || (wasShown && ! shown))
        repaintRoll();
}

bool PianoRollEditor::hoverModalZones (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };

    // 1. The zoom cursor a middle-button zoom left stays until the pointer has really moved.
    if (cursors.cursorRestoreMs != 0)
    {
        const auto d = juce::Point<int> ((int) move.x, (int) move.y) - hover.zoomCursorPos;

        if (static_cast<int> (std::sqrt (static_cast<double> (d.x * d.x + d.y * d.y))) < kZoomCursorStayPx)
            return true;

        cursors.cursorRestoreMs = 0;
    }

    // 2. The shortcut sheet's scroll thumb.
    if (panels.shortcutsPanelOpen && ! shortcuts.shortcutsThumbRect.isEmpty())
    {
        const bool onThumb = shortcuts.shortcutsThumbRect.expanded (kShortcutThumbReachPx).contains (p);
        setHoverValue (shortcuts.shortcutsThumbHover, onThumb);

        if (onThumb)
        {
            setMouseCursor (pointingHandCursor());
            return true;
        }
    }

    // 3. The Scan Audio dialog is modal: the hand over its buttons, the switch and the channels.
    if (panels.scanAudioPanelOpen)
    {
        const bool standalone = processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
        const auto dialog = ScanAudioDialog::compute (getLocalBounds().toFloat(), Settings::get().getUiScale(), standalone);
        setMouseCursor (dialog.isHandAt (p) ? pointingHandCursor() : normalArrow());
        return true;
    }

    // 4. The Recording sheet: the hand over its controls, the arrow elsewhere on it; nothing
    // beneath it hovers.
    if (panels.recordingPanelOpen)
    {
        const auto sheet = getRecordingPanelLayout();

        if (sheet.panel.contains (p))
        {
            setMouseCursor (sheet.isControlAt (p) ? pointingHandCursor() : normalArrow());
            repaintRoll();
            return true;
        }
    }

    // 4b. The help overlay: a hand over its controls, the arrow elsewhere on the card; beside it
    // the roll's own rules apply.
    if (panels.helpOverlayOpen)
    {
        if (const auto help = getHelpOverlayLayout(); help.card.contains (p))
        {
            setMouseCursor (help.isOnControl (p) ? pointingHandCursor() : normalArrow());
            return true;
        }
    }

    // 4c. User Preferences, which covers the roll: a hand over its controls; a speed drag whose
    // release was missed still follows the pointer.
    if (panels.preferencesPanelOpen)
    {
        const auto prefs = getPreferencesLayout();

        if (cards.prefsSpeedDragging)
            Settings::get().setTrackpadScrollSpeed (prefs.speedAt (p.x));

        setMouseCursor (prefs.isOnControl (p) ? pointingHandCursor() : normalArrow());
        repaintRoll();
        return true;
    }

    // 4d. Camera Settings, which covers the roll.
    if (panels.cameraPanelOpen)
    {
        setMouseCursor (normalArrow());
        repaintRoll();
        return true;
    }

    // 5. The record chip and its capture lanes.
    const bool onChip = tick.recArmedBadgeBounds.contains (p);

    if (onChip || (panels.capturePanelOpen && capturePanel.capturePanelRect.contains (p)))
    {
        setMouseCursor (pointingHandCursor());
        hints.toolHoverHintText = RollHoverTexts::text (onChip ? Texts::recordChip : Texts::captureLanes);
        repaintRoll();
        return true;
    }

    return false;
}

bool PianoRollEditor::hoverPanelsAndHandles (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };

    // 7. The Set Pitch and Tuning Snap cards: the hand over what a press acts on, the arrow
    // elsewhere; each move repaints their hover colours, and nothing under them reacts.
    if (panels.setPitchPanelOpen)
    {
        const auto card = SetPitchLayout::make (getLocalBounds().toFloat(), Settings::get().getUiScale());
        setMouseCursor (card.isOnControl (p) ? pointingHandCursor() : normalArrow());
        repaintRoll();
        return true;
    }

    if (panels.tuningSnapPanelOpen)
    {
        const auto card = TuningSnapLayout::make (getLocalBounds().toFloat(), getTuningSnapList(), scale.pitchDivisions,
                                                  panels.tuningSnapScroll);
        const bool onControl = card.close.contains (p) || card.enableRow.contains (p) || card.bassRoot.contains (p)
                               || card.scaleKeyRoot.contains (p) || card.rowAt (p) >= 0;
        setMouseCursor (onControl ? pointingHandCursor() : normalArrow());
        repaintRoll();
        return true;
    }

    // 8. The Scan panel, unless locked.
    if (ScanPanelInput::hover (*this, move))
        return true;

    // 9. The navigator's strip or floating panel, unless the Design panel covers it.
    if (! panels.designPanelOpen && navigatorMouseMove (move))
        return true;

    // 10. The key column's edge, also while its width is being dragged.
    if (isOnKeyboardEdge (move.x, move.y) || smallDrags.keyboardWidthDragActive)
    {
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        hints.hoverHintText = RollHoverTexts::text (Texts::keyColumnEdge);
        return true;
    }

    // 11. The add-LFO handles beside the notes; a note over a handle wins. The notes are asked
    // only when a handle is near: on most moves none is, and the notes are many.
    int handle = -1;
    const auto& handles = curveOverlays.lfoOfferHitAreas;

    for (size_t i = 0; i < handles.size() && handle < 0; ++i)
        if (handles[i].getBounds().expanded (kAddLfoHandleReachPx).contains (p))
            handle = static_cast<int> (i);

    if (handle >= 0 && hitTestCachedNotes (move.x, move.y))
        handle = -1;

    setHoverValue (lfoEdit.lfoOfferHoverIndex, handle);

    if (handle >= 0)
    {
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        hints.hoverHintText = RollHoverTexts::text (Texts::addLfoHandle);
        return true;
    }

    // 12. A smart copy's link badge.
    if (findLinkBadgeAt (move.x, move.y) >= 0)
    {
        setMouseCursor (pointingHandCursor());
        hints.hoverHintText = RollHoverTexts::text (Texts::linkBadge);
        return true;
    }

    return false;
}

bool PianoRollEditor::hoverBarsAndOverlays (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };

    // 14. The Design panel: the pointing hand over what a press acts on, the crosshair while the
    // eyedropper waits for its press.
    if (panels.designPanelOpen)
    {
        if (floatingPanels.theme.eyedropperActive)
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
        else
            setMouseCursor (ThemePanelInput::isOverControl (*this, p) ? pointingHandCursor() : normalArrow());

        return true;
    }

    // 15 .. 17.
    if (hoverActionBar (move) || hoverFlipAndJoin (move))
        return true;

    // 18. The action bar's expand/collapse toggle.
    const bool onToggle = quickBar.quickBarTabBounds.contains (p);
    setHoverValue (quickBar.quickBarTabHover, onToggle);

    if (onToggle)
    {
        hints.hoverHintText = RollHoverTexts::toolbarToggle (tools.quickBarCollapsed);
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 19. The Export panel's MIDI drag-out strip (on its MIDI tab).
    if (panels.exportPanelOpen)
    {
        if (panels.exportTab != 0)
            return true;

        const bool onStrip = RollHoverLayout::exportDragStrip (getWidth(), getHeight()).contains (p);
        setHoverValue (hover.exportDragHovered, onStrip);

        if (onStrip)
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        else if (RollHoverLayout::exportPanel (getWidth(), getHeight()).contains (p))
            setMouseCursor (normalArrow());

        return true;
    }

    // 20. The Playback Settings panel: its buttons come with its presses.
    if (panels.playbackPanelOpen)
    {
        const auto card = PlaybackSettingsLayout::make (getLocalBounds().toFloat());
        const bool onButton = card.close.contains (p) || card.cancel.contains (p) || card.apply.contains (p);
        setMouseCursor (onButton ? pointingHandCursor() : normalArrow());
        repaintRoll();
        return true;
    }

    // 21. The synth-sharing confirmation.
    if (panels.promptOverlayOpen)
    {
        const bool onButton = swapPrompt.swapConfirmRect.contains (p) || swapPrompt.swapCancelRect.contains (p);
        setMouseCursor (onButton ? pointingHandCursor() : normalArrow());
        return true;
    }

    return false;
}

bool PianoRollEditor::hoverActionBar (const RollPress& move)
{
    auto& bar = quickBar;
    int hovered = -1;

    for (int k = 0; k < RollQuickBarState::numActionButtons && hovered < 0; ++k)
        if (bar.quickBarButtonBounds[(size_t) k].contains (move.x, move.y))
            hovered = k;

    setHoverValue (bar.quickBarHoverIndex, hovered);
    setHoverValue (bar.quickBarOpacity, hovered >= 0 ? 1.0f : 0.5f);

    if (hovered < 0)
        return false;

    // The Join button shows its length popup at once; another button lets it go after its grace.
    auto& join = bar.joinFlyout;

    if (hovered == RollQuickBar::kJoinButton)
    {
        setHoverValue (join.open, true);
        join.closing = false;
    }
    else if (join.open && ! join.closing)
    {
        join.closing = true;
        join.leaveMs = clocks.getHighResolutionMs();
    }

    hints.hoverHintText = RollHoverTexts::actionButton (hovered, noNoteSelected (selection));
    setMouseCursor (pointingHandCursor());
    return true;
}

bool PianoRollEditor::hoverFlipAndJoin (const RollPress& move)
{
    auto& bar = quickBar;
    const double now = clocks.getHighResolutionMs();

    // 16. The flip buttons, kept hot for a moment after the pointer left them so that it can
    // cross to the slid-out twin.
    int onFlip = -1;

    for (int b = 0; b < 2 && onFlip < 0; ++b)
        if (bar.flipButtonBounds[(size_t) b].contains (move.x, move.y))
            onFlip = b;

    auto& flip = bar.flipFlyout;

    if (stepGrace (flip, onFlip >= 0, now) || flip.closing)
        repaintRoll();

    if (flip.open)
    {
        hints.hoverHintText = RollHoverTexts::flipButton (std::max (0, onFlip), bar.flipVertical, noNoteSelected (selection));
        setMouseCursor (pointingHandCursor());

        if (flip.anim < 0.99f)
            repaintRoll();

        return true;
    }

    // 17. The join-length popup.
    if (flip.anim > 0.01f)
        repaintRoll();

    auto& join = bar.joinFlyout;
    const auto& popup = bar.joinFlyoutBounds[0];
    const bool onPopup = ! popup.isEmpty() && popup.contains (move.x, move.y);

    if (stepGrace (join, onPopup, now) || join.closing)
        repaintRoll();

    if (onPopup)
    {
        hints.hoverHintText = RollHoverTexts::joinLength (getJoinLengthLabel());
        setMouseCursor (pointingHandCursor());

        if (join.anim < 0.99f)
            repaintRoll();

        return true;
    }

    return false;
}

//==================================================================================================
bool PianoRollEditor::hoverHeaderAndStrips (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };
    const float s = Settings::get().getUiScale();
    const int W = getWidth();
    const int stripHeight = view.barStripHeight;
    const auto& keys = KeyBindings::get();

    // 22. The header's tool buttons.
    hints.hoverHintText.clear();

    for (int i = 0; i < RollTopStrip::kNumToolButtons; ++i)
    {
        if (! RollHoverLayout::isOnToolButton (RollTopStrip::toolButtonBounds (W, stripHeight, s, i), p))
            continue;

        const int action = RollHoverTexts::keyActionOfToolButton (i);
        RollHoverTexts::ToolButtonInputs in;
        in.keyLetter = keys.getKeyLetter (action);
        in.hasKey = keys.hasKey (action);
        in.rightClickMode = Settings::get().getRightClickMode();

        if (i == RollToolState::stampTool)
        {
            in.stampFamily = getChordFamilyName (stamp.stampFamily);
            in.stampChord = getCurrentStampChord().name;
        }

        hints.hoverHintText = RollHoverTexts::toolButton (i, in);
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 23. The lane buttons leave their text and let the zones below choose the cursor.
    if (const int lane = RollHoverLayout::laneButtonAt (p, W, view.gridTop, s); lane >= 0)
        hints.hoverHintText = RollHoverTexts::laneButton (lane);

    // 24. The band of the tool buttons, gaps included.
    const auto firstButton = RollTopStrip::toolButtonBounds (W, stripHeight, s, 0);
    const float toolsLeft = firstButton.getX();
    const bool inToolBand = move.y >= firstButton.getY() && move.y <= firstButton.getBottom();
    const bool onToolStrip = inToolBand && move.x >= toolsLeft && move.x <= static_cast<float> (W) - 6.0f;

    // 25. The top strip's controls.
    if (hints.hoverHintText.isEmpty() && move.y >= 0.0f && move.y < static_cast<float> (stripHeight) && ! onToolStrip)
    {
        const auto& strip = topStrip;
        bool matched = false;
        const auto zone = [&] (juce::Rectangle<float> area, const juce::String& text)
        {
            if (! area.isEmpty() && area.contains (p))
            {
                hints.hoverHintText = text;
                matched = true;
            }
        };

        for (const auto& area : strip.startBarBounds)
            zone (area, RollHoverTexts::text (Texts::startAtBar));

        for (const auto& area : strip.loopCountBounds)
            zone (area, RollHoverTexts::text (Texts::loopCount));

        zone (strip.playbackOffBounds, RollHoverTexts::text (Texts::playbackOff));
        zone (strip.spaceModeBounds, RollHoverTexts::spaceMode (tools.spaceBarDAW));
        zone (strip.autoModeBounds, RollHoverTexts::text (Texts::autoMode));
        zone (strip.triggerModeBounds, RollHoverTexts::text (Texts::triggerMode));
        zone (strip.playbackSettingsBounds, RollHoverTexts::playbackSettingsButton (timeline.playbackMode == 1));
        zone (strip.gridButtonBounds, RollHoverTexts::grid (view.tripletGrid));

        if (! strip.grooveButtonBounds.isEmpty() && strip.grooveButtonBounds.contains (p))
        {
            hints.hoverHintText = RollHoverTexts::groove (tools.grooveSettings.isActive(), tools.grooveSettings.swing);
            setMouseCursor (pointingHandCursor());
            return true;
        }

        zone (strip.snapButtonBounds, RollHoverTexts::snapping (timeline.timeSnapEnabled || timeline.pitchSnapEnabled
                                                                 || scale.tuningSnapEnabled));

        if (! strip.scaleButtonBounds.isEmpty() && strip.scaleButtonBounds.contains (p))
        {
            hints.hoverHintText = RollHoverTexts::scale (scale.scaleHighlight, scale.scaleLock);
            setMouseCursor (pointingHandCursor());
            return true;
        }

        setMouseCursor (matched ? pointingHandCursor() : normalArrow());
        return true;
    }

    const float stripBottom = static_cast<float> (stripHeight);
    const float gridTop = static_cast<float> (view.gridTop);
    const bool inRulerBand = move.y >= stripBottom && move.y < gridTop && move.x >= static_cast<float> (view.keyboardWidth);

    // 26.1. Trigger cues on the ruler, in TRIGGER mode.
    if (timeline.playbackMode == 1 && inRulerBand)
    {
        const auto cues = getDrawnTriggerCues();

        if (cues.list != nullptr)
            for (size_t i = 0; i < cues.list->size(); ++i)
                if (std::abs (beatToX ((*cues.list)[i].beat) - move.x) < kCueReachPx)
                {
                    hints.hoverHintText = RollHoverTexts::cue (static_cast<int> (i) + 1);
                    setMouseCursor (pointingHandCursor());
                    return true;
                }
    }

    // 26.2. Between and on the tool buttons.
    if (inToolBand && move.x >= toolsLeft && move.x <= toolsLeft + RollTopStrip::kNumToolButtons * (36.0f * s + 5.0f))
    {
        setMouseCursor (pointingHandCursor());
        return true;
    }

    if (hoverRulerZones (move))
        return true;

    // 27. The loop end marker.
    const bool ghosted = timeline.loopMarkerGhosted;
    const float markerX = beatToX (ghosted ? getSketchEndBeat() : getSongEndBeat());
    const bool onMarker = move.y >= stripBottom && move.y < gridTop && std::abs (move.x - markerX) < kLoopMarkerReachPx;
    setHoverValue (timeMarks.loopEndHover, onMarker);

    if (onMarker)
    {
        hints.hoverHintText = RollHoverTexts::loopMarker (! ghosted, timeline.hasManualLoopEnd && timeline.manualLoopEndBeat > 0.0);
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 28. The ruler shows the hand and lets the zones below decide the rest.
    if (inRulerBand)
        setMouseCursor (pointingHandCursor());

    return false;
}

bool PianoRollEditor::hoverRulerZones (const RollPress& move)
{
    const juce::Point<float> p { move.x, move.y };
    const float s = Settings::get().getUiScale();

    // 26.3. The help and link buttons, hidden under the help overlay.
    if (! panels.helpOverlayOpen && (notices.helpButtonRect.contains (p) || notices.linkButtonRect.contains (p)))
    {
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 26.4. The shortcut sheet's customise button.
    if (panels.shortcutsPanelOpen && ! shortcuts.shortcutsCustomizing && shortcuts.customizeButtonRect.contains (p))
    {
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 26.5. The shortcuts button at the grid's bottom left.
    if (RollNotices::shortcutsButton (getGridArea(), s).contains (p))
    {
        setMouseCursor (pointingHandCursor());
        return true;
    }

    // 26.10. The Link panel: a hand over its close button and the eyes, the dragging hand over the
    // previews a merge starts from; the rows as its painter last drew them.
    if (panels.linkPanelOpen && processor != nullptr && ! linkPanel.linkPanelRect.isEmpty())
    {
        if (linkPanel.linkPanelCloseRect.contains (p) || linkPanel.linkSelfToggleRect.contains (p))
        {
            setMouseCursor (pointingHandCursor());
            return true;
        }

        for (const auto& row : floatingPanels.link.cards)
        {
            if (row.eye.contains (p))
            {
                setMouseCursor (pointingHandCursor());
                return true;
            }

            if (row.mergeArea.contains (p))
            {
                setMouseCursor (juce::MouseCursor::DraggingHandCursor);
                return true;
            }
        }
    }

    // 26.11. The Stamp tool's preview follows the pointer, and a sounding chord moves to its row.
    if (tools.currentTool == RollToolState::stampTool)
    {
        // Only the ghost moves: where it was and where it is now are repainted, not the whole
        // roll, so a move over a dense sketch redraws the few notes under the ghost.
        const auto before = stampGhostArea (*this);
        stamp.stampMouseX = move.x;
        stamp.stampMouseY = move.y;

        const int row = yToPitch (move.y);

        if (stamp.stampAuditionOn && row >= 0 && row <= 127 && row != stamp.stampAuditionRoot)
            revoiceStampAudition (move.y);

        const auto after = stampGhostArea (*this);
        repaintRoll (before.isEmpty() ? after : (after.isEmpty() ? before : before.getUnion (after)));
    }

    return false;
}

//==================================================================================================
bool PianoRollEditor::hoverSelectionBoxes (const RollPress& move)
{
    // 29. The selected notes' box: with the Select tool, or the Pencil while it shows the box.
    const int tool = tools.currentTool;

    if ((tool == RollToolState::selectTool || (tool == RollToolState::pencilTool && noteGestures.transformBoxShown))
        && hitTestNoteSelectionBox (move.x, move.y) != noGrip)
    {
        setMouseCursor (pointingHandCursor());
        repaintRoll();
        return true;
    }

    // 30. The selected points' box.
    if (tool != RollToolState::pencilTool && tool != RollToolState::pointTool)
        return false;

    const int grip = hitTestPointSelectionBox (move.x, move.y);

    if (grip == noGrip)
        return false;

    switch (grip)
    {
        case gripCentre:      setMouseCursor (juce::MouseCursor::DraggingHandCursor); break;
        case gripTopLeft:
        case gripBottomRight: setMouseCursor (juce::MouseCursor::TopLeftCornerResizeCursor); break;
        case gripTopRight:
        case gripBottomLeft:  setMouseCursor (juce::MouseCursor::TopRightCornerResizeCursor); break;
        case gripTop:
        case gripBottom:      setMouseCursor (juce::MouseCursor::UpDownResizeCursor); break;
        default:              setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
    }

    hints.toolHoverHintText = RollHoverTexts::text (grip == gripCentre ? Texts::pointBoxMove : Texts::pointBoxScale);
    return true;
}
