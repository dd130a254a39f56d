/*
 * Mouse and key input meet here in one shared state, shortcuts, which holds the mode, the scroll
 * position, the capture target and the rectangles that presses are tested against. A press goes to
 * the scrollbar first and then, by mode, to the plain list or to the binding editor, which hands
 * presses on its rows to a further method. That method only notes which action and which of its
 * two keys is wanted; the next key press, arriving through keyIntoShortcutSheet, does the binding.
 * Changed bindings go through KeyBindings and are followed by a Settings save, except while two
 * gestures conflict.
 */
#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/editing/keys/RollKeyMatch.h"
#include "roll/view/overlays/RollNotices.h"
#include "ui/foundation/KeyBindings.h"
#include "ui/foundation/Settings.h"

// The shortcut sheet's presses, drags and keys. The sheet lists the shortcuts with a search and
// category tabs; "Customize Shortcuts" turns it into the key-binding editor, where a press on an
// action's row captures the next key typed for it and the Modifiers tab cycles the two mouse
// gestures' modifiers. While it is open it takes every press and every key. Its places come from
// the same layout its painter draws on.

namespace
{
/** The sheet's tests include every edge of their rectangles; an empty one contains nothing. */
bool containsInclusive (const juce::Rectangle<float>& area, float x, float y) noexcept
{
    // Written out because a JUCE rectangle's own contains leaves out the right and bottom edges:
    // with x 10 and width 20, a press at 30 counts here. Without the empty test, a cleared
    // rectangle at the origin would accept a press at (0, 0).
    return ! area.isEmpty() && x >= area.getX() && x <= area.getRight() && y >= area.getY() && y <= area.getBottom();
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

/** Ctrl, Alt, Shift and round again; the raw Ctrl goes on to Ctrl as well. */
int nextModifier (int code) noexcept
{
    switch (code)
    {
        case ModifierGesture::ctrl:  return ModifierGesture::alt;
        case ModifierGesture::alt:   return ModifierGesture::shift;
        // Shift lands here too, and so does a code outside the cycle, so the result is one of the
        // three whatever was stored.
        default:                     return ModifierGesture::ctrl;
    }
}
} // namespace

RollShortcutRows::SheetLayout PianoRollEditor::getShortcutSheetLayout() const
{
    // Worked out afresh from the current size and scale on each call, so presses match the sheet
    // after a resize without anything to invalidate.
    return RollShortcutRows::sheetLayout ((float) getWidth(), (float) getHeight(), Settings::get().getUiScale());
}

// The drag flag must be cleared along with the rest: dragBindingScrollbar tests nothing else, so a
// leftover flag would let it take drags with the sheet closed. The chosen category and the
// editor's tab are left as they were.
void PianoRollEditor::closeShortcutSheet()
{
    auto& sheet = shortcuts;
    panels.shortcutsPanelOpen = false;
    sheet.shortcutsCustomizing = false;
    sheet.capturingKey = false;
    sheet.shortcutsThumbDragging = false;
    sheet.shortcutsSearch.clear();
    sheet.shortcutsScroll = 0.0f;
}

//==================================================================================================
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

    // Modal: every press ends here, outside the sheet too.
    if (pressShortcutScrollbar (press) == PressOutcome::passed)
    {
        // Reached only when the scrollbar passed, so a press in the widened strip beside the track
        // never picks a row under it as well.
        const auto layout = getShortcutSheetLayout();

        if (shortcuts.shortcutsCustomizing)
            pressShortcutEditor (press, layout);
        else
            pressShortcutList (press, layout);
    }

    return PressOutcome::handled;
}

