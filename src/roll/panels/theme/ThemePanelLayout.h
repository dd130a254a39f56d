#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the Design panel's controls stand: the painter draws them here and the presses test
    them here. The card is 480 s wide and min (0.85 x roll height, 580 s) high, centred in the
    roll; everything under its title scrolls with `scroll` and is clipped to `viewArea`. */
struct ThemePanelLayout
{
    static constexpr int kMaxSkins = 15;
    static constexpr int kTileColumns = 5;
    static constexpr int kLayoutSliders = 6;
    static constexpr int kOptions = 5;
    static constexpr int kScaleSegments = 5;
    static constexpr int kColourSlots = 8;

    /** The LAYOUT rows in their places: row 1 left and right, row 2, row 3. */
    enum SliderPlace { gridOpacityPlace, noteThicknessPlace, pointSizePlace, playheadOpacityPlace, playheadSizePlace, gridTonePlace };
    /** The OPTIONS rows from the top. */
    enum OptionRow { cleanUiRow, flatBackgroundRow, realisticKeysRow, pointTimeRailRow, barGroupShadeRow };

    /** What the layout depends on besides the roll's size and the UI scale. */
    struct Inputs
    {
        float scroll = 0.0f;
        /** One flag per skin considered (the first 15): shown in the theme grid. */
        std::vector<bool> skinShown;
        int savedThemeCount = 0;
        bool nameEditing = false;
        bool slotSelected = false;
    };

    float s = 1.0f;
    juce::Rectangle<float> card, closeButton, viewArea;
    float contentX = 0.0f, contentWidth = 0.0f;

    std::array<juce::Rectangle<float>, kScaleSegments> scaleSegments;
    /** Indexed by skin; a hidden skin's tile is empty. Tile and name line, 60 s high. */
    std::vector<juce::Rectangle<float>> tiles;
    juce::Rectangle<float> saveButton, nameField, okButton;
    std::vector<juce::Rectangle<float>> savedRows, savedDeleteButtons;
    std::array<juce::Rectangle<float>, kColourSlots> swatches;
    /** Hue, saturation and brightness strips; empty while no slot is selected. */
    std::array<juce::Rectangle<float>, 3> strips;
    juce::Rectangle<float> preview, hexField, eyedropperButton;
    /** Slider rows (x, y, width, 24 s) by SliderPlace. */
    std::array<juce::Rectangle<float>, kLayoutSliders> sliderRows;
    /** Switch rows (22 s high) by OptionRow, and the switches' hit rectangles. */
    std::array<juce::Rectangle<float>, kOptions> optionRows, optionSwitches;

    /** Section tops, for the painter: "THEMES", "SAVED THEMES", "CUSTOM COLORS", "LAYOUT",
        "OPTIONS"; and the y of each section rule. */
    std::array<float, 5> headerY {};
    std::vector<float> ruleY;
    float uiScaleRowY = 0.0f;
    /** Where "No saved themes yet" stands while there are none. */
    float emptySavedY = 0.0f;

    /** The content's height, scroll included: the scroll never passes content - area height. */
    float contentHeight = 0.0f;

    static ThemePanelLayout compute (juce::Rectangle<float> roll, float uiScale, const Inputs& inputs);

    static juce::Rectangle<float> cardFor (juce::Rectangle<float> roll, float uiScale);

    float getMaxScroll() const noexcept { return std::max (0.0f, contentHeight - viewArea.getHeight()); }

    /** The switch of a row: 32 s x 16 s at its top right. */
    static juce::Rectangle<float> switchIn (juce::Rectangle<float> row, float s);
};
