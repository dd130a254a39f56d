#pragma once

#include "model/CcLane.h"
#include "model/Note.h"
#include "processor/TimeSignature.h"

#include <vector>

/** Everything a MIDI file export reads of the sketch, gathered once before any event is built,
    so that the writers are plain functions of it.

    The defaults are what an export uses when there is no processor: 120 bpm, the MPE rendering of
    the Standard file, a pitch-wheel range of 12 and an MPE member range of 48 semitones. */
struct MidiExportInputs
{
    /** Already expanded (chopped notes replaced by what they sound as), in store order. */
    std::vector<Note> notes;
    std::vector<CcLane> lanes;
    double tempoBpm = 120.0;
    TimeSignature timeSignature;
    /** 1 renders the Standard file with one shared pitch wheel; any other value as MPE chains. */
    int midiOutputMode = 0;
    int monoBendRange = 12;
    int mpePitchBendRange = 48;
    /** The curves the MPE file carries as channel pressure, CC74 and CC10. */
    bool includePressure = true;
    bool includeSlide = true;
    bool includePan = true;
};

/** What the Export panel chooses for an MPE MIDI file: the member bend range (1..96) and the
    curves it carries. */
struct MpeExportChoices
{
    int bendRange = 48;
    bool includePressure = true;
    bool includeSlide = true;
    bool includePan = true;
};
