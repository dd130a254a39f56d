#pragma once

#include "model/CurvePoint.h"
#include "processor/NoteMidiEngine.h"

#include <juce_core/juce_core.h>

/** One route of the trigger mod matrix: a MIDI source shaped by a curve onto a target. */
struct TriggerModRoute
{
    // Source kinds (Src).
    static constexpr int kSrcNoteBend = 1;
    static constexpr int kSrcPressure = 2;
    static constexpr int kSrcSlide = 3;
    static constexpr int kSrcPitchWheel = 4;
    static constexpr int kSrcController = 5;
    static constexpr int kSrcVelocity = 6;

    // Target kinds (Tgt).
    static constexpr int kTgtNone = 0;
    static constexpr int kTgtPitch = 1;
    static constexpr int kTgtPressure = 2;
    static constexpr int kTgtSlide = 3;
    static constexpr int kTgtController = 4;
    static constexpr int kTgtVelocity = 5;

    // Scopes (Bind).
    static constexpr int kBindGlobal = 0;
    static constexpr int kBindCue = 1;
    static constexpr int kBindFollowTrigger = 2;

    int En = 1;
    int Src = 0;
    int CC = 1;
    int Tgt = 0;
    int TgtCC = 1;
    bool Ovr = false;
    double Anchor = 0.5;
    int Bind = 0;
    int BndCue = -1;
    CurvePointList Curve;
    double OutMin = -12.0;
    double OutMax = 12.0;
    juce::String name;

    /** Pitch bends are 14-bit, every other source 7-bit. */
    bool isFourteenBitSource() const noexcept { return Src == kSrcNoteBend || Src == kSrcPitchWheel; }

    /** A raw source value as 0..1. */
    double normalisedInput (int raw) const noexcept;

    /** The transfer curve at x (0..1), clamped to 0..1; x itself without a usable curve. */
    double shaped (double x) const noexcept;

    /** OutMin..OutMax at a shaped 0..1 value. */
    double outputAt (double shapedValue) const noexcept { return OutMin + (OutMax - OutMin) * shapedValue; }

    /** Writes the route's effect for a raw source value into one modulation record: the output
        replaces the target with Ovr, else the difference to the anchor's output is added.
        audio thread: no allocation, no waiting */
    static void apply (const TriggerModRoute& route, int raw, NoteMidiEngine::ExpressionMod& mod) noexcept;

    /** A route read without a curve gets the identity curve (0, 0) - (1, 1). */
    static void addDefaultCurveIfEmpty (TriggerModRoute& route);
};
