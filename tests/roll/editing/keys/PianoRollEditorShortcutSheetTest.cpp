/*
 * Works the shortcut sheet with clicks at fixed pixels and typed keys, then compares the bindings
 * in memory, the saved settings and the sheet's own state. Painting stores the rectangles that
 * presses are tested against, so a paint has to come before a click on a button or the scrollbar.
 * The rebinding test is one long chain in which each step starts from the bindings and the view
 * the previous one left.
 */
#include "roll/editing/keys/RollKeysFixture.h"
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/overlays/RollNotices.h"

// The shortcut sheet's presses and keys on the editing fixture's 846 x 600 roll at 100 %: the
// sheet is 780 x 560 at (33, 20); the rebinding list starts at y 126 with rows 38 px apart, each
// row's key cell at x 63..107 and its second-key cell at x 113..157, 7 px below the row's top.

namespace nvtest
{
namespace
{
// The middles of the two cells: (63 + 107) / 2 = 85 and (113 + 157) / 2 = 135.
constexpr float kKeyCellX = 85.0f;
constexpr float kAltCellX = 135.0f;
// Level with the sheet's middle but left of its edge at 33, so only x puts the point outside.
constexpr float kOutsideX = 10.0f, kOutsideY = 300.0f;

// The vertical middle of a row, half of 38 below its top: row 0 gives 145, row 2 gives 221.
// Callers pass an action constant as the row, which holds only while the list is scrolled to the
// top.
float rowY (int row) { return 126.0f + 38.0f * (float) row + 19.0f; }

} // namespace

class PianoRollEditorShortcutSheet : public RollKeysFixture
{
public:
    // A reference to the bindings the roll itself uses, so a rebinding made through the sheet can
    // be read here at once.
    KeyBindings& keys = KeyBindings::get();
    // Refers into the roll, which the base class has already built when this member is
    // initialised.
    RollShortcutsState& sheet = roll.shortcuts;

    void click (float x, float y) { mouse.click (x, y); }

