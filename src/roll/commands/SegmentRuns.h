#pragma once

#include <set>
#include <utility>
#include <vector>

/** The selected curve segments of one note as runs of consecutive segment indexes, in ascending
    order, each given as (first, last + 1): for segments, which run from point k to point k + 1,
    that is the run's first and last point index. */
std::vector<std::pair<int, int>> collectIdRuns (const std::set<std::pair<int, int>>& selectedSegments, int noteId);
