#pragma once

#include "model/Note.h"

#include <optional>
#include <vector>

/** One microtonal tuning: for each degree of a scale, the cents by which it lies away from the
    twelve-tone equal-tempered key it is played on. A plain value: the built-in table, the equal
    divisions, the tuning files and the Scala import all yield one. */
struct Tuning
{
    /** Shown where the tuning is chosen and while pitches snap to it. */
    juce::String name;
    /** The tab the Tune dialog lists it under: "Just Intonation", "EDO", "Historical", "World",
        "Special" for built-ins, "Custom" for tunings read from files. */
    juce::String category;
    /** The degree is counted in semitones from a root, rather than from pitch class C. */
    bool rootDependent = true;
    /** Degrees per octave: the modulus of the degree arithmetic. */
    int numIntervals = 12;
    /** Cents per degree; a degree beyond the end of the list reads as 0. */
    std::vector<double> centOffsets;
    /** Built in (never deleted); false for the user's tuning files. */
    bool builtIn = true;
    /** The Scala file a custom tuning was imported from; empty otherwise. */
    juce::String sourcePath;

    /** The cents to add to a note of this tuning, with a reference pitch other than 440 Hz
        shifting every note alike. A key of a scale that does not have twelve degrees sounds the
        degree nearest to it (the one the grid shows on it), wherever that degree lies. */
    double centsOffsetForNote (int note, int root, double refHz) const noexcept;

    /** Where a degree sounds, in cents above degree 0: its offset from the semitone nearest its
        equal step (the semitone the offsets of a scale of any size are measured from). */
    double degreeCents (int degree) const noexcept;

    /** The pitch of the scale nearest to a pitch, both absolute in semitones (without the
        reference shift); the lower degree wins a tie. For the tunings whose degrees come from the
        pitch class alone; the pitch itself when the tuning has no degrees. */
    double nearestScalePitch (double semitones) const noexcept;

    /** The most degrees a Scala file may declare: more is no scale a musician plays, and would
        only make the reader allocate without bound. */
    static constexpr int kMaxScalaDegrees = 1024;

    /** Reads a Scala scale file (".scl"): its description names the tuning (the file's name
        without extension when it is empty), its values (cents when they hold a period, else
        ratios: "2" is 2/1) become each degree's offset as degreeCents reads it. A degree count
        that is missing, below 1 or above kMaxScalaDegrees, or a value line that is not a number,
        is refused: nothing comes back and, when asked for, the reason (with the line number
        where there is one) is written into refusal. Comments, blank lines and missing values are
        taken as the format allows. */
    static std::optional<Tuning> fromScalaFile (const juce::File& file, juce::String* refusal = nullptr);
};

/** The pitch class 0..11 of the lowest note sounding at the beat (the note with the given id
    counts at its very end too); 0 when nothing sounds. */
int lowestPitchClassAt (const std::vector<Note>& notes, double beat, int id) noexcept;
