#pragma once

#include <juce_core/juce_core.h>

/** The roll's scales and pitch names: the twelve-row scale table, membership and snapping, and
    the pitch grid of an N-division octave. Plain functions of their arguments. */
namespace RollScale
{
constexpr int kNumScaleModes = 12;

/** value modulo divisor within 0 .. divisor - 1, negative values too (pitch classes below MIDI 0,
    steps below a root, groups before beat 0). The divisor must be positive. */
constexpr int positiveModulo (int value, int divisor) noexcept
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

/** The display name of scale row 0..11 ("Major (Ionian)" ... "Blues"); empty outside. */
juce::String getScaleName (int mode);

/** The short label of scale row 0..11 ("Maj" ... "Blu"), as the Scale Highlight dialog shows it;
    empty outside. */
juce::String getScaleShortLabel (int mode);

/** "C", "C#", ... "B" for pitch class 0..11; empty outside. */
juce::String getPitchClassName (int pitchClass);

/** The 12-bit pitch-class mask of scale row `mode` (clamped to 0..11): bit k set when the class k
    semitones above the root belongs to the scale. */
int getScaleMask (int mode) noexcept;

/** Whether the pitch belongs to the scale with this root (pitch class 0..11) and row. */
bool isPitchInScale (int pitch, int root, int mode) noexcept;

/** The nearest in-scale pitch within 0..127; at equal distance the stronger degree wins (root,
    then fifth, then the thirds), then the lower pitch. A pitch already in the scale, or one with
    no in-scale neighbour, comes back unchanged. */
int snapPitchToScale (int pitch, int root, int mode) noexcept;

/** "C5" for 60, "C0" for 0, "G10" for 127: the pitch class name and pitch / 12. */
juce::String getMidiNoteName (int note);

/** True for the pitch classes of the black piano keys (C#, D#, F#, G#, A#). */
bool isBlackKey (int pitch) noexcept;

/** The name the roll writes for a MIDI pitch: the user's own label for that key when it is not
    empty; else the note name; else, with nameByDegree, the scale degree, a middle dot and the note
    name ("1·C5", "♭3·D#5"). A pitch between two degrees is named as the flattened upper one; a
    pitch with no degree near it by its semitone count from the root. scaleMask has bit k set when
    the class k semitones above the root is in the scale. */
juce::String getPitchLabel (int note, const juce::String& customLabel, bool nameByDegree, int root, int scaleMask);

/** The scale degree of a pitch: "1", "2", ... for the scale's classes counted up from the root;
    between two degrees the flattened upper one ("♭3"), which wins over the sharpened lower one;
    else the sharp of a degree one or two below; else the semitone count from the root + 1. */
juce::String getScaleDegreeLabel (int note, int root, int scaleMask);

/** With a division of 2 or more other than 12, the nearest step of 12 / divisions semitones
    counted from MIDI 60, clamped to 0..127; otherwise the pitch rounded (halves away from zero),
    not clamped. */
double snapPitchToDivision (double pitch, int divisions) noexcept;
} // namespace RollScale
