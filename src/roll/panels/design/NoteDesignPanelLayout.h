#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where the Note Design panel's controls stand: the painter draws them here and the press and
    the drags map the pointer here, so the colour square answers the pointer exactly where it is
    drawn. The panel is the roll's note design bounds; s is the UI scale. */
struct NoteDesignPanelLayout
{
    static constexpr int kSwatchPairs = 6;
    static constexpr int kPointSwatches = 8;
    static constexpr int kMappings = 6;

    /** What the layout depends on besides the panel's bounds and the UI scale. */
    struct Inputs
    {
        int tab = 0;
        float scroll = 0.0f;
        bool gradient = false;
        int savedDesignCount = 0;
        bool designNaming = false;
        bool customPointColour = false;
        /** The edited note's expression colouring code, 0 off. */
        int colouringCode = 0;
        int presetCount = 0;
        /** The positions of the shown stops, 0..1. */
        std::vector<float> stopPositions;
        bool gradientNaming = false;
        int savedGradientCount = 0;
    };

    juce::Rectangle<float> panel;
    float left = 0.0f, top = 0.0f, innerWidth = 0.0f, right = 0.0f;

    juce::Rectangle<float> defaultSwitch;
    std::array<juce::Rectangle<float>, 3> tabs;
    /** The saturation-brightness square and the hue strip beside it. */
    juce::Rectangle<float> square, hueStrip;
    juce::Rectangle<float> solidButton, gradientButton, topButton, bottomButton;
    /** Empty when the column has no room left for them. */
    std::vector<juce::Rectangle<float>> swatches;

    // "Color" tab.
    std::array<juce::Rectangle<float>, kSwatchPairs> palette {};
    juce::Rectangle<float> designSaveButton, designConfirmButton;
    std::vector<juce::Rectangle<float>> savedDesignRows, savedDesignDeletes;

    // "Style" tab.
    juce::Rectangle<float> lineWidthSlider, lineWidthSwitch, pointAutoButton, pointCustomButton;
    std::vector<juce::Rectangle<float>> pointSwatches;

    // "Expression" tab.
    juce::Rectangle<float> exprOffButton, exprOnButton;
    std::vector<juce::Rectangle<float>> mappingButtons;
    juce::Rectangle<float> relativeButton, globalButton, ccLaneRow;
    std::vector<juce::Rectangle<float>> presetButtons;
    juce::Rectangle<float> resetStopsButton, stopBar;
    std::vector<juce::Rectangle<float>> stopHandles;
    juce::Rectangle<float> gradientSaveButton, gradientConfirmButton;
    std::vector<juce::Rectangle<float>> savedGradientRows, savedGradientDeletes;

    juce::Rectangle<float> cancelButton, applyButton;
    /** The band the scrolled tab content shows in: what scrolls outside it is neither drawn nor
        pressed. */
    juce::Rectangle<float> contentBand;

    static NoteDesignPanelLayout compute (juce::Rectangle<float> panel, float uiScale, const Inputs& inputs);

    /** Saturation and brightness of a pointer over the square, each clamped to 0..1. */
    std::pair<float, float> squareValues (juce::Point<float> pointer) const noexcept;
    /** The hue of a pointer over the strip, 0..1. */
    float hueValue (float pointerY) const noexcept;
    /** A stop's position for a pointer over the bar, 0..1. */
    float barPosition (float pointerX) const noexcept;
};
