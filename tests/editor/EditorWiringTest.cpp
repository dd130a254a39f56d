/*
 * Fires the callbacks of the editor's child components directly and checks what the editor does in
 * answer: panels, pages, dialogs, bounds, and settings in memory and on disk. The later tests
 * follow a hosted plug-in and its editor as the plug-in is removed on another thread, on the
 * message thread, or after the main editor has closed. TinyPlugin and its Editor report their
 * deletion into a PluginLife held by the test, so the order can still be read once both are gone.
 */
#include "editor/EditorTestRig.h"

#include "support/ComponentSnapshot.h"
#include "support/HostedInstances.h"
#include "support/PluginInstanceStub.h"

#include <thread>

namespace
{
using nvtest::EditorTestRig;

/** A hosted plug-in that tells when it is deleted, with an editor that tells whether it outlived
    the plug-in. */
struct PluginLife
{
    bool pluginDeleted = false;
    bool editorDeletedAfterPlugin = false;
    bool editorDeleted = false;
};

// Keeps a reference to the test's PluginLife and writes to it when destroyed, so the plug-in has
// to be gone before that object leaves scope.
class TinyPlugin final : public nvtest::PluginInstanceStub
{
public:
    explicit TinyPlugin (PluginLife& lifeToTell) : PluginInstanceStub ("Tiny"), life (lifeToTell) {}
    ~TinyPlugin() override { life.pluginDeleted = true; }

    class Editor final : public juce::AudioProcessorEditor
    {
    public:
        Editor (TinyPlugin& p) : AudioProcessorEditor (p), life (p.life) { setSize (300, 200); }

        ~Editor() override
        {
            life.editorDeleted = true;
            // Copies the flag set by the plug-in's destructor, so true means the plug-in went
            // first. The editor reads it through its own reference to the PluginLife, not through
            // the plug-in, which may no longer exist.
            life.editorDeletedAfterPlugin = life.pluginDeleted;
        }

        PluginLife& life;
    };

    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    bool hasEditor() const override { return true; }

    PluginLife& life;
};

// Tells only whether the file exists, so a test deletes the file just before the action it wants
// to check.
bool settingsFileWritten()
{
    return getSettingsFile().existsAsFile();
}
} // namespace

TEST (EditorWiring, MixerDragKeepsItsPlaceAndSavesOnceAtTheEnd)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    getSettingsFile().deleteFile();

    editor.mixerPanel.onMove ({ 300, 120 });
    editor.mixerPanel.onMove ({ 320, 140 });
    EXPECT_EQ (Settings::get().mixerPanelX, 320);
    EXPECT_EQ (Settings::get().mixerPanelY, 140);
    // Moves during the drag change the settings in memory only; the file waits for onMoveEnd.
    EXPECT_FALSE (settingsFileWritten());

    // The end position differs from the last move, which shows that the end call stores its own
    // point and does not just save the earlier one.
    editor.mixerPanel.onMoveEnd ({ 330, 150 });
    EXPECT_EQ (Settings::get().mixerPanelX, 330);
    EXPECT_EQ (Settings::get().mixerPanelY, 150);
    EXPECT_TRUE (settingsFileWritten());
}

TEST (EditorWiring, TheMixerPanelTakesPressesWhereItStandsOverTheRoll)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.setMixerPanelOpen (true);
    editor.setVisible (true);
    ASSERT_TRUE (editor.mixerPanel.isVisible());

    // The panel floats over the roll and its rows answer the mouse.
    const auto centre = editor.mixerPanel.getBounds().getCentre();
    // Without this overlap the hit test below would say nothing about which component lies on top.
    ASSERT_TRUE (editor.roll.getBounds().contains (centre));
    EXPECT_EQ (editor.getComponentAt (centre), &editor.mixerPanel);
}

TEST (EditorWiring, MixerCloseBoxHidesAndUnlightsTheButton)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.setMixerPanelOpen (true);
    ASSERT_TRUE (editor.mixerPanel.isVisible());
    ASSERT_TRUE (editor.mixerButton.isOn());
    getSettingsFile().deleteFile();

    editor.mixerPanel.onClose();
    EXPECT_FALSE (editor.mixerPanel.isVisible());
    EXPECT_FALSE (Settings::get().mixerPanelOpen);
    EXPECT_FALSE (editor.mixerButton.isOn());
    EXPECT_TRUE (settingsFileWritten());

    // The toolbar's mixer control and a click on the panel's synth area.
    editor.mixerButton.onClick();
    EXPECT_TRUE (editor.mixerPanel.isVisible());
    editor.mixerPanel.onInstrumentClick();
    // Page 1 is the one on which the tests below find the hosted plug-in's editor.
    EXPECT_EQ (editor.currentPage, 1);
}

