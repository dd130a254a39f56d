/*
 * Keeps the program's shortcut keys and modifier gestures in two tables, indexed by id, behind one
 * shared instance. The constructor fills them with defaults and copies the key table, and that
 * copy is what later decides whether a shortcut has changed. Key presses are tested against the
 * current table, while edits first take the key away from other actions. Loading lays saved
 * entries over the current values, and saving writes only what differs from the defaults, so the
 * defaults must be in place before a load.
 */
#include "ui/foundation/KeyBindings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// var::isObject() is true for arrays as well; only a real object holds named entries.
bool isJsonObject (const juce::var& value)
{
    // Also false for a void value, so a missing property is handled like one of the wrong type.
    return value.getDynamicObject() != nullptr;
}

int lowerKey (juce::juce_wchar character)
{
    // Keys are lowered both when stored and when compared, so 'V' and 'v' are the same shortcut.
    return static_cast<int> (juce::CharacterFunctions::toLowerCase (character));
}

juce::String keyToString (int key)
{
    // 0 stands for no key and is written as an empty string, which firstCharacterLowered() reads
    // back as 0.
    return key == 0 ? juce::String() : juce::String::charToString (static_cast<juce::juce_wchar> (key));
}

int firstCharacterLowered (const juce::var& value)
{
    const auto text = value.toString();
    // Only the first character counts: "Pen" gives 'p'.
    return text.isEmpty() ? 0 : lowerKey (text[0]);
}

// Names under which gestures are saved. An id without a name gives nullptr, and both loading and
// saving skip it, so a new gesture needs a case here to be kept.
const char* gestureSettingsName (int gestureId)
{
    switch (gestureId)
    {
        case KeyBindings::highlightSelect: return "highlightSelect";
        case KeyBindings::addPitchPoints:  return "addPitchPoints";
        default:                           return nullptr;
    }
}

// Exact, case-sensitive match; any other text, an empty one included, becomes ctrl and not the
// gesture's own default.
int modifierCodeFromName (const juce::String& name)
{
    if (name == "alt")     return ModifierGesture::alt;
    if (name == "shift")   return ModifierGesture::shift;
    if (name == "rawctrl") return ModifierGesture::rawctrl;
    return ModifierGesture::ctrl;
}

// The reverse of modifierCodeFromName(); a new code has to be added to both to survive saving and
// loading.
const char* modifierCodeName (int code)
{
    switch (code)
    {
        case ModifierGesture::alt:     return "alt";
        case ModifierGesture::shift:   return "shift";
        case ModifierGesture::rawctrl: return "rawctrl";
        default:                       return "ctrl";
    }
}
} // namespace

//==============================================================================
juce::String actionIdName (int actionId)
{
    // Indexed by action id, so the order must follow the ids; the assertion below checks only the
    // count. The names are also the property names in the saved JSON, so renaming one cuts
    // existing settings off from their action.
    static const char* const names[] = {
        "toolPencil", "toolPoint", "toolPerform", "toolSelect", "toolCut", "toolBrush", "toolStamp",
        "quickJoin", "quickLFO", "quickRamp", "strum", "chop", "unison", "tune",
        "zoomToFit", "cycleFollow", "toggleOscilloscope", "toggleReveal", "toggleHelp",
        "openLFODialog"
    };

    static_assert (std::size (names) == KeyBindings::numActionIds);

    if (actionId >= 0 && actionId < KeyBindings::numActionIds)
        return names[actionId];

    return "unknown";
}

juce::String modifierDisplayName (const ModifierGesture& gesture)
{
    switch (gesture.modifier)
    {
        // Both control codes share a label, as they test the same key in isGestureModifierDown().
        case ModifierGesture::ctrl:
        case ModifierGesture::rawctrl: return "Ctrl";
        case ModifierGesture::alt:     return "Alt";
        case ModifierGesture::shift:   return "Shift";
        default:                       return "?";
    }
}

std::vector<int> allBindableActionIds()
{
    std::vector<int> ids;

    // Relies on the ids from toolPencil to toggleHelp being consecutive; an id outside that range
    // is not listed. openLFODialog, for example, gets no default binding.
    for (int id = KeyBindings::toolPencil; id <= KeyBindings::toggleHelp; ++id)
        ids.push_back (id);

    return ids;
}

std::vector<int> allGestureIds()
{
    return { KeyBindings::highlightSelect, KeyBindings::addPitchPoints };
}

//==============================================================================
KeyBindings& KeyBindings::get()
{
    // Created on the first call, with the defaults already loaded by the constructor.
    static KeyBindings instance;
    return instance;
}

