/*
 * Exercises the hosted editor page without a display: its placement arithmetic, docking and
 * detaching, hiding by the owner, the loading screen and what it paints. Most cases build a
 * PageRig, which wires the page to fake windows and fake display areas, gives it a factory for
 * plain components and records the detached changes it reports. A case then installs an editor,
 * acts on the page through calls or mouse events, and reads back bounds, settings and pixels. The
 * placement rules are static or stand-alone and are checked directly with numbers. Settings::get()
 * is shared between cases, so the rig saves and restores what it changes.
 */
#include "hosting/scan/HostedPluginEditor.h"

#include "editor/EditorTestRig.h"
#include "editor/EditorWindowHooks.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/FakeDisplayAreas.h"
#include "support/FakePluginInstance.h"
#include "support/MessageQueue.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Handle = HostedWindowHelpers::WindowHandle;

/** Windows of the test's making: components have the handles the test gives them; raises are
    written down. */
class FakeWindows final : public HostedWindowHelpers
{
public:
    // Filled by the test after a window exists, since the key is the component's address.
    std::map<const juce::Component*, Handle> windowOf;
    std::vector<Handle> raised;

    // A component without an entry has handle 0. The count check keeps the lookup from adding an
    // empty entry to the map.
    Handle getNativeWindowOf (const juce::Component& c) override { return windowOf.count (&c) ? windowOf[&c] : 0; }
    bool raiseWindow (Handle w) override { raised.push_back (w); return true; }
    std::vector<NativeWindow> getDescendantWindows (Handle) override { return {}; }
    // Each window is its own root and has no parent or descendants, so there is no window tree for
    // the page to find here.
    Handle getRootAncestor (Handle w) override { return w; }
    Handle getParentWindow (Handle) override { return 0; }
    Handle getForegroundWindow() override { return 0; }
    Handle getFocusedWindow() override { return 0; }
};

/** A page of 1000 x 700 whose plug-in makes editors of a fixed size, off the desktop. */
struct PageRig
{
    // The old settings are stored before they are overwritten. Mode 1 embeds the editor whatever
    // its name, and detachedSynthOnTop starts out true, which the pin and keep-on-top cases rely
    // on.
    explicit PageRig (int percent = 100) : settings (percent)
    {
        auto& s = Settings::get();
        saved = { s.pluginHostingMode, s.detachedSynthOnTop, s.synthOpensDetached };
        s.pluginHostingMode = 1;
        s.detachedSynthOnTop = true;
        page.placeWindowsOnDesktop = false;
        page.displayAreas = &displays;
        page.windowHelpers = &windows;
        page.setSize (1000, 700);
        // A component starts out invisible, and the editor's visibility follows the page's, so the
        // page is shown even though it has no parent.
        page.setVisible (true);
        // The size is read when an editor is made, not when the rig is built, so a case sets
        // editorSize before it calls install().
        page.createEditor = [this]
        {
            auto editor = std::make_unique<juce::Component>();
            editor->setSize (editorSize.x, editorSize.y);
            ++editorsMade;
            return editor;
        };
        page.onDetachedChanged = [this] (bool d) { changes.push_back (d); };
    }

    // The settings go back last, after the page has been taken down, so a value the page writes on
    // the way does not remain for the next case.
    ~PageRig()
    {
        page.destroyFloatingWindow();
        page.showBrowser();
        auto& s = Settings::get();
        s.pluginHostingMode = std::get<0> (saved);
        s.detachedSynthOnTop = std::get<1> (saved);
        s.synthOpensDetached = std::get<2> (saved);
    }

    // Goes through the page's own factory, so the first install counts as one in editorsMade.
    void install (const juce::String& name = "Pad") { page.setHostedEditor (page.createEditor(), name); }

    // Cases paint before they first read a clickable area such as the header or a button, and they
    // also check pixels in the returned image.
    juce::Image paint (const juce::String& snapshot) { return nvtest::saveComponentSnapshot (page, snapshot); }

    void press (juce::Point<float> at) { nvtest::ToolbarMouse::press (page, at); }

    // Member order matters: the settings are in force before the page is built, and the page is
    // destroyed before the fake windows and displays it points to.
    nvtest::ScopedEditorSettings settings;
    std::tuple<int, bool, bool> saved;
    nvtest::FakeDisplayAreas displays;
    FakeWindows windows;
    HostedPluginEditor page;
    juce::Point<int> editorSize { 600, 400 };
    int editorsMade = 0;
    std::vector<bool> changes;
};
} // namespace