TEST (EditorWiring, StatusBarSitsInTheRollsSlot)
{
    EditorTestRig rig (150);
    auto& editor = rig.open();
    const auto roll = editor.roll.getBounds();

    // The slot is given in the roll's coordinates, so the roll's origin is added. A slot 40 wide
    // and 60 high is too narrow: the bar takes 150 instead, keeps its height of 33 and is centred
    // with an offset of (60 - 33) / 2 = 13, rounded down.
    editor.roll.callbacks.onStatusSlotChanged ({ 200, 500, 40, 60 });
    EXPECT_TRUE (editor.statusBar.isVisible());
    EXPECT_EQ (editor.statusBar.getBounds(), juce::Rectangle<int> (roll.getX() + 200, roll.getY() + 500 + (60 - 33) / 2, 150, 33));

    // A wider slot keeps its width; the layout pass leaves the bar in the slot.
    editor.roll.callbacks.onStatusSlotChanged ({ 200, 500, 400, 33 });
    editor.resized();
    EXPECT_EQ (editor.statusBar.getBounds(), juce::Rectangle<int> (roll.getX() + 200, roll.getY() + 500, 400, 33));

    // A slot with no height hides the bar, however wide the slot is.
    editor.roll.callbacks.onStatusSlotChanged ({ 200, 500, 400, 0 });
    EXPECT_FALSE (editor.statusBar.isVisible());
}

TEST (EditorWiring, SynthPageGetsTheHostedEditorOnlyWithAPlugin)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    editor.hostedPage.setPluginName ("Kept");
    // With no plug-in loaded the page gets no editor, and the name it already shows is left alone.
    EXPECT_EQ (editor.hostedPage.createEditor(), nullptr);
    EXPECT_EQ (editor.hostedPage.getPluginName(), "Kept");

    PluginLife life;
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<TinyPlugin> (life), "Tiny", "/plugins/Tiny.vst3"));
    auto view = editor.hostedPage.createEditor();
    EXPECT_NE (view, nullptr);
    EXPECT_EQ (editor.hostedPage.getPluginName(), "Tiny");
    // The view refers to the plug-in, so it is released before the unload at the end of the test.
    view.reset();

    // The reset-size control: the strip runs the page's callback, which sizes the editor.
    editor.paramStrip.onResetSize();
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 2000);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 1200);

    // Docked back: the strip learns it and the editor fits itself on a later turn.
    editor.hostedPage.onDetachedChanged (true);
    EXPECT_TRUE (editor.paramStrip.detached);
    editor.hostedPage.onDetachedChanged (false);
    EXPECT_FALSE (editor.paramStrip.detached);
    // PluginLife is declared after the rig and so is destroyed before it; the plug-in is unloaded
    // here, not left to the rig's own teardown.
    rig.processor.synthHost.unloadPlugin();
}

TEST (EditorWiring, TheStripsGuideAndHelpButtonsAndTheEditorsCloseBoxAnswer)
{
    EditorTestRig rig;
    auto& editor = rig.open();

    editor.paramStrip.onShowMpeGuide ("Pad Machine", "Set MPE on,Set the bend range to 48");
    ASSERT_NE (editor.mpeGuideDialog, nullptr);
    EXPECT_EQ (editor.mpeGuideDialog->getSynthName(), "Pad Machine");
    // The steps arrive as one text and are split at the comma, which gives two here.
    EXPECT_EQ (editor.mpeGuideDialog->getSteps().size(), 2);

    // Asked for while the guide is still open: the help takes over the same dialog pointer with
    // its own title and six steps.
    editor.paramStrip.onHelp();
    ASSERT_NE (editor.mpeGuideDialog, nullptr);
    EXPECT_EQ (editor.mpeGuideDialog->getSynthName(), "Parameter Automation");
    EXPECT_EQ (editor.mpeGuideDialog->getSteps().size(), 6);
    EXPECT_TRUE (editor.mpeGuideDialog->getSteps()[4].startsWith ("Confirm in the Param dropdown"));
    editor.mpeGuideDialog->onClose();

    // Only checks that a handler is attached; it is not called.
    ASSERT_TRUE (editor.paramStrip.onDetach != nullptr);

    // The embedded editor's close box asks before the synth goes.
    editor.hostedPage.onCloseEditor();
    ASSERT_NE (editor.confirmDialog, nullptr);
    EXPECT_EQ (editor.confirmDialog->getTitle(), "Switch Synth?");
}

