#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The clickable parts of the curve overlay layer (pitch LFO controls and offer badges), stored by
    its painters in every frame and tested by the mouse code until the next frame. A control that
    is not drawn in a frame leaves its rectangle empty. */
struct RollCurveOverlayState
{
    /** One offer badge over a stretch of a note's pitch curve that can take a new LFO: the points
        it was offered for, as passed, and its hit area (always 8 px high). */
    struct LfoOfferHitArea
    {
        int noteId = -1;
        int fromPoint = 0;
        int toPoint = -1;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 8.0f;

        juce::Rectangle<float> getBounds() const noexcept { return { x, y, width, height }; }
    };

    /** Offer badges in drawing order; lfoOfferHoverIndex (RollLfoEditState) indexes it. */
    std::vector<LfoOfferHitArea> lfoOfferHitAreas;

    juce::Rectangle<float> lfoShapeButton, lfoFlipButton;
    /** The edited LFO's range bracket ends. */
    juce::Rectangle<float> lfoRangeStartHandle, lfoRangeEndHandle;
    /** No painter gives these a size, so the mouse code's tests against them never succeed. */
    juce::Rectangle<float> lfoSpeedEditorButton, lfoSegmentButton, chopSegmentButton;
};