PianoRollEditor::PressOutcome PianoRollEditor::pressShortcutScrollbar (const RollPress& press)
{
    auto& sheet = shortcuts;
    const auto track = sheet.shortcutsTrackRect;
    const auto thumb = sheet.shortcutsThumbRect;

    // The strip is widened sideways only: a track from x 300 to 308 takes presses from 296 to 312,
    // but none above or below it. With nothing to scroll the press passes on.
    if (track.isEmpty() || sheet.shortcutsMaxScroll <= 0.0f || ! containsInclusive (track.expanded (4.0f, 0.0f), press.x, press.y))
        return PressOutcome::passed;

    if (containsInclusive (thumb.expanded (4.0f), press.x, press.y))
    {
        // The distance from the thumb's top to the press is kept so the thumb does not jump when
        // the drag starts: top at 100 and press at 112 give 12. The margin allows values down to
        // -4. The scroll itself stays put until the mouse moves.
        sheet.shortcutsThumbGrab = press.y - thumb.getY();
    }
    else
    {
        // Elsewhere on the track the thumb's middle jumps to the press.
        sheet.shortcutsThumbGrab = thumb.getHeight() / 2.0f;
        sheet.shortcutsScroll = RollShortcutRows::scrollForThumbAt (press.y, sheet.shortcutsThumbGrab, track, thumb,
                                                                    sheet.shortcutsMaxScroll);
    }

    sheet.shortcutsThumbDragging = true;
    return PressOutcome::handled;
}

bool PianoRollEditor::dragBindingScrollbar (const RollPress& press)
{
    auto& sheet = shortcuts;

    if (! sheet.shortcutsThumbDragging)
        return false;

    // The pointer's x plays no part, so a drag goes on when the mouse wanders sideways off the
    // track.
    sheet.shortcutsScroll = RollShortcutRows::scrollForThumbAt (press.y, sheet.shortcutsThumbGrab, sheet.shortcutsTrackRect,
                                                                sheet.shortcutsThumbRect, sheet.shortcutsMaxScroll);
    repaintRoll();
    return true;
}

bool PianoRollEditor::releaseBindingScrollbar (const RollPress&)
{
    if (! shortcuts.shortcutsThumbDragging)
        return false;

    shortcuts.shortcutsThumbDragging = false;
    repaintRoll();
    return true;
}

//==================================================================================================
void PianoRollEditor::pressShortcutList (const RollPress& press, const RollShortcutRows::SheetLayout& layout)
{
    auto& sheet = shortcuts;

    // A press inside the panel that hits neither the button nor the category band does nothing;
    // only one outside the panel closes the sheet.
    if (containsInclusive (sheet.customizeButtonRect, press.x, press.y))
    {
        sheet.shortcutsCustomizing = true;
        sheet.capturingKey = false;
        sheet.customizeMessage.clear();
        sheet.shortcutsScroll = 0.0f;
    }
    else if (containsInclusive (layout.categoryBand, press.x, press.y))
    {
        sheet.shortcutsCategory = layout.categoryAt (press.x);
        sheet.shortcutsScroll = 0.0f;
    }
    else if (! containsInclusive (layout.panel, press.x, press.y))
    {
        closeShortcutSheet();
    }
}

