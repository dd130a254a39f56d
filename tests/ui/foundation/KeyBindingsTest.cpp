/*
 * Checks the table of keyboard shortcuts and mouse gesture modifiers: lookup, matching, conflicts,
 * rebinding, reset and JSON. A binding has a primary and an alternate key, kept as lower-case
 * characters with 0 for none. Edits through the setters take a key away from its former holder,
 * whereas loading writes what the file says. JSON output carries only what differs from the
 * defaults, so the tests use it to show exactly what an edit touched. Each test starts from a
 * fresh object with default bindings.
 */
#include "ui/foundation/KeyBindings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// The character serves both as key code and as text character, so the press looks the same
// whichever of the two the matching reads.
juce::KeyPress press (juce::juce_wchar character, int modifierFlags = 0)
{
    return juce::KeyPress (static_cast<int> (character), juce::ModifierKeys (modifierFlags), character);
}

juce::String shortcutsJson (const KeyBindings& keys)
{
    // The final true puts the JSON on one line, which lets the tests compare it with a plain
    // string. The order of the properties counts in that comparison.
    return juce::JSON::toString (juce::var (keys.toJson().get()), true);
}

juce::var parse (const char* json)
{
    return juce::JSON::parse (juce::String (json));
}
} // namespace

TEST (KeyBindingsTest, DefaultsNamesAndLetters)
{
    KeyBindings keys;

    // Having a name and having a binding are separate: id 19 has a name but is not among the 19
    // bindable actions, as the lookups further down show.
    EXPECT_EQ (allBindableActionIds().size(), 19u);
    EXPECT_EQ (actionIdName (KeyBindings::toolPencil), "toolPencil");
    EXPECT_EQ (actionIdName (KeyBindings::toggleHelp), "toggleHelp");
    EXPECT_EQ (actionIdName (19), "openLFODialog");
    EXPECT_EQ (actionIdName (20), "unknown");
    EXPECT_EQ (actionIdName (-1), "unknown");

    EXPECT_EQ (keys.getBindingText (KeyBindings::toolPencil), "V/M");
    EXPECT_EQ (keys.getBindingText (KeyBindings::toolPoint), "P");
    // The text is primary, slash, alternate, so a primary '/' with an alternate '?' reads "//?".
    EXPECT_EQ (keys.getBindingText (KeyBindings::toggleHelp), "//?");
    EXPECT_EQ (keys.getBindingText (KeyBindings::toolPerform), "");
    EXPECT_EQ (keys.getActionName (KeyBindings::toggleOscilloscope), "Visualizer");
    EXPECT_EQ (keys.getBinding (KeyBindings::zoomToFit).category, "View");

    // Ids without a binding answer with nothing and ignore edits.
    EXPECT_EQ (keys.getActionName (19), "");
    EXPECT_EQ (keys.getAltKeyLetter (42), "");
    EXPECT_TRUE (keys.isAtDefault (42));
    keys.setKey (19, 'a');
    EXPECT_FALSE (keys.matches (19, press ('a')));
    // An id without a binding yields a placeholder whose actionId is -1, so callers can read its
    // fields without a check.
    EXPECT_EQ (keys.getBinding (19).actionId, -1);
}

TEST (KeyBindingsTest, MatchingIgnoresCaseAndHonoursCtrlBlocking)
{
    KeyBindings keys;
    const int ctrl = juce::ModifierKeys::ctrlModifier;

    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('v')));
    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('V', juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('m')));
    // Ctrl blocking is set per action: the pencil accepts Ctrl, while cut must refuse it to leave
    // Ctrl+C free for copying.
    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('v', ctrl)));   // fires with Ctrl
    EXPECT_TRUE (keys.matches (KeyBindings::toolCut, press ('c')));
    EXPECT_FALSE (keys.matches (KeyBindings::toolCut, press ('c', ctrl)));     // Ctrl+C is copy
    EXPECT_FALSE (keys.matches (KeyBindings::toolCut, press ('v')));
    EXPECT_TRUE (keys.matches (KeyBindings::toggleHelp, press ('?')));

    // An unbound action never fires, not even for a key press without a character.
    EXPECT_FALSE (keys.matches (KeyBindings::toolPerform, press (0)));
    // An empty slot holds 0, and a press without a character also carries 0. Comparing the two
    // directly would fire each unbound action, so empty slots have to be skipped.
    keys.unbind (KeyBindings::toolPencil);
    EXPECT_FALSE (keys.matches (KeyBindings::toolPencil, press ('v')));
}

