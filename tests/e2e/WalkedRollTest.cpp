#include "app/RowMiddle.h"
#include "e2e/WalkedControls.h"
#include "editor/EditorTestRig.h"
#include "editor/NorvalentoAudioProcessorEditor.h"
#include "live/MidiTriggerDialog.h"
#include "live/ModCurveEditor.h"
#include "roll/editing/RollPress.h"
#include "roll/panels/settings/PlaybackSettingsLayout.h"
#include "roll/view/PianoRollEditor.h"
#include "transforms/ArpDialog.h"
#include "transforms/CustomNoteSettingsDialog.h"
#include "transforms/JoinSettingsDialog.h"
#include "transforms/ScaleHighlightDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using nvtest::NamedBox;

// Where the roll's own controls lie for the window walk: the top strip, the snap toolbar, the
// EXPRESSION header, the navigator, the ruler, the key column, the quick bar with its flyouts, and
// the grid cells the walk draws its notes in. Controls that only show in a state (the panel open,
// a flyout out, the navigator floating) are read with the rig's roll put in that state.

namespace
{
/** A 3 x 3 box whose middle is the point: the walk presses the middle. */
juce::Rectangle<float> pointBox (float x, float y)
{
    return { x - 1.0f, y - 1.0f, 3.0f, 3.0f };
}
} // namespace

