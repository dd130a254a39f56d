/*
 * Opens the set-pitch panel in a real window and runs its delayed focus call by hand: the roll's
 * scheduleAfter is replaced by a list, so the test can look at the focus before and after the call
 * without waiting.
 */
#include "model/NoteStore.h"
#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

// Keyboard focus needs a window on a real display; run under xvfb-run.
TEST (SetPitchFocusX11, TheNoteFieldTakesTheFocusFiftyMillisecondsAfterOpening)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    NoteStore store;
    const int id = store.createNote (64, 0.0, 1.0);
    // Held by pointer so that the roll can be destroyed while a scheduled call is still
    // outstanding.
    auto rig = std::make_unique<nvtest::RollTestRig> (store);
    auto& roll = rig->roll;
    roll.sessions.openUnpaintedDialogs = true;

    std::vector<std::pair<int, std::function<void()>>> scheduled;
    roll.scheduleAfter = [&scheduled] (int ms, std::function<void()> call) { scheduled.emplace_back (ms, std::move (call)); };

    juce::DocumentWindow window ("Norvalento", juce::Colours::black, 0);
    window.setContentNonOwned (&roll, true);
    window.setVisible (true);
    window.toFront (true);
    nvtest::dispatchPendingMessages();

    roll.syncNoteCache();
    roll.openSetPitchPanel ({}, { id });
    nvtest::dispatchPendingMessages();
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_EQ (scheduled.front().first, 50);
    EXPECT_FALSE (roll.cards.setPitchNoteEditor->hasKeyboardFocus (false)) << "not before the delay";

    scheduled.front().second();
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (roll.cards.setPitchNoteEditor->hasKeyboardFocus (false));

    // A roll gone before the delay ends: the call does nothing.
    roll.openSetPitchPanel ({}, { id });
    // Copied out so that the call can run after the roll has gone.
    auto late = scheduled.back().second;
    // The window does not own the roll, so it has to let go of it before the rig deletes it.
    window.clearContentComponent();
    rig.reset();
    late();
    nvtest::dispatchPendingMessages();
}