KeyBindings::KeyBindings()
{
    addDefaultBindings();
    addDefaultGestures();
    // Copied after the defaults are added and before anything can edit or load keys. Gestures need
    // no such copy, since each carries its own default modifier.
    defaults = bindings;
}

void KeyBindings::addDefaultBindings()
{
    const juce::String tools ("Tools"), editing ("Editing"), view ("View");

    // The numbers are key and alternate key, with 0 for none. Letters must be lower case, because
    // matches() compares them with a lowered character. The flag after them makes a held Ctrl
    // block the shortcut, which leaves Ctrl combinations free for other commands.
    addBinding (toolPencil,         'v', 'm', false, "Pencil",       tools);
    addBinding (toolPoint,          'p', 0,   true,  "Point",        tools);
    addBinding (toolPerform,        0,   0,   true,  "Perform",      tools);
    addBinding (toolSelect,         'e', 'h', false, "Select",       tools);
    addBinding (toolCut,            'c', 0,   true,  "Cut",          tools);
    addBinding (toolBrush,          'b', 0,   false, "Brush",        tools);
    addBinding (toolStamp,          's', 0,   true,  "Stamp",        tools);
    addBinding (quickJoin,          'j', 0,   true,  "Join",         editing);
    addBinding (quickLFO,           'l', 0,   true,  "LFO",          editing);
    addBinding (quickRamp,          'r', 0,   true,  "Quick Ramp",   editing);
    addBinding (strum,              'g', 0,   true,  "Strum",        editing);
    addBinding (chop,               'k', 0,   true,  "Chop",         editing);
    addBinding (unison,             'u', 0,   true,  "Unison",       editing);
    addBinding (tune,               't', 0,   true,  "Tune",         editing);
    addBinding (zoomToFit,          'z', 0,   true,  "Zoom to Fit",  view);
    addBinding (cycleFollow,        'f', 0,   false, "Cycle Follow", view);
    addBinding (toggleOscilloscope, 'o', 0,   true,  "Visualizer",   view);
    addBinding (toggleReveal,       'w', 0,   true,  "Reveal Mode",  view);
    addBinding (toggleHelp,         '/', '?', false, "Help",         view);
}

void KeyBindings::addBinding (int actionId, int key, int altKey, bool ctrlBlocks,
                              const juce::String& name, const juce::String& category)
{
    // Replaces the whole entry, so adding an existing id puts its keys, flag and texts back
    // together.
    bindings[actionId] = ShortcutBinding { actionId, key, altKey, ctrlBlocks, name, category };
}

void KeyBindings::addDefaultGestures()
{
    // The modifier is given twice, as the current choice and as the default that
    // isGestureAtDefault() compares it with.
    gestures[highlightSelect] = ModifierGesture { highlightSelect, ModifierGesture::ctrl, ModifierGesture::ctrl,
                                                  "Highlight Select", "Click+drag to box-select notes" };
    gestures[addPitchPoints] = ModifierGesture { addPitchPoints, ModifierGesture::alt, ModifierGesture::alt,
                                                 "Add Pitch Points", "Click on note to place pitch point" };
}

//==============================================================================
ShortcutBinding KeyBindings::getBinding (int actionId) const
{
    const auto it = bindings.find (actionId);
    // Returns a copy, so changing it does not change the table; an unknown id gives a
    // default-constructed binding.
    return it != bindings.end() ? it->second : ShortcutBinding {};
}

juce::String KeyBindings::getActionName (int actionId) const   { return getBinding (actionId).name; }
bool KeyBindings::hasKey (int actionId) const                   { return getBinding (actionId).key != 0; }
bool KeyBindings::hasAltKey (int actionId) const                { return getBinding (actionId).altKey != 0; }
// Stored in lower case, shown in upper case.
juce::String KeyBindings::getKeyLetter (int actionId) const     { return keyToString (getBinding (actionId).key).toUpperCase(); }
juce::String KeyBindings::getAltKeyLetter (int actionId) const  { return keyToString (getBinding (actionId).altKey).toUpperCase(); }

juce::String KeyBindings::getBindingText (int actionId) const
{
    // With the defaults, Pencil gives "V/M", Point gives "P" and Perform gives an empty text.
    auto text = getKeyLetter (actionId);

    if (hasAltKey (actionId))
        text << "/" << getAltKeyLetter (actionId);

    return text;
}

bool KeyBindings::isAtDefault (int actionId) const
{
    const auto current = bindings.find (actionId);
    const auto original = defaults.find (actionId);

    // An id missing from either table counts as unchanged, so toJson() leaves it out.
    if (current == bindings.end() || original == defaults.end())
        return true;

    // The slots are compared one by one, so swapping the main and alternate keys counts as a
    // change.
    return current->second.key == original->second.key && current->second.altKey == original->second.altKey;
}