void PianoRollEditor::pressShortcutEditor (const RollPress& press, const RollShortcutRows::SheetLayout& layout)
{
    auto& sheet = shortcuts;
    auto& keys = KeyBindings::get();
    constexpr const char* fixConflictsFirst = "Fix conflicts first!";
    const bool insideSheet = containsInclusive (layout.panel, press.x, press.y);

    if (containsInclusive (sheet.doneButtonRect, press.x, press.y))
    {
        // Two gestures on one modifier would make one of them unreachable: Done waits for a fix.
        if (keys.hasAnyGestureConflict())
        {
            sheet.customizeMessage = fixConflictsFirst;
            // Tab 1 holds the gesture buttons, so the user lands where the conflict can be
            // cleared.
            sheet.customizeTab = 1;
            return;
        }

        // Done goes back to the plain list; the sheet itself stays open.
        sheet.shortcutsCustomizing = false;
        sheet.capturingKey = false;
        sheet.customizeMessage.clear();
        Settings::get().save();
        return;
    }

    if (containsInclusive (sheet.resetDefaultsRect, press.x, press.y))
    {
        keys.resetToDefaults();
        // Ends a waiting capture, or the next key typed would be bound straight over the restored
        // defaults.
        sheet.capturingKey = false;
        sheet.customizeMessage = "Reset to defaults";
        Settings::get().save();
        return;
    }

    for (int tab : { 0, 1 })
    {
        if (! containsInclusive (tab == 0 ? layout.keysTab : layout.modifiersTab, press.x, press.y))
            continue;

        sheet.customizeTab = tab;
        sheet.capturingKey = false;
        sheet.customizeMessage.clear();
        sheet.shortcutsScroll = 0.0f;
        // The old tab's scrollbar must not take presses on the new one: pressShortcutScrollbar
        // passes while the track is empty.
        sheet.shortcutsTrackRect = {};
        sheet.shortcutsThumbRect = {};
        return;
    }

    if (sheet.customizeTab == 1)
    {
        const auto gestureIds = allGestureIds();

        for (size_t i = 0; i < gestureIds.size(); ++i)
        {
            if (! containsInclusive (layout.modifierButton ((int) i), press.x, press.y))
                continue;

            const int id = gestureIds[i];
            keys.setGestureModifier (id, nextModifier (keys.getGesture (id).modifier));
            // Read again after the change, so the message names the new modifier and not the one
            // before it.
            const auto gesture = keys.getGesture (id);

            if (keys.gestureHasConflict (id))
            {
                // The conflicting choice stays set but is not saved, so the user can cycle on
                // through it. With gestures on Ctrl and Alt, one press moves the first to Alt, a
                // conflict; the next moves it to Shift and saves.
                sheet.customizeMessage = gesture.name + " conflicts with " + keys.getConflictingGestureName (id);
            }
            else
            {
                sheet.customizeMessage = gesture.name + " set to " + modifierDisplayName (gesture);
                Settings::get().save();
            }

            return;
        }

        if (! insideSheet)
        {
            // A press outside is held back like Done while a conflict remains.
            if (keys.hasAnyGestureConflict())
                sheet.customizeMessage = fixConflictsFirst;
            else
                closeShortcutSheet();
        }

        return;
    }

    const auto& list = layout.list;
    // The bottom edge is left out here, unlike in containsInclusive, so a press exactly on it does
    // not reach a row that starts below the visible list.
    const bool inList = press.x >= list.getX() && press.x <= list.getRight() && press.y >= list.getY()
                     && press.y < list.getBottom();

    if (inList)
        pressShortcutKeysList (press, layout);
    else if (! insideSheet)
        closeShortcutSheet();
}

void PianoRollEditor::pressShortcutKeysList (const RollPress& press, const RollShortcutRows::SheetLayout& layout)
{
    auto& sheet = shortcuts;
    auto& keys = KeyBindings::get();
    const auto actionIds = allBindableActionIds();
    const int row = layout.rowAt (press.y, sheet.shortcutsScroll);

    // Below the last action the list is empty sheet.
    if (row < 0 || row >= (int) actionIds.size())
        return;

    const int action = actionIds[(size_t) row];
    const auto name = keys.getActionName (action);
    const bool onAltCell = containsInclusive (layout.altKeyCell (row, sheet.shortcutsScroll), press.x, press.y);
    const bool onKeyCell = containsInclusive (layout.keyCell (row, sheet.shortcutsScroll), press.x, press.y);

    // Pressing another row during a capture just replaces the target; the earlier action keeps its
    // keys.
    auto startCapture = [&] (bool altKey)
    {
        sheet.capturingKey = true;
        sheet.captureActionId = action;
        sheet.capturingAltKey = altKey;
        sheet.customizeMessage.clear();
    };

    if (! press.right())
    {
        // A left press anywhere on the row captures: the alt key on its own cell, the primary key
        // elsewhere.
        startCapture (onAltCell);
    }
    else if (onAltCell)
    {
        keys.clearAltKey (action);
        sheet.customizeMessage = "Cleared alt key for " + quoted (name);
        Settings::get().save();
    }
    else if (onKeyCell)
    {
        if (keys.hasAltKey (action))
        {
            // The alt key must be read before it is cleared. With Q as primary and W as alt, one
            // right press leaves W as the only key, and a second one unbinds the action.
            keys.setKey (action, static_cast<juce::juce_wchar> (keys.getBinding (action).altKey));
            keys.clearAltKey (action);
            sheet.customizeMessage = "Moved alt key to primary for " + quoted (name);
        }
        else
        {
            keys.unbind (action);
            sheet.customizeMessage = "Cleared " + quoted (name);
        }

        Settings::get().save();
    }
    else
    {
        startCapture (false);
    }
}

