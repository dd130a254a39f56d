#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// Only the two matching queries need these; their definitions stay in the .cpp so that the
// settings code can use the table without GUI headers.
namespace juce
{
class KeyPress;
class ModifierKeys;
}

/** One tool or command shortcut. Keys are lower-case character codes; 0 means none. */
struct ShortcutBinding
{
    int actionId = -1;
    int key = 0;
    int altKey = 0;
    bool ctrlBlocks = false;    // when true the binding does not fire while Ctrl is held
    juce::String name;
    juce::String category;      // "Tools", "Editing" or "View"
};

/** The modifier a mouse gesture of the roll is performed with. */
struct ModifierGesture
{
    enum Code { ctrl = 0, alt = 1, shift = 2, rawctrl = 3 };

    int gestureId = -1;
    int modifier = ctrl;
    int defaultModifier = ctrl;
    juce::String name;
    juce::String description;
};

/** The settings name of an action ("toolPencil" ...); 19 is "openLFODialog", others "unknown". */
juce::String actionIdName (int actionId);

/** "Ctrl" for ctrl and rawctrl, "Alt", "Shift", else "?". */
juce::String modifierDisplayName (const ModifierGesture& gesture);

/** The ids 0..18 in ascending order: the rows of the shortcut editor. */
std::vector<int> allBindableActionIds();

/** The two gesture ids, 0 and 1. */
std::vector<int> allGestureIds();

/** The process-wide single-key shortcuts of the roll and its two mouse-gesture modifiers.

    Only bindings that differ from the defaults reach the settings file, under "shortcuts" and
    "modifiers". Ids without an entry are tolerated everywhere: queries answer with nothing
    and edits do nothing. Message thread only.
*/
class KeyBindings
{
public:
    enum ActionId
    {
        toolPencil = 0, toolPoint, toolPerform, toolSelect, toolCut, toolBrush, toolStamp,
        quickJoin, quickLFO, quickRamp, strum, chop, unison, tune,
        zoomToFit, cycleFollow, toggleOscilloscope, toggleReveal, toggleHelp,
        openLFODialog,
        numActionIds
    };

    enum GestureId { highlightSelect = 0, addPitchPoints = 1 };

    /** The answer of findConflict. */
    struct Conflict
    {
        bool valid = false;                 // the character may be bound at all
        bool hasConflict = false;
        int otherActionId = numActionIds;   // 20 when no other action holds the character
        juce::String otherName;
    };

    static KeyBindings& get();

    /** A table holding the default bindings and gestures. get() is the normal way in. */
    KeyBindings();

    void addDefaultBindings();
    void addBinding (int actionId, int key, int altKey, bool ctrlBlocks,
                     const juce::String& name, const juce::String& category);
    void addDefaultGestures();

    ShortcutBinding getBinding (int actionId) const;
    juce::String getActionName (int actionId) const;
    bool hasKey (int actionId) const;
    bool hasAltKey (int actionId) const;
    juce::String getKeyLetter (int actionId) const;
    juce::String getAltKeyLetter (int actionId) const;
    /** "V/M" for the pencil, "P" for the point tool. */
    juce::String getBindingText (int actionId) const;
    bool isAtDefault (int actionId) const;

    /** True when the key press fires the action. */
    bool matches (int actionId, const juce::KeyPress& keyPress) const;

    /** Whether a character may be bound to the action, and which other action holds it. */
    Conflict findConflict (int actionId, juce::juce_wchar character) const;

    /** Binds the character, taking it away from every other action. */
    void setKey (int actionId, juce::juce_wchar character);
    void setAltKey (int actionId, juce::juce_wchar character);
    void clearAltKey (int actionId);
    void unbind (int actionId);
    void resetToDefaults();

    ModifierGesture getGesture (int gestureId) const;
    bool isGestureAtDefault (int gestureId) const;
    void setGestureModifier (int gestureId, int code);
    bool isGestureModifierDown (int gestureId, const juce::ModifierKeys& modifiers) const;
    bool gestureHasConflict (int gestureId) const;
    bool hasAnyGestureConflict() const;
    juce::String getConflictingGestureName (int gestureId) const;

    /** Applies the settings file's "shortcuts" object; anything but an object is ignored. */
    void loadFromJson (const juce::var& shortcuts);
    /** Applies the settings file's "modifiers" object; anything but an object is ignored. */
    void loadGesturesFromJson (const juce::var& modifiers);

    /** The "shortcuts" object: one entry per binding that differs from its default. */
    juce::DynamicObject::Ptr toJson() const;
    /** The "modifiers" object: one entry per gesture that differs from its default. */
    juce::DynamicObject::Ptr gesturesToJson() const;

private:
    /** The action's binding after every other binding gave up the character; null when the
        action has no binding. */
    ShortcutBinding* takeKeyForAction (int actionId, juce::juce_wchar character);
    const ModifierGesture* findGestureSharingModifier (int gestureId) const;

    std::map<int, ShortcutBinding> bindings;
    std::map<int, ShortcutBinding> defaults;
    std::map<int, ModifierGesture> gestures;

    JUCE_DECLARE_NON_COPYABLE (KeyBindings)
};
