#include "editor/EditorTestRig.h"

#include "support/ScopedIgnoreXErrors.h"

namespace
{
/** The standalone application's window around an editor: a document window whose content is the
    editor, as the framework's standalone holder builds it. */
struct StandaloneWindow
{
    explicit StandaloneWindow (NorvalentoAudioProcessorEditor& editor, bool nativeTitleBar = true)
        : window ("Norvalento", juce::Colours::black, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        // A window wearing the system's title bar, or (as the framework's standalone holder draws
        // it) its own, with the minimise and close boxes.
        window.setUsingNativeTitleBar (nativeTitleBar);
        window.setContentNonOwned (&editor, true);
        window.setResizable (true, false);
        window.setTopLeftPosition (100, 80);
        window.setVisible (true);
    }

    ~StandaloneWindow() { window.clearContentComponent(); }

    juce::Rectangle<int> peerBounds() const
    {
        auto* peer = window.getPeer();
        return peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();
    }

    juce::DocumentWindow window;
};
} // namespace

// The standalone window against a real display; needs one (for example under xvfb-run).
TEST (EditorFullscreenX11, CoversTheDisplayAndGoesBackToWhereItWas)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.realDisplays = true;
    rig.processor.editorW = 900;
    rig.processor.editorH = 600;
    auto& editor = rig.open();

    const auto display = DisplayAreas::system().getMainDisplay();
    ASSERT_TRUE (display.has_value());
    const auto total = display->totalArea;

    StandaloneWindow standalone (editor);
    auto& window = standalone.window;
    const auto before = window.getBounds();
    ASSERT_EQ (editor.getWidth(), 900);

    editor.fullscreenButton.onClick();
    ASSERT_TRUE (editor.isFullscreen());
    const juce::Rectangle<int> covering { total.getX() - 1, total.getY() - 1, total.getWidth() + 2, total.getHeight() + 2 };
    EXPECT_EQ (window.getBounds(), covering);
    EXPECT_EQ (standalone.peerBounds(), covering);
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_FALSE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (editor.fullscreenButton.isOn());
    // The editor fills the window, and that size is not the sketch's.
    EXPECT_GE (editor.getWidth(), total.getWidth());
    EXPECT_EQ (rig.processor.editorW, 900);
    EXPECT_EQ (rig.processor.editorH, 600);

    editor.toggleFullscreen();
    rig.runScheduled();
    EXPECT_FALSE (editor.isFullscreen());
    EXPECT_EQ (window.getBounds(), before);
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_TRUE (window.isResizable());
    EXPECT_EQ (editor.getBounds().getWidth(), 900);
    EXPECT_EQ (editor.getBounds().getHeight(), 600);
    EXPECT_EQ (rig.processor.editorW, 900);
    EXPECT_EQ (rig.processor.editorH, 600);

    // A window the user shrank while fullscreen is taken back to fullscreen, not restored; the
    // bounds from before fullscreen are still the ones to go back to.
    editor.toggleFullscreen();
    window.setBounds (200, 150, 600, 400);
    editor.toggleFullscreen();
    EXPECT_TRUE (editor.isFullscreen());
    EXPECT_EQ (window.getBounds(), covering);

    editor.toggleFullscreen();
    rig.runScheduled();
    EXPECT_FALSE (editor.isFullscreen());
    EXPECT_EQ (window.getBounds(), before);
}

// The framework's standalone holder draws its own title bar with the close box; leaving
// fullscreen must give that one back, not the system's (which a display without a window manager
// does not draw, leaving the window with no way to close it), also after a shrink took it back.
TEST (EditorFullscreenX11, GivesBackTheTitleBarTheWindowDrewItself)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.realDisplays = true;
    rig.processor.editorW = 900;
    rig.processor.editorH = 600;
    auto& editor = rig.open();

    StandaloneWindow standalone (editor, false);
    auto& window = standalone.window;
    const auto titleBar = window.getTitleBarHeight();
    ASSERT_GT (titleBar, 0);
    const auto before = window.getBounds();

    for (const bool shrunkWhileFullscreen : { false, true })
    {
        SCOPED_TRACE (shrunkWhileFullscreen ? "shrunk while fullscreen" : "straight back");
        editor.toggleFullscreen();
        ASSERT_TRUE (editor.isFullscreen());
        EXPECT_EQ (window.getTitleBarHeight(), 0);

        if (shrunkWhileFullscreen)
        {
            window.setBounds (200, 150, 600, 400);
            editor.toggleFullscreen();
            ASSERT_TRUE (editor.isFullscreen());
        }

        editor.toggleFullscreen();
        rig.runScheduled();
        EXPECT_FALSE (editor.isFullscreen());
        EXPECT_FALSE (window.isUsingNativeTitleBar());
        EXPECT_EQ (window.getTitleBarHeight(), titleBar);
        EXPECT_EQ (window.getBounds(), before);
    }
}

TEST (EditorFullscreenX11, TheSettingsMenusItemGoesInAndComesBack)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::EditorTestRig rig (100, nvtest::EditorTestRig::Wrapper::standalone);
    rig.realDisplays = true;
    // Smaller than the display, so that the way back needs no fitting.
    rig.processor.editorW = 900;
    rig.processor.editorH = 600;
    auto& editor = rig.open();
    StandaloneWindow standalone (editor);
    const auto before = standalone.window.getBounds();

    // "Fullscreen  (F11)", chosen twice.
    constexpr int fullscreenItem = 8;
    editor.handleSettingsMenuResult (fullscreenItem);
    EXPECT_TRUE (editor.isFullscreen());
    EXPECT_NE (standalone.window.getBounds(), before);

    editor.handleSettingsMenuResult (fullscreenItem);
    rig.runScheduled();
    EXPECT_FALSE (editor.isFullscreen());
    EXPECT_EQ (standalone.window.getBounds(), before);
}
