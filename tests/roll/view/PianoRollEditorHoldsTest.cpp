/*
 * Drives the roll's timed gestures by advancing fake clocks and calling timerCallback() by hand,
 * so that count-ins, the right-button hold and the long press can be checked to the millisecond.
 * Count-ins go through CountInRig, which has a real processor for its metronome clicks; the hold
 * tests write the gesture fields directly and then tick. The held menu is stamped from the wall
 * clock and the long press from the millisecond counter, so a test must set its start time from
 * the matching one. Calls the tick posts wait in a list until a test runs them, which keeps
 * posting and running apart.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollTestRig.h"
#include "support/RecordingSpaceKeyForwarder.h"

#include <gtest/gtest.h>

namespace
{
/** A roll on a processor at 4/4 and 120 BPM, with a recording space-key forwarder. */
struct CountInRig
{
    CountInRig()
    {
        roll.processor = &processor;
        roll.spaceKeyForwarder = &forwarder;
        roll.callbacks.onPlayRequest = [this] (double beat) { playRequests.push_back ({ rig.clocks.wallMs - startMs, beat }); };
        // Times are recorded relative to construction, so a test calls beginCountIn before it
        // advances the clock; otherwise every recorded time would be shifted.
        startMs = rig.clocks.wallMs;
    }

    /** Ticks every stepMs up to `untilMs` after the start, noting when plain clicks start. */
    void runUntil (juce::int64 untilMs, int stepMs = 1)
    {
        // The limit is checked before each step, so the last tick may land past it: steps of 33 ms
        // towards 2100 end at 2112. A second call carries on from where the first stopped.
        while (rig.clocks.wallMs - startMs < untilMs)
        {
            rig.clocks.advance (stepMs);
            roll.timerCallback();

            // Taking a request clears it, so a beat is listed once, at the tick that raised it,
            // although every tick asks.
            if (processor.metronome.takeClickRequest (false))
                plainClicks.push_back (rig.clocks.wallMs - startMs);
        }
    }

    NorvalentoAudioProcessor processor;
    // Declared after the processor because it is built on the processor's note store, and so also
    // destroyed before it.
    nvtest::RollTestRig rig { processor.noteStore };
    PianoRollEditor& roll = rig.roll;
    nvtest::RecordingSpaceKeyForwarder forwarder;
    juce::int64 startMs = 0;
    std::vector<juce::int64> plainClicks;
    std::vector<std::pair<juce::int64, double>> playRequests;
};
} // namespace

TEST (PianoRollEditorHolds, CountInClicksEachBeatThenStartsPlayback)
{
    CountInRig c;
    c.roll.beginCountIn (8.0, false);

    EXPECT_TRUE (c.processor.metronome.takeClickRequest (true)) << "the accented click at once";
    EXPECT_TRUE (c.roll.isTickRunning());
    EXPECT_DOUBLE_EQ (c.roll.tick.countInBeatMs, 500.0);

    // Stops 1 ms short of the bar's end at 4 x 500 = 2000 ms. The accented click took the first
    // beat, which leaves three plain ones.
    c.runUntil (1999);
    EXPECT_EQ (c.plainClicks, (std::vector<juce::int64> { 500, 1000, 1500 }));
    EXPECT_TRUE (c.playRequests.empty());

    c.runUntil (2100);
    ASSERT_EQ (c.playRequests.size(), 1u);
    EXPECT_EQ (c.playRequests[0].first, 2000);
    EXPECT_EQ (c.playRequests[0].second, 8.0);
    EXPECT_FALSE (c.roll.tick.countInActive);
    EXPECT_TRUE (c.forwarder.posts.empty());
}

TEST (PianoRollEditorHolds, CountInKeepsTimeOnTheRealTick)
{
    // The tick comes every 33 ms, so it notices each beat up to one tick late; a beat counted
    // from the late tick would carry that lateness into every later beat.
    constexpr juce::int64 kTick = 33;
    CountInRig c;
    c.roll.beginCountIn (0.0, false);
    c.runUntil (2100, (int) kTick);

    const std::vector<juce::int64> due { 500, 1000, 1500 };
    ASSERT_EQ (c.plainClicks.size(), due.size());

    for (size_t i = 0; i < due.size(); ++i)
    {
        EXPECT_GE (c.plainClicks[i], due[i]);
        // Ticks fall on multiples of 33, so the clicks are noticed at 528, 1023 and 1518. Counting
        // the second beat from the late 528 would make it due at 1028 and noticed at 1056, past
        // the 1033 allowed here.
        EXPECT_LT (c.plainClicks[i], due[i] + kTick) << "click " << i;
    }

    ASSERT_EQ (c.playRequests.size(), 1u);
    EXPECT_GE (c.playRequests[0].first, 2000);
    EXPECT_LT (c.playRequests[0].first, 2000 + kTick);
}

