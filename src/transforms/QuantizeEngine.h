#pragma once

#include "model/Note.h"
#include "transforms/QuantizeSettings.h"

#include <utility>
#include <vector>

/** What a quantize made of the notes: the notes sorted by start (same ids), each note's start
    shift (new start minus old), and the grids used (the inferred ones where auto was asked). */
struct QuantizeResult
{
    std::vector<Note> notes;
    std::vector<double> startShifts;
    int startGridUsed = 4;
    int endGridUsed = 4;
};

/** The grid point a position moves to, with step = 1 / grid and the tuplet mode of QuantizeSettings:
    straight (the nearest of base, base + step, base + 2 step), triplet (the nearest third of two
    steps) or, in mode 2, the triplet point only when it is less than half as far. */
double quantizeGridTarget (double position, double step, int tuplet) noexcept;

/** The grid (1, 2, 4 or 8 divisions per beat) that fits at least 85 % of the starts (or of the ends
    with useEnds); the coarse grids 1 and 2 need more than three notes spanning two beats. 4 when
    nothing fits or there are no notes. */
int detectQuantizeGrid (const std::vector<Note>& notes, bool useEnds);

/** The fraction of the note's length at which a scooped pitch arrives at its steady body, looked
    for up to maxFraction; 0 when the pitch does not scoop or never settles. */
double detectPitchArrival (const Note& note, double maxFraction);

/** Moves every time inside the note (curve points, LFO ranges and generated points, the chop range,
    slices and rhythm ranges) through the piecewise-linear map through (0, 0), the points and
    (1, 1). */
void remapNoteTimes (Note& note, const std::vector<std::pair<double, double>>& points);

/** Pulls the notes toward the grid by the settings: pitch arrivals land on the start grid, chords
    move together by their smallest shift, ends follow the end grid, the anchors keep the end or the
    midpoint. A pure function over the caller's copies; tempoBpm sets the window in which a scoop
    is looked for (pass 120 when no tempo is known). */
QuantizeResult quantizeNotes (std::vector<Note> notes, const QuantizeSettings& settings, double tempoBpm);
