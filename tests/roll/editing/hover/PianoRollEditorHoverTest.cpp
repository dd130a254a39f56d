/*
 * Checks how a pointer move with no button held picks one zone of the roll and what that zone
 * writes. A table of zones feeds one parameterised test that opens a zone, moves the mouse, then
 * compares the cursor, both hint slots and the untouched note state. The single tests after it
 * cover overlapping zones, grace times, and texts that follow bindings, settings and selection.
 * Bounds are written straight into the roll before the move, and the timed steps count on each
 * mouse move advancing the test clock by msPerEvent.
 */
#include "roll/editing/hover/HoverFixture.h"
#include "roll/editing/hover/RollHoverLayout.h"
#include "roll/view/frame/RollTopStrip.h"

#include <functional>
#include <set>
#include <string>

// The pointer over the roll with no button held: which zone claims it, in the cascade's order,
// with the cursor and both hint slots read back; and that a move never edits anything.

namespace nvtest
{
namespace
{
using Mc = juce::MouseCursor;

/** One zone of the cascade: what the test opens, where the pointer goes, and what it then shows. */
struct ZoneCase
{
    // Printed in failure messages only; the test's own name is built from the row's index.
    const char* name;
    std::function<void (HoverFixture&)> open;
    // Called after open, so a position can be worked out from the roll's state, as the loop end
    // marker's row does.
    std::function<juce::Point<float> (HoverFixture&)> where;
    // Checks the cursor and, where the zone keeps one, its hover flag or index as well.
    std::function<bool (HoverFixture&)> cursorRight;
    // A function rather than a string, so that key letters are looked up while the test runs and
    // not when the table is built during static initialisation.
    std::function<juce::String()> hoverHint;
    // The second slot. In the table below a row fills at most one of the two, and the other has to
    // come back empty, which catches a zone that writes to the wrong slot.
    std::function<juce::String()> statusHint;
};

juce::String none() { return {}; }

// Takes the letter from the current bindings, so the expected text follows the key in use. The
// rest starts with the closing bracket: action 4 with ") Cut" gives the letter in brackets, then
// the tool's name.
juce::String keyed (int action, const char* rest) { return "(" + KeyBindings::get().getKeyLetter (action) + rest; }

// Comes to 558. Cut's row below adds 3 * 41 + 10 to it and so points at x 691.
constexpr float kToolButtonsLeft = 846.0f - 36.0f - 252.0f;

// A row that opens nothing relies on a zone the roll shows by itself or on the note the test adds
// first: one beat long, from beat 1 at pitch 60, focused and selected. The grip and Pencil over a
// note need that note. Pointers sit inside the bounds their row sets, or just outside where the
// reach is meant: the thumb's rectangle ends at x 708, so 711 is 3 px past it.
const ZoneCase kZones[] = {
    { "shortcut sheet thumb",
      [] (HoverFixture& f) { f.roll.panels.shortcutsPanelOpen = true; f.roll.shortcuts.shortcutsThumbRect = { 700, 300, 8, 40 }; },
      [] (HoverFixture&) { return juce::Point<float> (711, 320); },   // within its 4 px reach
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor) && f.roll.shortcuts.shortcutsThumbHover; },
      none, none },
    { "Scan Audio dialog",
      [] (HoverFixture& f) { f.roll.panels.scanAudioPanelOpen = true; },
      [] (HoverFixture&) { return juce::Point<float> (300, 300); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::NormalCursor); },
      none, none },
    { "record chip",
      [] (HoverFixture& f) { f.roll.tick.recArmedBadgeBounds = { 300, 110, 80, 20 }; },
      [] (HoverFixture&) { return juce::Point<float> (310, 115); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor); },
      none, [] { return juce::String ("Click: what gets recorded  |  Right-click: capture + reduction settings"); } },
    { "key column edge",
      [] (HoverFixture&) {},
      [] (HoverFixture&) { return juce::Point<float> (43, 300); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::LeftRightResizeCursor); },
      [] { return juce::String ("Drag: resize key column  |  Double-click: auto-fit"); }, none },
    { "add-LFO handle",
      [] (HoverFixture& f) { f.roll.curveOverlays.lfoOfferHitAreas.push_back ({ 1, 0, 1, 500, 200, 60, 8 }); },
      [] (HoverFixture&) { return juce::Point<float> (510, 197); },   // 3 px above: within its reach
      [] (HoverFixture& f) { return f.cursorIs (Mc::UpDownResizeCursor) && f.roll.lfoEdit.lfoOfferHoverIndex == 0; },
      [] { return juce::String ("LFO  |  Drag up: add modulation (sine)  -  release tiny to cancel"); }, none },
    { "selection's LFO button",
      [] (HoverFixture& f) { f.roll.curveOverlays.lfoSegmentButton = { 500, 200, 20, 20 }; },
      [] (HoverFixture&) { return juce::Point<float> (505, 205); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor) && f.roll.hover.hoveredSelectionButton == 0; },
      [] { return juce::String ("LFO  |  Add an LFO to this selection"); }, none },
    { "action bar button",
      [] (HoverFixture& f) { f.roll.quickBar.quickBarButtonBounds[2] = { 800, 120, 36, 33 }; },
      [] (HoverFixture&) { return juce::Point<float> (810, 130); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor) && f.roll.quickBar.quickBarOpacity == 1.0f; },
      [] { return juce::String ("Strum  |  Stagger note start times for a strummed feel"); }, none },
    { "toolbar toggle",
      [] (HoverFixture& f) { f.roll.quickBar.quickBarTabBounds = { 808, 450, 32, 18 }; },
      [] (HoverFixture&) { return juce::Point<float> (815, 455); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor) && f.roll.quickBar.quickBarTabHover; },
      [] { return juce::String ("Collapse toolbar  |  Hide action buttons"); }, none },
    { "Export panel's drag-out strip",
      [] (HoverFixture& f) { f.roll.panels.exportPanelOpen = true; },
      [] (HoverFixture&) { return RollHoverLayout::exportDragStrip (846, 600).getCentre(); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::DraggingHandCursor) && f.roll.hover.exportDragHovered; },
      none, none },
    { "Cut's tool button",
      [] (HoverFixture&) {},
      [] (HoverFixture&) { return juce::Point<float> (kToolButtonsLeft + 3 * 41 + 10, 20); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor); },
      [] { return keyed (4, ") Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free"); }, none },
    { "top strip's Grid button",
      [] (HoverFixture& f) { f.roll.topStrip.gridButtonBounds = { 100, 14, 40, 24 }; },
      [] (HoverFixture&) { return juce::Point<float> (110, 20); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor); },
      [] { return juce::String ("Grid settings  |  Current: Quad (1/4)"); }, none },
    { "top strip's Groove button",
      [] (HoverFixture& f) { f.roll.topStrip.grooveButtonBounds = { 150, 14, 40, 24 }; },
      [] (HoverFixture&) { return juce::Point<float> (160, 20); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor); },
      [] { return juce::String ("Groove  |  swing, accent and feel  (Shift+G)"); }, none },
    { "loop end marker",
      [] (HoverFixture&) {},
      [] (HoverFixture& f) { return juce::Point<float> (f.roll.beatToX (f.roll.getSketchEndBeat()) + 11.0f, 80); },
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor) && f.roll.timeMarks.loopEndHover; },
      [] { return juce::String::fromUTF8 ("Loop Marker (Disabled)  |  Left-click or drag to enable  \xc2\xb7  Right-click to toggle"); },
      none },
    { "selected notes' box grip",
      [] (HoverFixture& f) { f.roll.tools.currentTool = RollToolState::selectTool; },
      [] (HoverFixture&) { return juce::Point<float> (146, 343); },   // the top-left corner of the box
      [] (HoverFixture& f) { return f.cursorIs (Mc::PointingHandCursor); },
      none, none },
    { "Pencil over a note",
      [] (HoverFixture&) {},
      [] (HoverFixture&) { return juce::Point<float> (RollEditingFixture::xAt (1.5), RollEditingFixture::yAt (60)); },
      [] (HoverFixture& f) { return f.cursorIs (f.roll.cursors.pointCursor); },
      none, [] { return keyed (0, ") Pencil  |  Note: Drag to move  |  Shift+Drag: Duplicate  |  DblClick: Add pitch point"); } },
    { "empty grid",
      [] (HoverFixture&) {},
      [] (HoverFixture&) { return juce::Point<float> (RollEditingFixture::xAt (5.0), RollEditingFixture::yAt (50)); },
      [] (HoverFixture& f) { return f.cursorIs (f.roll.cursors.pencilCursor); },
      none, [] { return keyed (0, ") Pencil  |  Click: Place note  |  DblClick note: Add pitch point"); } },
};

