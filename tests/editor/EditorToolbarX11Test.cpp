#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

// Keyboard focus needs a window on a real display; run under xvfb-run.
TEST (EditorToolbarX11, ArmingRecordingGivesTheRollTheKeyboardFocus)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100);
    rig.realDisplays = true;
    rig.processor.outputModeChosen = true;
    auto& editor = rig.open();

    juce::DocumentWindow window ("Norvalento", juce::Colours::black, 0);
    window.setContentNonOwned (&editor, true);
    window.setVisible (true);
    window.toFront (true);
    nvtest::dispatchPendingMessages();

    editor.fileButton.grabKeyboardFocus(); // the widgets refuse it: the focus stays where it was
    EXPECT_FALSE (editor.fileButton.hasKeyboardFocus (false));

    nvtest::ToolbarMouse::click (editor.recordButton, nvtest::ToolbarMouse::centre (editor.recordButton));
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (rig.processor.midiTakeRecorder.recordMidiNotes.load());
    EXPECT_TRUE (editor.roll.hasKeyboardFocus (true));

    window.clearContentComponent();
}

// A roll panel opened from a toolbar menu must hear the Escape that closes it, even when only the
// toolbar was pressed before.
TEST (EditorToolbarX11, RecordingSettingsFromTheRecordMenuGiveTheRollTheKeyboardFocus)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100);
    rig.realDisplays = true;
    rig.processor.outputModeChosen = true;
    auto& editor = rig.open();

    juce::DocumentWindow window ("Norvalento", juce::Colours::black, 0);
    window.setContentNonOwned (&editor, true);
    window.setVisible (true);
    window.toFront (true);
    nvtest::dispatchPendingMessages();
    ASSERT_FALSE (editor.roll.hasKeyboardFocus (true));

    constexpr int kRecordingSettingsItem = 20;
    editor.handleRecordOptionsResult (kRecordingSettingsItem, {});
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (editor.roll.panels.recordingPanelOpen);
    EXPECT_TRUE (editor.roll.hasKeyboardFocus (true));

    window.clearContentComponent();
}
