/*
 * Drives the hosted editor page and the detached synth window on a real X display, and asks the X
 * helpers which native window is the parent of which. The cases skip themselves when there is no
 * display. Each puts the scoped error and settings guards in place first, then builds a page
 * inside a visible top-level window, installs an editor, and moves it between page and detached
 * window. Settings::get() is shared by the whole process, so the guards must outlive the windows
 * that read it. The last case, built only when both plug-in binaries are defined, does the same
 * with real plug-in editors.
 */
#include "hosting/scan/HostedPluginEditor.h"

#include "editor/EditorTestRig.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

namespace
{
/** A top-level window on the real display holding the synth page at (20, 30) of its content. */
struct TopWindow
{
    // The false passed with the content keeps the window at the bounds given here instead of
    // shrinking it to the content. The window does not own the content, so the caller's component
    // has to outlive it.
    explicit TopWindow (juce::Component& content)
        : window ("Norvalento", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (&content, false);
        window.setBounds (60, 60, 1100, 800);
        window.setVisible (true);
    }

    // Lets go of the content before the window dies. After an earlier clear this finds nothing to
    // remove, so a window that already lost its content to another one can be destroyed without
    // disturbing it.
    ~TopWindow() { window.clearContentComponent(); }

    juce::DocumentWindow window;
};

// Overrides the process-wide hosting mode for one scope. It is declared after
// ScopedEditorSettings, so it puts its value back before those settings are undone.
struct HostingMode
{
    explicit HostingMode (int mode) : saved (Settings::get().pluginHostingMode) { Settings::get().pluginHostingMode = mode; }
    ~HostingMode() { Settings::get().pluginHostingMode = saved; }
    int saved;
};

// The variable alone is not enough: createX11 can still return null, and both are needed before a
// window is made.
bool haveDisplay (const std::unique_ptr<HostedWindowHelpers>& helpers)
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty() && helpers != nullptr;
}
} // namespace

// The synth's editor in a native child window of the app's own window; needs a display (for
// example under xvfb-run).
TEST (HostedPageX11, NativeWindowModeFollowsTheTopLevelWindow)
{
    const auto helpers = HostedWindowHelpers::createX11();

    if (! haveDisplay (helpers))
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::ScopedEditorSettings settings;
    // Mode 2 asks for a native window whatever the plug-in is called; "Pad" would be embedded
    // under mode 0.
    HostingMode mode (2);

    juce::Component content;
    content.setSize (1100, 800);
    HostedPluginEditor page;
    // The page only borrows the helpers, which are declared first and so outlive it.
    page.windowHelpers = helpers.get();
    content.addAndMakeVisible (page);
    page.setBounds (20, 30, 1000, 700);
    // The window exists before the editor is installed, so the page already has a native window to
    // hang the child on.
    auto first = std::make_unique<TopWindow> (content);

    auto editor = std::make_unique<juce::Component>();
    editor->setSize (300, 200);
    // Ownership moves to the page on the next line. The pointer is used only up to the detach,
    // since a detach can replace the editor.
    auto* view = editor.get();
    page.setHostedEditor (std::move (editor), "Pad");

    ASSERT_TRUE (page.isNativeWindowMode());
    ASSERT_TRUE (view->isOnDesktop());
    const auto firstWindow = helpers->getNativeWindowOf (first->window);
    EXPECT_EQ (helpers->getParentWindow (helpers->getNativeWindowOf (*view)), firstWindow);
    // The child's position counts from the top-level window's content, so the page's own (20, 30)
    // is added to the editor's place within the page.
    EXPECT_EQ (view->getPosition(), juce::Point<int> (20, 30) + page.getEditorBounds().getPosition());
    EXPECT_TRUE (view->isVisible());

    // Covered by a dialog: hidden through resizes and ticks until the owner restores it.
    page.hideFloatingEditor();
    page.setSize (900, 650);
    page.tick();
    EXPECT_FALSE (view->isVisible());
    page.restoreFloatingEditor();
    EXPECT_TRUE (view->isVisible());

    // The top-level window changes (a host re-creating its window): the child follows it.
    first->window.clearContentComponent();
    // The first window is still alive while the second one is made, so their handles cannot
    // coincide and the comparison below means something.
    TopWindow second (content);
    page.tick();
    const auto secondWindow = helpers->getNativeWindowOf (second.window);
    ASSERT_NE (secondWindow, firstWindow);
    EXPECT_EQ (helpers->getParentWindow (helpers->getNativeWindowOf (*view)), secondWindow);
    first.reset();

    // Detached, the native child lives in the detached window, under its header.
    page.setDetached (true);
    // No factory has been set up to this point, so this first detach only has to produce a window.
    // The second one, with a factory, is where the child's parent is checked.
    auto* detachedWindow = page.getFloatingHost();
    ASSERT_NE (detachedWindow, nullptr);
    page.createEditor = [] { auto e = std::make_unique<juce::Component>(); e->setSize (300, 200); return e; };
    page.setDetached (false);
    page.setDetached (true);
    // Fetched anew from the page, because the editor in the window now comes from the factory.
    ASSERT_NE (page.getHostedEditorView(), nullptr);
    EXPECT_TRUE (page.isNativeWindowMode());
    EXPECT_EQ (helpers->getParentWindow (helpers->getNativeWindowOf (*page.getHostedEditorView())),
               helpers->getNativeWindowOf (*page.getFloatingHost()));
    EXPECT_EQ (page.getHostedEditorView()->getPosition(), juce::Point<int> (1, synthHeaderBarHeight()));

    // Docking keeps the native child; only the return to the browser ends native window mode.
    page.setDetached (false);
    EXPECT_TRUE (page.isNativeWindowMode());
    page.destroyFloatingWindow();
    page.showBrowser();
    EXPECT_FALSE (page.isNativeWindowMode());
}

