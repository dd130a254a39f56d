#pragma once

#include "editor/PerfFigures.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's performance overlay (F10): whether it shows, where it was last drawn, and the
    frame counter behind its FPS line. The editor owns one; its key handler and its
    paintOverChildren read and write it. */
struct PerfHudState
{
    bool perfHudVisible = false;
    juce::Rectangle<int> perfHudBounds;
    double fpsWindowStartMs = 0.0;
    int fpsFrameCount = 0;
    float fpsValue = 0.0f;
};

/** Paints over this many milliseconds make one FPS figure. */
constexpr double kPerfFpsWindowMs = 500.0;

/** label + " " + the value with 2 decimals + " ms" + the suffix + a newline. */
juce::String formatPerfLine (const juce::String& label, float value, const juce::String& suffix = {});

/** The overlay's 24 lines (the last without a newline). */
juce::String buildPerfOverlayText (const PerfFigures& figures, float fps);

/** Red while blocks overran recently or the load is above 90 %, amber above 50 %, else green. */
juce::Colour perfOverlayBorderColour (const PerfFigures& figures);

/** Counts one overlay paint and refreshes fpsValue at most every half second. */
void countPerfOverlayFrame (PerfHudState& hud, double nowMs);

/** The overlay box in the editor's coordinates: 260 s wide, tall enough for the lines, 10 s from
    the roll's right edge and 52 s above its bottom, but never above y = 44 s (in a short editor it
    may reach below the roll instead). */
juce::Rectangle<int> perfOverlayBox (juce::Rectangle<int> rollBounds, int numLines, float fontHeight, float scale);

/** Counts the frame, then draws the box, its border and its text; stores the box in the state. */
void paintPerfOverlay (juce::Graphics& g, const PerfFigures& figures, PerfHudState& hud,
                       juce::Rectangle<int> rollBounds, double nowMs);

/** The plain-text report that the key c puts on the clipboard. */
juce::String buildPerfReport (const PerfFigures& figures);
