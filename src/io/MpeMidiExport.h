#pragma once

#include "io/MidiExportInputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The MPE MIDI file export: a lower zone with channel 1 as manager and fifteen member channels
    2..16; every note gets a member channel of its own, with its pitch curve as that channel's
    pitch bend and its pressure, slide and pan curves as channel pressure, CC74 and CC10. */
struct MpeMidiExport
{
    static constexpr int kMemberChannels = 15;
    static constexpr int kFirstMemberChannel = 2;
    static constexpr int kManagerBendRange = 2;
    static constexpr int kDefaultMemberBendRange = 48;

    /** Note boundaries closer than this count as one time, and then a note ends before another
        starts, so that touching notes free a channel for each other. */
    static constexpr double kBoundaryTolerance = 0.0001;

    /** The sampling step of the expression stream (12 ticks). */
    static constexpr double kExpressionStepBeats = 0.025;

    /** The whole event list of the file: opening, zone set-up, notes with their expression,
        CC lanes, sorted and paired. */
    static juce::MidiMessageSequence buildSequence (const MidiExportInputs& inputs);

    /** The member bend range written and used: mpePitchBendRange, 48 when it is below 1, and at
        most 96 as the live output has it, so that the range written and the range the bends are
        computed at always agree. */
    static int bendRangeOf (const MidiExportInputs& inputs) noexcept;
};