class PianoRollEditorHoverZones : public HoverFixture, public ::testing::WithParamInterface<ZoneCase>
{
};
} // namespace

// Runs once per row. The note is focused and selected before open runs, so a move that dropped or
// replaced the selection would show.
TEST_P (PianoRollEditorHoverZones, TheZoneShowsItsCursorAndHintsAndChangesNothing)
{
    const auto& c = GetParam();
    const int id = addNote (60, 1.0, 1.0);
    roll.selection.focusNoteId = id;
    roll.selection.selectedNoteIds = { id };
    c.open (*this);

    // Taken after open and right before the move, so that only the move can account for a
    // difference.
    const auto version = store().getVersion();
    const auto p = c.where (*this);
    mouse.move (p.x, p.y);

    EXPECT_TRUE (c.cursorRight (*this)) << c.name;
    EXPECT_EQ (hoverHint(), c.hoverHint()) << c.name;
    EXPECT_EQ (statusHint(), c.statusHint()) << c.name;

    // An unchanged version means that the move wrote nothing to the store; the checks after it
    // cover selection and gesture state, which are kept in the roll.
    EXPECT_EQ (store().getVersion(), version) << c.name;
    EXPECT_EQ (roll.selection.focusNoteId, id);
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { id });
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_FALSE (roll.isGestureActive()) << c.name;
    EXPECT_EQ (roll.gestures.editGestureKind, 0);
    // A negative id means no note, so neither an LFO drag nor LFO editing has begun.
    EXPECT_LT (roll.lfoEdit.lfoDragNoteId, 0);
    EXPECT_LT (roll.lfoEdit.lfoEditNoteId, 0);
}

