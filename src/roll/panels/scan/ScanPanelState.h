#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The Scan panel's own state for the life of the roll (a new editor starts from these): where
    it stands, folded or locked, the slider or move being dragged and the Brush's trace settings.
    The settings it steers live in the processor's AudioScan; its rectangles are not kept: every
    press asks ScanPanelLayout, which its painter draws from too. */
struct ScanPanelState
{
    /** The card's drag offset from its home corner. */
    juce::Point<float> scanPanelOffset;
    bool scanPanelDragging = false;
    /** Pointer minus offset at the title press. */
    juce::Point<float> scanPanelDragAnchor;

    /** Only the title band is shown ("Hide Settings"). */
    bool scanPanelCollapsed = false;
    /** The card ignores the left button and hovering; its menu still opens. */
    bool scanPanelLocked = false;

    /** The slider being dragged (ScanPanelLayout's slider ids); -1 none. */
    int scanSliderDrag = -1;

    // The Brush's trace over the scan.
    bool traceEnabled = false;
    float traceSmoothing = 0.09f;
    float traceQuantize = 0.22f;

    /** The inline field over the ALIGN "BPM" box while it is open. */
    std::unique_ptr<juce::TextEditor> bpmField;

    bool isAnyDragActive() const noexcept { return scanPanelDragging || scanSliderDrag >= 0; }
};
