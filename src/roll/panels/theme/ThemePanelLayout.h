#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the Design (themes) panel's controls stand: the painter draws them here and the press
    tests them here. The card is 480 s wide and min (580 s, 0.85 x roll height) high, centred in
    the roll; everything under its header scrolls with `scroll` and is clipped to `body`. */
struct ThemePanelLayout
{
    static constexpr int kLayoutSliders = 6;
    static constexpr int kOptions = 5;
    static constexpr int kScaleButtons = 5;
    static constexpr int kColourRoles = 8;
    static constexpr int kChipsPerRow = 4;

    /** What the layout depends on besides the roll's size and the UI scale. */
    struct Inputs
    {
        float scroll = 0.0f;
        int skinCount = 13;
        int savedThemeCount = 0;
        bool nameEntry = false;
        bool roleEdited = false;
    };

    juce::Rectangle<float> card, header, closeButton, body;
    std::array<juce::Rectangle<float>, kScaleButtons> scaleButtons;
    std::vector<juce::Rectangle<float>> chips;
    juce::Rectangle<float> saveButton, nameField, saveConfirmButton;
    std::vector<juce::Rectangle<float>> savedRows, savedDeleteButtons;
    std::array<juce::Rectangle<float>, kColourRoles> swatches;
    juce::Rectangle<float> hueSlider, satSlider, brightSlider, hexButton, eyedropperButton;
    std::array<juce::Rectangle<float>, kLayoutSliders> layoutSliders;
    std::array<juce::Rectangle<float>, kOptions> options;

    /** Section headings' baselines, for the painter: "UI Scale", "THEMES", "SAVED THEMES",
        "CUSTOM COLORS", "LAYOUT", "OPTIONS". */
    std::array<float, 6> headingY {};
    /** The body's content height: the scroll never goes past content - body height. */
    float contentHeight = 0.0f;

    static ThemePanelLayout compute (juce::Rectangle<float> roll, float uiScale, const Inputs& inputs);

    float getMaxScroll() const noexcept { return std::max (0.0f, contentHeight - body.getHeight()); }
};
