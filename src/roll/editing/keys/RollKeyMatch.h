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

/** Whether any action's key or second key fires on this press. */
inline bool isBoundToAnAction (const juce::KeyPress& key)
{
    for (int action = 0; action < KeyBindings::numActionIds; ++action)
        if (isAction (key, action))
            return true;

    return false;
}

/** The roll's fixed single-letter commands, named as the shortcut editor warns of them. A
    musician may bind one of these letters to an action: the binding then wins and the fixed
    command gives way, so that a bound key does what its binding says. */
struct FixedLetter
{
    juce::juce_wchar letter;
    const char* name;
};

inline constexpr FixedLetter kFixedLetters[] { { 'q', "Quick Quantize" }, { 'n', "Align Note-On to first pitch pt" } };

/** The fixed command the lower-case letter fires while no action holds it; null for none. */
inline const char* fixedLetterName (juce::juce_wchar letter) noexcept
{
    for (const auto& fixed : kFixedLetters)
        if (fixed.letter == juce::CharacterFunctions::toLowerCase (letter))
            return fixed.name;

    return nullptr;
}

/** The bare letter of a fixed command, and no action bound to it. */
inline bool isFreeFixedLetter (const juce::KeyPress& key, int letter)
{
    return is (key, letter, 0) && ! isBoundToAnAction (key);
}
} // namespace RollKeyMatch