TEST (EditorWiring, APluginRemovedOnAnotherThreadOutlivesItsEditor)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    PluginLife life;
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<TinyPlugin> (life), "Tiny", "/plugins/Tiny.vst3"));
    editor.showPage (1);
    ASSERT_TRUE (editor.hostedPage.hasHostedEditor());

    // The join makes sure the unload call has returned before the checks, while the message thread
    // has run no scheduled work in between.
    std::thread remover ([&] { rig.processor.synthHost.unloadPlugin(); });
    remover.join();

    // Nothing touched the page off the message thread, and the plug-in waits for it.
    EXPECT_TRUE (editor.hostedPage.hasHostedEditor());
    EXPECT_FALSE (life.pluginDeleted);

    // Running the scheduled work on this thread completes the removal: the page drops its editor
    // first, then the plug-in is deleted.
    rig.runScheduled (0);
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());
    EXPECT_EQ (editor.hostedPage.getPluginName(), "");
    EXPECT_TRUE (life.editorDeleted);
    // Means something only together with the check above, since the flag starts as false and would
    // stay so if the editor were never deleted.
    EXPECT_FALSE (life.editorDeletedAfterPlugin);
    EXPECT_TRUE (life.pluginDeleted);
}

TEST (EditorWiring, APluginRemovedOnTheMessageThreadGoesAtOnce)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    rig.runScheduled();
    PluginLife life;
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<TinyPlugin> (life), "Tiny", "/plugins/Tiny.vst3"));
    editor.showPage (1);
    ASSERT_TRUE (editor.hostedPage.hasHostedEditor());

    // Called on the message thread, the unload has nothing to wait for: editor and plug-in are
    // gone when it returns, without a runScheduled() call.
    rig.processor.synthHost.unloadPlugin();
    EXPECT_FALSE (editor.hostedPage.hasHostedEditor());
    EXPECT_TRUE (life.pluginDeleted);
    EXPECT_FALSE (life.editorDeletedAfterPlugin);
}

TEST (EditorWiring, ARemovalAfterTheEditorClosedFreesThePlugin)
{
    EditorTestRig rig;
    rig.open();
    PluginLife life;
    ASSERT_TRUE (nvtest::insertInstance (rig.processor.synthHost, std::make_unique<TinyPlugin> (life), "Tiny", "/plugins/Tiny.vst3"));
    // With the editor closed no page is left to release a view, and the unload still has to delete
    // the plug-in by itself.
    rig.close();
    rig.processor.synthHost.unloadPlugin();
    EXPECT_TRUE (life.pluginDeleted);
}

TEST (EditorWiring, TheShellsSpacePillAndTheStripsSpaceButtonShowTheOneSetting)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& settings = Settings::get();
    // Settings are shared by all tests in the process, so the value is kept here and put back at
    // the end.
    const bool saved = settings.synthSpaceLock;
    settings.synthSpaceLock = false;
    // The setting was changed directly, so the strip's button is brought in line before the pill's
    // callback is tried.
    editor.paramStrip.refreshSpaceButton();

    // The pill flips the setting and tells the editor, as its click does.
    settings.synthSpaceLock = true;
    editor.builtInShell.onSpaceModeChanged();
    EXPECT_EQ (editor.paramStrip.spaceButton.getButtonText(), "Space: Roll");
    EXPECT_TRUE (editor.paramStrip.spaceButton.getToggleState());

    settings.synthSpaceLock = false;
    editor.builtInShell.onSpaceModeChanged();
    EXPECT_EQ (editor.paramStrip.spaceButton.getButtonText(), "Space: Synth");

    settings.synthSpaceLock = saved;
}
