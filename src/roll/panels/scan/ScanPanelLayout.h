#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the Scan panel's controls stand: the painter draws them here and the press and hover
    test them here, so a control answers exactly where it is seen, and a folded section or a
    collapsed card has nothing to hit. The card is 232 s wide, at home with its right edge 52 s
    left of the grid's right edge and its bottom 12 s above the grid's bottom, moved by the
    drag offset and kept inside the grid. */
struct ScanPanelLayout
{
    /** Sections, in their order; bit i of the "scanPanelSections" preference opens section i. */
    enum Section { spectrogram, clarity, align, playback, trace, kSections };

    /** Slider ids (3 is not used). */
    enum SliderId
    {
        thresholdSlider = 0, opacitySlider = 1, brightnessSlider = 2, audioVolumeSlider = 4,
        smoothingSlider = 5, quantizeSlider = 6, blurSlider = 7, focusSlider = 8, chokeSlider = 9,
        kSliderIds = 10
    };

    /** Monitor modes, as their pills are indexed. */
    enum MonitorMode { monitorAudio = 0, monitorMidi = 1, monitorBoth = 2 };

    /** What the layout depends on besides the grid and the UI scale. */
    struct Inputs
    {
        juce::Point<float> offset;
        bool collapsed = false;
        int sections = 1;
        /** The analysis-size pill's text, e.g. "FFT 512 ▼". */
        juce::String pillText;
    };

    /** One painted row, for the painter: its kind, the slider or section it shows and its area. */
    struct Row
    {
        enum Kind { header, slider, overlaySwitch, traceSwitch, bpm, offset, octave, tune, channel, monitor, audioVolume };
        Kind kind;
        /** The section of a header, the slider id of a slider; 0 otherwise. */
        int index = 0;
        juce::Rectangle<float> area;
    };

    juce::Rectangle<float> card, title, pill;
    /** The part of the card inside the grid: a card taller than the grid runs under the panels
        below it, and only what shows takes presses. */
    juce::Rectangle<float> visible;
    std::array<juce::Rectangle<float>, kSections> headers;
    std::array<juce::Rectangle<float>, kSliderIds> sliders;
    /** The audio volume's track (its slider rectangle is this, 16 s high around it). */
    juce::Rectangle<float> audioVolumeTrack;
    juce::Rectangle<float> overlaySwitch, traceSwitch;
    juce::Rectangle<float> bpmBox, offsetBox, channelBox;
    juce::Rectangle<float> octaveMinus, octaveValue, octavePlus, tuneMinus, tuneValue, tunePlus;
    std::array<juce::Rectangle<float>, 3> monitor;
    juce::Rectangle<float> extractButton, clearButton;
    std::vector<Row> rows;
    float scale = 1.0f;

    static constexpr float kWidth = 232.0f;
    static constexpr float kTitleHeight = 30.0f;

    /** The card over the grid, or an empty layout when the grid is empty. */
    static ScanPanelLayout compute (juce::Rectangle<float> grid, float uiScale, const Inputs& inputs);

    /** The card's height for the open sections. */
    static float expandedHeight (int sections, float uiScale) noexcept;

    /** The controls that show the pointing hand. */
    std::vector<juce::Rectangle<float>> handControls() const;

    bool isEmpty() const noexcept { return card.isEmpty(); }
    bool shows (juce::Point<float> p) const noexcept { return visible.contains (p); }
};
