#include "roll/editing/keys/RollKeysFixture.h"

// The release of an auditioned chord note, byte for byte: a note-off with velocity 0 and the
// wheel back at its centre on the note's channel, after the note's length (at least 40 ms).

namespace nvtest
{
class RollAuditionRelease : public RollKeysFixture {};

TEST_F (RollAuditionRelease, AShortNoteAt120BpmIsReleasedAfter40MsWithANoteOffAndTheWheelCentred)
{
    processor.tempoBpm = 120.0;
    const int id = addNote (64, 1.0, 0.05);
    roll.selection.selectedNoteIds = { id };

    roll.auditionSelection();
    preview.drain();
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_EQ (scheduled[0].delayMs, 40);

    scheduled[0].call();
    EXPECT_EQ (preview.drainBytes(), (std::vector<std::string> { "81 40 00", "E1 00 40" }));
    EXPECT_TRUE (roll.keyNotes.keyAuditionNotes.empty());

    scheduled[0].call();
    EXPECT_TRUE (preview.drain().empty()) << "a release runs once";
}
} // namespace nvtest
