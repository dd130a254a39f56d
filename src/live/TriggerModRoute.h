#pragma once

#include "model/CurvePoint.h"
#include "processor/NoteMidiEngine.h"

#include <juce_core/juce_core.h>

/** One route of the trigger mod matrix: a live gesture shaped by a transfer curve onto an
    expression of the triggered notes or onto an outgoing controller. */
struct TriggerModRoute
{
    // Source codes.
    static constexpr int kSrcNone = 0;
    static constexpr int kSrcNoteBend = 1;
    static constexpr int kSrcPressure = 2;
    static constexpr int kSrcSlide = 3;
    static constexpr int kSrcPitchWheel = 4;
    static constexpr int kSrcController = 5;
    static constexpr int kSrcVelocity = 6;

    // Target codes.
    static constexpr int kTgtNone = 0;
    static constexpr int kTgtPitch = 1;
    static constexpr int kTgtPressure = 2;
    static constexpr int kTgtSlide = 3;
    static constexpr int kTgtController = 4;
    static constexpr int kTgtVelocity = 5;

    // Binding codes.
    static constexpr int kBindGlobal = 0;
    static constexpr int kBindCue = 1;
    static constexpr int kBindFollowTrigger = 2;

    static constexpr int kMaxRoutes = 16;

    bool enabled = true;
    int source = kSrcNone;
    int sourceController = 1;
    int target = kTgtNone;
    int targetController = 1;
    bool overrideMode = false;
    double anchor = 0.5;
    int binding = kBindGlobal;
    int boundCue = -1;
    CurvePointList curve;
    double outMin = -12.0;
    double outMax = 12.0;
    /** Carried and copied with the route; not saved. */
    juce::String label;

    TriggerModRoute() = default;

    /** Pitch bends are 14-bit, every other source 7-bit. */
    bool isFourteenBitSource() const noexcept { return source == kSrcNoteBend || source == kSrcPitchWheel; }

    /** A raw source value as 0..1 (not clamped: out-of-range values pass as they are). */
    double normalisedInput (int raw) const noexcept;

    /** The transfer curve at x, clamped to 0..1; x itself (unclamped) without a usable curve. */
    double shaped (double x) const noexcept;

    /** outMin..outMax at a shaped 0..1 value. */
    double outputAt (double shapedValue) const noexcept { return outMin + (outMax - outMin) * shapedValue; }

    /** The output range a newly chosen target starts with: semitones for pitch, a MIDI value
        for the others, 0..1 for an unknown code. */
    void resetOutputRange() noexcept;

    /** Writes the route's effect for a raw source value into one accumulator: the output
        replaces the target with overrideMode, else the difference to the anchor's output is added.
        audio thread: no allocation, no waiting */
    void apply (int raw, NoteMidiEngine::ModAccumulator& mod) const noexcept;

    /** A route without a curve gets the identity curve (0, 0) - (1, 1). */
    void addDefaultCurveIfEmpty();

    static CurvePointList identityCurve();
};
