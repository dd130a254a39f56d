#pragma once

#include "transforms/RhythmPattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

/** A rhythm as the chop's list shows it. */
struct NamedRhythm
{
    juce::String name;
    RhythmPattern pattern;
};

/** The rhythm a standard MIDI file holds: every closed note is a hit (start, end) in beats, and
    the length is the last end taken up to whole 4-beat bars (4 when there are no hits). A note
    struck again before its note-off ends where the new strike starts (the file was read with
    matching note-offs); a note never closed is no hit; channels are not told apart.

    Beats come from the file's ticks per quarter note, so every tempo of the file leaves the hits
    on their beats. A file timed in SMPTE frames has no beats of its own: its seconds are read at
    the first tempo found (120 BPM without one). */
RhythmPattern rhythmFromMidiSequence (const juce::MidiFile&);

/** The rhythm of MIDI file data; a pattern without hits when the data is no MIDI file. */
RhythmPattern rhythmFromMidiData (const void* data, size_t size);

/** The bytes of the "ZettoRhythm" pattern: a format 1 MIDI file, one track, 480 ticks per quarter
    note, note 36 at velocity 100, no tempo. */
juce::MemoryBlock zettoRhythmMidiData();

/** The built-in rhythms in list order; "ZettoRhythm" only when its data gives hits. */
std::vector<NamedRhythm> builtInRhythms();

/** "Norvalento/Rhythms" in the user's application-data folder (not created here); an empty File
    when the system names no such folder. */
juce::File getRhythmsFolder();

/** The rhythms of the MIDI files ("*.mid", "*.midi") directly inside the folder, in the order of
    their full paths compared case-sensitively, each named after its file without the extension.
    A file that cannot be read, or that holds no closed note, is left out. A missing folder is
    created and gives no rhythms; an empty File gives none and creates nothing. */
std::vector<NamedRhythm> loadUserRhythms (const juce::File& folder);
