#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers shared by the small modal dialogs that draw themselves over their owner's area.

/** The dimmed backdrop over the whole area and the dark card in the middle of it. */
void paintDialogCardFrame (juce::Graphics&, juce::Rectangle<int> area, juce::Rectangle<float> card);

/** Red, green and blue multiplied by a factor and truncated; alpha kept. */
juce::Colour scaleDialogColour (juce::Colour colour, double factor);

/** Whether the modifiers leave a dialog's Return or Escape key as a plain answer. */
bool hasNoAnswerBlockingModifiers (const juce::KeyPress& key);
