#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "transforms/SimplifyDialog.h"

#include <gtest/gtest.h>

// The roll's side of a live simplify: its panel shows what the start returned, previews through
// the live simplify as the amount moves, and Apply closes it with the reduced curve kept.
TEST (PianoRollEditorSimplify, PanelPreviewsAppliesAndCloses)
{
    nvtest::StandaloneRollRig r;
    auto& roll = r.rig.roll;

    Note note;
    note.lengthBeats = 4.0;
    for (int i = 0; i < 12; ++i)
        note.pitchPoints.push_back (CurvePoint (i / 11.0, (i % 3) * 0.5));
    const int id = r.ownStore.addNoteWithData (note);
    roll.syncNoteCache();

    const auto opening = roll.getLiveSimplify().startPitchSimplify ({ id });
    ASSERT_TRUE (opening.has_value());
    roll.openSimplifyPanel (*opening);

    auto* panel = dynamic_cast<SimplifyDialog*> (roll.dialogs.simplifyDialog.get());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &roll);
    EXPECT_EQ (panel->getBounds(), roll.getSimplifyPanelBounds());
    EXPECT_EQ (panel->maximum, opening->maximum);
    EXPECT_EQ (panel->target, opening->target);

    panel->onTargetChanged (3);
    const auto previewed = nvtest::storedNote (r.ownStore, id).pitchPoints.size();
    EXPECT_LE (previewed, 3u);

    juce::Component::SafePointer<juce::Component> watch (panel);
    panel->onApply();
    EXPECT_EQ (roll.dialogs.simplifyDialog, nullptr);
    EXPECT_EQ (nvtest::storedNote (r.ownStore, id).pitchPoints.size(), previewed);

    nvtest::dispatchPendingMessages();
    EXPECT_EQ (watch, nullptr);

    // One undo returns the curve as it was before the simplify began.
    r.ownStore.undo();
    EXPECT_EQ (nvtest::storedNote (r.ownStore, id).pitchPoints.size(), 12u);
}
