/*
 * Checks the editor's detached synth window, the header controls the built-in shell takes from the
 * parameter strip, the gains and generator that survive a workspace reset, and the drawing of
 * Quick Start rows. The editor tests open an editor through a rig, call its methods directly and
 * then look at its members. Work the editor puts off to a later turn runs when a test calls
 * rig.runScheduled(), so some checks come in pairs around that call.
 */
#include "editor/EditorTestRig.h"
#include "editor/QuickStartRows.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::EditorTestRig;

NorvalentoAudioProcessorEditor& openOffDesktop (EditorTestRig& rig)
{
    auto& editor = rig.open();
    editor.hostedPage.placeWindowsOnDesktop = false;
    return editor;
}

// Puts the process-wide pin setting back when the scope ends, also when a failed ASSERT returns
// early, so a test that toggles it cannot change what later tests start from.
struct PinSetting
{
    PinSetting() : saved (Settings::get().detachedSynthOnTop) {}
    ~PinSetting() { Settings::get().detachedSynthOnTop = saved; }
    bool saved;
};
} // namespace

// The expected position is the display area less the window, halved: (1920 - 1020) / 2 = 450
// across and (1040 - 840) / 2 = 100 down.
TEST (EditorDetach, TheSamplerPanelDetachesIntoItsOwnCentredWindowOnce)
{
    EditorTestRig rig;
    auto& editor = openOffDesktop (rig);
    auto& shell = editor.builtInShell;
    shell.showSamplerPage();

    editor.detachBuiltInPanel();
    auto* window = editor.detachedSynthWindow.get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), DetachedSynthWindow::titleFor ("Norvalento Sampler"));
    // 1020 x 840, centred in the fake display's 1920 x 1040 user area.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (450, 100, 1020, 840));
    EXPECT_TRUE (window->isVisible());
    ASSERT_NE (editor.detachedSynthContent, nullptr);
    EXPECT_EQ (editor.detachedSynthContent->getContent(), &shell.getSamplerPanel());
    EXPECT_TRUE (editor.detachedSynthContent->isFillingContent());
    EXPECT_TRUE (shell.isDetached());
    EXPECT_FALSE (shell.getSynthPanel().isVisible());

    // A second request while the window is open is ignored.
    shell.showSynthPage();
    editor.detachBuiltInPanel();
    EXPECT_EQ (editor.detachedSynthWindow.get(), window);
    EXPECT_EQ (window->getName(), DetachedSynthWindow::titleFor ("Norvalento Sampler"));

    // The close button docks it back on the next turn; the shell has its panels again.
    window->closeButtonPressed();
    // Still open here: re-docking destroys the window, which must not happen while its own
    // closeButtonPressed() is running.
    EXPECT_NE (editor.detachedSynthWindow, nullptr);
    rig.runScheduled();
    EXPECT_EQ (editor.detachedSynthWindow, nullptr);
    EXPECT_EQ (editor.detachedSynthContent, nullptr);
    EXPECT_FALSE (shell.isDetached());
    EXPECT_EQ (shell.getSamplerPanel().getParentComponent(), &shell);
    EXPECT_TRUE (shell.getSynthPanel().isVisible()) << "the page chosen meanwhile";

    // A synth-page detach is titled for the synth; re-docking twice is harmless.
    editor.detachBuiltInPanel();
    EXPECT_EQ (editor.detachedSynthWindow->getName(), DetachedSynthWindow::titleFor ("Norvalento Synth"));
    editor.redockSynthWindow();
    editor.redockSynthWindow();
    EXPECT_EQ (editor.detachedSynthWindow, nullptr);
}

TEST (EditorDetach, PinningTwiceFlipsBackAndSavesEachTime)
{
    EditorTestRig rig;
    PinSetting pin;
    auto& editor = openOffDesktop (rig);
    // Starting from true makes the two toggles give false and then true.
    Settings::get().detachedSynthOnTop = true;
    editor.detachBuiltInPanel();

    for (const bool expected : { false, true })
    {
        // Without the delete, the file saved by the first toggle would satisfy the exists() check
        // of the second.
        getSettingsFile().deleteFile();
        editor.detachedSynthContent->onPinToggle();
        EXPECT_EQ (Settings::get().detachedSynthOnTop, expected);
        EXPECT_EQ (editor.detachedSynthWindow->isAlwaysOnTop(), expected);
        EXPECT_TRUE (getSettingsFile().exists());
    }
}

