#pragma once

#include "roll/view/notes/ExpressionGradient.h"
#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** What every note painted in one frame shares: the view's mapping, the preferences and theme
    colours the note painter reads, and the label font. Taken once per frame by the note layer
    (PianoRollEditor::makeNotePaintFrame), so a frame of thousands of notes asks the settings, the
    theme and the geometry once. */
struct NotePaintFrame
{
    RollGeometry geometry;
    juce::Rectangle<float> grid;
    float rowH = 0.0f;
    float pixelsPerBeat = 0.0f;
    float uiScale = 1.0f;

    bool isPlaying = false;
    bool hideGhostsDuringPlayback = false;
    /** Scanned audio lies under the notes: unselected notes are drawn fainter. */
    bool scanHasData = false;
    bool cleanUi = false;
    int currentTool = 0;
    /** "assignWidthSrc": the expression curve that sets a note's thickness. */
    int widthSourceKind = 0;

    juce::Colour accent;
    juce::Colour noteColour;
    juce::Colour noteColourLight;
    juce::Colour noteColourPale;
    /** The registry colour of the instance whose notes feed this one; transparent when none. */
    juce::Colour linkSource;

    ExpressionSources exprSources;

    /** 0 when labels are too small to draw at this row height. */
    float labelSize = 0.0f;
    juce::Font labelFont;
    juce::Colour labelColour;
    juce::Colour ghostLabelColour;
};
