/*
 * Copies a note's pitch curve state out by value and back, field for field, with both directions
 * covering the same six fields.
 */
#include "model/PitchCurveState.h"

#include "model/Note.h"

PitchCurveState PitchCurveState::of (const Note& note)
{
    PitchCurveState state;
    state.points = note.pitchPoints;
    state.lfos = note.pitchLfos;
    state.chopRangeStart = note.chop.rangeStart;
    state.chopRangeEnd = note.chop.rangeEnd;
    state.chopRangeStartAnchor = note.chop.rangeStartAnchor;
    state.chopRangeEndAnchor = note.chop.rangeEndAnchor;
    return state;
}

void PitchCurveState::writeInto (Note& note) const
{
    note.pitchPoints = points;
    note.pitchLfos = lfos;
    // Slice positions are fractions of this range, so restoring it also moves the slices; other
    // chop fields stay untouched.
    note.chop.rangeStart = chopRangeStart;
    note.chop.rangeEnd = chopRangeEnd;
    note.chop.rangeStartAnchor = chopRangeStartAnchor;
    note.chop.rangeEndAnchor = chopRangeEndAnchor;
}
