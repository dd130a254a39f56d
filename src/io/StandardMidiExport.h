#pragma once

#include "io/MidiExportInputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The Standard MIDI file export: every note on channel 1.

    In pitch-wheel output mode the notes keep their note numbers and one shared bend stream
    follows the note that leads (as the live pitch-wheel output does); in MPE output mode, where a
    receiving synth has no shared wheel to follow, each curved note becomes a chain of chromatic
    notes that follows its pitch curve to the nearest semitone. */
struct StandardMidiExport
{
    /** The sampling step of the shared bend stream and of the chromatic chains (24 ticks). */
    static constexpr double kStepBeats = 0.05;

    /** The whole event list of the file: opening, set-up, notes, bends, CC lanes, sorted and
        paired. */
    static juce::MidiMessageSequence buildSequence (const MidiExportInputs& inputs);

    /** The pitch-wheel range written and used: monoBendRange clamped to what the live output
        accepts (1..96), so that a range of 0 cannot divide by zero. */
    static int bendRangeOf (const MidiExportInputs& inputs) noexcept;
};
