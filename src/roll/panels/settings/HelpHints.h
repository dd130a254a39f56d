#pragma once

#include <juce_core/juce_core.h>

class KeyBindings;

/** The help overlay's usage hints: seven tabs of short lines, some of them naming the keys and the
    gesture the user has bound now, so they are composed again at every paint. */
namespace HelpHints
{
constexpr int kTabCount = 7;

/** "Notes", "Curves", "Select", "Navigate", "Synth", "More", "Trackpad". */
juce::String tabName (int tab);

/** The hints of a tab (clamped to 0..6), in order. rightClickMode 1 is Quick Delete. */
juce::StringArray forTab (int tab, const KeyBindings& bindings, int rightClickMode);
} // namespace HelpHints