    void rightClick (float x, float y)
    {
        mouse.press (x, y, {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (x, y);
    }

    /** The painter stores the buttons and the scrollbar the presses test. */
    void paint() { snapshotOf (roll); }

    // A missing level yields an empty value instead of failing, so an action that was never saved
    // and one saved with no key both read as "".
    juce::String savedKey (const char* action, const char* which = "key") const
    {
        return savedSettings().getProperty ("shortcuts", {}).getProperty (action, {}).getProperty (which, {}).toString();
    }
};

TEST_F (PianoRollEditorShortcutSheet, RebindingKeysAndModifiersStepByStep)
{
    // An empty message is also an expectation: the sheet must then show none, so text left over
    // from the step before fails the step.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::String message;
        std::function<void()> check;
    };

    // Asked from the same layout code as the button, at scale 1, so this click follows the button
    // if it moves.
    const auto corner = RollNotices::shortcutsButton (roll.getGridArea(), 1.0f).getCentre();

    // The order matters. A click on a cell starts a capture and the next key normally ends it, but
    // Delete on a first key leaves it running, which is why an Escape step follows. For the press
    // below the last row, y 520 with a scroll of 400 lies 520 - 126 + 400 = 794 px into the list;
    // 794 / 38 gives row index 20, past the last index, 18.
    const Step steps[] {
        { "the corner button opens the list", [&] { click (corner.x, corner.y); }, {},
          [&] { EXPECT_TRUE (roll.panels.shortcutsPanelOpen); EXPECT_FALSE (sheet.shortcutsCustomizing); } },

        { "x = Sx + 20 + 3 x 93 + 10 on the 780-wide sheet picks category 3", [&] { click (33 + 20 + 3 * 93 + 10, 108); }, {},
          [&] { EXPECT_EQ (sheet.shortcutsCategory, 3); } },

        { "\"Customize Shortcuts\"", [&] { paint(); click (173, 548); paint(); }, {},
          [&] { EXPECT_TRUE (sheet.shortcutsCustomizing); EXPECT_EQ (sheet.customizeTab, 0); } },

        { "r for the Pencil takes it from Quick Ramp", [&] { click (kKeyCellX, rowY (KeyBindings::toolPencil)); type ('r'); },
          "Unbound \"Quick Ramp\" (was R)",
          [&] {
              EXPECT_EQ (keys.getBinding (KeyBindings::toolPencil).key, 'r');
              // A key belongs to one action at a time, so giving r to the Pencil leaves Quick Ramp
              // without a first key, and both changes are saved.
              EXPECT_FALSE (keys.hasKey (KeyBindings::quickRamp));
              EXPECT_FALSE (sheet.capturingKey);
              EXPECT_EQ (savedKey ("toolPencil"), "r");
              EXPECT_EQ (savedKey ("quickRamp"), "");
          } },

        { "Quick Ramp's second key, q, taken from the fixed Quick Quantize",
          [&] { click (kAltCellX, rowY (KeyBindings::quickRamp)); type ('q'); }, "Unbound \"Quick Quantize\" (was Q)",
          [&] { EXPECT_EQ (keys.getBinding (KeyBindings::quickRamp).altKey, 'q'); EXPECT_FALSE (keys.hasKey (KeyBindings::quickRamp)); } },

        { "a right press on the key cell of an action with only a second key moves it to the first",
          [&] { rightClick (kKeyCellX, rowY (KeyBindings::quickRamp)); }, "Moved alt key to primary for \"Quick Ramp\"",
          [&] { EXPECT_EQ (keys.getBinding (KeyBindings::quickRamp).key, 'q'); EXPECT_FALSE (keys.hasAltKey (KeyBindings::quickRamp)); } },

        { "Delete while capturing a first key does nothing",
          [&] { click (kKeyCellX, rowY (KeyBindings::quickRamp)); key (juce::KeyPress::deleteKey); }, {},
          [&] { EXPECT_TRUE (sheet.capturingKey); EXPECT_EQ (keys.getBinding (KeyBindings::quickRamp).key, 'q'); } },

        { "Escape ends the capture", [&] { escape(); }, {}, [&] { EXPECT_FALSE (sheet.capturingKey); EXPECT_TRUE (sheet.shortcutsCustomizing); } },

        { "Delete while capturing a second key removes it",
          [&] { click (kAltCellX, rowY (KeyBindings::toolPencil)); key (juce::KeyPress::deleteKey); }, "Removed alt key",
          [&] { EXPECT_FALSE (keys.hasAltKey (KeyBindings::toolPencil)); EXPECT_EQ (savedKey ("toolPencil", "alt"), ""); } },

        { "a right press on a second-key cell clears it", [&] { rightClick (kAltCellX, rowY (KeyBindings::toolSelect)); },
          "Cleared alt key for \"Select\"", [&] { EXPECT_FALSE (keys.hasAltKey (KeyBindings::toolSelect)); } },

        { "a press below the 19th row does nothing",
          [&] { sheet.customizeMessage = "kept"; sheet.shortcutsScroll = 400.0f; click (300, 520); sheet.shortcutsScroll = 0.0f; },
          "kept", [&] { EXPECT_FALSE (sheet.capturingKey); } },

        { "the Modifiers tab", [&] { click (506, 96); }, {}, [&] { EXPECT_EQ (sheet.customizeTab, 1); } },

        { "Highlight Select on Alt too: a conflict, not saved", [&] { click (93, 182); },
          "Highlight Select conflicts with Add Pitch Points",
          [&] {
              // The new modifier is in force in memory at once, but stays out of the settings
              // while two gestures share it. Done and a press outside are refused until the
              // conflict is gone.
              EXPECT_EQ (keys.getGesture (KeyBindings::highlightSelect).modifier, ModifierGesture::alt);
              EXPECT_FALSE (savedSettings().getProperty ("modifiers", {}).hasProperty ("highlightSelect"));
          } },

        { "Done refuses", [&] { sheet.customizeTab = 0; click (753, 548); }, "Fix conflicts first!",
          [&] { EXPECT_EQ (sheet.customizeTab, 1); EXPECT_TRUE (sheet.shortcutsCustomizing); } },

        { "so does a press outside the sheet", [&] { click (kOutsideX, kOutsideY); }, "Fix conflicts first!",
          [&] { EXPECT_TRUE (roll.panels.shortcutsPanelOpen); } },

        { "Add Pitch Points on Shift ends the conflict and is saved", [&] { click (93, 230); }, "Add Pitch Points set to Shift",
          [&] { EXPECT_EQ (savedSettings().getProperty ("modifiers", {}).getProperty ("addPitchPoints", {}).toString(), "shift"); } },

        { "Done leaves the editor", [&] { click (753, 548); }, {}, [&] { EXPECT_FALSE (sheet.shortcutsCustomizing); } },

        { "a press outside closes the sheet", [&] { sheet.shortcutsSearch = "pen"; click (kOutsideX, kOutsideY); }, {},
          [&] { EXPECT_FALSE (roll.panels.shortcutsPanelOpen); EXPECT_TRUE (sheet.shortcutsSearch.isEmpty()); } },
    };

    for (const auto& step : steps)
    {
        // Names the step in any failure below, since the checks carry on after one fails and the
        // steps share the same lines.
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (sheet.customizeMessage, step.message);
        step.check();
    }
}

TEST_F (PianoRollEditorShortcutSheet, TheScrollbarJumpsDragsAndLetsGo)
{
    roll.showShortcutEditor();
    paint();
    // If everything fitted, there would be no scrolling to test and the expected positions below
    // would all be 0.
    ASSERT_GT (sheet.shortcutsMaxScroll, 0.0f);
    const auto track = sheet.shortcutsTrackRect;
    const auto thumb = sheet.shortcutsThumbRect;
    // The distance the thumb's top can move. A thumb of 100 px on a track of 400 px, for instance,
    // travels 300 px while the list goes through its whole scroll range.
    const float travel = track.getHeight() - thumb.getHeight();

    // A press on the track below the thumb: the thumb's middle jumps to it.
    const float x = track.getCentreX() + 3.0f;
    // Two pixels above the track's end. Centring a thumb taller than 4 px here would push it past
    // the end, so the limit gives 1 and the list lands on its maximum scroll.
    const float y = track.getBottom() - 2.0f;
    mouse.press (x, y);
    EXPECT_TRUE (sheet.shortcutsThumbDragging);
    EXPECT_NEAR (sheet.shortcutsScroll,
                 juce::jlimit (0.0f, 1.0f, (y - thumb.getHeight() / 2.0f - track.getY()) / travel) * sheet.shortcutsMaxScroll, 1e-3);
    EXPECT_FALSE (sheet.capturingKey) << "the press did not reach the list under it";

    // Dragged to the top and beyond: the list follows and stops at its start.
    mouse.drag (x, track.getY() - 50.0f);
    // The pointer is 50 px above the track, so the raw position is negative and has to be held at
    // 0.
    EXPECT_FLOAT_EQ (sheet.shortcutsScroll, 0.0f);

    mouse.release (x, track.getY() - 50.0f);
    EXPECT_FALSE (sheet.shortcutsThumbDragging);

    // A press on the thumb keeps the grab: a drag by 10 px scrolls by 10 px of travel.
    paint();
    // Read after a fresh paint, so that it matches the scroll position the last drag left.
    const auto top = sheet.shortcutsThumbRect;
    mouse.press (x, top.getY() + 5.0f);
    mouse.drag (x, top.getY() + 15.0f);
    // The grab 5 px below the thumb's top is kept, so only the 10 px moved count. With a travel of
    // 300 px and a maximum scroll of 600, that would be a scroll of 20.
    EXPECT_NEAR (sheet.shortcutsScroll, 10.0f / travel * sheet.shortcutsMaxScroll, 1e-3);
    mouse.release (x, top.getY() + 15.0f);

    // A drag whose release was lost ends with the next press.
    mouse.press (x, top.getY() + 5.0f);
    // This press lands outside the sheet, where no new drag can begin, so the flag can only show
    // whether the old one was ended.
    mouse.press (kOutsideX, kOutsideY);
    EXPECT_FALSE (sheet.shortcutsThumbDragging);
}

TEST_F (PianoRollEditorShortcutSheet, TypingSearchesAndTheHelpKeysClose)
{
    roll.panels.shortcutsPanelOpen = true;

    typeText ("Und");
    backspace();
    // Capitals are kept as typed, and the backspace removes just the last letter.
    EXPECT_EQ (sheet.shortcutsSearch, "Un");

    EXPECT_TRUE (type ('?'));
    EXPECT_FALSE (roll.panels.shortcutsPanelOpen) << "\"?\" closes instead of searching for it";
    EXPECT_TRUE (sheet.shortcutsSearch.isEmpty());

    // The customize view leaves with Escape, staying open.
    roll.showShortcutEditor();
    // Escape steps back one level at a time: it leaves the customize view first and does not close
    // the sheet with the same press.
    EXPECT_TRUE (escape());
    EXPECT_TRUE (roll.panels.shortcutsPanelOpen);
    EXPECT_FALSE (sheet.shortcutsCustomizing);
}
} // namespace nvtest
