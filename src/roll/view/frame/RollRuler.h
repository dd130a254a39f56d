#pragma once

#include "roll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The time ruler's marks as plain lists: subdivision ticks, beat numbers and bar numbers with
    their x positions. Numbers count bars of the host's timeline: beat 0 of the sketch carries the
    start bar (loopStartBar, fractions allowed), so every label is shifted by loopStartBar - 1 bars.
    PianoRollEditor::paintTimeRuler draws what these return. */
namespace RollRuler
{
struct Inputs
{
    RollGeometry geometry;
    /** The scrollable timeline's length in beats. */
    int timelineLength = 64;
    bool tripletGrid = false;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    double loopStartBar = 1.0;
    /** The grid's divisions per beat; 0 shows whole bars only. */
    int divisions = 0;
    float uiScale = 1.0f;
};

/** A short tick along the ruler's bottom edge: x, height in pixels and alpha. */
struct Tick
{
    float x = 0.0f;
    int height = 0;
    float alpha = 0.0f;
};

/** A number to be centred on x. */
struct Label
{
    float x = 0.0f;
    juce::String text;
};

/** Ticks of the beats' subdivisions, one table row after another, for every whole beat in view. */
std::vector<Tick> subdivisionTicks (const Inputs& in);

/** The opacity factor of the beat numbers, 0 when none are shown (no divisions, or 14 px per beat
    or less at 100 %); they fade in over the next 10 px. */
float beatNumberFade (const Inputs& in);

/** "bar.beat" for every beat between the bar lines in view ("1.2", "1.3", "1.4", "2.2", ...);
    empty when beatNumberFade is 0. */
std::vector<Label> beatNumbers (const Inputs& in);

/** Every how many bars a number is written: 1 while a bar is at least 28 px wide (times the UI
    scale), otherwise the smallest power of two that makes the numbered bars that wide, at most 1024. */
int barNumberStride (float pixelsPerBar, float uiScale) noexcept;

/** The numbers of the bars in view at their bar lines: the host bar ("5"), or "bar.beat" when the
    start bar is fractional ("2.3"). */
std::vector<Label> barNumbers (const Inputs& in);

/** The same three lists written into lists the caller keeps (each emptied first): a ruler drawn
    every frame then reuses their storage, and the numbers' texts are shared copies of texts spelt
    before. */
void subdivisionTicks (const Inputs& in, std::vector<Tick>& ticks);
void beatNumbers (const Inputs& in, std::vector<Label>& labels);
void barNumbers (const Inputs& in, std::vector<Label>& labels);
} // namespace RollRuler