TEST (EditorDetach, ShellBorrowsTheFourStripControlsOnceAndGivesBackTheirLooks)
{
    EditorTestRig rig;
    auto& editor = openOffDesktop (rig);
    auto& strip = editor.paramStrip;
    auto& shell = editor.builtInShell;
    juce::LookAndFeel_V4 stripLook;
    strip.learnButton.setLookAndFeel (&stripLook);
    const auto* helpLook = &strip.helpButton.getLookAndFeel();

    shell.setVisible (false);
    editor.syncShellStripControls();
    shell.setBounds (0, 0, 900, 600);
    shell.setVisible (true);
    editor.syncShellStripControls();

    const juce::Component* lent[] = { &strip.helpButton, &strip.paramBox, &strip.clearButton, &strip.learnButton };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (shell.headerControls[i], lent[i]) << i;
        EXPECT_EQ (lent[i]->getParentComponent(), &shell) << i;
    }

    EXPECT_TRUE (strip.learnControlsBorrowed);
    EXPECT_EQ (&strip.helpButton.getLookAndFeel(), &shell.pillLookAndFeel);
    EXPECT_EQ (&strip.learnButton.getLookAndFeel(), &shell.pillLookAndFeel);
    EXPECT_NE (&strip.paramBox.getLookAndFeel(), &shell.pillLookAndFeel) << "the box keeps its own look";
    // The saved looks are counted without the box, which keeps its own: the learn button is entry
    // 3 among the header controls but entry 2 here.
    EXPECT_EQ (shell.savedLookAndFeels[2], &stripLook);

    // Again with nothing changed: nothing moves.
    const auto learnBounds = strip.learnButton.getBounds();
    // Bounds no layout would choose: a sync that laid the header out again would overwrite them.
    strip.learnButton.setBounds (1, 2, 3, 4);
    editor.syncShellStripControls();
    EXPECT_EQ (strip.learnButton.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    strip.learnButton.setBounds (learnBounds);

    shell.setVisible (false);
    editor.syncShellStripControls();

    for (const auto* control : lent)
        EXPECT_EQ (control->getParentComponent(), &strip);

    EXPECT_FALSE (strip.learnControlsBorrowed);
    EXPECT_EQ (&strip.learnButton.getLookAndFeel(), &stripLook);
    EXPECT_EQ (&strip.helpButton.getLookAndFeel(), helpLook);
    EXPECT_EQ (shell.headerControls[0], nullptr);
    EXPECT_EQ (shell.savedLookAndFeels[2], nullptr);
    // stripLook is declared after the rig and so destroyed before it, and JUCE wants no component
    // still using a look-and-feel when that goes.
    strip.learnButton.setLookAndFeel (nullptr);
}

TEST (EditorDetach, NewWorkspaceLeavesTheGeneratorAndTheFxGainsAlone)
{
    EditorTestRig rig;
    auto& p = rig.processor;
    auto& editor = rig.open();
    // Three different values, each exact in binary, so a reset or a mix-up shows and EXPECT_EQ can
    // compare the floats.
    p.fxChain.masterGain = 0.5f;
    p.fxChain.generatorGain = 0.25f;
    p.fxChain.slots[1].gain = 2.0f;
    p.midiGenerator.plugin = std::make_unique<nvtest::FakePluginInstance> ("Arp");

    editor.resetWorkspace (true);
    EXPECT_EQ (p.fxChain.masterGain.load(), 0.5f);
    EXPECT_EQ (p.fxChain.generatorGain.load(), 0.25f);
    EXPECT_EQ (p.fxChain.slots[1].gain.load(), 2.0f);
    EXPECT_NE (p.midiGenerator.plugin, nullptr);
    p.midiGenerator.plugin.reset();
}

TEST (QuickStartRows, RowsAdvanceTheCursorAndFadeWithThePanel)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        juce::Image image (juce::Image::ARGB, 400, 200, true);
        juce::Graphics g (image);
        float cursor = 10.0f;
        // The rows move the local cursor themselves. At scale 1.5 the heading takes it from 10 to
        // 43 and the bullet on to 79.
        QuickStartRows rows { g, 1.0f, 10, cursor, 380, scale };
        rows.drawQuickStartHeading ("Synth Section", juce::Colours::orange);
        EXPECT_FLOAT_EQ (cursor, 10.0f + 22.0f * scale);
        rows.drawQuickStartBullet ("Pick a synth", juce::Colour (0xFF22C55E));
        EXPECT_FLOAT_EQ (cursor, 10.0f + 46.0f * scale);

        // The bullet's dot, in its colour at 0.65 alpha.
        const auto dot = image.getPixelAt (10 + juce::roundToInt (6.5f * scale), juce::roundToInt (10.0f + 22.0f * scale + 11.0f * scale));
        // The image starts out transparent, so the pixel's alpha is the dot's own: 0.65 * 255 =
        // 165.75, about 166.
        EXPECT_GT (dot.getGreen(), dot.getRed());
        EXPECT_NEAR (dot.getAlpha(), 166, 3);
    }

    // Alpha is held to 0..1 before it becomes a byte: -0.5 gives 0, 2.0 gives 255, and 0.5 * 255 =
    // 127.5 gives 128.
    struct Case { float a; int byte; };
    for (const auto& c : { Case { -0.5f, 0 }, Case { 0.0f, 0 }, Case { 0.5f, 128 }, Case { 1.0f, 255 }, Case { 2.0f, 255 } })
        EXPECT_EQ (QuickStartRows::alphaByte (c.a), c.byte) << c.a;
}