// A scale change alters the header height, and a normal window grows by the difference while a
// maximised one must not move.
TEST (HostedPageX11, AMaximisedWindowKeepsItsSizeWhenTheScaleChanges)
{
    const auto helpers = HostedWindowHelpers::createX11();

    if (! haveDisplay (helpers))
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::ScopedEditorSettings settings (100);
    DetachedSynthWindow window ("Pad", nullptr);
    auto host = createFloatContentHost();
    window.setContentNonOwned (host.get(), false);
    window.setBounds (100, 100, 700, 632);
    window.setVisible (true);
    window.setFullScreen (true);
    ASSERT_TRUE (window.isFullScreen());
    const auto maximised = window.getBounds();

    Settings::get().uiScale = 150;
    host->followScale();
    EXPECT_EQ (window.getBounds(), maximised);

    // The host follows the scale back to 100 before the bounds are set, so the 632 below includes
    // a 32 pixel header. At 150 the header is 48, hence 632 - 32 + 48 = 648, with the width
    // unchanged.
    window.setFullScreen (false);
    Settings::get().uiScale = 100;
    host->followScale();
    window.setBounds (100, 100, 700, 632);
    Settings::get().uiScale = 150;
    host->followScale();
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 100, 700, 648));
    // The host is declared after the window and is destroyed before it, so the window must drop
    // its pointer first.
    window.clearContentComponent();
}

#if defined (NV_FIX_SYNTH_BINARY) && defined (NV_FIX_FX_EDITOR_BINARY)
#include "support/HostedInstances.h"

// Real plug-in editors in the detached window. The framework's window around a hosted VST3 view
// never declares itself resizable by the host, so both FixSynth's editor (resizable inside its own
// plug-in) and FixFxEditor's fixed 360 x 180 keep their sizes and are centred under the header.
TEST (HostedPageX11, HostedPluginEditorsKeepTheirSizeInTheDetachedWindow)
{
    const auto helpers = HostedWindowHelpers::createX11();

    if (! haveDisplay (helpers))
        GTEST_SKIP() << "no X display";

    nvtest::ScopedIgnoreXErrors xErrors;
    nvtest::ScopedEditorSettings settings;
    HostingMode mode (1);
    SynthHost host;
    host.prepareToPlay (48000.0, 512);

    // A VST3 binary lies at Contents/<architecture>/ inside its bundle, so three steps up from the
    // file give the bundle folder.
    const auto fxBundle = juce::File (NV_FIX_FX_EDITOR_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();

    // A width of 0 means the size is not known here, and the width check is skipped.
    struct Case { juce::String bundle; int width; };
    for (const auto& c : { Case { nvtest::fixSynthBundle(), 0 }, Case { fxBundle, 360 } })
    {
        auto instance = nvtest::createFromBundle (host, nvtest::describeBundle (host, c.bundle));
        ASSERT_NE (instance, nullptr) << c.bundle;

        juce::Component content;
        content.setSize (1100, 800);
        HostedPluginEditor page;
        page.windowHelpers = helpers.get();
        content.addAndMakeVisible (page);
        page.setBounds (20, 30, 1000, 700);
        TopWindow top (content);
        // createEditorIfNeeded returns the existing editor while there is one. The page must
        // therefore have deleted its old editor before it calls this again, or two owners would
        // hold the same object.
        page.createEditor = [&instance]() -> std::unique_ptr<juce::Component>
        { return std::unique_ptr<juce::Component> (instance->createEditorIfNeeded()); };

        page.setHostedEditor (page.createEditor(), instance->getName());
        ASSERT_TRUE (page.hasHostedEditor());
        page.setDetached (true);

        auto* window = page.getFloatingHost();
        auto* contentHost = page.getContentHost();
        ASSERT_NE (window, nullptr);
        auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (page.getHostedEditorView());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (window->getName(), instance->getName() + " - Norvalento");
        EXPECT_FALSE (contentHost->isFillingContent()) << c.bundle;

        if (c.width > 0)
            EXPECT_EQ (editor->getWidth(), c.width);

        // In a host 400 wide, an editor of 360 would start at (400 - 360) / 2 = 20. An editor
        // larger than the host starts at 0, not at a negative place.
        EXPECT_EQ (editor->getX(), std::max (0, (contentHost->getWidth() - editor->getWidth()) / 2)) << c.bundle;
        EXPECT_EQ (editor->getY(), synthHeaderBarHeight() + std::max (0, (contentHost->getHeight() - synthHeaderBarHeight() - editor->getHeight()) / 2));

        page.setDetached (false);
        EXPECT_EQ (page.getFloatingHost(), nullptr);
        EXPECT_TRUE (page.hasHostedEditor());
        page.showBrowser();
    }
}
#endif