// Mode 1 embeds even a listed plug-in and mode 2 makes even "Pad" native. Other values, 0 as well
// as 5 and 7, go by the name, which is matched without regard to case and also inside a longer
// name, as in "NI MASSIVE X".
TEST (HostedPluginEditorPage, DisplayModeRule)
{
    struct Case { const char* name; int mode; bool native; };
    for (const auto& c : { Case { "Kontakt 7", 0, true }, Case { "NI MASSIVE X", 0, true }, Case { "Omnisphere", 0, true },
                           Case { "fm8", 0, true }, Case { "Keyscape", 0, true }, Case { "Pad", 0, false },
                           Case { "Kontakt 7", 1, false }, Case { "Pad", 2, true }, Case { "Pad", 7, false },
                           Case { "Trilian", 5, true } })
        EXPECT_EQ (HostedPluginEditor::needsFloatingWindow (c.name, c.mode), c.native) << c.name << " mode " << c.mode;
}

// Centring leaves 10 pixels of width and 38 of height for the frame: (1000 - 600 - 10) / 2 = 195
// and (700 - 400 - 38) / 2 = 131. For an editor 660 high the same sum gives 1, which is raised to
// 6.
TEST (HostedPluginEditorPage, CentringAndClamping)
{
    struct Case { juce::Point<int> page, editor, offset; };
    for (const auto& c : { Case { { 1000, 700 }, { 600, 400 }, { 195, 131 } },
                           Case { { 1000, 700 }, { 600, 660 }, { 195, 6 } },    // y below 7 comes up to 6
                           Case { { 1000, 700 }, { 1200, 400 }, { 0, 131 } },   // wider than the page
                           Case { { 1000, 700 }, { 0, 0 }, { 0, 6 } },          // no size: the page's
                           Case { { 1000, 20 }, { 600, 400 }, { 195, 0 } } })   // lower than the header
    {
        HostedPluginEditor::EditorPlacement placement;
        placement.update (c.page, c.editor);
        EXPECT_EQ (placement.editorOffset, c.offset) << c.page.toString() << " / " << c.editor.toString();
    }

    // A wider editor slides between pw - ew - 10 and 0; y stays at most ph - 32.
    HostedPluginEditor::EditorPlacement wide;
    wide.update ({ 1000, 700 }, { 1200, 400 });
    // Both values are out of range on purpose. The lower limit for x is 1000 - 1200 - 10 = -210,
    // and the upper limit for y is 700 - 32 = 668.
    wide.editorOffset = { -500, 1000 };
    wide.clamp ({ 1000, 700 }, { 1200, 400 });
    EXPECT_EQ (wide.editorOffset, juce::Point<int> (-210, 668));
    // Clamping lets y go down to 0, whereas the centring above stops at 6.
    wide.editorOffset = { 40, -3 };
    wide.clamp ({ 1000, 700 }, { 1200, 400 });
    EXPECT_EQ (wide.editorOffset, juce::Point<int> (0, 0));
}

