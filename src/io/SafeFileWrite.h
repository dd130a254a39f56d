#pragma once

#include <juce_core/juce_core.h>

/** Writes the text as UTF-8 to a temporary file beside the target and moves it over the target.
    Every write is checked and the data synced before the move, so a full disk or a failing
    device neither truncates the previous file nor passes for success: on false the target is as
    it was and no temporary file is left behind. */
bool writeTextFileSafely (const juce::File& target, const juce::String& text);
