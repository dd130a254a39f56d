#pragma once

#include "roll/view/state/RollOverlayState.h"

#include <array>

/** The IMAGE panel's five sliders as plain values: what each shows and how a fraction of its track
    maps back to the overlay, shared by the painter and the mouse code. */
namespace RollImagePanel
{
enum Slider
{
    opacity = 0,
    positionX,
    positionY,
    scaleW,
    scaleH
};

constexpr float kLowestPitch = -20.0f;
constexpr float kPitchSpan = 167.0f;
constexpr float kMinScale = 0.1f;
constexpr float kScaleSpan = 9.9f;

struct Row
{
    const char* label;
    juce::Colour colour;
    juce::String valueText;
    /** Where the thumb sits, 0..1 (clamped for drawing). */
    float fraction;
};

/** The rows as the panel shows them for a timeline of timelineBeats. */
std::array<Row, 5> rows (const RollImageOverlayState& overlay, int timelineBeats);

/** Sets the slider's value from a fraction 0..1 of its track; a scale moves the other one too
    while the scales are locked. */
void applyFraction (RollImageOverlayState& overlay, int slider, float fraction, int timelineBeats) noexcept;
} // namespace RollImagePanel