TEST (KeyBindingsTest, FindConflictRejectsBlankKeysAndNamesTheHolder)
{
    KeyBindings keys;

    // An otherId of 20 with an empty name means that no other action is involved. It comes back
    // both for a refused key and for a free one, so valid has to be read first.
    struct Case { juce::juce_wchar character; bool valid; bool hasConflict; int otherId; const char* otherName; };
    const Case cases[] = {
        { ' ',  false, false, 20, "" },
        { '\t', false, false, 20, "" },
        { '\n', false, false, 20, "" },
        { 0,    false, false, 20, "" },
        { 'e',  true,  true,  KeyBindings::toolSelect, "Select" },
        { 'H',  true,  true,  KeyBindings::toolSelect, "Select" },   // alt key, any case
        { 'q',  true,  false, 20, "" },
        { 'v',  true,  false, 20, "" },                             // the pencil's own key
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.character));
        // Only asks and changes nothing, which is why all cases can share one object. The action's
        // own keys are passed over, so giving the pencil its present 'v' is no conflict.
        const auto result = keys.findConflict (KeyBindings::toolPencil, c.character);
        EXPECT_EQ (result.valid, c.valid);
        EXPECT_EQ (result.hasConflict, c.hasConflict);
        EXPECT_EQ (result.otherActionId, c.otherId);
        EXPECT_EQ (result.otherName, c.otherName);
    }
}

TEST (KeyBindingsTest, BindingAKeyStealsItFromTheOtherAction)
{
    KeyBindings keys;

    // The capital is stored as 'j', which quickJoin holds by default. Quick join loses it, while
    // the pencil keeps its alternate 'm'.
    keys.setKey (KeyBindings::toolPencil, 'J');
    EXPECT_EQ (keys.getBinding (KeyBindings::toolPencil).key, 'j');
    EXPECT_FALSE (keys.hasKey (KeyBindings::quickJoin));
    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('j')));
    EXPECT_FALSE (keys.matches (KeyBindings::quickJoin, press ('j')));
    // Both sides of the steal differ from the defaults and are therefore written. An empty "key"
    // records the lost binding, and "alt" is left out where there is none.
    EXPECT_EQ (shortcutsJson (keys), R"({"toolPencil": {"key": "j", "alt": "m"}, "quickJoin": {"key": ""}})");

    // An alternate key steals the same way, from a primary or an alternate slot.
    keys.setAltKey (KeyBindings::toolCut, 'h');
    // Only the slot that held 'h' is emptied; toolSelect keeps its primary key but no longer
    // counts as being at its default.
    EXPECT_FALSE (keys.hasAltKey (KeyBindings::toolSelect));
    EXPECT_EQ (keys.getBindingText (KeyBindings::toolCut), "C/H");
    EXPECT_FALSE (keys.isAtDefault (KeyBindings::toolSelect));

    keys.clearAltKey (KeyBindings::toolCut);
    EXPECT_EQ (keys.getBindingText (KeyBindings::toolCut), "C");
}

TEST (KeyBindingsTest, BindingTheAlternateAsPrimaryLeavesBothSlotsEqual)
{
    KeyBindings keys;
    // Stealing looks at other actions only, so the action's own alternate 'm' stays beside the new
    // primary 'm'.
    keys.setKey (KeyBindings::toolPencil, 'm');
    EXPECT_EQ (keys.getBinding (KeyBindings::toolPencil).key, 'm');
    EXPECT_EQ (keys.getBinding (KeyBindings::toolPencil).altKey, 'm');
}

TEST (KeyBindingsTest, ResetRestoresEveryBindingAndGesture)
{
    KeyBindings keys;
    // This also takes 'j' from quickJoin, so the reset has to repair an action that was never
    // edited directly.
    keys.setKey (KeyBindings::toolPencil, 'j');
    keys.unbind (KeyBindings::zoomToFit);
    keys.setGestureModifier (KeyBindings::highlightSelect, ModifierGesture::shift);

    keys.resetToDefaults();

    for (int id : allBindableActionIds())
        EXPECT_TRUE (keys.isAtDefault (id)) << id;

    EXPECT_EQ (keys.getBinding (KeyBindings::quickJoin).key, 'j');
    EXPECT_TRUE (keys.isGestureAtDefault (KeyBindings::highlightSelect));
    // Empty objects follow from writing differences only: after a reset there is nothing left to
    // save.
    EXPECT_EQ (keys.toJson()->getProperties().size(), 0);
    EXPECT_EQ (keys.gesturesToJson()->getProperties().size(), 0);
}

