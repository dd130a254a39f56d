// Files from outside that Import, Merge and a drop must refuse: each reader says why, never blocks
// on a pipe or a device, and builds nothing from a file it refuses, however much the file holds.

#include "io/DroppedFiles.h"
#include "io/HostileNotesFiles.h"
#include "io/MpeJsonFile.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST (NotesFileHostileInput, ImportAndDropRefuseEachFileWithItsReasonAndBuildNothing)
{
    nvtest::TempFolder temp;

    for (const auto& row : nvtest::hostileNotesFiles (temp))
    {
        SCOPED_TRACE (row.name);
        nvtest::AllocationCounter allocations;
        const auto imported = readNotesFile (row.file);
        const auto dropped = DroppedFiles::readDroppedNotes (row.file);

        EXPECT_TRUE (imported.notes.empty());
        EXPECT_EQ (imported.failure, row.reason);
        EXPECT_TRUE (dropped.notes.empty());
        EXPECT_EQ (dropped.failure, row.reason);

        // A handful of allocations, not one per event the file holds.
        EXPECT_LT (allocations.count(), 1000u);
    }
}

TEST (NotesFileHostileInput, AnMpeFileSaysWhyItHoldsNoNotes)
{
    nvtest::TempFolder temp;

    const struct
    {
        const char* text;
        juce::String reason;
    } cases[] = {
        { "", DroppedFiles::kEmptyFileText },
        { "{\"notes\": [", NotesFileRead::kNotJsonText },
        { "[1, 2]", NotesFileRead::kNoNotesListText },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto file = temp.file ("take.mpe");
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (DroppedFiles::readDroppedNotes (file).failure, c.reason);
    }
}
