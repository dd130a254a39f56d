#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class PianoRollEditor;

/** The tempo the window offers without a tempo source. */
constexpr double kTimeStretchFallbackBpm = 120.0;

/** The "Time-Stretch Selection" window: the take's tempo ("src") and the project's ("dst"), both
    starting at the tempo with two decimals, and the buttons Stretch (1) and Cancel (0). */
std::unique_ptr<juce::AlertWindow> makeTimeStretchWindow (double tempoBpm);

/** The stretch factor source / target from the window's two texts; nothing when either is no
    tempo within 10..999 BPM (text that is no number reads as 0). */
std::optional<double> timeStretchFactor (const juce::String& sourceText, const juce::String& targetText);

/** The window's answer: on Stretch, with both tempos within 10..999 BPM and the roll still there,
    the selection is stretched by source / target; anything else changes nothing. */
void answerTimeStretch (juce::Component::SafePointer<PianoRollEditor> roll, juce::AlertWindow& window, int result);
