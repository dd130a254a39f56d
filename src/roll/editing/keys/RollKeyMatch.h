#pragma once

#include "ui/foundation/KeyBindings.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** How the roll's command keys recognise a key press. A letter rule needs exactly its modifier
    set (Shift, Ctrl, Alt): Ctrl+Z is not Ctrl+Shift+Z. Letters compare by key code without
    regard to case, since Shift and Ctrl change the text a key types. An action key asks the key
    bindings by the text typed, so a rebound tool follows its new key. */
namespace RollKeyMatch
{
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::ctrlModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;

inline int modifierSet (const juce::KeyPress& key) noexcept
{
    return key.getModifiers().getRawFlags() & (kShift | kCtrl | kAlt);
}

inline bool isLetter (const juce::KeyPress& key, int letter) noexcept
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode())
        == juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) letter);
}

/** The letter with exactly these modifiers (0 for none). */
inline bool is (const juce::KeyPress& key, int letter, int modifiers) noexcept
{
    return isLetter (key, letter) && modifierSet (key) == modifiers;
}

inline bool isCtrl (const juce::KeyPress& key, int letter) noexcept      { return is (key, letter, kCtrl); }
inline bool isShift (const juce::KeyPress& key, int letter) noexcept     { return is (key, letter, kShift); }
inline bool isCtrlShift (const juce::KeyPress& key, int letter) noexcept { return is (key, letter, kCtrl | kShift); }

/** The action's key or alternate key, by the text typed. */
inline bool isAction (const juce::KeyPress& key, int actionId)
{
    return KeyBindings::get().matches (actionId, key);
}

/** Ctrl and the action's primary key; never while the action has no key. */
inline bool isCtrlAction (const juce::KeyPress& key, int actionId)
{
    const int letter = KeyBindings::get().getBinding (actionId).key;
    return letter != 0 && isCtrl (key, letter);
}

inline bool hasCode (const juce::KeyPress& key, int keyCode) noexcept { return key.getKeyCode() == keyCode; }
} // namespace RollKeyMatch
