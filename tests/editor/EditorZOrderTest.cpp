/*
 * Checks how a detached synth window is restacked as the pointer enters and leaves the editor.
 * ZOrderRig opens an editor on a FakeStacking that answers from two maps and logs the requests, so
 * a test sends mouse events or changes page state and then reads the logs. The maps are filled
 * after the editor and the floating window exist, because their keys are component addresses. The
 * last test reuses the maps to follow the set of hooked windows.
 */
#include "editor/EditorTestRig.h"

#include "editor/EditorWindowHooks.h"
#include "editor/toolbar/ToolbarMouse.h"

#include <map>

namespace
{
using nvtest::EditorTestRig;
using Handle = HostedWindowHelpers::WindowHandle;

/** A windowing system of the test's making: components have the windows the test gives them,
    and every restack is written down. */
class FakeStacking final : public HostedWindowHelpers
{
public:
    std::map<const juce::Component*, Handle> windowOf;
    std::map<Handle, Handle> rootOf;
    std::vector<std::pair<Handle, Handle>> lowered;
    std::vector<Handle> raised;

    // Counting first keeps the lookup from inserting an entry; a component without a window reads
    // as 0.
    Handle getNativeWindowOf (const juce::Component& c) override { return windowOf.count (&c) ? windowOf[&c] : 0; }
    Handle getRootAncestor (Handle w) override                  { return rootOf.count (w) ? rootOf[w] : w; }
    // Reports success but keeps no actual stacking, so the order can be judged from the log alone.
    bool lowerWindowBelow (Handle w, Handle reference) override { lowered.emplace_back (w, reference); return true; }
    bool raiseWindow (Handle w) override                        { raised.push_back (w); return true; }
    std::vector<NativeWindow> getDescendantWindows (Handle) override { return {}; }
    Handle getParentWindow (Handle) override                    { return 0; }
    Handle getForegroundWindow() override                       { return 0; }
    Handle getFocusedWindow() override                          { return 0; }
};

constexpr Handle kFloating = 50, kEditorWindow = 10, kHostFrame = 1;

struct ZOrderRig
{
    ZOrderRig()
    {
        rig.windowHelpers = &stacking;
        previousOnTop = Settings::get().detachedSynthOnTop;
        Settings::get().detachedSynthOnTop = false;
        auto& editor = rig.open();
        page().detachedWindow = std::make_unique<DetachedSynthWindow> ("Synth", nullptr, false);
        page().detached = true;
        stacking.windowOf[page().detachedWindow.get()] = kFloating;
        stacking.windowOf[&editor] = kEditorWindow;
        // The editor's window 10 sits inside frame 1, so a correct request names 1 as the
        // reference and not 10.
        stacking.rootOf[kEditorWindow] = kHostFrame;
    }

    ~ZOrderRig() { Settings::get().detachedSynthOnTop = previousOnTop; }

    HostedPluginEditor& page() { return rig.editor->hostedPage; }
    void enter() { rig.editor->smartZOrderListener->mouseEnter (nvtest::mouseAt (*rig.editor, { 100, 100 })); }
    void exit() { rig.editor->smartZOrderListener->mouseExit (nvtest::mouseAt (*rig.editor, { 100, 100 })); }

    // Declared before the rig and so destroyed after it, since the rig holds a pointer to it.
    FakeStacking stacking;
    EditorTestRig rig;
    bool previousOnTop = true;
};
} // namespace

TEST (EditorZOrder, PointerInsideLowersTheFloatingWindowOnce)
{
    ZOrderRig z;
    z.enter();
    // The second entry adds no request because the page is already marked as lowered.
    z.enter();
    ASSERT_EQ (z.stacking.lowered.size(), 1u);
    EXPECT_EQ (z.stacking.lowered[0], std::make_pair (kFloating, kHostFrame)) << "behind the outermost window";
    EXPECT_TRUE (z.page().zOrderLowered);

    // Leaving hands it back to the page, which puts it on top again.
    z.exit();
    EXPECT_EQ (z.stacking.raised, std::vector<Handle> { kFloating });
    EXPECT_FALSE (z.page().zOrderLowered);
    z.enter();
    // The log is not cleared, so 2 is the first lowering plus the one after the exit reset the
    // mark.
    EXPECT_EQ (z.stacking.lowered.size(), 2u);
}

TEST (EditorZOrder, NothingMovesWhenKeptOnTopDockedOrUnderAModal)
{
    {
        ZOrderRig z;
        // Has to follow the rig, whose constructor turns the setting off.
        Settings::get().detachedSynthOnTop = true;
        z.enter();
        EXPECT_TRUE (z.stacking.lowered.empty());
    }
    {
        ZOrderRig z;
        // The floating window and its handle still exist; the page's flag alone decides here.
        z.page().detached = false;
        z.enter();
        z.exit();
        EXPECT_TRUE (z.stacking.lowered.empty());
        EXPECT_TRUE (z.stacking.raised.empty());
    }
    {
        ZOrderRig z;
        z.enter();
        ASSERT_EQ (z.stacking.lowered.size(), 1u);

        juce::Component modal;
        modal.enterModalState (false);
        z.exit();
        z.enter();
        EXPECT_TRUE (z.stacking.raised.empty()) << "no raise while a modal component shows";
        EXPECT_EQ (z.stacking.lowered.size(), 1u);

        // Lowered before the modal appeared: the first exit after it closes raises it.
        modal.exitModalState (0);
        z.exit();
        EXPECT_EQ (z.stacking.raised, std::vector<Handle> { kFloating });
    }
}

TEST (EditorZOrder, SynthPageRegistersTheWindowThatShowsAHostedEditor)
{
    ZOrderRig z;
    // Docked, the page's own window 77 shows the hosted view, so that is the handle to be hooked.
    z.page().detached = false;
    z.stacking.windowOf[&z.page()] = 77;

    auto view = std::make_unique<juce::Component>();
    z.page().setHostedEditor (std::move (view), "Hosted");
    EXPECT_TRUE (getHookedEditorSet().contains (77));
    EXPECT_EQ (z.page().getHookedWindow(), 77u);

    z.page().showBrowser();
    EXPECT_FALSE (getHookedEditorSet().contains (77));
    EXPECT_EQ (z.page().getHookedWindow(), 0u);
}
