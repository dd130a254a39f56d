#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The keys a transform dialog answers without modifiers: Escape cancels, Return applies. True
    when the key was one of them (a callback left empty does nothing); a key with a modifier, or
    any other key, goes on to the roll. */
inline bool answerCancelOrApplyKey (const juce::KeyPress& key, const std::function<void()>& onCancel,
                                    const std::function<void()>& onApply)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    const int code = key.getKeyCode();

    if (code != juce::KeyPress::escapeKey && code != juce::KeyPress::returnKey)
        return false;

    if (const auto& answer = code == juce::KeyPress::escapeKey ? onCancel : onApply)
        answer();

    return true;
}
