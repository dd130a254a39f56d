#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The left stick of a game controller as the cursor reads it. */
struct GamepadStick
{
    float x = 0.0f;
    float y = 0.0f;
    bool connected = false;
};

/** The cursor a game controller's stick moves over the roll. It appears in the middle of the view
    on the first movement, hides after five idle seconds and keeps its place while hidden. */
struct GamepadCursor
{
    static constexpr juce::int64 kIdleHideMs = 5000;

    double beat = 0.0;
    double pitch = 60.0;
    bool active = false;
    /** Wall-clock milliseconds of the last stick movement. */
    juce::int64 lastMoveMs = 0;
    /** beat rounded to the handler's grid step. */
    double snappedBeat = 0.0;
    int pitchRow = 60;
    /** Animation phase 0..1 of the cursor's pulse. */
    float phase = 0.0f;

    /** One step: the stick's square law gives fine control near the centre. leftBeat and
        rightBeat are the view's edges, topPitch and bottomPitch the roll's; nowMs the wall clock. */
    void update (const GamepadStick& stick, double leftBeat, double rightBeat, int topPitch, int bottomPitch,
                 float gain, juce::int64 nowMs) noexcept;

    /** A pulsing cross on the cursor's cell, a box one beat wide and the label above it; nothing
        while hidden. rowToTop gives a row's top edge, beatToX a beat's screen x. */
    void paint (juce::Graphics& g, const std::function<float (double)>& beatToX,
                const std::function<float (int)>& rowToTop, float rowHeight, juce::Colour colour) const;

    /** The pulse at a phase 0..1: 0.65 + 0.35 sin(2 pi phase), so 1 at 0.25 and 0.3 at 0.75. */
    static float pulseAlpha (float phase) noexcept;
    /** "C#4 | 12.5b": the row's note name and octave, then the beat with one decimal. */
    static juce::String labelText (int row, double beat);
};
