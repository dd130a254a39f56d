#pragma once

#include <utility>
#include <vector>

/** A chop rhythm: a length in beats and its hits, (start, end) in beats from the pattern's start,
    sorted by start. */
struct RhythmPattern
{
    double lengthBeats = 4.0;
    std::vector<std::pair<double, double>> hits;
};
