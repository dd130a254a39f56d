#pragma once

#include "model/ChopSettings.h"
#include "model/CurveLfo.h"
#include "model/CurvePoint.h"
#include "model/ExprLfo.h"
#include "model/GradientStop.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One note of the sketch: a pitch with a start and a length in beats, four continuous curves
    (pitch in semitones, pressure, slide and pan in 0..1, all over note time 0..1), LFOs over
    stretches of those curves, an optional chop and display attributes.

    A plain value: copies are deep, a move transfers the lists (the source's lists end up empty)
    and keeps the source's scalars. */
struct Note
{
    int noteNumber = 60;
    double microPitch = 0.0;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    int velocity = 100;
    CurvePointList pitchPoints;
    CurvePointList pressurePoints;
    CurvePointList slidePoints;
    CurvePointList panPoints;
    bool pressureEdited = false;
    bool slideEdited = false;
    bool panEdited = false;
    int releaseVelocity = 64;
    /** When > 0, the beat at which the note stops sounding (cut short by cue playback). */
    double playEndBeat = -1.0;
    /** When >= 0, the beat that curve time 0 refers to; otherwise startBeat. */
    double curveOriginBeat = -1.0;
    int id = 0;
    bool ghosted = false;
    bool hasCustomColours = false;
    juce::uint32 colourA = 0xFF22C55E;
    juce::uint32 colourB = 0xFF16A34A;
    bool designDefault = false;
    int exprColourMode = 0;
    int exprGradient = 0;
    std::vector<GradientStop> gradientStops;
    int exprCcLane = -1;
    float lineWidth = -1.0f;
    int linkGroup = 0;
    float opacity = 1.0f;
    bool hasPointColour = false;
    juce::uint32 pointColour = 0xFFFBBF24;
    std::vector<CurveLfo> pitchLfos;
    std::vector<ExprLfo> exprLfos;
    bool hasChop = false;
    ChopSettings chop;
    /** Set on recorded takes: notes recorded from expressive MIDI input, and notes cleaned as a
        take (voice, Perform). */
    bool recordedExpression = false;

    static constexpr double kMinCurveLength = 0.0001;
    static constexpr double kDefaultPressure = 1.0;
    static constexpr double kDefaultSlide = 0.5;
    static constexpr double kDefaultPan = 0.5;

    Note() = default;
    Note (const Note&) = default;
    Note& operator= (const Note&) = default;
    Note (Note&& other) noexcept;
    Note& operator= (Note&& other) noexcept;

    double getEndBeat() const noexcept { return startBeat + lengthBeats; }

    /** The note's pitch in fractional semitones: noteNumber plus microPitch. */
    double getExactPitch() const noexcept { return noteNumber + microPitch; }

    /** Where the note stops sounding: playEndBeat when set (> 0), else its end. */
    double getSoundingEndBeat() const noexcept { return playEndBeat > 0.0 ? playEndBeat : getEndBeat(); }

    /** The trigger slot 0..7 carried in bits 20..22 of a note id (expansion pieces fall in 7). */
    static int triggerSlotOfId (int noteId) noexcept { return (noteId >> 20) & 7; }
    int getTriggerSlot() const noexcept { return triggerSlotOfId (id); }

    void sortPitchPoints();

    /** Give an empty curve its flat two-point default; a curve with any point is left alone. */
    void ensurePressureDefault();
    void ensureSlideDefault();
    void ensurePanDefault();

    // audio thread: no allocation, no waiting
    // Curve readers: the beat is mapped onto note time 0..1 (clamped); an LFO whose span covers
    // that time and which has generated points is read in place of the underlying curve.
    double pitchOffsetAt (double beat) const noexcept;
    double pitchOffsetAtNormalised (double t) const noexcept;
    double pressureAt (double beat) const noexcept;
    double slideAt (double beat) const noexcept;
    double panAt (double beat) const noexcept;

    /** Re-find the pitch-point indices that pin the pitch LFOs and the chop range after the
        number of pitch points changed. */
    void reanchorLfos();

    /** Move each anchored pitch LFO, expression LFO and the anchored chop range onto the current
        times (and, for pitch LFOs pinned at both ends, values) of their anchor points. */
    void refitLfosToAnchors();

    /** Anchor bookkeeping after one pitch point was removed and/or inserted (-1 for none); call it
        once pitchPoints already reflect the change. A pitch LFO pinned to the removed point is
        deleted, higher anchors move down; anchors at or above the inserted index move up. The chop
        range follows the same way (its end moves to the point before a removed end point) and is
        switched off when its start would no longer lie before its end. */
    void shiftLfoAnchors (int removedIndex, int insertedIndex);

    /** Replaces every pitch-LFO anchor and, while the note is chopped, every chop range anchor that
        is a valid index into the map (old index -> new index) by its mapped value. Expression LFO
        anchors index other curves and are left alone. */
    void remapLfoAnchors (const std::vector<int>& oldToNew) noexcept;

    /** Gives the origin points after the last ordinary pitch point that point's value and time 1.0,
        so the automatic end of the curve keeps repeating the last real value. */
    void propagateOriginValues() noexcept;

private:
    double normalisedTimeAt (double beat) const noexcept;
    double expressionAt (double beat, const CurvePointList& points, int lfoType, double emptyValue) const noexcept;
};