TEST (PianoRollEditorHolds, CountInBeatsFollowTheMeterAndTempo)
{
    EXPECT_DOUBLE_EQ (PianoRollEditor::countInBeatMsFor (4, 120.0), 500.0);
    // An eighth-note beat is half a quarter: 60000 / 120 x 4 / 8 = 250 ms.
    EXPECT_DOUBLE_EQ (PianoRollEditor::countInBeatMsFor (8, 120.0), 250.0);
    EXPECT_DOUBLE_EQ (PianoRollEditor::countInBeatMsFor (4, 0.0), 500.0) << "no tempo counts as 120";
    EXPECT_DOUBLE_EQ (PianoRollEditor::countInBeatMsFor (4, 90.0), 60000.0 / 90.0);

    CountInRig c;
    c.roll.timeline.timeSigNumerator = 1;
    c.roll.beginCountIn (0.0, false);
    EXPECT_EQ (c.roll.tick.countInBeatsLeft, 0) << "a bar of one beat has only the accented click";
}

TEST (PianoRollEditorHolds, ACountInThatStartsTheHostSendsOneSpaceKeyDownAndUpToTheTopWindow)
{
    CountInRig c;
    c.forwarder.componentWindow = 40;
    // Each pair is a window and its parent: 40 lies in 30 and 30 in 20. Window 20 has no parent,
    // so it is the top one that must get the key.
    c.forwarder.parents = { { 40, 30 }, { 30, 20 } };

    c.roll.beginCountIn (0.0, true);
    c.runUntil (2100);

    ASSERT_EQ (c.forwarder.posts.size(), 2u);
    EXPECT_EQ (c.forwarder.posts[0].window, 20u);
    EXPECT_TRUE (c.forwarder.posts[0].keyDown);
    EXPECT_FALSE (c.forwarder.posts[1].keyDown);
    EXPECT_TRUE (c.playRequests.empty()) << "the host starts, not our own transport";
    EXPECT_FALSE (c.roll.tick.countInStartsHost);
}

TEST (PianoRollEditorHolds, ACountInThatStartsTheHostWithoutAParentWindowPostsNothingAndPlaysNothing)
{
    CountInRig c;
    // No parent is listed for window 40, so there is no window above it to post to; the count-in
    // must still end.
    c.forwarder.componentWindow = 40;

    c.roll.beginCountIn (0.0, true);
    c.runUntil (2100);

    EXPECT_TRUE (c.forwarder.posts.empty());
    EXPECT_TRUE (c.playRequests.empty());
    EXPECT_FALSE (c.roll.tick.countInActive);
}

TEST (PianoRollEditorHolds, ARightHoldOpensTheNoteMenuOnceAt250Milliseconds)
{
    nvtest::StandaloneRollRig s;
    auto& rig = s.rig;
    auto& gestures = rig.roll.gestures;

    gestures.heldMenuPending = true;
    gestures.heldMenuNoteId = 12;
    gestures.heldMenuPressX = 300.0f;
    gestures.heldMenuPressMs = rig.clocks.wallMs;

    rig.clocks.advance (249);
    rig.roll.timerCallback();
    EXPECT_TRUE (rig.posted.empty());

    rig.clocks.advance (1);
    rig.roll.timerCallback();
    // The first tick at 250 ms clears the pending flag, so this one finds nothing to post.
    rig.roll.timerCallback();
    ASSERT_EQ (rig.posted.size(), 1u) << "one menu, never opened inside the tick";
    EXPECT_FALSE (rig.roll.noteMenuRequest.open);
    EXPECT_FALSE (gestures.heldMenuPending);
    EXPECT_EQ (gestures.heldMenuNoteId, -1);

    rig.runPosted();
    EXPECT_TRUE (rig.roll.noteMenuRequest.open);
    EXPECT_EQ (rig.roll.noteMenuRequest.noteId, 12);
    EXPECT_EQ (rig.roll.noteMenuRequest.x, 300.0f);
    EXPECT_TRUE (rig.roll.noteMenuRequest.openedByHold);
}

