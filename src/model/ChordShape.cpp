/*
 * Holds the constant table of built-in chord shapes and hands out references into it. The table is
 * built once, on the first call to getBuiltInFamilies, which the namespace-level reference
 * triggers during static initialisation. getBuiltInFamily goes through the same accessor, so both
 * share one table.
 */
#include "model/ChordShape.h"

namespace
{
std::vector<ChordShape::Family> makeBuiltInFamilies()
{
    // Order matters: a family's position is the index getBuiltInFamily takes, and the number of
    // rows has to agree with kNumBuiltInFamilies and kCustomFamilyIndex in the header. Intervals
    // may exceed an octave: 14 is a whole tone above the octave at 12.
    return {
        { "Single", { { "Single", { 0 } } } },
        { "Intervals", { { "Power", { 0, 7 } },
                         { "Octave", { 0, 12 } } } },
        { "Triads", { { "Major", { 0, 4, 7 } },
                      { "Minor", { 0, 3, 7 } },
                      { "Dim", { 0, 3, 6 } },
                      { "Aug", { 0, 4, 8 } },
                      { "Sus2", { 0, 2, 7 } },
                      { "Sus4", { 0, 5, 7 } } } },
        { "7ths", { { "Dom7", { 0, 4, 7, 10 } },
                    { "Maj7", { 0, 4, 7, 11 } },
                    { "Min7", { 0, 3, 7, 10 } },
                    { "m7b5", { 0, 3, 6, 10 } },
                    { "Dim7", { 0, 3, 6, 9 } },
                    { "MinMaj7", { 0, 3, 7, 11 } },
                    { "Aug7", { 0, 4, 8, 10 } },
                    { "Maj6", { 0, 4, 7, 9 } },
                    { "Min6", { 0, 3, 7, 9 } } } },
        { "Extended", { { "Add9", { 0, 4, 7, 14 } },
                        { "Maj9", { 0, 4, 7, 11, 14 } },
                        { "Min9", { 0, 3, 7, 10, 14 } },
                        { "Dom9", { 0, 4, 7, 10, 14 } },
                        { "7#9", { 0, 4, 7, 10, 15 } },
                        { "Add11", { 0, 4, 7, 17 } },
                        { "Maj11", { 0, 4, 7, 11, 14, 17 } },
                        { "Min11", { 0, 3, 7, 10, 14, 17 } },
                        { "Dom13", { 0, 4, 7, 10, 14, 21 } },
                        { "Min13", { 0, 3, 7, 10, 14, 21 } } } },
        { "Special", { { "Quartal", { 0, 5, 10 } },
                       { "Quintal", { 0, 7, 14 } },
                       { "Cluster", { 0, 2, 4 } },
                       { "So What", { 0, 5, 10, 15, 19 } } } },
    };
}

// Built while the library loads, so the stamp tool never pays for it on a mouse click.
[[maybe_unused]] const std::vector<ChordShape::Family>& builtInFamiliesAtLoad = ChordShape::getBuiltInFamilies();
} // namespace

const std::vector<ChordShape::Family>& ChordShape::getBuiltInFamilies()
{
    // A function-local static: safe to reach from another file's static initialiser as well.
    static const std::vector<Family> families = makeBuiltInFamilies();
    // The table is const and lives until program shutdown, so callers may keep the reference
    // without copying.
    return families;
}

const ChordShape::Family& ChordShape::getBuiltInFamily (int index)
{
    const auto& families = getBuiltInFamilies();

    // The custom index 6 equals the table size and so also yields "Single"; callers must handle
    // that family before coming here. The fallback relies on the table never being empty.
    if (index < 0 || index >= (int) families.size())
        return families.front();

    return families[(size_t) index];
}