// The page centres the editor again on each resize until the user drags the header; from then on
// the offset is the user's, until a new editor arrives.
TEST (HostedPluginEditorPage, AfterAHeaderDragAResizeNoLongerRecentres)
{
    PageRig rig;
    rig.install();
    auto* editor = rig.page.getHostedEditorView();
    // The editor lies 5 pixels right of and 32 below its offset, so (195, 131) becomes (200, 163).
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (200, 163, 600, 400));

    // Not moved yet: a new page size centres again.
    rig.page.setSize (1100, 700);
    EXPECT_EQ (editor->getX(), 245 + 5);

    rig.paint ("hosted-page-before-drag");
    const auto header = rig.page.getHeaderBarArea();
    ASSERT_FALSE (header.isEmpty());
    // Taken left of the middle, away from the buttons at the right end of the header.
    const auto grab = header.getCentre().translated (-100.0f, 0.0f);
    rig.press (grab);
    rig.page.mouseDrag (nvtest::mouseAt (rig.page, grab.translated (-80.0f, 40.0f)));
    rig.page.mouseUp (nvtest::mouseAt (rig.page, grab.translated (-80.0f, 40.0f)));
    // The drag moves the offset by the mouse's distance: (245, 131) plus (-80, 40) is (165, 171).
    // The mouse-up at the same point adds nothing.
    EXPECT_EQ (rig.page.getEditorOffset(), juce::Point<int> (165, 171));
    EXPECT_EQ (editor->getPosition(), juce::Point<int> (170, 203));

    rig.page.setSize (1200, 760);
    // Centring at 1200 x 760 would have given (295, 161).
    EXPECT_EQ (rig.page.getEditorOffset(), juce::Point<int> (165, 171)) << "kept where the user put it";

    // A drag past the bottom stops with the header still on the page.
    rig.press (rig.page.getHeaderBarArea().getCentre());
    // No mouse-up follows, so the editor installed next arrives while this drag is still open.
    rig.page.mouseDrag (nvtest::mouseAt (rig.page, { 500.0f, 5000.0f }));
    EXPECT_EQ (rig.page.getEditorOffset().y, 760 - 32);

    // A new editor is centred afresh.
    rig.install ("Other");
    // (1200 - 600 - 10) / 2 = 295 and (760 - 400 - 38) / 2 = 161, so neither the dragged offset
    // nor the unfinished drag carries over.
    EXPECT_EQ (rig.page.getEditorOffset(), juce::Point<int> (295, 161));
}

// Sizes come from the editor and the scale, the place from the saved bounds or else from the
// page's display.
TEST (HostedPluginEditorPage, DetachedWindowSizeAndPlace)
{
    // The second display starts at x 1920, where the first ends, and is less high, so its right
    // edge is 3200 and its bottom 760.
    const juce::Array<juce::Rectangle<int>> two { juce::Rectangle<int> (0, 0, 1920, 1040), juce::Rectangle<int> (1920, 0, 1280, 760) };
    const juce::Rectangle<int> pageOnFirst { 100, 100, 1000, 700 };

    // 200 x 100 -> max(402, 220 s) x (header + 332), centred on the page's display.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 200, 100 }, 100, pageOnFirst, {}, two),
               juce::Rectangle<int> (402, 364).withCentre ({ 960, 520 }));
    // At 200 percent the scaled minimum takes over: 220 x 2 = 440 is more than 402.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 200, 100 }, 200, pageOnFirst, {}, two).getWidth(), 440);
    // The header is 48 high at 150 percent instead of 32; the 332 below it does not scale.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 200, 100 }, 150, pageOnFirst, {}, two).getHeight(), 48 + 332);
    // An editor without a size still gets a usable window.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({}, 100, pageOnFirst, {}, two).getWidth(), 802);

    // The saved place wins, on the display holding its centre, pulled inside its area.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 200, 100 }, 100, pageOnFirst, { 2000, 100, 500, 500 }, two),
               juce::Rectangle<int> (2000, 100, 402, 364));
    // The saved centre is (3000, 700), on the second display. Only the place is taken from the
    // saved bounds; the size is again 402 x 364, so the window is pulled back until it ends at
    // 3200 and 760.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 200, 100 }, 100, pageOnFirst, { 2800, 500, 400, 400 }, two),
               juce::Rectangle<int> (3200 - 402, 760 - 364, 402, 364));

    // Larger than the display: the display's size. No display: a 1280 x 800 area at the origin.
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 3000, 2000 }, 100, { 1950, 10, 100, 100 }, {}, two),
               two[1]);
    EXPECT_EQ (HostedPluginEditor::placeDetachedWindow ({ 3000, 2000 }, 100, pageOnFirst, {}, {}),
               juce::Rectangle<int> (0, 0, 1280, 800));
}

// A repeated call with the same value must neither save the settings, report a change nor replace
// the window.
TEST (HostedPluginEditorPage, DetachingTwiceWithTheSameValueSavesOnce)
{
    PageRig rig;
    rig.editorSize = { 200, 100 };
    rig.install();

    rig.page.setDetached (true);
    auto* window = rig.page.getFloatingHost();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Pad - Norvalento");
    // Centred on a display area of 1920 x 1040, whose middle is (960, 520).
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (402, 364).withCentre ({ 960, 520 }));
    EXPECT_TRUE (Settings::get().synthOpensDetached);
    ASSERT_NE (rig.page.getContentHost(), nullptr);
    EXPECT_EQ (rig.page.getContentHost()->getContent(), rig.page.getHostedEditorView()) << "a fresh editor in the window";
    // One editor from install() and one from the detach, which makes a new editor for the window
    // instead of moving the docked one.
    EXPECT_EQ (rig.editorsMade, 2);
    EXPECT_EQ (rig.changes, std::vector<bool> { true });

    // With the file gone, a second save would show as the file existing again.
    ASSERT_TRUE (getSettingsFile().deleteFile());
    rig.page.setDetached (true);
    EXPECT_FALSE (getSettingsFile().exists()) << "not saved again";
    EXPECT_EQ (rig.changes.size(), 1u);
    EXPECT_EQ (rig.page.getFloatingHost(), window);
}

