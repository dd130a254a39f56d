#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

/** The picture of the EXPRESSION panel's lane body: drawn once and laid over the frame again
    while the key of everything it shows (notes, selection, presses, view, lane, size, skin) holds.
    With every note selected a lane draws a curve per note, which costs far more than laying one
    picture over the frame.

    The picture is composed over transparency at the frame's own coordinates and the body's
    background is opaque, so the body's pixels are those of drawing straight onto the frame; only
    what a painter lets spill past the body (a label's edge) is blended a second time, within 8-bit
    rounding. While the key changes frame after frame (a drag, a scroll, the panel's animation)
    the lane is drawn straight onto the frame, where a picture would be drawn only to be thrown
    away. Message thread only. */
class ExpressionLanePicture
{
public:
    /** Off: the lane is drawn straight onto the frame every time (and nothing is kept). */
    bool enabled = true;

    /** Paints the lane, which draws inside `area` (roll coordinates, whole pixels), onto g: from
        the picture when `key` and `area` are those it was drawn with, else by `paintLane`. */
    void paint (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key,
                const std::function<void (juce::Graphics&)>& paintLane);

    /** Forgets the picture: the next frame draws the lane again. */
    void invalidate() noexcept;

    /** What the last paint did, for tests and benchmarks. */
    enum class LastPaint { fromPicture, redrawn, drawnDirectly };
    LastPaint lastPaint() const noexcept { return last; }

private:
    juce::Image picture;
    juce::Rectangle<int> pictureArea;
    std::uint64_t pictureKey = 0;
    bool valid = false;
    /** The key of the previous frame, valid or not: a change two frames running draws directly. */
    std::uint64_t previousKey = 0;
    juce::Rectangle<int> previousArea;
    bool changedLastFrame = false;
    LastPaint last = LastPaint::drawnDirectly;
};
