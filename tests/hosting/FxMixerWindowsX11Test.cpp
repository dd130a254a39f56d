#include "hosting/FxFloatHost.h"
#include "hosting/FxMixerTestSupport.h"
#include "hosting/GenFloatWindow.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "support/EffectFixtures.h"
#include "support/ScopedIgnoreXErrors.h"

#include <gtest/gtest.h>

namespace
{
bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

TEST (FxMixerWindowsX11, PopOutPinAndRedockFollowTheEffectAcrossAReorder)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    const nvtest::ScopedIgnoreXErrors xErrors;

    nvtest::MixerRig rig;
    auto* first = rig.load (0, "First");
    rig.load (1, "Second");
    rig.panel.setTopLeftPosition (800, 400);
    auto editor = std::make_unique<juce::Component>();
    editor->setSize (260, 140);
    auto* editorPtr = editor.get();
    rig.panel.showSlotEditorFrame (0, std::move (editor));
    ASSERT_NE (rig.frame (0), nullptr);

    // Dragged away, reordered, then popped out from the frame's own button: the window is the
    // moved effect's.
    rig.frame (0)->setTopLeftPosition (400, 300);
    rig.panel.swapSlotsWithEditors (0, 1);
    rig.frame (1)->onPopOut();
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.editorWindows[1] != nullptr; }));
    EXPECT_EQ (rig.frame (1), nullptr);
    auto* window = rig.panel.editorWindows[1].get();
    EXPECT_EQ (window->editor.get(), editorPtr);   // handed over, not recreated
    EXPECT_EQ (window->getName(), "First");
    EXPECT_TRUE (window->isAlwaysOnTop());
    ASSERT_NE (window->host, nullptr);
    EXPECT_EQ (window->host->getHeight(), 140 + 30);
    nvtest::saveComponentSnapshot (*window->host, "fx_float_window_host_s100");

    // The pin pill switches the window's stacking.
    window->host->mouseDown (nvtest::ToolbarMouse::event (*window->host, window->host->pinButton.getCentre(),
                                                          nvtest::ToolbarMouse::left()));
    EXPECT_FALSE (window->isAlwaysOnTop());

    // Another swap, then RE-DOCK: a fresh frame at the cascade place of the effect's new slot,
    // not where the frame was dragged before the pop-out.
    rig.panel.swapSlotsWithEditors (0, 1);
    ASSERT_EQ (rig.processor.fxChain.slots[0].plugin.get(), first);
    rig.panel.editorWindows[0]->host->onRedock();
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.frame (0) != nullptr; }));
    EXPECT_EQ (rig.panel.editorWindows[0], nullptr);
    EXPECT_EQ (rig.frame (0)->editor.get(), editorPtr);
    EXPECT_EQ (rig.frame (0)->getPosition(), juce::Point<int> (60, 70));

    // Pop out again and close with the window's own button: gone at once, editor with it.
    rig.frame (0)->onPopOut();
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.editorWindows[0] != nullptr; }));
    rig.panel.editorWindows[0]->closeButtonPressed();
    EXPECT_EQ (rig.panel.editorWindows[0], nullptr);
    EXPECT_EQ (rig.processor.fxChain.slots[0].plugin.get(), first);
}

TEST (FxMixerWindowsX11, GeneratorWindowClosesByPostAndOnReplace)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display";
    const nvtest::ScopedIgnoreXErrors xErrors;

    nvtest::MixerRig rig;
    rig.panel.generatorWindow = std::make_unique<GenFloatWindow> ("Arp", rig.panel);
    EXPECT_EQ (rig.panel.generatorWindow->getName(), juce::String::fromUTF8 ("Arp \xe2\x80\x94 MIDI GEN"));
    EXPECT_TRUE (rig.panel.generatorWindow->isAlwaysOnTop());
    rig.panel.generatorWindow->closeButtonPressed();
    EXPECT_NE (rig.panel.generatorWindow, nullptr);   // never deleted inside its own handler
    ASSERT_TRUE (nvtest::settleUntil ([&rig] { return rig.panel.generatorWindow == nullptr; }));

    // Replacing the generator takes its window first.
    rig.processor.midiGenerator.installInstance (std::make_unique<nvtest::ScalingEffectStub> (1.0f, "Arp"), "/stub", {});
    rig.panel.generatorWindow = std::make_unique<GenFloatWindow> ("Arp", rig.panel);
    rig.processor.midiGenerator.installInstance (std::make_unique<nvtest::ScalingEffectStub> (1.0f, "Chords"), "/stub", {});
    EXPECT_EQ (rig.panel.generatorWindow, nullptr);
}
} // namespace