// The window's close button, the pill in its header and the button on the page's placeholder must
// end in one state: docked, with an editor, the setting off and a single change reported for each
// direction.
TEST (HostedPluginEditorPage, EveryWayBackReachesTheSameDockedStateAndKeepsTheBounds)
{
    enum class Way { windowClose, redockPill, placeholderButton };

    for (const auto way : { Way::windowClose, Way::redockPill, Way::placeholderButton })
    {
        PageRig rig;
        rig.install();
        rig.page.setDetached (true);
        auto* window = rig.page.getFloatingHost();
        ASSERT_NE (window, nullptr);
        // Only the position changes. The size stays as the page chose it, so the second detach can
        // be compared by position.
        const juce::Rectangle<int> moved { 300, 200, window->getWidth(), window->getHeight() };
        window->setBounds (moved);

        if (way == Way::windowClose)
            window->closeButtonPressed();
        else if (way == Way::redockPill)
            rig.page.getContentHost()->onRedock();
        else
        {
            rig.paint ("hosted-page-placeholder-before-redock");
            rig.press (rig.page.getRedockButtonArea().getCentre());
        }

        // Runs whatever the chosen way has posted, so the checks see the finished state. The old
        // window pointer is not used after this.
        nvtest::dispatchPendingMessages();

        EXPECT_FALSE (rig.page.isDetached());
        EXPECT_EQ (rig.page.getFloatingHost(), nullptr);
        EXPECT_EQ (rig.page.getContentHost(), nullptr);
        ASSERT_TRUE (rig.page.hasHostedEditor());
        // Docked again, the editor is a direct child of the page and no longer of the window's
        // content host.
        EXPECT_EQ (rig.page.getHostedEditorView()->getParentComponent(), &rig.page);
        EXPECT_EQ (rig.page.getPluginName(), "Pad");
        EXPECT_FALSE (Settings::get().synthOpensDetached);
        EXPECT_EQ (rig.page.getSavedWindowBounds(), moved);
        EXPECT_EQ (rig.changes, (std::vector<bool> { true, false }));

        rig.page.setDetached (true);
        EXPECT_EQ (rig.page.getFloatingHost()->getPosition(), moved.getPosition()) << "where it was left";
    }
}

// When a plug-in changes the size of its own editor, the window adapts to it, but small
// differences do not make it jump.
TEST (HostedPluginEditorPage, DetachedWindowFollowsTheSynthResizingItsEditor)
{
    PageRig rig;
    rig.editorSize = { 500, 400 };
    rig.install();
    rig.page.setDetached (true);
    auto* window = rig.page.getFloatingHost();
    auto* host = rig.page.getContentHost();
    const auto topLeft = window->getPosition();

    // The window resizes so that its host holds the editor under the header, where it was.
    rig.page.getHostedEditorView()->setSize (700, 460);
    EXPECT_EQ (host->getWidth(), 700);
    // The header's 32 pixels come on top of the editor's 460.
    EXPECT_EQ (host->getHeight(), 460 + 32);
    EXPECT_EQ (window->getPosition(), topLeft);

    // Changes of a few pixels are left to the host's own layout.
    const auto before = window->getBounds();
    // 3 pixels wider and 4 lower than before, close enough for the window to stay as it is.
    rig.page.getHostedEditorView()->setSize (703, 456);
    EXPECT_EQ (window->getBounds(), before);
}