// Tests are named Zone0, Zone1 and so on, because GoogleTest accepts only letters, digits and
// underscores in these names and the zones' own names contain blanks and apostrophes. A row
// inserted in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P (Cascade, PianoRollEditorHoverZones, ::testing::ValuesIn (kZones),
                          [] (const ::testing::TestParamInfo<ZoneCase>& zone) { return "Zone" + std::to_string (zone.index); });

//==================================================================================================
class PianoRollEditorHover : public HoverFixture
{
};

TEST_F (PianoRollEditorHover, TheZoomCursorStaysWithinThreePixels)
{
    const juce::MouseCursor zoom (Mc::UpDownLeftRightResizeCursor);
    roll.setMouseCursor (zoom);
    // The restore time lies 500 ms ahead, so that distance and not the clock decides in this test.
    roll.cursors.cursorRestoreMs = clocks.counterMs + 500;
    roll.hover.zoomCursorPos = { 400, 300 };

    // This is exactly 3 px from the zoom position, the next one 2 px off on both axes; both have
    // to keep the zoom cursor.
    mouse.move (403, 300);
    mouse.move (402, 302);
    EXPECT_TRUE (cursorIs (zoom));
    EXPECT_NE (roll.cursors.cursorRestoreMs, 0u);
    EXPECT_TRUE (statusHint().isEmpty()) << "nothing else looked at the pointer";

    // At 4 px the hold ends: the pending restore is cleared to 0 and the normal hover runs within
    // this same move.
    mouse.move (404, 300);
    EXPECT_EQ (roll.cursors.cursorRestoreMs, 0u);
    EXPECT_TRUE (cursorIs (roll.cursors.pencilCursor)) << "the empty grid took over in the same move";
    EXPECT_TRUE (statusHint().contains ("Click: Place note"));
}

