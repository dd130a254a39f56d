#include "roll/commands/SegmentRuns.h"

#include <limits>

std::vector<std::pair<int, int>> collectIdRuns (const std::set<std::pair<int, int>>& selectedSegments, int noteId)
{
    std::vector<std::pair<int, int>> runs;

    // The set is ordered by note id and then index, so the note's segments come sorted.
    for (auto it = selectedSegments.lower_bound ({ noteId, std::numeric_limits<int>::min() });
         it != selectedSegments.end() && it->first == noteId; ++it)
    {
        const int index = it->second;

        if (! runs.empty() && runs.back().second == index)
            runs.back().second = index + 1;
        else
            runs.emplace_back (index, index + 1);
    }

    return runs;
}