// An editor that allows its host to resize it is stretched to the space under the header, and the
// window takes over its size limits.
TEST (HostedPluginEditorPage, AnEditorResizableByItsHostFillsTheWindowAndLendsItsLimits)
{
    PageRig rig;
    nvtest::FakePluginInstance plugin ("Pad");
    rig.page.createEditor = [&plugin]() -> std::unique_ptr<juce::Component>
    {
        auto editor = std::make_unique<juce::GenericAudioProcessorEditor> (plugin);
        // The first flag lets the host resize the editor; the second leaves out the corner grip.
        editor->setResizable (true, false);
        editor->setResizeLimits (300, 120, 1600, 1200);
        editor->setSize (500, 300);
        return editor;
    };

    rig.install();
    rig.page.setDetached (true);
    auto* host = rig.page.getContentHost();
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (rig.page.getHostedEditorView());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (host->isFillingContent());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 32, host->getWidth(), host->getHeight() - 32));
    // Compares pointers: the window uses the editor's own constrainer, not a copy, so it depends
    // on that editor staying alive.
    EXPECT_EQ (rig.page.getFloatingHost()->getConstrainer(), editor->getConstrainer());

    // The window goes; the page keeps the editor, and its bounds for the next detach.
    const auto bounds = rig.page.getFloatingHost()->getBounds();
    // Removes the window directly, without setDetached (false). The page must still leave the
    // detached state and remember the bounds.
    rig.page.destroyFloatingWindow();
    EXPECT_EQ (rig.page.getFloatingHost(), nullptr);
    EXPECT_FALSE (rig.page.isDetached());
    EXPECT_TRUE (rig.page.hasHostedEditor());
    EXPECT_EQ (rig.page.getSavedWindowBounds(), bounds);
    // The plug-in is declared after the rig and destroyed before it, so the page goes back to its
    // browser while the processor behind the editor still exists.
    rig.page.showBrowser();
}

// The zOrderLowered flag is a one-time request: it is set when the window has been lowered, and a
// raise uses it up, so the regular calls do not keep fighting for the top.
TEST (HostedPluginEditorPage, KeepOnTopActsOnlyAfterTheListenerLoweredTheWindow)
{
    PageRig rig;
    rig.install();
    // Called before there is a window, where it must do nothing.
    rig.page.keepFloatingOnTop();
    rig.page.setDetached (true);
    // Handle 50 is arbitrary; it only has to be other than 0 and recognisable in the list of
    // raises.
    rig.windows.windowOf[rig.page.getFloatingHost()] = 50;

    rig.page.keepFloatingOnTop();
    EXPECT_TRUE (rig.windows.raised.empty());

    rig.page.zOrderLowered = true;
    rig.page.keepFloatingOnTop();
    EXPECT_EQ (rig.windows.raised, std::vector<Handle> { 50 });
    EXPECT_FALSE (rig.page.zOrderLowered);
    rig.page.keepFloatingOnTop();
    EXPECT_EQ (rig.windows.raised.size(), 1u);
}

// The owner's hiding is a state of its own, kept apart from the editor's visibility, so neither a
// layout, a tick nor the page being shown again may undo it.
TEST (HostedPluginEditorPage, AnOwnerHiddenEditorStaysHiddenThroughResizesAndTicks)
{
    PageRig rig;
    rig.install();
    auto* editor = rig.page.getHostedEditorView();

    rig.page.hideFloatingEditor();
    rig.page.setSize (1200, 800);
    rig.page.tick();
    rig.page.tick();
    EXPECT_FALSE (editor->isVisible());

    rig.page.restoreFloatingEditor();
    EXPECT_TRUE (editor->isVisible());
    EXPECT_FALSE (rig.page.isHiddenByOwner());

    // The editor follows a page that the editor window hides and shows, but not past the owner.
    rig.page.setVisible (false);
    EXPECT_FALSE (editor->isVisible());
    rig.page.setVisible (true);
    EXPECT_TRUE (editor->isVisible());
    rig.page.hideFloatingEditor();
    rig.page.setVisible (false);
    rig.page.setVisible (true);
    EXPECT_FALSE (editor->isVisible());
    rig.page.restoreFloatingEditor();

    // A restore with nothing hidden changes nothing.
    editor->setVisible (false);
    // Here the editor was hidden directly and not by the owner, so the restore has nothing to undo
    // and must not show it.
    rig.page.restoreFloatingEditor();
    EXPECT_FALSE (editor->isVisible());
}

