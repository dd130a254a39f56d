#pragma once

#include <juce_graphics/juce_graphics.h>

class PianoRollEditor;

/** The Stamp panel's rectangle for its tab and options: 380 s wide near the roll's top right,
    moved by its drag offset and kept inside the roll. */
juce::Rectangle<float> getStampPanelArea (const PianoRollEditor& roll);
