#pragma once

#include <juce_graphics/juce_graphics.h>

/** The mouse code's editing of pitch LFOs over a note's curve; the curve-overlay painter reads it. */
struct RollLfoEditState
{
    int lfoHoverNoteId = -1;
    int lfoHoverIndex = -1;
    /** What part of the hovered LFO the mouse is over. */
    int lfoHoverMode = 0;
    int lfoEditNoteId = -1;
    int lfoEditIndex = -1;
    int lfoRangeHoverNoteId = -1;
    int lfoCyclesHoverNoteId = -1;
    int lfoDragDepthPoint = -1;
    bool lfoDragDepthHandle = false;
    int lfoDragSpeedPoint = -1;
    int lfoSpeedEditorNoteId = -1;
    int lfoSpeedEditorIndex = -1;
    /** Where the speed editor was last drawn; empty while it is not. */
    juce::Rectangle<float> lfoSpeedEditorBounds;
    int lfoOfferDragNoteId = -1;
    int lfoOfferDragIndex = -1;
    int lfoOfferHoverIndex = -1;
};
