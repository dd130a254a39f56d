#pragma once

#include <juce_core/juce_core.h>

/** Names typed into the roll's own panels: a saved design or gradient in the Note Design panel,
    a user theme in the Design panel, and the Design panel's hex colour entry. While one is open
    the key handler takes every key for it, so no command fires while a name is typed. */
struct RollTextEntryState
{
    bool designNameEntry = false;
    juce::String designNameText;
    bool gradientNameEntry = false;
    juce::String gradientNameText;

    bool themeNameEditing = false;
    juce::String themeNameText;

    /** A hex colour is being typed in the Design panel. */
    bool hexEntryActive = false;

    static constexpr int kMaxDesignNameLength = 20;
    static constexpr int kMaxThemeNameLength = 24;
};
