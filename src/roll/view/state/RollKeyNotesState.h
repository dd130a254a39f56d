#pragma once

#include <map>
#include <utility>
#include <vector>

/** The notes the roll sounds of its own outside playback, through the processor's preview ring:
    the computer keyboard's held keys, the chord of the selected notes a press auditions, the
    audition of notes a key moved, and the piano key pressed in the keyboard column. Each list
    names what still sounds, so whoever ends it knows what to silence. */
struct RollKeyNotesState
{
    // The computer keyboard, by the key's code (a letter by its upper-case code).
    std::map<int, int> heldKeyNotes;
    std::map<int, int> heldKeyChannels;
    /** The play position at the key's press, kept while record is armed. */
    std::map<int, double> heldKeyStartBeats;
    /** The channel of the next key; rotates over 2..15 for the roll's lifetime. */
    int keyChannelCounter = 2;

    /** One note of the selected notes' chord: its note number, its channel (1-based) and the
        bend it started with. */
    struct SoundingNote
    {
        int noteNumber = 60;
        int channel = 2;
        int bend = 8192;
    };

    /** The selected notes a press auditions, on channels 2..9. */
    std::vector<SoundingNote> auditionNotes;

    /** The notes a key moved, sounding briefly as (note, channel), and the number of the running
        audition: a pending note-off of an older one finds another number and does nothing. */
    std::vector<std::pair<int, int>> keyAuditionNotes;
    int keyAuditionGeneration = 0;

    /** The note sounding on channel 16 from a press on the keyboard column's piano keys; -1 none. */
    int keyPreviewNote = -1;
};
