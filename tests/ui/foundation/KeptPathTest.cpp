#include "support/AllocationCounter.h"
#include "ui/foundation/KeptPath.h"

#include <gtest/gtest.h>

// A painter draws a kept shape frame after frame: it must be built again whenever one of the
// numbers it was built from changes (or the painter goes on drawing the last place's or size's
// shape), start empty when it is, and otherwise be handed back as it stands.
TEST (KeptPath, BuildsAgainEmptyOnlyWhenItsNumbersChange)
{
    KeptPath kept;
    int builds = 0;
    const auto square = [&builds] (float x, float side)
    {
        return [&builds, x, side] (juce::Path& path)
        {
            ++builds;
            path.addRectangle (x, 0.0f, side, side);
        };
    };
    const auto boundsFor = [&] (std::initializer_list<float> numbers, float x, float side)
    { return kept.get (numbers, square (x, side)).getBounds(); };

    EXPECT_EQ (boundsFor ({ 1.0f, 10.0f }, 1.0f, 10.0f), juce::Rectangle<float> (1.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ (boundsFor ({ 1.0f, 10.0f }, 1.0f, 10.0f), juce::Rectangle<float> (1.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ (builds, 1) << "the same numbers hand back the kept shape";

    // Each number counts, and so does how many there are.
    EXPECT_EQ (boundsFor ({ 2.0f, 10.0f }, 2.0f, 10.0f), juce::Rectangle<float> (2.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ (boundsFor ({ 2.0f, 20.0f }, 2.0f, 20.0f), juce::Rectangle<float> (2.0f, 0.0f, 20.0f, 20.0f));
    EXPECT_EQ (boundsFor ({ 2.0f, 20.0f, 1.0f }, 3.0f, 5.0f), juce::Rectangle<float> (3.0f, 0.0f, 5.0f, 5.0f));
    EXPECT_EQ (builds, 4);

    if (NV_COUNTS_HEAP_BLOCKS)
    {
        nvtest::AllocationCounter heap;
        boundsFor ({ 4.0f, 20.0f }, 4.0f, 20.0f);
        EXPECT_EQ (heap.heapBlocks(), 0u) << "a shape built again in the storage the last one grew";
    }
}