TEST_F (PianoRollEditorHover, ANotesHandleOverAnAddLfoHandleWins)
{
    CurvePoint middle (0.5, 0.0);
    middle.handleOutX = 0.2;   // 20 px right of the point at x 196
    addNote (60, 1.0, 1.0, { CurvePoint (0.0, 0.0), middle, CurvePoint (1.0, 0.0) });
    // The area covers x 176 to 256 and 4 px either side of the note's middle line, so the Bezier
    // handle at x 216 lies well inside it.
    roll.curveOverlays.lfoOfferHitAreas.push_back ({ 1, 0, 2, xAt (1.3), yAt (60) - 4.0f, 80, 8 });
    // Set as if the add-LFO handle were already hovered, so that the -1 below proves that the move
    // cleared it.
    roll.lfoEdit.lfoOfferHoverIndex = 0;

    mouse.move (216, yAt (60));   // the Bezier handle, inside the add-LFO handle
    EXPECT_EQ (roll.lfoEdit.lfoOfferHoverIndex, -1);
    EXPECT_FALSE (hoverHint().startsWith ("LFO  |  Drag up"));

    // 25 px right of the Bezier handle but still short of the area's end at 256.
    mouse.move (241, yAt (60));   // the add-LFO handle alone
    EXPECT_EQ (roll.lfoEdit.lfoOfferHoverIndex, 0);
    EXPECT_EQ (hoverHint(), "LFO  |  Drag up: add modulation (sine)  -  release tiny to cancel");
}

TEST_F (PianoRollEditorHover, ThePointerLeavingForADialogTakesItsHintAlong)
{
    // The add-LFO handle's hint, then the pointer goes to a file dialog and the import replaces
    // the notes: the hint must not stay naming a handle that went with them.
    addNote (60, 1.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    roll.curveOverlays.lfoOfferHitAreas.push_back ({ 1, 0, 1, xAt (1.3), yAt (60) - 4.0f, 80, 8 });
    mouse.move (241, yAt (60));
    // Without the hint in place first, the checks for its absence below would pass without proving
    // anything.
    ASSERT_TRUE (hoverHint().startsWith ("LFO  |  Drag up"));

    // The exit is handed to the roll directly, at the spot of the last move, so no later move can
    // be what clears the hint.
    roll.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 241.0f, yAt (60) }, {},
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, juce::Time(), {}, juce::Time(),
                                      1, false));
    EXPECT_TRUE (hoverHint().isEmpty());
    EXPECT_EQ (roll.lfoEdit.lfoOfferHoverIndex, -1);
    EXPECT_FALSE (line().contains ("Drag up"));
}

TEST_F (PianoRollEditorHover, ALaneButtonWritesItsTextAndLeavesTheCursorToTheZoneBelow)
{
    const auto button = RollHoverLayout::laneButton (846, roll.view.gridTop, 1.0f, 2);
    mouse.move (button.getCentreX(), button.getCentreY());

    // The zone writes its text to the control slot, and line() shows that slot in preference to
    // the canvas text.
    EXPECT_EQ (hoverHint(), "MPE (Y) - Slide / Timbre (CC74)");
    EXPECT_EQ (line(), "MPE (Y) - Slide / Timbre (CC74)");
    EXPECT_FALSE (lineHasPicture);
    EXPECT_TRUE (cursorIs (roll.cursors.pencilCursor)) << "the empty grid under it chose the cursor";
    EXPECT_TRUE (statusHint().isNotEmpty()) << "hidden by the zone's text, not cleared";

    // Back on the bare grid, where the move has to empty the control slot itself.
    mouse.move (xAt (5.0), yAt (50));
    EXPECT_TRUE (hoverHint().isEmpty());
    EXPECT_EQ (line(), statusHint()) << "an empty control slot lets the canvas text show";
    EXPECT_TRUE (lineHasPicture) << "with the tool's picture";
}