bool KeyBindings::matches (int actionId, const juce::KeyPress& keyPress) const
{
    const auto it = bindings.find (actionId);

    if (it == bindings.end())
        return false;

    const auto& binding = it->second;

    if (binding.ctrlBlocks && keyPress.getModifiers().isCtrlDown())
        return false;

    // Uses the typed character and not the key code, so the match follows the keyboard layout and
    // '/' and '?' are separate keys.
    const int character = lowerKey (keyPress.getTextCharacter());

    // Keys that type nothing, such as the arrows, give 0, the value that also marks an empty slot.
    if (character == 0)
        return false;

    return (binding.key != 0 && character == binding.key)
        || (binding.altKey != 0 && character == binding.altKey);
}

KeyBindings::Conflict KeyBindings::findConflict (int actionId, juce::juce_wchar character) const
{
    Conflict result;
    const int key = lowerKey (character);

    // These would swallow typing and navigation keys the roll needs for itself.
    if (key == 0 || key == '\t' || key == '\n' || key == ' ')
        return result;

    // Valid means the key may be assigned; a key in use is still valid, and hasConflict with the
    // other action's id and name tells who would lose it.
    result.valid = true;

    for (const auto& [id, binding] : bindings)
    {
        // An action does not conflict with itself, so its alternate key may be offered again as
        // its main key.
        if (id == actionId)
            continue;

        if (binding.key == key || binding.altKey == key)
        {
            result.hasConflict = true;
            result.otherActionId = id;
            result.otherName = binding.name;
            // Reports the first holder found and looks no further.
            break;
        }
    }

    return result;
}

// Takes the key from the other actions, then stores it, leaving the alternate key alone. The
// characters findConflict() turns down are not refused here, so a caller wanting that rule asks it
// first.
void KeyBindings::setKey (int actionId, juce::juce_wchar character)
{
    if (auto* binding = takeKeyForAction (actionId, character))
        binding->key = lowerKey (character);
}

void KeyBindings::setAltKey (int actionId, juce::juce_wchar character)
{
    if (auto* binding = takeKeyForAction (actionId, character))
        binding->altKey = lowerKey (character);
}

// Frees the character in every other action and returns the entry to write to, or nullptr for an
// unknown id, in which case nobody loses a key. Giving 'M' to Brush on the default table clears
// Pencil's alternate 'm'; setKey() then replaces Brush's 'b'. The pointer leads into the table and
// must not be kept across resetToDefaults(), which clears it.
ShortcutBinding* KeyBindings::takeKeyForAction (int actionId, juce::juce_wchar character)
{
    const auto it = bindings.find (actionId);

    if (it == bindings.end())
        return nullptr;

    // One key fires one action: whoever held it loses it.
    const int key = lowerKey (character);

    for (auto& [id, binding] : bindings)
    {
        if (id == actionId)
            continue;

        // The slots are tested separately, so an action that loses one keeps the other.
        if (binding.key == key)    binding.key = 0;
        if (binding.altKey == key) binding.altKey = 0;
    }

    return &it->second;
}

void KeyBindings::clearAltKey (int actionId)
{
    if (const auto it = bindings.find (actionId); it != bindings.end())
        it->second.altKey = 0;
}

void KeyBindings::unbind (int actionId)
{
    if (const auto it = bindings.find (actionId); it != bindings.end())
    {
        // The entry stays with its name and category and only the keys go; toJson() then saves
        // them as empty, so a default shortcut stays unbound after loading.
        it->second.key = 0;
        it->second.altKey = 0;
    }
}

void KeyBindings::resetToDefaults()
{
    // Refills the tables with the same functions the constructor uses, so the result equals the
    // copy in defaults, which is left untouched.
    bindings.clear();
    addDefaultBindings();
    addDefaultGestures();
}

//==============================================================================
ModifierGesture KeyBindings::getGesture (int gestureId) const
{
    const auto it = gestures.find (gestureId);
    return it != gestures.end() ? it->second : ModifierGesture {};
}

bool KeyBindings::isGestureAtDefault (int gestureId) const
{
    const auto it = gestures.find (gestureId);
    // An unknown id counts as unchanged, as in isAtDefault().
    return it == gestures.end() || it->second.modifier == it->second.defaultModifier;
}

void KeyBindings::setGestureModifier (int gestureId, int code)
{
    // The code is stored unchecked and should be one of the ModifierGesture values; with any
    // other, isGestureModifierDown() returns false.
    if (const auto it = gestures.find (gestureId); it != gestures.end())
        it->second.modifier = code;
}

