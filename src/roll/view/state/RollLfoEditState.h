#pragma once

#include "model/CurveLfo.h"

#include <juce_graphics/juce_graphics.h>

/** The mouse code's editing of pitch LFOs over a note's curve; the curve-overlay painter reads it.
    The edited LFO (lfoEditNoteId, lfoEditIndex) is the active LFO: its handles are drawn and answer
    presses. The drags live from press to release; every index is checked against the notes on
    every event, so an LFO or point removed meanwhile ends its drag without a change. */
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
    /** The depth-envelope point being dragged, -1 none, and which part of it: 0 the point, -1 its
        incoming handle, +1 its outgoing handle. */
    int lfoDragDepthPoint = -1;
    int lfoDragDepthHandle = 0;
    /** The speed-envelope point being dragged, -1 none. */
    int lfoDragSpeedPoint = -1;
    /** The LFO whose speed editor (speed lane) is open; the painter closes it when another LFO
        becomes the edited one. */
    int lfoSpeedEditorNoteId = -1;
    int lfoSpeedEditorIndex = -1;
    /** Where the speed editor was last drawn; empty while it is not. */
    juce::Rectangle<float> lfoSpeedEditorBounds;
    /** An LFO dragged from its label line, envelope line or speed badge (-1 none): armed until the
        pointer leaves 5 px, then scaling its depth; or setting its cycles from the badge. Its
        release makes it the edited LFO. */
    int lfoDragNoteId = -1;
    int lfoDragIndex = -1;
    enum LfoDragMode { lfoDragArmed = 0, lfoDragDepth = 1, lfoDragCycles = 2 };
    int lfoDragMode = lfoDragArmed;
    juce::Point<float> lfoDragStart;
    /** The LFO and its note's pitch points as they were at the press: the drag scales from them. */
    CurveLfo lfoDragSnapshot;
    CurvePointList lfoDragPitchPoints;

    int lfoOfferDragNoteId = -1;
    int lfoOfferDragIndex = -1;
    int lfoOfferHoverIndex = -1;
};
