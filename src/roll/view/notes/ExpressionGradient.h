#pragma once

#include "model/NoteListView.h"
#include "roll/view/notes/ExpressionGradientMap.h"
#include "transforms/GradientPresets.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct CcLane;
struct Note;

/** What a note's exprColourMode colours it by. */
struct ExpressionColourMode
{
    static constexpr int kNone = 0;
    static constexpr int kVelocity = 1;
    static constexpr int kReleaseVelocity = 2;
    static constexpr int kPitch = 3;
    static constexpr int kPressure = 4;
    static constexpr int kSlide = 5;
    static constexpr int kPan = 6;
    static constexpr int kCcLane = 7;
};

/** The pitches the pitch colouring spans when it maps over the sketch rather than the whole MIDI
    range. */
struct ExpressionPitchRange
{
    double lo = 60.0;
    double hi = 72.0;
};

/** The sketch's pitch range over every note: its note number and its note number plus each pitch
    point's value. A range under half a semitone becomes the 12 semitones above its lowest pitch,
    so a sketch of one pitch still maps to a colour. It depends only on the notes: compute it once
    per version of the roll's note copy. */
ExpressionPitchRange computeExpressionPitchRange (NoteListView notes) noexcept;

/** What the expression colouring reads besides the note itself. */
struct ExpressionSources
{
    /** Pitch maps over MIDI 0..127 (true) or over pitchRange (false). */
    bool exprPitchGlobal = false;
    ExpressionPitchRange pitchRange;
    /** The roll's copy of the CC lanes, freshly synced; null reads as no lanes. */
    const std::vector<CcLane>* ccLanes = nullptr;
};

/** The value 0..1 of a colouring mode at a beat of the note. A note coloured by a CC lane that is
    gone or empty, or by an unknown mode, sits in the middle of its map (0.5). */
double expressionSourceValueAt (int mode, const Note& note, double beat, const ExpressionSources& sources) noexcept;

/** The fill of a note coloured by its expression over the rectangle `area`. Velocity and release
    velocity give one colour. The other modes give a horizontal gradient across the area with one
    stop about every 6 px: 8 to 128 intervals, so 9 to 129 stops. */
juce::ColourGradient makeExpressionGradient (const Note& note, juce::Rectangle<float> area,
                                             const std::vector<GradientPreset>& presets,
                                             const ExpressionSources& sources);
