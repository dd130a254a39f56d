#pragma once

#include <juce_graphics/juce_graphics.h>

class PianoRollEditor;

/** Where the Stamp tool's ghost (a chord or a pattern, with its label) inks as the roll stands,
    in the roll's coordinates; empty when none shows. A hover repaints this before and after the
    pointer moves rather than the whole roll. */
juce::Rectangle<int> stampGhostArea (PianoRollEditor& roll);
