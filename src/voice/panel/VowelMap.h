#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VoiceEngine;

/** The live picture of the singer's vowel in the panel's vowel card: jaw openness (first formant)
    across, tongue position (second formant) up, both 0..1. It shows the engine's five reference
    vowels, the measured position with a short fading trail, the pull of vowel tuning, the
    calibrated template the engine matched, and where the JAW and TONGUE routes actually send.

    Three boxes along the bottom edge (OUT, MEAS, TMPL) switch those layers; each flips its engine
    flag with one atomic exchange, since the analysis thread and presets read them. The map reads
    the engine every paint and writes nothing else. Message thread only. */
class VowelMap : public juce::Component,
                 private juce::Timer
{
public:
    static constexpr int kTrailLength = 24;
    static constexpr int kTimerMs = 50;
    /** The toggle strip's height at the bottom. */
    static constexpr int kStripHeight = 14;

    explicit VowelMap (VoiceEngine& engine);
    ~VowelMap() override;

    /** The plot of a map of width x height: {Wp, Hp}, neither below 0. */
    static juce::Point<float> plotSize (int width, int height) noexcept;
    /** Where a (jaw, tongue) pair is drawn on a map of width x height (not clamped). */
    static juce::Point<float> positionFor (int width, int height, float jaw, float tongue) noexcept;
    /** The top of a reference vowel's label: above its dot, or below it near the top edge. */
    static int referenceLabelTop (float dotY) noexcept;

    /** The OUT, MEAS and TMPL boxes of the last paint; zero before the first. */
    const std::array<juce::Rectangle<int>, 3>& getToggleBounds() const noexcept { return toggleBounds; }
    int getTrailCount() const noexcept { return trailCount; }
    juce::Point<float> getTrailEntry (int index) const noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    /** Also advances the trail by one entry: the trail follows the map's repaints. */
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    VoiceEngine& engine;
    std::array<juce::Rectangle<int>, 3> toggleBounds {};
    std::array<juce::Point<float>, kTrailLength> trail;
    int trailCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VowelMap)
};
