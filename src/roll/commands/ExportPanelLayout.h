#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Export panel's controls relative to its top-left corner: the painter draws them and the
    presses find them on this one layout, and a test or a script that presses them reads it too. */
namespace ExportPanelLayout
{
constexpr int kPanelWidth = 460, kPanelHeight = 430;
constexpr int kMidiTab = 0, kAudioTab = 1, kSketchTab = 2;

const juce::Rectangle<int> close { 430, 8, 20, 20 };
const juce::Rectangle<int> standardRow { 20, 106, 420, 36 };
const juce::Rectangle<int> mpeRow { 20, 142, 420, 42 };
const juce::Rectangle<int> bendDown { 220, 212, 20, 18 };
const juce::Rectangle<int> bendUp { 243, 212, 20, 18 };
constexpr int checkRows[] { 236, 256, 276 };
const juce::Rectangle<int> dragArea { 20, 328, 420, 38 };
const juce::Rectangle<int> cancel { 20, 390, 130, 32 };
/** The bottom row's right button: "Export...", "Export Audio..." or "Save Sketch..." by tab. */
const juce::Rectangle<int> action { 310, 390, 130, 32 };

inline juce::Rectangle<int> tab (int i) { return { 16 + 106 * i, 44, 100, 28 }; }
inline juce::Rectangle<int> checkRow (int y) { return { 28, y, 214, 16 }; }
} // namespace ExportPanelLayout