// The loading screen and the browser exclude each other; showing one ends the other and clears the
// loading name.
TEST (HostedPluginEditorPage, ShowingTheBrowserEndsTheLoadingScreen)
{
    PageRig rig;
    rig.page.setLoadingState (true, "Pad");
    EXPECT_TRUE (rig.page.isLoading());
    EXPECT_FALSE (rig.page.isBrowserVisible());

    // A load overtaken by an unload is never reported: the unload's browser ends the loading.
    rig.page.destroyFloatingWindow();
    rig.page.showBrowser();
    EXPECT_FALSE (rig.page.isLoading());
    EXPECT_TRUE (rig.page.getLoadingName().isEmpty());
    EXPECT_TRUE (rig.page.isBrowserVisible());
}

// Uses the whole editor window to check that the synth host's callback is connected to the page.
// The callback is called directly, so no plug-in has to be loaded.
TEST (HostedPluginEditorPage, AnUnloadMidLoadLeavesTheBrowser)
{
    nvtest::EditorTestRig rig;
    auto& editor = rig.open();
    editor.hostedPage.setLoadingState (true, "Pad");

    // The synth host tells the editor before it removes its instance.
    rig.processor.synthHost.onBeforePluginRemoved();
    EXPECT_FALSE (editor.hostedPage.isLoading());
    EXPECT_TRUE (editor.hostedPage.isBrowserVisible());
}

TEST (HostedPluginEditorPage, PaintsHeaderPlaceholderAndLoadingScreen)
{
    PageRig rig;
    rig.install ("Pad Machine");
    rig.paint ("hosted-page-embedded");
    // The areas stay usable for the next two snapshots because the page keeps its size.
    const auto detach = rig.page.getDetachButtonArea(), close = rig.page.getCloseButtonArea();

    rig.page.mouseMove (nvtest::mouseAt (rig.page, detach.getCentre()));
    auto image = rig.paint ("hosted-page-embedded-detach-hover");
    // Read near the bottom left corner of the button, where the hover fill is not covered by the
    // icon.
    EXPECT_EQ (image.getPixelAt ((int) detach.getX() + 2, (int) detach.getBottom() - 2).getARGB(), 0xFF1D2838u);

    rig.page.mouseMove (nvtest::mouseAt (rig.page, close.getCentre()));
    image = rig.paint ("hosted-page-embedded-close-hover");
    const auto red = image.getPixelAt ((int) close.getX() + 2, (int) close.getBottom() - 2);
    // Ranges instead of an exact colour: clearly red, with little green.
    EXPECT_GT (red.getRed(), 150);
    EXPECT_LT (red.getGreen(), 80);
    EXPECT_EQ (close.getRight(), rig.page.getHeaderBarArea().getRight() - 8.0f);

    rig.page.setDetached (true);
    image = rig.paint ("hosted-page-placeholder-pinned");
    EXPECT_EQ (image.getPixelAt (4, 300).getARGB(), 0xFF0A0E1Au);
    const auto pin = rig.page.getPinToggleArea();
    // The row runs from x 431 to 571 and from y 440 to 462; 500 is the middle of the page.
    EXPECT_EQ (pin, juce::Rectangle<float> (500.0f - 69.0f, 294.0f + 146.0f, 140.0f, 22.0f));
    // The check mark's green.
    EXPECT_GT (image.getPixelAt (500 - 59, 294 + 159).getGreen(), 120);

    // The pin row toggles the setting and saves it.
    rig.press (pin.getCentre());
    EXPECT_FALSE (Settings::get().detachedSynthOnTop);
    // The open window follows the setting at once, without being detached again.
    EXPECT_FALSE (rig.page.getFloatingHost()->isAlwaysOnTop());
    image = rig.paint ("hosted-page-placeholder-auto");
    // The same pixel as before the press, 10 right of and 13 below the row's corner, is dark once
    // the mark is gone.
    EXPECT_LT (image.getPixelAt (500 - 59, 294 + 159).getGreen(), 80);

    // Back to the docked page and its browser first, so the loading screen is not painted over a
    // placeholder or an editor.
    rig.page.setDetached (false);
    rig.page.showBrowser();
    rig.page.setLoadingState (true, "Pad Machine");
    image = rig.paint ("hosted-page-loading");
    EXPECT_EQ (image.getPixelAt (500, 294).getARGB(), 0xFF22C55Eu);
    EXPECT_EQ (image.getPixelAt (4, 650).getARGB(), 0xFF0A0E1Au);
}
