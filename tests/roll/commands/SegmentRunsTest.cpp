/*
 * Checks that collectIdRuns keeps one note's segments and joins neighbours into point ranges:
 * segment i spans points i to i + 1, so 0, 1 and 2 give 0 to 3.
 */
#include "roll/commands/SegmentRuns.h"

#include <gtest/gtest.h>

TEST (SegmentRuns, ANotesSelectedSegmentsMergeIntoRunsOfPoints)
{
    using Runs = std::vector<std::pair<int, int>>;
    const std::set<std::pair<int, int>> segments { { 3, 0 }, { 3, 1 }, { 3, 2 }, { 3, 5 }, { 3, 7 }, { 3, 8 },
                                                   { 4, 1 }, { 9, -1 }, { 9, 0 } };

    EXPECT_EQ (collectIdRuns (segments, 3), (Runs { { 0, 3 }, { 5, 6 }, { 7, 9 } }));
    EXPECT_EQ (collectIdRuns (segments, 4), (Runs { { 1, 2 } }));
    // A negative index merges like the others.
    EXPECT_EQ (collectIdRuns (segments, 9), (Runs { { -1, 1 } }));
    EXPECT_TRUE (collectIdRuns (segments, 5).empty());
    EXPECT_TRUE (collectIdRuns ({}, 3).empty());
}
