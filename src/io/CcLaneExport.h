#pragma once

#include "model/CcLane.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The CC lanes of the sketch as events of an exported MIDI file: each lane sampled every
    0.05 beat from its first point to its last, a value written only when it changes. */
struct CcLaneExport
{
    static constexpr double kStepBeats = 0.05;

    /** Appends the lanes' events in lane order. Lanes bound to a hosted plug-in's parameters,
        lanes without points and lanes whose points run backwards write nothing. */
    static void appendEvents (juce::MidiMessageSequence& seq, const std::vector<CcLane>& lanes);
};
