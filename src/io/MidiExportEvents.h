#pragma once

#include "model/NoteTimeBounds.h"
#include "processor/TimeSignature.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The building blocks both MIDI file exports share: the time base, the value scalings, the
    opening events, and the finishing of the event list into a file.

    Times in the sequence are ticks (480 per quarter note, one beat = one quarter note). Note
    events sit on whole ticks; the sampled streams (bends, expression, lanes) keep their exact
    time and land on the nearest tick only when the file is written, so that the order of events
    within one tick follows their real order. */
struct MidiExportEvents
{
    static constexpr int kTicksPerQuarter = 480;
    static constexpr int kBendCentre = 8192;
    static constexpr int kBendMax = 16383;
    static constexpr double kMinTempoBpm = 20.0;
    static constexpr double kMaxTempoBpm = 999.0;
    static constexpr double kDefaultTempoBpm = 120.0;

    /** The tick of a note event at a beat: beat x 480 truncated, never before tick 0. */
    static double noteTick (double beat) noexcept;

    /** The time of a sampled stream event at a beat: beat x 480 as it is, never before tick 0. */
    static double streamTime (double beat) noexcept;

    /** The nearest whole tick of a sampled stream event at a beat, never before tick 0. */
    static double streamTick (double beat) noexcept;

    /** Pitch-wheel value of an offset in semitones at a bend range: 8192 plus the offset's share
        of 8192 rounded to nearest, clamped to 0..16383 (centred for a value that is not a number). */
    static int bendValue (double semitones, int bendRange) noexcept;

    /** 0..1 scaled to 0..127, truncated. */
    static int expressionValue (double unitValue) noexcept;

    static int clampedNoteNumber (int noteNumber) noexcept;
    static int clampedVelocity (int velocity) noexcept;
    static int clampedReleaseVelocity (int velocity) noexcept;

    /** 20..999 bpm; 120 for a tempo that is not above 0. */
    static double clampedTempo (double bpm) noexcept;

    /** x truncated and clamped to lo..hi; lo for a value that is not a number. */
    static int truncClamped (double x, int lo, int hi) noexcept;

    /** Tempo and time signature at tick 0. */
    static void appendOpening (juce::MidiMessageSequence& seq, double tempoBpm, TimeSignature timeSignature);

    /** A registered parameter on a channel (1..16): 65 msb, 64 lsb, 06 value, 26 00. */
    static void appendRpn (juce::MidiMessageSequence& seq, int channel, int rpnMsb, int rpnLsb, int value, double tick);

    /** The pitch-bend range RPN (0, 0) with a range in semitones. */
    static void appendBendRangeRpn (juce::MidiMessageSequence& seq, int channel, int semitones, double tick);

    /** The null RPN 65 7F, 64 7F, which closes an RPN so that a stray data entry changes nothing. */
    static void appendNullRpn (juce::MidiMessageSequence& seq, int channel, double tick);

    static void appendBend (juce::MidiMessageSequence& seq, int channel, int value, double tick);

    /** Sorts by time, keeping the order of equal times, and pairs every note-on with exactly one
        note-off of its channel and key. A key struck again while it sounds gets a note-off of
        velocity 0 just before the new note-on, and it then sounds until the last of the
        overlapping notes ends: the note-offs of the notes cut short that way are dropped. A
        note-off of a key that does not sound is dropped, and a key still sounding at the end is
        released at the time of the last event. */
    static void finish (juce::MidiMessageSequence& seq);

    /** The sequence as the only track of a file at 480 ticks per quarter note. */
    static juce::MidiFile toMidiFile (const juce::MidiMessageSequence& seq);

    /** Calls visit (t) for t = from + k x step, k = 0, 1, ..., while t is below end: each time is
        computed afresh, so no rounding error builds up over a long note (adding 0.05 sixty times
        gives a hair under 3). Stops when a step no longer moves t, and after as many steps as the whole bounded note range
        holds (NoteTimeBounds), so that a note at an absurd beat or of an absurd length cannot hold
        the export in an endless or hours-long loop. */
    template <typename Visit>
    static void forEachStep (double from, double end, double step, Visit&& visit)
    {
        const auto maxSteps = NoteTimeBounds::maxSteps (step);
        long long steps = 0;

        for (double t = from; t < end && steps < maxSteps;)
        {
            visit (t);
            ++steps;

            const double next = from + (double) steps * step;

            if (! (next > t))
                break;

            t = next;
        }
    }
};
