#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the Recording settings sheet's parts lie: a 736-wide sheet (times the UI scale) centred
    in the roll and moved by its drag offset, kept 4 px inside the roll; a MIDI input card across
    the top, then two columns. The painter draws every part from here and the press and hover code
    test the same rectangles; a part the sheet does not show is an empty rectangle and never hit.

    The sheet's height is what its last paint measured (neededHeight), 760 until then. */
struct RecordingPanelLayout
{
    /** What decides which parts are shown. */
    struct Shown
    {
        bool highSample = false;
        /** 0 Musical, 1 Geometric, 2 Off. */
        int simplifyMode = 0;
    };

    /** A section's title line and the rule under it. */
    struct Section
    {
        juce::Rectangle<float> title;
        float ruleY = 0.0f;
    };

    /** A checked row: its card, box, label and caption (empty without one). */
    struct Toggle
    {
        juce::Rectangle<float> card, box, label, caption;
    };

    /** A strength slider's row: its name, its track (also its hit area), its bar and caption. */
    struct Slider
    {
        juce::Rectangle<float> name, track, bar, caption;
    };

    float scale = 1.0f;
    juce::Rectangle<float> panel;
    /** The top 46 px (not scaled) that move the sheet. */
    juce::Rectangle<float> titleBar, title, redDot, close;

    juce::Rectangle<float> statusCard, statusDot, statusLine1, statusLine2, midiSettings;

    // The left column.
    Section expressionSection, bendSection, captureSection;
    /** "Pitch", "Pressure", "Slide", "Pan". */
    std::array<juce::Rectangle<float>, 4> expression;
    /** "Auto (N)", "24st", "48st", "96st". */
    std::array<juce::Rectangle<float>, 4> bendRanges;
    /** "Standard", "High sample". */
    std::array<juce::Rectangle<float>, 2> capture;
    juce::Rectangle<float> bendHint, captureHint;

    // The right column.
    Section simplifySection, lfoSection, countInSection;
    /** "Musical", "Geometric", "Off": empty with High sample. */
    std::array<juce::Rectangle<float>, 3> simplifyModes;
    juce::Rectangle<float> simplifyHint;
    /** The two lines shown instead of the mode and the sliders with High sample. */
    juce::Rectangle<float> bypassLine1, bypassLine2;
    /** Empty with High sample and with Off. */
    Slider pitchSimplify, exprSimplify;
    Toggle lfoCapture, fineTuning, countIn;
    juce::Rectangle<float> offsetLabel, offsetMinus, offsetValue, offsetPlus, offsetCaption;
    /** "Record raw and simplified". */
    Toggle keepRaw;

    juce::Rectangle<float> done, statusText;

    /** The height the sheet's content needs, held to 200..1500 (times the scale). */
    float neededHeight = 0.0f;

    /** storedHeight: the height the last paint measured, 0 before the first. */
    static RecordingPanelLayout make (juce::Rectangle<float> roll, float uiScale, juce::Point<float> dragOffset,
                                      float storedHeight, Shown shown);

    /** A control that answers a press lies under the point (the hand shows there). */
    bool isControlAt (juce::Point<float> p) const noexcept;

    /** The hit area of a strength slider: its track grown by 2 px across and 5 px up and down. */
    static juce::Rectangle<float> sliderHitArea (const Slider& slider) noexcept;
};
