/*
 * Fixes the content and order of the built-in chord families, which are looked up by position, and
 * the fallback for an index that names none of them.
 */
#include "model/ChordShape.h"

#include <gtest/gtest.h>

TEST (ChordShape, BuiltInFamiliesInOrder)
{
    const auto& families = ChordShape::getBuiltInFamilies();
    ASSERT_EQ ((int) families.size(), ChordShape::kNumBuiltInFamilies);

    const char* names[] = { "Single", "Intervals", "Triads", "7ths", "Extended", "Special" };
    const size_t sizes[] = { 1, 2, 6, 9, 10, 4 };

    for (size_t i = 0; i < families.size(); ++i)
    {
        EXPECT_EQ (families[i].name, names[i]);
        EXPECT_EQ (families[i].shapes.size(), sizes[i]) << names[i];

        // Intervals count semitones from the root, so each shape starts at 0 and never descends.
        for (const auto& shape : families[i].shapes)
        {
            ASSERT_FALSE (shape.intervals.empty()) << shape.name;
            EXPECT_EQ (shape.intervals.front(), 0) << shape.name;
            EXPECT_TRUE (std::is_sorted (shape.intervals.begin(), shape.intervals.end())) << shape.name;
        }
    }

    EXPECT_EQ (families[3].shapes[3].name, "m7b5");
    EXPECT_EQ (families[4].shapes[4].name, "7#9");
    // Intervals are not folded into one octave: the raised ninth is 12 + 3 = 15.
    EXPECT_EQ (families[4].shapes[4].intervals, (std::vector<int> { 0, 4, 7, 10, 15 }));
    EXPECT_EQ (families[5].shapes[3].name, "So What");
    EXPECT_EQ (families[5].shapes[3].intervals, (std::vector<int> { 0, 5, 10, 15, 19 }));
}

TEST (ChordShape, AnyOtherIndexStandsForSingle)
{
    EXPECT_EQ (ChordShape::getBuiltInFamily (2).name, "Triads");

    // Covers an index below the range, the custom one and two past the end; each yields a family
    // with a shape to read.
    for (int index : { -1, ChordShape::kCustomFamilyIndex, 7, 1000 })
    {
        const auto& family = ChordShape::getBuiltInFamily (index);
        EXPECT_EQ (family.name, "Single") << index;
        EXPECT_EQ (family.shapes.front().intervals, std::vector<int> { 0 });
    }
}