TEST_F (PianoRollEditorHover, TheGapBetweenToolButtonsShowsTheHandAndNoStripText)
{
    const auto first = RollTopStrip::toolButtonBounds (846, roll.view.barStripHeight, 1.0f, 0);
    // A strip control drawn under the gap would otherwise name itself.
    roll.topStrip.gridButtonBounds = { first.getRight(), 0, 10, 52 };

    // 2 px past the button's right edge, inside the Grid bounds set above, yet Grid must not write
    // its text.
    mouse.move (first.getRight() + 2.0f, first.getCentreY());
    EXPECT_TRUE (cursorIs (Mc::PointingHandCursor));
    EXPECT_TRUE (hoverHint().isEmpty());

    // juce::Rectangle::contains leaves the right edge out, so a plain contains test would miss
    // this x. The Grid bounds start at the same x, and the tool button has to win there.
    mouse.move (first.getRight(), first.getCentreY());
    EXPECT_TRUE (hoverHint().startsWith ("(" + KeyBindings::get().getKeyLetter (0) + ") Pencil  |  LClick: Draw"))
        << "the button's right end belongs to it";
}

TEST_F (PianoRollEditorHover, TheFlipButtonsStayHotForTheirGraceTime)
{
    // Button 1 covers x 760 to 796 and button 0 covers 800 to 836, so the second button is the
    // left one.
    roll.quickBar.flipButtonBounds[1] = { 760, 420, 36, 33 };
    roll.quickBar.flipButtonBounds[0] = { 800, 420, 36, 33 };
    // Swaps what the two buttons do: button 0 now flips vertically and button 1 horizontally.
    roll.quickBar.flipVertical = true;

    mouse.move (770, 430);   // the second button, swapped: the horizontal flip
    EXPECT_TRUE (roll.quickBar.flipFlyout.open);
    EXPECT_EQ (hoverHint(), "Flip Horizontal  |  Reverse note order  |  (Select notes first)");

    // Far from both buttons, yet they stay open, and the text goes over to button 0, which is the
    // vertical flip because of the swap.
    mouse.move (xAt (2.0), yAt (50));   // left: the grace starts
    EXPECT_TRUE (roll.quickBar.flipFlyout.open);
    EXPECT_EQ (hoverHint(), "Flip Vertical  |  Mirror pitch (up/down)  |  (Select notes first)")
        << "in the grace time the first button's text";

    // The next move adds msPerEvent itself, so it lands exactly 150 ms after the leaving move. The
    // limit still belongs to the grace time.
    clocks.advance (150 - mouse.msPerEvent);
    mouse.move (xAt (2.0), yAt (50));   // 150 ms after leaving: still hot
    EXPECT_TRUE (roll.quickBar.flipFlyout.open);

    // One more msPerEvent takes the time past 150 ms. It is a move that closes the buttons here,
    // not the clock alone.
    mouse.move (xAt (2.0), yAt (50));
    EXPECT_FALSE (roll.quickBar.flipFlyout.open) << "the first move after the grace turns them off";
    EXPECT_FALSE (roll.quickBar.flipFlyout.closing);
    EXPECT_TRUE (hoverHint().isEmpty());
}

