#pragma once

#include <juce_core/juce_core.h>

/** "Voice Presets" in a "Norvalento" folder in the user's Documents folder: the voice presets,
    "Default.mvp" among them, and the start-up voice profile. Created, with its parents, when missing. */
juce::File getVoicePresetFolder();
