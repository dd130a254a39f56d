#pragma once

#include <juce_core/juce_core.h>

/** The texts of the Recording sheet that depend on what it shows: plain functions, so that the
    painter draws them and tests read them. */
namespace RecordingSheetTexts
{
/** What the MIDI input card says; a warning is drawn in amber. */
struct MidiStatus
{
    juce::String line1, line2;
    bool warning = false;
};

MidiStatus midiStatus (bool standalone, bool ignoresHostMidi, const juce::StringArray& inputs, bool receiving);

/** The timing offset as the sheet shows it: "+15 ms", "0 ms", "-5 ms". */
juce::String offset (int ms);

/** The Pitch slider's caption: its percentage and the finest pitch detail it keeps, in cents. */
juce::String pitchDetail (float strength);

/** The Expression slider's caption. */
juce::String expressionDetail (float strength);

/** The first bend-range choice, with the range incoming bend is read with now. */
juce::String autoRange (int semitones);
} // namespace RecordingSheetTexts
