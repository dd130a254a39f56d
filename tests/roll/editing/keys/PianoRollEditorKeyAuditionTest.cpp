#include "roll/editing/keys/RollKeysFixture.h"

// Notes a key moved sound briefly: each for its length, at most 250 ms, stopped by a call the
// roll schedules; a new audition cuts the old one off and the old one's stops do nothing.

namespace nvtest
{
namespace
{
using Texts = std::vector<std::string>;
} // namespace

class PianoRollEditorKeyAudition : public RollKeysFixture {};

TEST_F (PianoRollEditorKeyAudition, MovedNotesSoundForTheirLengthAndASecondAuditionCutsTheFirstOff)
{
    processor.tempoBpm = 120.0;
    const int a = addNote (60, 1.0, 1.0);
    const int b = addNote (64, 1.0, 0.05);
    addNote (67, 1.5, 1.0);
    roll.selection.selectedNoteIds = { a, b };

    roll.auditionSelection();
    auto heard = preview.drain();
    ASSERT_EQ (heard.size(), 10u);
    EXPECT_EQ (heard[0], "wheel 2 8192");
    EXPECT_EQ (heard[4], "on 2 60 80");
    EXPECT_EQ (heard[9], "on 3 64 80");
    // A beat at 120 BPM is 500 ms, held to 250; a twentieth of a beat is 25 ms, held to 40.
    EXPECT_EQ (scheduledDelays(), (std::vector<int> { 250, 40 }));
    auto first = std::move (scheduled);
    scheduled.clear();

    // The second audition stops the first at once.
    roll.auditionSelection();
    heard = preview.drain();
    ASSERT_GE (heard.size(), 4u);
    EXPECT_EQ (Texts (heard.begin(), heard.begin() + 4), (Texts { "off 2 60", "wheel 2 8192", "off 3 64", "wheel 3 8192" }));

    // The first's stops are inert; the second's end its notes.
    for (auto& s : first)
        s.call();
    EXPECT_TRUE (preview.drain().empty());
    EXPECT_EQ (roll.keyNotes.keyAuditionNotes.size(), 2u);

    runScheduled();
    EXPECT_EQ (preview.drain(), (Texts { "off 2 60", "wheel 2 8192", "off 3 64", "wheel 3 8192" }));
    EXPECT_TRUE (roll.keyNotes.keyAuditionNotes.empty());
}

TEST_F (PianoRollEditorKeyAudition, TenMovedNotesSoundTheirFirstEightAndAStopAfterTheRollIsGoneDoesNothing)
{
    std::set<int> ids;
    for (int pitch = 60; pitch < 70; ++pitch)
        ids.insert (addNote (pitch, 0.0, 1.0));

    roll.selection.selectedNoteIds = ids;
    roll.auditionSelection();
    EXPECT_EQ (roll.keyNotes.keyAuditionNotes.size(), 8u);
    EXPECT_EQ (roll.keyNotes.keyAuditionNotes.back(), std::make_pair (67, 9));
    ASSERT_EQ (scheduled.size(), 8u);

    // The scheduled stops hold the roll weakly.
    auto pending = std::move (scheduled);
    scheduled.clear();
    {
        PianoRollEditor gone (processor.noteStore, clocks);
        gone.processor = &processor;
        gone.scheduleAfter = [&pending] (int delayMs, std::function<void()> call) { pending.push_back ({ delayMs, std::move (call) }); };
        gone.noteCache = roll.noteCache;
        gone.selection.selectedNoteIds = ids;
        gone.auditionSelection();
    }

    preview.drain();
    for (auto& s : pending)
        s.call();
    EXPECT_EQ (preview.drain().size(), 16u) << "only the living roll's eight notes end";
}
} // namespace nvtest
