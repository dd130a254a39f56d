#include "editor/EditorTestRig.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"

#include <optional>

namespace
{
/** The editor shown in a window of its own, its output mode already chosen: keyboard focus needs a
    window on a real display (run under xvfb-run); without one the tests skip. */
class EditorToolbarX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no X display";

        xErrors.emplace();
        rig.realDisplays = true;
        rig.processor.outputModeChosen = true;
        shownEditor = &rig.open();
        window.emplace ("Norvalento", juce::Colours::black, 0);
        window->setContentNonOwned (shownEditor, true);
        window->setVisible (true);
        window->toFront (true);
        nvtest::dispatchPendingMessages();
    }

    void TearDown() override
    {
        if (window.has_value())
            window->clearContentComponent();
    }

    std::optional<nvtest::ScopedIgnoreXErrors> xErrors;
    nvtest::EditorTestRig rig { 100 };
    std::optional<juce::DocumentWindow> window;
    NorvalentoAudioProcessorEditor* shownEditor = nullptr;
};
} // namespace

TEST_F (EditorToolbarX11, ArmingRecordingGivesTheRollTheKeyboardFocus)
{
    auto& editor = *shownEditor;

    editor.fileButton.grabKeyboardFocus(); // the widgets refuse it: the focus stays where it was
    EXPECT_FALSE (editor.fileButton.hasKeyboardFocus (false));

    nvtest::ToolbarMouse::click (editor.recordButton, nvtest::ToolbarMouse::centre (editor.recordButton));
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (rig.processor.midiTakeRecorder.recordMidiNotes.load());
    EXPECT_TRUE (editor.roll.hasKeyboardFocus (true));

}

TEST_F (EditorToolbarX11, MenuItemsThatOpenARollPanelLetEscapeCloseIt)
{
    auto& editor = *shownEditor;
    auto& panels = editor.roll.panels;
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    // The File menu's Help and Export, the Settings menu's first five items. The shortcut sheet
    // opens customising: its first Escape goes back to the list, the second closes it.
    struct Item
    {
        bool fileMenu;
        int id;
        bool* open;
        int escapes;
    };

    const Item items[] = {
        { true, 14, &panels.helpOverlayOpen, 1 },       { true, 23, &panels.exportPanelOpen, 1 },
        { false, 1, &panels.shortcutsPanelOpen, 2 },    { false, 2, &panels.designPanelOpen, 1 },
        { false, 3, &panels.preferencesPanelOpen, 1 },  { false, 4, &panels.recordingPanelOpen, 1 },
        { false, 5, &panels.cameraPanelOpen, 1 },
    };

    for (const auto& item : items)
    {
        // A menu opened from the toolbar leaves the keys with the editor, not the roll.
        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        item.fileMenu ? editor.handleFileMenuResult (item.id) : editor.handleSettingsMenuResult (item.id);
        ASSERT_TRUE (*item.open) << "item " << item.id;

        for (int i = 0; i < item.escapes; ++i)
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));

        nvtest::dispatchPendingMessages();
        EXPECT_FALSE (*item.open) << "Escape left the panel of item " << item.id << " open";
        *item.open = false;
    }

}

// A roll panel opened from a toolbar menu must hear the Escape that closes it, even when only the
// toolbar was pressed before.
TEST_F (EditorToolbarX11, RecordingSettingsFromTheRecordMenuGiveTheRollTheKeyboardFocus)
{
    auto& editor = *shownEditor;
    ASSERT_FALSE (editor.roll.hasKeyboardFocus (true));

    constexpr int kRecordingSettingsItem = 20;
    editor.handleRecordOptionsResult (kRecordingSettingsItem, {});
    nvtest::dispatchPendingMessages();
    EXPECT_TRUE (editor.roll.panels.recordingPanelOpen);
    EXPECT_TRUE (editor.roll.hasKeyboardFocus (true));

}
