#pragma once

#include "model/CcLane.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** Where everything of the EXPRESSION header strip lies: the title with its chevron, the four
    curve tabs, the CC-lane tabs, the "+" button and the lane's buttons (Strike and Release, Rec,
    Snap, Lock, Simp), and the free space between the left group and the right-hand buttons. The
    painter draws from it and the mouse code tests presses against the same rectangles
    (PianoRollEditor::getExpressionHeaderLayout). Buttons that the shown lane has not are empty. */
struct ExpressionHeaderLayout
{
    static constexpr int kCurveTabCount = 4;
    /** Lanes past this many get no tab. */
    static constexpr int kMaxCcLaneTabs = 8;

    struct Inputs
    {
        /** The roll's width. */
        float width = 0.0f;
        /** The strip's top (the grid's bottom) and height. */
        float top = 0.0f;
        float height = 40.0f;
        float uiScale = 1.0f;
        /** The width of the title "EXPRESSION" in its font, plus 4. */
        float titleWidth = 0.0f;
        /** The panel is open or still animating: tabs and buttons show. */
        bool panelVisible = false;
        int laneKind = 0;
        int ccLaneCount = 0;
        /** The shared width of the CC-lane tabs (ccLaneTabWidth). */
        float ccTabWidth = 76.0f;
    };

    float headerLeft = 0.0f;
    juce::Rectangle<float> toggleBounds;
    juce::Rectangle<int> titleBox;
    juce::Point<float> chevronCentre;
    juce::Rectangle<float> separator;

    bool panelVisible = false;
    std::array<juce::Rectangle<float>, kCurveTabCount> curveTabs;
    /** One per lane of the first kMaxCcLaneTabs, in lane order. */
    std::vector<juce::Rectangle<float>> ccLaneTabs;
    juce::Rectangle<float> addLaneButton;
    juce::Rectangle<float> strikeButton, releaseButton, recButton, snapButton, lockButton, simpButton;

    /** Where the snap toolbar may start; the free space runs from here. */
    float contentEnd = 0.0f;
    /** The free space in whole pixels; all zero while narrower than 60 px times the UI scale. */
    juce::Rectangle<int> freeBounds;

    static ExpressionHeaderLayout compute (const Inputs& in);

    /** A CC-lane tab's text: the lane's name, else "Pitch Bend", "Aftertouch" or the controller's
        name. */
    static juce::String ccLaneTabLabel (const CcLane& lane);

    /** The tab width shared by all CC lanes: room for the widest label of the first eight and a
        margin, never under 76 px (times the UI scale). */
    static float ccLaneTabWidth (float widestLabel, float uiScale) noexcept;
};
