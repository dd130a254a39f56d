#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The Scan Audio dialog's layout and the decisions its presses need, as plain functions: the
    painter draws from the same rectangles the presses test. All in the roll's pixels; s is the UI
    scale. A row that is not shown (Match project tempo in the plug-in) keeps empty rectangles. */
struct ScanAudioDialog
{
    /** "Audio BPM", "Channel", "Detail (FFT)" and, in the standalone program, "Match project tempo". */
    int rows = 3;
    float s = 1.0f;

    juce::Rectangle<float> dialog, optionsBox;
    /** The option rows, inside the options box. */
    std::array<juce::Rectangle<float>, 4> rowAreas;
    juce::Rectangle<float> bpmBox, bpmField;
    /** "Mono", "Left", "Right". */
    std::array<juce::Rectangle<float>, 3> channels;
    /** "512", "1K", "2K", "4K", "8K", "BLND". */
    std::array<juce::Rectangle<float>, 6> details;
    /** The switch as drawn and the larger area a press finds it in. */
    juce::Rectangle<float> matchSwitch, matchHit;
    juce::Rectangle<float> scan, cancel;

    static constexpr float kWidth = 720.0f, kRowHeight = 44.0f, kFixedHeight = 276.0f;

    /** The dialog centred in the roll. */
    static ScanAudioDialog compute (juce::Rectangle<float> roll, float s, bool standalone) noexcept;

    /** The pointing hand shows over "Scan", "Cancel", the Match switch and the Channel segments. */
    bool isHandAt (juce::Point<float> p) const noexcept;

    /** The analysis-size code each "Detail (FFT)" choice stores, in display order. */
    static constexpr std::array<int, 6> kSizeCodes { 4, 0, 1, 2, 3, 5 };
    static constexpr std::array<const char*, 6> kSizeLabels { "512", "1K", "2K", "4K", "8K", "BLND" };
    static constexpr std::array<const char*, 6> kSizeCaptions {
        "Voice, whistle, leads - sharpest motion", "Balanced - most melodic sources",
        "Finer pitch, slower - sustained parts",   "Bass and drones",
        "Deep bass - very time-smeared",          "Full mixes - softens moving pitch"
    };

    /** The display index of an analysis-size code; a code outside 0..5 shows as "512". */
    static int sizeIndexOfCode (int code) noexcept;

    /** The typed tempo: a positive number, else -1 (the project tempo is used). */
    static double parseBpm (const juce::String& text) noexcept;

    /** The transport's tempo range, kept by every path that sets it. */
    static constexpr double kMinTempo = 20.0, kMaxTempo = 999.0;
    static double clampTempo (double bpm) noexcept;

    /** The file name as shown: the path's part after its last backslash (a name without one is
        shown whole), then after its last slash. */
    static juce::String shownFileName (const juce::String& path);
};
