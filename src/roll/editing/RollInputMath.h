#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

/** Small value maps of the roll's input, plain functions of their arguments. */
namespace RollInputMath
{
/** The vertical zoom's range, the same for the wheel, the pinch and the middle-button drag. */
constexpr float kLowestZoomY = 0.5f;
constexpr float kHighestZoomY = 8.0f;

/** A vertical zoom the wheel, the pinch or the middle-button drag proposes from the current one.
    Zoom to fit and the game controller may leave the zoom outside the gestures' range; a gesture
    then never jumps back into the range against its own direction: the range widens to include
    the current zoom. */
inline float clampGestureZoomY (float current, float proposed) noexcept
{
    return std::clamp (proposed, std::min (kLowestZoomY, current), std::max (kHighestZoomY, current));
}

/** A value near a whole number of at least 1 lands on it: an LFO depth dragged to 2.95 semitones
    is meant as 3. */
inline double snapNearWholeNumber (double x) noexcept
{
    const double whole = std::round (x);
    return whole >= 1.0 && std::abs (x - whole) <= 0.12 ? whole : x;
}

/** The "Note Thickness" slider's line width: 0.02 .. 2.0, finer at the thin end. */
inline float sliderToLineWidth (float s) noexcept
{
    if (s < 0.0f)
        return 0.02f;

    const float limited = std::min (s, 1.0f);
    return 0.02f + 1.98f * limited * limited;
}
/** Shortens a Bezier handle (x in note time, y in value) so that its time length stays within
    the limit, keeping its direction: an envelope point's handle must not reach past the span's
    ends. A negative limit counts as 0. */
inline void limitHandleLength (double& handleX, double& handleY, double limit) noexcept
{
    const double m = std::max (0.0, limit);
    const double length = std::abs (handleX);

    if (m < length && length > 1e-12)
    {
        const double k = m / length;
        handleX *= k;
        handleY *= k;
    }
}

/** Where the pointer lies along a horizontal slider, 0..1; a slider 0 or 1 px wide divides by 1. */
inline float sliderFraction (float pointerX, juce::Rectangle<float> slider) noexcept
{
    return std::clamp ((pointerX - slider.getX()) / std::max (slider.getWidth(), 1.0f), 0.0f, 1.0f);
}
} // namespace RollInputMath
