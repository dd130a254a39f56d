#pragma once

#include "model/Note.h"

#include <cstdint>
#include <vector>

/** A chopped note as the roll shows it: the part notes it sounds as (a lead-in before the chop
    range, one note per slice less its gap, a tail after the range). */
struct ChopPreviewEntry
{
    /** False while the note has no slices: it is then drawn as an ordinary note. */
    bool built = false;
    std::vector<Note> parts;

    /** What the roll keeps with the parts: the note's look they were cut for
        (noteLookFingerprint), so a new version of the note copy cuts again only the notes it
        changed, and the version of the note copy they were last drawn in. */
    std::uint64_t cutFor = 0;
    bool cut = false;
    std::int64_t drawnInVersion = -1;
};

/** The pitch-curve samples of a part spanning `span` (a fraction of the chopped note's length):
    128 per note length and at least 16, and at least 16 per cycle of the note's fastest pitch LFO
    so its wave survives the cut; 16..1024. */
int chopCurveSampleCount (const Note& note, double span) noexcept;

/** Cuts a chopped note into its parts (lead-in, slices, tail) and fills the entry. A note without
    slices leaves the entry not built and without parts. The parts are plain notes (id 0, no LFOs,
    no expression curves, not chopped) with the note's pitch and look; their pitch curves are the
    note's curve, LFOs included, sampled over their span. Parts cut before are written over in
    place: a preview step cuts every chopped note in view again, and their lists keep the storage
    they had. */
void buildChopPreviewEntry (const Note& note, ChopPreviewEntry& entry);