//==================================================================================================
bool PianoRollEditor::keyIntoShortcutSheet (const juce::KeyPress& key)
{
    if (! panels.shortcutsPanelOpen)
        return false;

    auto& sheet = shortcuts;
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    const bool escape = code == juce::KeyPress::escapeKey;

    // A key that fits no case below, such as Space (32) or an arrow, is swallowed and the capture
    // goes on waiting.
    if (sheet.shortcutsCustomizing && sheet.capturingKey)
    {
        auto& keys = KeyBindings::get();
        const int action = sheet.captureActionId;

        if (escape)
        {
            // Escape steps back one layer at a time: the first ends the capture, the second leaves
            // the editor, the third closes the sheet.
            sheet.capturingKey = false;
            sheet.customizeMessage.clear();
        }
        else if (sheet.capturingAltKey && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
        {
            keys.clearAltKey (action);
            sheet.customizeMessage = "Removed alt key";
            Settings::get().save();
            sheet.capturingKey = false;
        }
        else if (character >= 33 && character <= 126)
        {
            // The new key wins; whoever held it loses it, and the message says so.
            // A fixed command of the roll on the same letter gives way to the binding too.
            const auto conflict = keys.findConflict (action, character);
            // Another action that held the key is named ahead of a fixed command. When neither
            // exists the name is empty, and so is the message. If an action called Glue held g, it
            // reads: Unbound "Glue" (was G).
            const auto* fixed = RollKeyMatch::fixedLetterName (character);
            const auto loser = conflict.hasConflict ? conflict.otherName : juce::String (fixed != nullptr ? fixed : "");
            sheet.customizeMessage = loser.isNotEmpty()
                                         ? "Unbound " + quoted (loser) + " (was "
                                               + juce::String::charToString (character).toUpperCase() + ")"
                                         : juce::String();

            if (sheet.capturingAltKey)
                keys.setAltKey (action, character);
            else
                keys.setKey (action, character);

            // Saved at once, without waiting for Done.
            Settings::get().save();
            sheet.capturingKey = false;
        }
    }
    else if (sheet.shortcutsCustomizing)
    {
        if (escape)
        {
            sheet.shortcutsCustomizing = false;
            sheet.capturingKey = false;
            sheet.customizeMessage.clear();
        }
    }
    else if (character == '/' || character == '?' || escape)
    {
        // Tested before the search text, so neither of these two characters can be typed into the
        // search.
        closeShortcutSheet();
    }
    else if (code == juce::KeyPress::backspaceKey)
    {
        sheet.shortcutsSearch = sheet.shortcutsSearch.dropLastCharacters (1);
        // A changed search changes which rows are listed, so the view returns to the top; an old
        // offset could lie past the end of a shorter list.
        sheet.shortcutsScroll = 0.0f;
    }
    else if (character >= 32 && character <= 126)
    {
        sheet.shortcutsSearch += juce::String::charToString (character);
        sheet.shortcutsScroll = 0.0f;
    }

    repaintRoll();
    return true;
}
