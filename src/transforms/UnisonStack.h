#pragma once

#include "model/CurvePoint.h"
#include "model/Note.h"

#include <vector>

/** The pitch offsets, in semitones and ascending, of `voices` detuned voices spread evenly over
    -width .. +width: an odd count has a voice at exactly 0, an even count none. Fewer than two
    voices give nothing. */
std::vector<double> makeUnisonDetuneOffsets (int voices, double width);

/** The detuned copies of a note: one per offset of makeUnisonDetuneOffsets, each with its pitch
    curve (and its pitch LFOs) raised by its offset, scaled over the note's length by the depth
    envelope (values 0..1; empty means full depth). Only the pitch changes; the copies keep the
    source's id until a store gives them new ones. Empty under two voices or a detune below
    0.0001 semitones. */
std::vector<Note> buildUnisonStack (const Note& source, int voices, double detuneSemitones,
                                    const CurvePointList& envelope);
