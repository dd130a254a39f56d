#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class PianoRollEditor;

/** One note a Stamp chord placement creates: its row, start, length and velocity, and what it
    is (the ghost colours the bass held beside the chord amber and the arpeggio's notes green). */
struct StampPlacedNote
{
    int pitch = 60;
    double start = 0.0;
    double length = 1.0;
    int velocity = 100;
    /** The chord's bass, held beside the tones or the arpeggio. */
    bool bass = false;
    /** The note came out of the arpeggiator. */
    bool arpeggiated = false;
};

/** The notes the roll's current Stamp chord makes when placed at the root row and start over the
    length, in the order they are created: what the ghost shows and the release builds. */
std::vector<StampPlacedNote> getStampPlacementNotes (const PianoRollEditor& roll, int root, double start, double length);

/** The length a plain Stamp click places next: the focused note's, since a press remembers
    the length of the note last focused, else the remembered length. The ghost, the audition and
    the release all read it, so that the label says what lands. */
double getStampClickLength (const PianoRollEditor& roll);

/** The beat under an x as the Stamp tool places it: on the grid (through a groove) when snapping
    is on, never below 0. */
double getStampBeatAt (const PianoRollEditor& roll, float x);

/** The rows an active tuning (12-tone mode only) moves a ghost's pitch by, relative to the pitch
    class of the lowest tone; 0 without one. */
float getStampGhostTuningShift (const PianoRollEditor& roll, int pitch, int lowest);

/** Ends a chord placement without placing anything (a tool change, a release elsewhere). */
void cancelStampPlacement (PianoRollEditor& roll);
