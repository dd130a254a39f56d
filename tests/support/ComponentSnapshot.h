#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nvtest
{
/** Paints a component into an image (no display needed) and writes it as a PNG into the build
    folder's test-output for a person to look at. Returns the image for assertions. */
juce::Image saveComponentSnapshot (juce::Component& component, const juce::String& name);

/** Writes an image as a PNG into the test-output folder for a person to look at; returns it. */
juce::Image saveImageSnapshot (const juce::Image& image, const juce::String& name);

/** Whether the two images have the same size and the same pixels. */
bool sameImages (const juce::Image& a, const juce::Image& b);

/** Whether row y of an image holds one colour from fromX up to (not including) toX. */
bool rowIsUniform (const juce::Image& image, int y, int fromX, int toX);

/** The folder where snapshot PNGs go; never committed. */
juce::File testOutputFolder();
} // namespace nvtest