TEST (KeyBindingsTest, LoadingShortcutsAppliesOnlyWhatTheFileGives)
{
    KeyBindings keys;
    // Mixes usable entries with ones of the wrong type and an unknown action, to show that a bad
    // entry is skipped without stopping the rest.
    keys.loadFromJson (parse (R"({"toolSelect": {"key": "X"}, "toolCut": {}, "quickLFO": "q", "toolStamp": [],
                                  "toolPoint": {"key": "", "alt": "Yes"}, "noSuchAction": {"key": "n"}})"));

    EXPECT_EQ (keys.getBinding (KeyBindings::toolSelect).key, 'x');
    EXPECT_EQ (keys.getBinding (KeyBindings::toolSelect).altKey, 'h');    // no "alt": kept
    EXPECT_FALSE (keys.hasKey (KeyBindings::toolCut));                    // {} unbinds
    EXPECT_EQ (keys.getBinding (KeyBindings::quickLFO).key, 'l');         // not an object: skipped
    EXPECT_EQ (keys.getBinding (KeyBindings::toolStamp).key, 's');        // an array is no object
    // An empty string clears the slot, unlike a missing "alt", which leaves it alone.
    EXPECT_EQ (keys.getBinding (KeyBindings::toolPoint).key, 0);
    // Only the first character of a longer string counts, in lower case: "Yes" becomes 'y'.
    EXPECT_EQ (keys.getBinding (KeyBindings::toolPoint).altKey, 'y');

    // The output follows the order of the bindings, not that of the loaded file, where toolPoint
    // came after toolSelect and toolCut. The skipped entries leave no trace.
    EXPECT_EQ (shortcutsJson (keys),
               R"({"toolPoint": {"key": "", "alt": "y"}, "toolSelect": {"key": "x", "alt": "h"}, "toolCut": {"key": ""}})");

    // Loading does not resolve duplicates the file itself contains.
    keys.loadFromJson (parse (R"({"toolBrush": {"key": "v"}})"));
    EXPECT_TRUE (keys.matches (KeyBindings::toolBrush, press ('v')));
    EXPECT_TRUE (keys.matches (KeyBindings::toolPencil, press ('v')));
}

TEST (KeyBindingsTest, GestureModifiersLoadCaseSensitivelyAndReportConflicts)
{
    KeyBindings keys;
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier), alt (juce::ModifierKeys::altModifier);

    // By default highlightSelect answers to Ctrl and addPitchPoints to Alt. An unknown gesture id
    // such as 7 is never down.
    EXPECT_TRUE (keys.isGestureModifierDown (KeyBindings::highlightSelect, ctrl));
    EXPECT_FALSE (keys.isGestureModifierDown (KeyBindings::highlightSelect, alt));
    EXPECT_TRUE (keys.isGestureModifierDown (KeyBindings::addPitchPoints, alt));
    EXPECT_FALSE (keys.isGestureModifierDown (7, ctrl));
    EXPECT_EQ (modifierDisplayName (keys.getGesture (KeyBindings::addPitchPoints)), "Alt");

    keys.loadGesturesFromJson (parse (R"({"highlightSelect": "Shift"})"));
    // Only the lower-case "shift" would be recognised; the capitalised word ends up as ctrl.
    EXPECT_EQ (keys.getGesture (KeyBindings::highlightSelect).modifier, ModifierGesture::ctrl);
    EXPECT_FALSE (keys.hasAnyGestureConflict());

    // Loading accepts a modifier that another gesture already uses. The clash is only reported,
    // and both gestures keep Alt.
    keys.loadGesturesFromJson (parse (R"({"highlightSelect": "alt"})"));
    EXPECT_TRUE (keys.hasAnyGestureConflict());
    EXPECT_TRUE (keys.gestureHasConflict (KeyBindings::addPitchPoints));
    EXPECT_EQ (keys.getConflictingGestureName (KeyBindings::addPitchPoints), "Highlight Select");
    EXPECT_EQ (juce::JSON::toString (juce::var (keys.gesturesToJson().get()), true), R"({"highlightSelect": "alt"})");

    // ctrl and rawctrl test the same flag but are different choices.
    keys.setGestureModifier (KeyBindings::highlightSelect, ModifierGesture::rawctrl);
    keys.setGestureModifier (KeyBindings::addPitchPoints, ModifierGesture::ctrl);
    // Conflicts are found by comparing the stored choices, not the flags they test, so this pair
    // passes although the same key press sets off both.
    EXPECT_FALSE (keys.hasAnyGestureConflict());
    EXPECT_TRUE (keys.isGestureModifierDown (KeyBindings::highlightSelect, ctrl));
    EXPECT_EQ (modifierDisplayName (keys.getGesture (KeyBindings::highlightSelect)), "Ctrl");

    // An unknown code is stored, never down, shown as "?" and written as "ctrl".
    keys.setGestureModifier (KeyBindings::addPitchPoints, 9);
    EXPECT_FALSE (keys.isGestureModifierDown (KeyBindings::addPitchPoints, alt));
    EXPECT_EQ (modifierDisplayName (keys.getGesture (KeyBindings::addPitchPoints)), "?");
    // The entry is written at all because 9 differs from the default Alt.
    EXPECT_EQ (keys.gesturesToJson()->getProperty ("addPitchPoints").toString(), "ctrl");
}
