#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"

#include <vector>

/** In pitch-wheel output every sounding note shares one bend, so a note sounds with whichever
    curve drives the wheel. These functions say which note that is and what pitch it plays; the
    roll draws a band where a note's played pitch leaves its own curve. */

/** Whether note a takes the wheel from note b when both cover a beat: a note with pitch points
    beats one without, then the later start, then the larger id. */
bool drivesSharedBendBefore (const Note& a, const Note& b) noexcept;

/** The pitch offset in semitones the shared wheel plays at a beat: that of the driving note among
    those that are not ghosted and cover the beat (start <= beat <= end); 0 when none does. */
double sharedBendPitchAt (NoteListView notes, double beat) noexcept;
double sharedBendPitchAt (const std::vector<const Note*>& notes, double beat) noexcept;

/** The notes that may drive the wheel (not ghosted), kept by start so that the few that overlap a
    note are found without scanning the whole sketch for every step of every note. Rebuilding keeps
    the storage. */
class SharedBendDrivers
{
public:
    void rebuild (NoteListView notes);

    /** At least one driver has pitch points: without one the wheel never moves and no note is ever
        bent away from its own curve. */
    bool anyCurved() const noexcept { return curved; }

    /** The drivers that overlap from..to (beats), in start order, into `out` (emptied first). */
    void collectOverlapping (double from, double to, std::vector<const Note*>& out) const;

private:
    std::vector<const Note*> byStart;
    double longest = 0.0;
    bool curved = false;
};

/** Played pitches within this many semitones of a note's own curve count as the same. */
constexpr double kSharedBendTolerance = 0.05;