TEST (WalkedControls, SayWhereRollControlsAre)
{
    if (! nvtest::walkAsksForPlaces())
        GTEST_SKIP() << "run by walk_controls_e2e.sh";

    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    auto& editor = rig.open();
    auto& roll = editor.roll;
    const auto snapshot = [&editor] { editor.createComponentSnapshot (editor.getLocalBounds()); };
    snapshot();

    const auto rollOrigin = editor.getLocalArea (&roll, roll.getLocalBounds()).getPosition();
    std::vector<NamedBox> boxes;
    const auto add = [&] (const char* name, juce::Rectangle<float> inRoll)
    {
        ASSERT_FALSE (inRoll.isEmpty()) << name << " was not drawn";
        boxes.emplace_back (name, inRoll.getSmallestIntegerContainer() + rollOrigin);
    };

    // The top strip. The standalone hides the Space pill; the strip has no start-bar or
    // loop-count controls of its own (they are fields of the playback settings card).
    const auto& strip = roll.topStrip;
    ASSERT_TRUE (strip.spaceModeBounds.isEmpty());
    add ("roll_strip_grid", strip.gridButtonBounds);
    add ("roll_strip_snap", strip.snapButtonBounds);
    add ("roll_strip_scale", strip.scaleButtonBounds);
    add ("roll_strip_groove", strip.grooveButtonBounds);
    add ("roll_strip_auto", strip.autoModeBounds);
    add ("roll_strip_trigger", strip.triggerModeBounds);
    add ("roll_strip_off", strip.playbackOffBounds);
    add ("roll_strip_gear", strip.playbackSettingsBounds);
    add ("roll_strip_playback", strip.autoModeBounds.getUnion (strip.playbackOffBounds));
    // The strip's empty stretch between the Groove button and the playback group.
    ASSERT_GT (strip.autoModeBounds.getX() - strip.grooveButtonBounds.getRight(), 60.0f);
    add ("roll_strip_empty", strip.grooveButtonBounds.translated (strip.grooveButtonBounds.getWidth() + 20.0f, 0.0f));

    // The playback settings card the gear opens in AUTO mode.
    const auto card = PlaybackSettingsLayout::make (roll.getLocalBounds().toFloat());
    add ("roll_playback_close", card.close);
    add ("roll_playback_cancel", card.cancel);
    add ("roll_playback_apply", card.apply);
    add ("roll_playback_start_bar", card.startBarField);
    add ("roll_playback_loop_count", card.loopCountField);

    // The snap toolbar in the header strip below the grid, while the panel is closed.
    const auto& header = roll.expressionPanel;
    ASSERT_TRUE (header.scaleLockItemBounds.isEmpty()) << "no scale lock in a fresh sketch";
    add ("roll_snap_time", header.timeSnapItemBounds);
    add ("roll_snap_pitch", header.pitchSnapItemBounds);
    // Where a right press's snapping menu opens: at the pointer, under the window's foot.
    const auto snapItems = header.timeSnapItemBounds.getUnion (header.pitchSnapItemBounds);
    add ("roll_snap_menu_room", snapItems.withLeft (snapItems.getX() - 200.0f).withBottom (snapItems.getBottom() + 300.0f));
    add ("roll_expression_toggle", header.expressionHeaderToggleBounds);

    // The ruler: a press on it places the playhead marker.
    const float rulerTop = static_cast<float> (roll.view.gridTop - roll.view.rulerHeight);
    const float rulerHeight = static_cast<float> (roll.view.rulerHeight);
    const juce::Rectangle<float> ruler (static_cast<float> (roll.view.keyboardWidth), rulerTop,
                                        static_cast<float> (roll.getWidth() - roll.view.keyboardWidth), rulerHeight);
    add ("roll_ruler", ruler);
    add ("roll_ruler_beat_2", pointBox (roll.beatToX (2.0) + 2.0f, rulerTop + rulerHeight * 0.5f));
    add ("roll_ruler_beat_0", pointBox (roll.beatToX (0.0) + 2.0f, rulerTop + rulerHeight * 0.5f));

    // The navigator strip docked between the top strip and the ruler.
    const auto& marks = roll.timeMarks;
    add ("roll_navigator", marks.navigatorStripBounds);
    add ("roll_navigator_left", marks.navigatorLeftButton);
    add ("roll_navigator_right", marks.navigatorRightButton);
    add ("roll_navigator_grip", marks.navigatorGripArea);
    add ("roll_navigator_far", pointBox (marks.navigatorRightButton.getX() - 40.0f, marks.navigatorStripBounds.getCentreY()));
    add ("roll_navigator_near", pointBox (marks.navigatorLeftButton.getRight() + 2.0f, marks.navigatorStripBounds.getCentreY()));

    // The key column: a key of middle C away from the width grip, the grip, and where a drag of
    // the grip ends 40 px further right.
    const float keys = static_cast<float> (roll.view.keyboardWidth);
    const float middleC = nvtest::rowMiddle (roll, 60);
    ASSERT_EQ (roll.yToPitch (middleC), 60);
    add ("roll_key_c", { 2.0f, middleC - 2.0f, keys - 12.0f, 4.0f });
    ASSERT_TRUE (roll.isOnKeyboardEdge (keys - 3.0f, middleC + 30.0f));
    add ("roll_key_grip", pointBox (keys - 3.0f, middleC + 30.0f));
    add ("roll_key_grip_wider", pointBox (keys + 37.0f, middleC + 30.0f));
    // The grip once the column is that wide: it ends where the drag let go, so it lies just left.
    add ("roll_key_grip_moved", pointBox (keys + 34.0f, middleC + 30.0f));

    // The label and colour editor a right click on that key opens: its Cancel.
    roll.openCustomNoteSettings (60, 2.0f + (keys - 12.0f) * 0.5f, middleC);
    auto* noteSettings = dynamic_cast<CustomNoteSettingsDialog*> (roll.dialogs.customNoteSettingsDialog.get());
    ASSERT_NE (noteSettings, nullptr);
    noteSettings->createComponentSnapshot (noteSettings->getLocalBounds());
    add ("roll_key_settings_cancel", roll.getLocalArea (noteSettings, noteSettings->getAreas().cancel));
    roll.closeCustomNoteSettingsDialog();

    // The grid cells of the walk's two Pencil notes (see controls-roll-notes.notes), and the
    // grid's left part where they lie, and its right part, clear of them and of the quick bar,
    // where the dialogs open.
    const auto grid = roll.getGridArea();
    add ("roll_grid", grid);
    add ("roll_grid_left", grid.withRight (roll.beatToX (6.0)));
    add ("roll_grid_right", grid.withLeft (roll.beatToX (6.0)).withRight (roll.quickBar.quickBarButtonBounds[0].getX() - 4.0f));
    const juce::Point<float> first (roll.beatToX (1.0) + 3.0f, nvtest::rowMiddle (roll, 64));
    const juce::Point<float> second (roll.beatToX (3.0) + 3.0f, nvtest::rowMiddle (roll, 67));
    ASSERT_TRUE (grid.contains (first) && grid.contains (second));
    ASSERT_EQ (roll.yToPitch (first.y), 64);
    ASSERT_EQ (roll.yToPitch (second.y), 67);
    add ("roll_cell_first", pointBox (first.x, first.y));
    add ("roll_cell_second", pointBox (second.x, second.y));

    // The Join settings and Arpeggiate dialogs the quick bar opens over those two notes selected:
    // "Done" and "Cancel", their ways out.
    for (const auto& [pitch, start] : { std::pair { 64, 1.0 }, std::pair { 67, 3.0 } })
    {
        Note n;
        n.noteNumber = pitch;
        n.startBeat = start;
        n.lengthBeats = 1.0;
        roll.selection.selectedNoteIds.insert (roll.noteStore->addNoteWithData (n));
    }

    roll.syncNoteCache();
    snapshot();
    // With the notes the loop's end marker stands at their last bar's end (switched off, where it
    // would stand when on): a right press near it in the ruler switches the loop on and off.
    const double loopEnd = roll.timeline.loopMarkerGhosted ? roll.getSketchEndBeat() : roll.getSongEndBeat();
    ASSERT_LT (loopEnd, 64.0);
    add ("roll_ruler_loop_end", pointBox (roll.beatToX (loopEnd), rulerTop + rulerHeight * 0.5f));
    roll.openJoinSettingsDialog();
    auto* join = dynamic_cast<JoinSettingsDialog*> (roll.dialogs.joinSettingsDialog.get());
    ASSERT_NE (join, nullptr);
    add ("roll_join_done", roll.getLocalArea (join, join->doneButton.getBounds()).toFloat());
    roll.closeJoinSettings();
    roll.openArpDialog();
    auto* arp = dynamic_cast<ArpDialog*> (roll.dialogs.arpDialog.get());
    ASSERT_NE (arp, nullptr);
    add ("roll_arp_cancel", roll.getLocalArea (arp, arp->cancelButton.getBounds()).toFloat());
    roll.cancelArp();
    roll.selection.selectedNoteIds.clear();
    roll.noteStore->clearNotes();
    roll.syncNoteCache();
    snapshot();

    // The quick bar, its collapse tab, and the flyouts as they stand fully out.
    const auto& bar = roll.quickBar;
    const char* const actionNames[] = { "roll_quick_ramp", "roll_quick_lfo", "roll_quick_strum", "roll_quick_join",
                                        "roll_quick_chop", "roll_quick_unison", "roll_quick_arp", "roll_quick_quantize" };
    static_assert (std::size (actionNames) == RollQuickBarState::numActionButtons);

    for (size_t i = 0; i < std::size (actionNames); ++i)
        add (actionNames[i], bar.quickBarButtonBounds[i]);

    add ("roll_quick_flip", bar.flipButtonBounds[0]);
    add ("roll_quick_tab", bar.quickBarTabBounds);

    for (auto* flyout : { &roll.quickBar.flipFlyout, &roll.quickBar.joinFlyout })
    {
        flyout->open = true;
        flyout->anim = flyout->animFrom = flyout->animTarget = 1.0f;
        flyout->animStartMs = juce::Time::getMillisecondCounterHiRes();
    }

    snapshot();
    add ("roll_quick_flip_other", bar.flipButtonBounds[1]);
    add ("roll_quick_join_shorter", bar.joinFlyoutBounds[1]);
    add ("roll_quick_join_longer", bar.joinFlyoutBounds[2]);

    for (auto* flyout : { &roll.quickBar.flipFlyout, &roll.quickBar.joinFlyout })
        *flyout = {};

    // The tab where the collapsed bar shows it.
    roll.tools.quickBarCollapsed = true;
    snapshot();
    add ("roll_quick_tab_collapsed", bar.quickBarTabBounds);
    roll.tools.quickBarCollapsed = false;

    // The scale dialog the Scale button opens: its highlight and lock switches and "Done"; and the
    // snap toolbar's "Scale Lock" item, shown while both are on.
    roll.openScaleHighlightDialog();
    auto* scaleDialog = dynamic_cast<ScaleHighlightDialog*> (roll.dialogs.scaleHighlightDialog.get());
    ASSERT_NE (scaleDialog, nullptr);
    scaleDialog->createComponentSnapshot (scaleDialog->getLocalBounds());
    const auto inDialog = [&] (juce::Rectangle<float> r) { return roll.getLocalArea (scaleDialog, r); };
    add ("roll_scale_switch", inDialog (scaleDialog->getAreas().scaleRow));
    add ("roll_scale_lock", inDialog (scaleDialog->getAreas().lockRow));
    add ("roll_scale_done", inDialog (scaleDialog->getAreas().done));
    roll.scale.scaleHighlight = roll.scale.scaleLock = true;
    snapshot();
    add ("roll_snap_scale_lock", roll.expressionPanel.scaleLockItemBounds);
    roll.closeScaleHighlightDialog();
    roll.scale.scaleHighlight = roll.scale.scaleLock = false;

    // The MIDI Triggers dialog the gear opens in TRIGGER mode, docked, on a sketch without cues (so
    // with "Trigger 1"): its close button, its pop-out button and "+ Add Trigger", then, with the
    // second cue added, that cue's END field, whose menu sets its end. Adding keeps the dialog's
    // top where it was.
    roll.toggleMidiTriggerDialog();
    auto* triggers = dynamic_cast<MidiTriggerDialog*> (roll.dialogs.triggerWindow.get());
    ASSERT_NE (triggers, nullptr);
    const auto inTriggers = [&] (juce::Rectangle<float> r) { return roll.getLocalArea (triggers, r); };
    add ("roll_trigger_close", inTriggers (triggers->getLayout().closeButton));
    add ("roll_trigger_popout", inTriggers (triggers->getLayout().popOutButton));
    // Popped out, the dialog fills a window of its own, where the same button docks it again.
    boxes.emplace_back ("trigger_window_dock", triggers->getLayout().popOutButton.getSmallestIntegerContainer());
    add ("roll_trigger_add", inTriggers (triggers->getLayout().addTrigger));
    triggers->rangeProvider = [] { return std::make_pair (-1.0, -1.0); };
    triggers->onChange = nullptr;
    triggers->pressAt (triggers->getLayout().addTrigger.getCentre(), false);
    add ("roll_trigger_end_2", inTriggers (triggers->getLayout().rows[1].end));

    // Below the cues the mod matrix: its header opens the rows; "+ Add Route" adds a route, whose
    // target cell opens the target menu and whose curve cell opens the curve editor over the
    // roll, with its "Invert" preset, its canvas and "Apply".
    ASSERT_NE (triggers->processor, nullptr);
    add ("roll_trigger_matrix", inTriggers (triggers->getLayout().matrixHeader));
    triggers->pressAt (triggers->getLayout().matrixHeader.getCentre(), false);
    add ("roll_trigger_add_route", inTriggers (triggers->getRouteLayout().addRoute));
    triggers->pressAt (triggers->getRouteLayout().addRoute.getCentre(), false);
    const auto routeRow = triggers->getRouteLayout().rows.at (0);
    add ("roll_trigger_route_target", inTriggers (routeRow.target));
    add ("roll_trigger_route_curve", inTriggers (routeRow.curve));
    triggers->openRouteCurveEditor (triggers->routes(), 0);
    auto* curveEditor = triggers->getCurveEditor();
    ASSERT_NE (curveEditor, nullptr);
    const auto inCurveEditor = [&] (juce::Rectangle<float> r) { return roll.getLocalArea (curveEditor, r); };
    add ("roll_curve_invert", inCurveEditor (curveEditor->getPresetButton (1)));
    add ("roll_curve_canvas", inCurveEditor (curveEditor->getCanvas().getBounds().toFloat()));
    add ("roll_curve_apply", inCurveEditor (curveEditor->getApplyButton()));
    triggers->closeCurveEditor();
    triggers->routes().clear();
    triggers->processor->modMatrixOpen = false;
    triggers->cues.resize (1);
    roll.toggleMidiTriggerDialog();

    // The navigator floating, as a press on its grip leaves it: its DOCK button.
    const auto pressAt = [] (juce::Point<float> p)
    {
        RollPress press;
        press.x = p.x;
        press.y = p.y;
        press.mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        return press;
    };
    ASSERT_TRUE (roll.navigatorMouseDown (pressAt (marks.navigatorGripArea.getCentre())));
    ASSERT_TRUE (roll.view.navigatorFloating);
    snapshot();
    add ("roll_navigator_dock", marks.navigatorDockButton);
    ASSERT_TRUE (roll.navigatorMouseDown (pressAt (marks.navigatorDockButton.getCentre())));
    ASSERT_FALSE (roll.view.navigatorFloating);
    snapshot();

    // The EXPRESSION panel open on each tab: the tabs and the buttons each tab shows.
    roll.view.expressionPanelOpen = true;
    roll.view.expressionPanelAnim = 1.0f;
    snapshot();
    {
        const auto velocity = roll.getExpressionHeaderLayout();
        ASSERT_TRUE (velocity.panelVisible);
        add ("roll_expression_open_toggle", velocity.toggleBounds);
        add ("roll_expression_velocity", velocity.curveTabs[0]);
        add ("roll_expression_pressure", velocity.curveTabs[1]);
        add ("roll_expression_slide", velocity.curveTabs[2]);
        add ("roll_expression_pan", velocity.curveTabs[3]);
        add ("roll_expression_add_lane", velocity.addLaneButton);
        add ("roll_expression_strike", velocity.strikeButton);
        add ("roll_expression_release", velocity.releaseButton);
        add ("roll_expression_velocity_rec", velocity.recButton);
        // The panel above the status strip, whose hint follows the last hover.
        const float statusTop = static_cast<float> (editor.getLocalArea (&editor.statusBar, editor.statusBar.getLocalBounds()).getY()
                                                    - rollOrigin.y);
        add ("roll_expression_panel", roll.getExpressionPanelArea().getUnion (velocity.toggleBounds).withBottom (statusTop));

        roll.view.expressionLaneKind = 1;
        const auto pressure = roll.getExpressionHeaderLayout();
        add ("roll_expression_snap", pressure.snapButton);
        add ("roll_expression_rec", pressure.recButton);
        add ("roll_expression_simp", pressure.simpButton);

        // The lane the "+" menu's first item adds, waiting to learn its controller: its tab and
        // the buttons of a CC lane.
        const int learning = roll.noteStore->addCcLane (1, "Learning...");
        roll.syncCcLanes();
        roll.view.expressionLaneKind = 4;
        roll.view.expressionLaneIndex = learning;
        roll.expressionPanel.ccLaneLearnId = learning;
        snapshot();
        const auto lane = roll.getExpressionHeaderLayout();
        ASSERT_EQ (lane.ccLaneTabs.size(), 1u);
        add ("roll_expression_cc_tab", lane.ccLaneTabs[0]);
        add ("roll_expression_cc_lock", lane.lockButton);
        add ("roll_expression_cc_snap", lane.snapButton);
        add ("roll_expression_cc_rec", lane.recButton);
        add ("roll_expression_cc_simp", lane.simpButton);
    }

    nvtest::printControls (boxes);
}
