#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PianoRollEditor;

/** The tempo the window offers without a tempo source. */
constexpr double kTimeStretchFallbackBpm = 120.0;

/** The "Time-Stretch Selection" window: the take's tempo ("src") and the project's ("dst"), both
    starting at the tempo with two decimals, and the buttons Stretch (1) and Cancel (0). */
std::unique_ptr<juce::AlertWindow> makeTimeStretchWindow (double tempoBpm);

/** The window's answer: on Stretch, with both tempos within 10..999 BPM and the roll still there,
    the selection is stretched by source / target; anything else changes nothing. */
void answerTimeStretch (juce::Component::SafePointer<PianoRollEditor> roll, juce::AlertWindow& window, int result);
