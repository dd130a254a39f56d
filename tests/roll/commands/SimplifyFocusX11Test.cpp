/*
 * Sends Ctrl+Q and then Escape through the focused component of a real window and checks that the
 * simplify panel opens and closes again without touching the note. The second key only reaches the
 * panel if opening it moved the focus there or its parents pass the key on.
 */
#include "model/NoteStore.h"
#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

// Keyboard focus needs a window on a real display; run under xvfb-run.
TEST (SimplifyFocusX11, EscapeTypedAfterCtrlQCancelsThePanel)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    NoteStore store;
    Note note;
    note.noteNumber = 64;
    note.lengthBeats = 4.0;

    // Twelve points from time 0 to 1 whose values cycle through 0, 0.5 and 1.0, which gives the
    // simplify panel a curve to work on.
    for (int i = 0; i < 12; ++i)
        note.pitchPoints.push_back (CurvePoint (i / 11.0, (i % 3) * 0.5));

    const int id = store.addNoteWithData (note);
    auto rig = std::make_unique<nvtest::RollTestRig> (store);
    auto& roll = rig->roll;

    juce::DocumentWindow window ("Norvalento", juce::Colours::black, 0);
    window.setContentNonOwned (&roll, true);
    window.setVisible (true);
    window.toFront (true);
    nvtest::dispatchPendingMessages();

    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { id };
    roll.grabKeyboardFocus();

    // The keys go where the window sends them: to the focused component, then up its parents.
    const auto type = [] (const juce::KeyPress& key)
    {
        // Stops at the first component that takes the key; false means that none did.
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                return true;

        return false;
    };

    ASSERT_TRUE (type (juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_NE (roll.dialogs.simplifyDialog, nullptr);
    EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (roll.dialogs.simplifyDialog, nullptr) << "Escape cancels the panel before it stops any note";
    // All twelve points are still there, so cancelling left the curve as it was.
    EXPECT_EQ (store.copyNotes().front().pitchPoints.size(), 12u);

    window.clearContentComponent();
    nvtest::dispatchPendingMessages();
}