bool KeyBindings::isGestureModifierDown (int gestureId, const juce::ModifierKeys& modifiers) const
{
    const auto it = gestures.find (gestureId);

    if (it == gestures.end())
        return false;

    // Only the chosen modifier is tested; others held at the same time don't prevent a match.
    switch (it->second.modifier)
    {
        case ModifierGesture::ctrl:
        case ModifierGesture::rawctrl: return modifiers.isCtrlDown();
        case ModifierGesture::alt:     return modifiers.isAltDown();
        case ModifierGesture::shift:   return modifiers.isShiftDown();
        default:                       return false;
    }
}

const ModifierGesture* KeyBindings::findGestureSharingModifier (int gestureId) const
{
    // The result points into the gesture table, or is nullptr when the id is unknown or its
    // modifier is not shared.
    const auto it = gestures.find (gestureId);

    if (it == gestures.end())
        return nullptr;

    // Codes are compared, not the keys they test, so ctrl and rawctrl count as different choices.
    for (const auto& [id, gesture] : gestures)
        if (id != gestureId && gesture.modifier == it->second.modifier)
            return &gesture;

    return nullptr;
}

bool KeyBindings::gestureHasConflict (int gestureId) const
{
    return findGestureSharingModifier (gestureId) != nullptr;
}

bool KeyBindings::hasAnyGestureConflict() const
{
    for (const auto& [id, gesture] : gestures)
        if (gestureHasConflict (id))
            return true;

    return false;
}

juce::String KeyBindings::getConflictingGestureName (int gestureId) const
{
    const auto* other = findGestureSharingModifier (gestureId);
    return other != nullptr ? other->name : juce::String();
}

//==============================================================================
void KeyBindings::loadFromJson (const juce::var& shortcuts)
{
    // Anything but an object leaves the table as it is.
    if (! isJsonObject (shortcuts))
        return;

    // Walks the known actions and not the JSON, so unknown names in the settings are ignored and
    // actions without an entry keep their current keys.
    for (auto& [id, binding] : bindings)
    {
        const auto entry = shortcuts.getProperty (actionIdName (id), {});

        if (! isJsonObject (entry))
            continue;

        // An entry without "key" reads as empty text and so as 0, which unbinds the main key; a
        // missing "alt" leaves the alternate as it is.
        binding.key = firstCharacterLowered (entry.getProperty ("key", {}));

        if (entry.hasProperty ("alt"))
            binding.altKey = firstCharacterLowered (entry.getProperty ("alt", {}));
    }
}

void KeyBindings::loadGesturesFromJson (const juce::var& modifiers)
{
    if (! isJsonObject (modifiers))
        return;

    // Only gestures with a settings name that is present in the JSON change; the others keep their
    // modifier.
    for (auto& [id, gesture] : gestures)
        if (const auto* name = gestureSettingsName (id); name != nullptr && modifiers.hasProperty (name))
            gesture.modifier = modifierCodeFromName (modifiers.getProperty (name, {}).toString());
}

juce::DynamicObject::Ptr KeyBindings::toJson() const
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());

    for (const auto& [id, binding] : bindings)
    {
        // Saving only changes means that an untouched action follows the program's defaults. After
        // Brush takes 'm' from Pencil, the result holds toolBrush with key "m", and toolPencil
        // with key "v" and alt "".
        if (isAtDefault (id))
            continue;

        juce::DynamicObject::Ptr entry (new juce::DynamicObject());
        entry->setProperty ("key", keyToString (binding.key));

        // A missing "alt" loads as the default alternate: a cleared one is written as "" so that
        // it stays cleared after a restart.
        const auto original = defaults.find (id);
        const bool defaultHasAlt = original != defaults.end() && original->second.altKey != 0;

        if (binding.altKey != 0 || defaultHasAlt)
            entry->setProperty ("alt", keyToString (binding.altKey));

        // The var holds its own reference to the counted object, so the entry lives on after the
        // local pointer is gone.
        object->setProperty (actionIdName (id), juce::var (entry.get()));
    }

    return object;
}

juce::DynamicObject::Ptr KeyBindings::gesturesToJson() const
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());

    // Written as one name for each changed gesture, such as "shift", not as a nested object like
    // the shortcuts; with nothing changed the object is empty.
    for (const auto& [id, gesture] : gestures)
        if (const auto* name = gestureSettingsName (id); name != nullptr && gesture.modifier != gesture.defaultModifier)
            object->setProperty (name, modifierCodeName (gesture.modifier));

    return object;
}
