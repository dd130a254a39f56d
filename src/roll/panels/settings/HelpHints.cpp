/*
 * Supplies the names of the help tabs and the hint lines under each, picked by the same tab
 * number. Both functions clamp that number alike, so a name and its hints stay paired even when it
 * is out of range. Keys that can be rebound are looked up on each call and so follow the current
 * bindings; the other keys are fixed text.
 */
#include "roll/panels/settings/HelpHints.h"

#include "ui/foundation/KeyBindings.h"

#include <algorithm>
#include <array>

namespace HelpHints
{
juce::String tabName (int tab)
{
    // The order must match the cases in forTab, where the last name belongs to the default branch.
    static const std::array<const char*, kTabCount> names { "Notes", "Curves", "Select", "Navigate", "Synth", "More", "Trackpad" };
    // A tab of -1 reads as the first, and one past the end as the last.
    return names[(size_t) std::clamp (tab, 0, kTabCount - 1)];
}

juce::StringArray forTab (int tab, const KeyBindings& bindings, int rightClickMode)
{
    // The first key bound to the action, as one upper-case character; nothing when unbound, so the
    // hint starts with the text that follows the key.
    const auto key = [&bindings] (int action) { return bindings.getKeyLetter (action).substring (0, 1); };
    // The modifier's name is put in front of the drag hints of tabs 0 and 2, so it follows a
    // changed gesture.
    const auto highlight = modifierDisplayName (bindings.getGesture (KeyBindings::highlightSelect));

    switch (std::clamp (tab, 0, kTabCount - 1))
    {
        case 0:
            // Mode 1 is the erasing one; any other value shows the context menu hint.
            return { "Click to place a note", "Shift+drag = set length",
                     rightClickMode == 1 ? "Right-click drag = erase" : "Right-click = context menu",
                     highlight + "+drag to highlight", "Dbl-click for pitch pts", "Alt = free time",
                     "Ctrl = pitch desnap", "Esc = stop all notes" };
        case 1:
            return { "Drag pitch points around", "Mid / Alt+click = curve", "Alt+drag handle = bezier",
                     key (KeyBindings::quickJoin) + " = join notes/points",
                     key (KeyBindings::quickLFO) + " = quick LFO, Ctrl+L = editor",
                     key (KeyBindings::quickRamp) + " = quick ramp, Ctrl+R = editor", "Delete = remove points",
                     "Scroll to zoom" };
        case 2:
            return { highlight + "+drag = box select", highlight + "+Right-drag = select points", "Hold+drag = whole note",
                     "Shift+click = multi-select", "Ctrl+A = select all", "Ctrl+C / Ctrl+V to copy",
                     "Ctrl+B = duplicate at end", "Shift+drag = duplicate", "Highlight top bar = loop" };
        case 3:
            return { "Scroll = pan horizontally", "Mid-click+drag = pan view", "Ctrl+Scroll = H zoom", "Alt+Scroll = V zoom",
                     key (KeyBindings::zoomToFit) + " = zoom to fit all notes",
                     key (KeyBindings::zoomToFit) + " (with selection) = fit sel",
                     key (KeyBindings::cycleFollow) + " = toggle follow mode" };
        case 4:
            return { "Click synth panel top right", "Pick an MPE synth for full compat", "Load a VST3 plugin",
                     "Pitch bend range: 48st", "Space = play/stop your DAW", "Esc = kill stuck notes",
                     "Velocity in bottom panel", "Param strip maps CCs" };
        case 5:
            // The help key appears with its full binding text, while the six tools use the
            // one-letter form to fit three on a line. An unbound tool leaves just "=Pencil".
            return { "Drag+drop file icon = MIDI", "Starting bar sets offset", "File > New Workspace",
                     bindings.getBindingText (KeyBindings::toggleHelp) + " = shortcuts reference",
                     "Shift+Up/Down = transpose", "Ctrl+Z = undo, Ctrl+Y = redo",
                     key (KeyBindings::toolPencil) + "=Pencil " + key (KeyBindings::toolPoint) + "=Point "
                         + key (KeyBindings::toolSelect) + "=Select",
                     key (KeyBindings::toolCut) + "=Cut " + key (KeyBindings::toolBrush) + "=Brush "
                         + key (KeyBindings::toolStamp) + "=Stamp" };
        // After the clamp only the last tab arrives here, and having it as the default gives every
        // path a return value.
        default:
            return { "Two-finger drag = pan view", "Ctrl + scroll = H zoom", "Alt + scroll = V zoom", "Alt+click = mid-click",
                     "Pinch to zoom (if supported)", "Alt+click curve = bend it", "Alt+click point = bezier",
                     "No middle button needed" };
    }
}
} // namespace HelpHints
