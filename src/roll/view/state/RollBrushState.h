#pragma once

#include "roll/panels/strokes/BrushStrokeReduction.h"
#include "voice/SpectralScan.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The Brush tool: the stroke being painted, its BRUSH panel and the guide path painted over the
    audio scan. */
struct RollBrushState
{
    juce::Rectangle<float> brushPanelRect, brushSimplifyRect, brushSnapStartRect, brushPanelHeaderRect;
    juce::Point<float> brushPanelPosition, brushPanelLastDrag;
    bool brushPanelMove = false;
    bool brushSimplifySlider = false;

    bool brushStroke = false;
    std::vector<BrushStrokeSample> brushSamples;
    /** The note sounding on channel 16 while the stroke is painted; -1 none. */
    int brushAuditionNote = -1;
    /** The note the finished stroke became; -1 none. */
    int lastBrushNoteId = -1;

    /** A guide path traced over the scan image, and the segments it finds; on release they become
        one note. */
    bool scanPaint = false;
    std::vector<ScanCell> scanGuidePath;
    std::vector<AudioScanSegment> scanSegments;
    float scanPaintPhase = 0.0f;
};