TEST (PianoRollEditorHolds, AMenuPostedForARollThatIsGoneDoesNothing)
{
    NoteStore store;
    nvtest::FakeRollClocks clocks;
    std::vector<std::function<void()>> posted;

    auto roll = std::make_unique<PianoRollEditor> (store, clocks);
    roll->postAsync = [&] (std::function<void()> call) { posted.push_back (std::move (call)); };
    roll->gestures.heldMenuPending = true;
    roll->gestures.heldMenuNoteId = 1;
    // Pressed 300 ms ago, already past the 250 ms hold, so a single tick posts the menu.
    roll->gestures.heldMenuPressMs = clocks.wallMs - 300;
    roll->timerCallback();
    roll.reset();

    ASSERT_EQ (posted.size(), 1u);
    // The call outlives the roll it was made for, so it has to find out that the roll is gone
    // before touching it; a plain pointer would reach into freed memory here.
    posted[0]();
}

TEST (PianoRollEditorHolds, ALongPressOnACurveSelectsAllTheNotesPointsAt1300Milliseconds)
{
    nvtest::StandaloneRollRig s;
    auto& rig = s.rig;
    auto& roll = rig.roll;

    const int id = s.ownStore.createNote (62, 3.0, 2.0);
    s.ownStore.setPitchPoints (id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) });
    roll.syncNoteCache();

    // A selection on another note from before the press. The long press replaces it rather than
    // adding to it, so both entries must be gone afterwards.
    roll.selection.selectedPoints.insert (99, 0);
    roll.selection.selectedSegments.insert ({ 99, 0 });
    roll.gestures.longPressActive = true;
    roll.gestures.longPressNoteId = id;
    roll.gestures.longPressStartMs = rig.clocks.counterMs;
    roll.gestures.longPressX = 210.0f;
    roll.gestures.longPressY = 150.0f;
    roll.gestures.pointHighlightActive = true;

    rig.clocks.advance (1299);
    roll.timerCallback();
    EXPECT_TRUE (roll.gestures.longPressActive) << "the right button's 250 ms is not a long press";
    EXPECT_TRUE (roll.isTickRunning()) << "a timed press keeps the tick alive";

    rig.clocks.advance (1);
    roll.timerCallback();

    EXPECT_FALSE (roll.gestures.longPressActive);
    EXPECT_EQ (roll.selection.selectedPoints.size(), 3);
    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 2));
    EXPECT_FALSE (roll.selection.selectedPoints.contains (99, 0));
    EXPECT_TRUE (roll.selection.selectedSegments.empty());
    EXPECT_TRUE (roll.gestures.highlightSelecting);
    EXPECT_FALSE (roll.gestures.pointHighlightActive);
    // The drag now starts from where the press was and from the note's own pitch and beat, so that
    // moving on after the hold is measured from there.
    EXPECT_EQ (roll.gestures.dragStartX, 210.0f);
    EXPECT_EQ (roll.gestures.dragOriginNoteNumber, 62);
    EXPECT_EQ (roll.gestures.dragOriginStartBeat, 3.0);
}

TEST (PianoRollEditorHolds, ALongPressOnANoteThatIsGoneSelectsNothingAndKeepsTheDragOrigin)
{
    nvtest::StandaloneRollRig s;
    auto& roll = s.rig.roll;
    roll.gestures.dragOriginNoteNumber = 40;
    roll.gestures.longPressActive = true;
    roll.gestures.longPressNoteId = 77;
    // Due on the very first tick, for an id the store does not hold.
    roll.gestures.longPressStartMs = s.rig.clocks.counterMs - PianoRollEditor::kLongPressMs;

    roll.timerCallback();

    EXPECT_FALSE (roll.gestures.longPressActive);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_EQ (roll.gestures.dragOriginNoteNumber, 40);
    EXPECT_TRUE (roll.gestures.highlightSelecting);
}
