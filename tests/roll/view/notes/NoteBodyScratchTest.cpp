/*
 * Counts heap allocations while bodies are built with a reused scratch. A tube, a curved ribbon
 * and a flat ribbon are each built once at 1900 px to size the arrays, then rebuilt at 300 px and
 * at 1900 px under a counter. The array sizes and one data pointer are compared with those taken
 * after the warm-up.
 */
#include "roll/view/notes/CurveNoteBody.h"
#include "roll/view/notes/PlainNoteBody.h"

#include "roll/view/notes/NoteBodyFixtures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

// Once the scratch has seen the longest note, building a body allocates only the paths it returns:
// a handful of blocks, however many columns or samples the note has.
TEST (NoteBodyScratch, ArraysAreReusedAndOnlyGrow)
{
    NoteBodyScratch scratch;
    Note note = nvtest::curveNote ({ { 0.0, 0.0 }, { 1.0, 3.0 } });
    nvtest::setPressure (note, 0.2, 1.0);
    // The LFO is what makes this note a tube and not a ribbon: 300 cycles over 0.6 of the note are
    // 3.8 px each at 1900 px and 0.6 px each at 300 px.
    note.pitchLfos.push_back (nvtest::pitchLfo (0.2, 0.8, 300.0, 0.5));     // fine: always a tube
    Note smooth = nvtest::curveNote ({ { 0.0, 0.0 }, { 1.0, 3.0 } });
    nvtest::setPressure (smooth, 0.2, 1.0);
    Note flat;
    nvtest::setPressure (flat, 0.2, 1.0);

    const auto longRow = nvtest::bodyGeometry (0.0f, 1900.0f);
    const auto shortRow = nvtest::bodyGeometry (0.0f, 300.0f);

    // warm up on the longest note of each kind
    buildCurveNoteBody (note, longRow, nvtest::pressureWidth (note), scratch);
    buildCurveNoteBody (smooth, longRow, nvtest::pressureWidth (smooth), scratch);
    buildFlatWidthRibbon (flat, longRow, nvtest::pressureWidth (flat), scratch);

    const auto tubeSize = scratch.tube.sampleY.size();
    // Size alone would miss an array that was freed and allocated again; the address shows it.
    const auto* tubeData = scratch.tube.sampleY.data();
    const auto ribbonSize = scratch.ribbon.centre.size();

    // The short row comes first, so an array cut down for it would have to grow again for the long
    // one.
    for (const auto& row : { shortRow, longRow })
    {
        {
            nvtest::AllocationCounter allocations;
            // The width source is built inside the counted stretch too, so the limit covers it as
            // well as the body.
            const auto tube = buildCurveNoteBody (note, row, nvtest::pressureWidth (note), scratch);
            EXPECT_EQ (tube.shape, CurveNoteBody::Shape::tube);
            EXPECT_LE (allocations.count(), 2u) << "the tube's path only, at " << row.w << " px";
        }
        {
            nvtest::AllocationCounter allocations;
            const auto ribbon = buildCurveNoteBody (smooth, row, nvtest::pressureWidth (smooth), scratch);
            EXPECT_EQ (ribbon.shape, CurveNoteBody::Shape::ribbon);
            EXPECT_LE (allocations.count(), 3u) << "the ribbon's path and centre line only, at " << row.w << " px";
        }
        {
            nvtest::AllocationCounter allocations;
            buildFlatWidthRibbon (flat, row, nvtest::pressureWidth (flat), scratch);
            EXPECT_LE (allocations.count(), 3u) << "the flat ribbon's path only, at " << row.w << " px";
        }

        EXPECT_EQ (scratch.tube.sampleY.size(), tubeSize) << "never shrinks";
        EXPECT_EQ (scratch.tube.sampleY.data(), tubeData) << "never moves";
        EXPECT_EQ (scratch.ribbon.centre.size(), ribbonSize);
    }
}