TEST_F (PianoRollEditorHover, TheJoinPopupShowsAtOnceAndLeavesAfterItsGrace)
{
    roll.quickBar.quickBarButtonBounds[3] = { 800, 200, 36, 33 };
    // The popup ends at x 798 and Join's button starts at 800, so the pointer can go from one to
    // the other.
    roll.quickBar.joinFlyoutBounds[0] = { 680, 200, 118, 33 };
    addNote (60, 1.0, 1.0);
    roll.selection.focusNoteId = 1;

    mouse.move (810, 210);
    EXPECT_TRUE (roll.quickBar.joinFlyout.open) << "hovering Join shows it at once";
    EXPECT_EQ (hoverHint(), "Join  |  Merge/join settings for selected notes") << "a focused note needs no suffix";

    // Over the popup itself, which has to stay open and name the current length. The label is
    // asked from the roll, so the test does not fix the default length.
    mouse.move (700, 210);
    EXPECT_TRUE (hoverHint().startsWith ("Join length: " + roll.getJoinLengthLabel() + "  |  Arrows step it"));

    // Leaves both the button and the popup, which starts the grace time. The next move comes 150
    // ms later and still finds the popup open; the one after that closes it.
    mouse.move (xAt (5.0), yAt (50));
    clocks.advance (150 - mouse.msPerEvent);
    mouse.move (xAt (5.0), yAt (50));
    EXPECT_TRUE (roll.quickBar.joinFlyout.open);
    mouse.move (xAt (5.0), yAt (50));
    EXPECT_FALSE (roll.quickBar.joinFlyout.open);
}

TEST_F (PianoRollEditorHover, TheHeaderNamesTheCurrentBindingsAndSettings)
{
    const auto buttonCentre = [this] (int i)
    { return RollTopStrip::toolButtonBounds (846, roll.view.barStripHeight, 1.0f, i).getCentre(); };

    // Bound in lower case but shown as "(J)". The text has to be composed from the bindings on
    // each move, as nothing else tells the roll of the change.
    KeyBindings::get().setKey (KeyBindings::toolSelect, 'j');
    mouse.move (buttonCentre (2).x, buttonCentre (2).y);
    EXPECT_EQ (hoverHint(), "(J) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete");

    // With no key bound the text starts at the tool's name, without empty brackets.
    KeyBindings::get().unbind (KeyBindings::toolPerform);
    mouse.move (buttonCentre (6).x, buttonCentre (6).y);
    EXPECT_EQ (hoverHint(), "Perform  |  Play then click+drag to record sliding pitch");

    // Mode 1 puts erasing on a right click and moves the menu to holding the button down.
    Settings::get().rightClickMode = 1;
    mouse.move (buttonCentre (0).x, buttonCentre (0).y);
    EXPECT_TRUE (hoverHint().contains ("RClick: Erase  |  Hold RClick: Menu"));

    // The Groove button reads the roll's groove.
    roll.topStrip.grooveButtonBounds = { 150, 14, 40, 24 };
    // 55.5 percent is shown rounded as 56; cutting the fraction off would give 55.
    roll.tools.grooveSettings.swing = 0.555f;
    roll.tools.grooveSettings.enabled = true;
    roll.tools.grooveSettings.amount = 1.0f;
    mouse.move (160, 20);
    EXPECT_EQ (hoverHint(), "Groove  |  swing 56%  -  click to change or remove");

    // Cue 2 on the ruler in TRIGGER mode.
    roll.timeline.playbackMode = 1;
    processor.triggerCues.resize (2);
    // Index 1 is shown as "Cue 2", since the text counts from one.
    processor.triggerCues[1].beat = 3.0;
    // Aims 5 px right of the cue, so its reach is tested along with its text.
    mouse.move (xAt (3.0) + 5.0f, 80);
    EXPECT_EQ (hoverHint(), "Cue 2  |  Click to select, drag to move start point");
}

TEST_F (PianoRollEditorHover, TheSelectionSuffixNeedsNothingSelectedOrFocused)
{
    roll.quickBar.quickBarButtonBounds[0] = { 800, 120, 36, 33 };
    const juce::String ramp = "Ramp  |  Apply a pitch ramp to selected notes";

    // With neither a selection nor a focused note the suffix appears.
    mouse.move (810, 130);
    EXPECT_EQ (hoverHint(), ramp + "  |  (Select notes first)");

    const int id = addNote (60, 1.0, 1.0);
    roll.selection.selectedNoteIds = { id };
    // Still on the same button, which covers x 800 to 836, so the selection is what makes the
    // suffix go. No note has been focused, so a selection alone is enough; the Join test covers a
    // focused note alone.
    mouse.move (811, 130);
    EXPECT_EQ (hoverHint(), ramp);
}
} // namespace nvtest
