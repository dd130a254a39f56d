// The synth section's actions: switching the instrument away, detaching, the window's reset size,
// the guide dialog, the built-in instruments' choice and tabs, and the automation lanes the mixer
// asks for. The wiring binds the page's, the strip's and the shell's callbacks to these.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "platform/PhysicalKeyState.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<NorvalentoAudioProcessorEditor>;

constexpr int kResetWidth = 900, kResetHeight = 700;
constexpr int kResetMinWidth = 600, kResetMinHeight = 400;
constexpr int kResetMaxWidth = 2000, kResetMaxHeight = 1200;

const char* const kBuiltInNote = "Fully MPE compatible out of the box";
} // namespace

void NorvalentoAudioProcessorEditor::askSwitchSynth()
{
    hostedPage.hideFloatingEditor();

    if (confirmDialog != nullptr)
        removeChildComponent (confirmDialog.get());

    confirmDialog = std::make_unique<ConfirmDialog> ("Switch Synth?", "Your current synth settings will be lost.", "Switch", true, "Cancel");
    confirmDialog->onResult = [safe = SafeEditor (this)] (bool confirmed)
    {
        if (auto* editor = safe.getComponent())
            editor->applySwitchSynth (confirmed);
    };
    showFullWindowDialog (*confirmDialog);
}

void NorvalentoAudioProcessorEditor::applySwitchSynth (bool confirmed)
{
    // The answer comes from inside the dialog: it is deleted on a later turn.
    removeChildAndDeleteAsync (confirmDialog, roll.postAsync);
    hostedPage.restoreFloatingEditor();

    if (! confirmed)
        return;

    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    processor.synthHost.unloadPlugin();
    processor.useBuiltInSynth.exchange (false);
    processor.useSamplerMode.exchange (false);

    if (detachedSynthWindow != nullptr)
        redockSynthWindow();

    builtInShell.pageShown = false;
    builtInShell.setVisible (false);
    syncShellStripControls();
    hostedPage.setVisible (true);
    paramStrip.setSynthInfo ({}, {}, 0);
    synthTab.setLabelText ("Synth");
    synthTab.repaint();
    resized();
    repaint();
}

void NorvalentoAudioProcessorEditor::toggleSynthDetached()
{
    if (builtInShell.pageShown || builtInShell.isDetached())
    {
        if (detachedSynthWindow != nullptr)
            redockSynthWindow();
        else
            detachBuiltInPanel();

        return;
    }

    hostedPage.setDetached (! hostedPage.detached);
    hostedPage.keepFloatingOnTop();
}

void NorvalentoAudioProcessorEditor::resetWindowSize()
{
    setResizeLimits (kResetMinWidth, kResetMinHeight, kResetMaxWidth, kResetMaxHeight);
    setBounds (getX(), getY(), kResetWidth, kResetHeight);
}

void NorvalentoAudioProcessorEditor::openGuideDialog (const juce::String& title, const juce::String& text)
{
    hostedPage.hideFloatingEditor();

    if (mpeGuideDialog != nullptr)
        removeChildComponent (mpeGuideDialog.get());

    mpeGuideDialog = std::make_unique<MpeGuideDialog> (title, text);
    mpeGuideDialog->onClose = [safe = SafeEditor (this)]
    {
        if (auto* editor = safe.getComponent())
            editor->closeGuideDialog();
    };
    showFullWindowDialog (*mpeGuideDialog);
}

void NorvalentoAudioProcessorEditor::closeGuideDialog()
{
    if (mpeGuideDialog != nullptr)
        removeChildAndDeleteAsync (mpeGuideDialog, roll.postAsync);

    hostedPage.restoreFloatingEditor();
}

void NorvalentoAudioProcessorEditor::loadPluginFromBrowser (const juce::String& path, const juce::String& pluginClass)
{
    startSynthLoad (path, false, pluginClass);
}

void NorvalentoAudioProcessorEditor::chooseBuiltInSynth()
{
    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    processor.synthHost.unloadPlugin();
    processor.useBuiltInSynth.exchange (true);
    processor.useSamplerMode.exchange (false);

    hostedPage.setVisible (false);
    paramStrip.setVisible (true);
    builtInShell.pageShown = true;
    builtInShell.showSynthPage();
    builtInShell.setBounds (hostedPage.getBounds());
    builtInShell.setVisible (true);
    syncShellStripControls();

    processor.clearAllParameterMappings();
    paramStrip.refreshParamNames();
    synthTab.setLabelText ("Piano Roll");
    synthTab.repaint();
    paramStrip.setSynthInfo ("Norvalento Synth", kBuiltInNote, 0);
    repaint();
}

void NorvalentoAudioProcessorEditor::selectBuiltInPage (bool sampler)
{
    processor.useSamplerMode.exchange (sampler);

    if (sampler)
        builtInShell.showSamplerPage();
    else
        builtInShell.showSynthPage();

    paramStrip.setSynthInfo (sampler ? "Norvalento Sampler" : "Norvalento Synth", kBuiltInNote, 0);
    syncShellStripControls();
    repaint();
}

void NorvalentoAudioProcessorEditor::closeBuiltInShell()
{
    // Only the view changes: the built-in instrument keeps playing under the browser.
    if (detachedSynthWindow != nullptr)
        redockSynthWindow();

    builtInShell.pageShown = false;
    builtInShell.setVisible (false);
    syncShellStripControls();
    hostedPage.setVisible (true);
    paramStrip.setVisible (true);
    resized();
    repaint();
}

void NorvalentoAudioProcessorEditor::onSynthPageDetached (bool detached)
{
    paramStrip.detached = detached;
    paramStrip.resized();
    repaint();

    // Docked again: the window grows around the editor once the page has re-installed it.
    if (! detached)
        scheduleGuarded (0, [] (auto& editor) { editor.fitToHostedEditor(); });
}

void NorvalentoAudioProcessorEditor::showAutomationLane (int index, const juce::String& name)
{
    showPage (0);
    roll.addParameterLane (index, name);
}

void NorvalentoAudioProcessorEditor::releaseHostedEditorView()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager == nullptr || ! manager->isThisTheMessageThread())
        return;

    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::stepSynthSection()
{
    auto& host = processor.synthHost;

    // A synth brought back by a document restore has no completion of its own: a new instance (or
    // a page without its editor) gets the editor here, while the synth page shows. A hidden page
    // gets it when it is shown, so that no native editor window waits behind the roll.
    const int completions = host.loadCompletions.load();

    if (currentPage == 1 && host.isPluginLoaded() && (! hostedPage.hasHostedEditor() || completions != seenLoadCompletions))
    {
        seenLoadCompletions = completions;
        const auto name = host.getPluginName();
        hostedPage.destroyFloatingWindow();
        hostedPage.showBrowser();
        hostedPage.setHostedEditor (host.createPluginEditor(), name);
    }

    if (host.restoreNoticeSerial.load() != host.restoreNoticeShown && confirmDialog == nullptr)
        offerBrowserForUnrestoredSynth();

    // A request file on the desktop asks for the hosted synth's own state, for support. Looking
    // once a second is soon enough for a person, and keeps the idle tick off the file system.
    const auto now = juce::Time::getMillisecondCounter();

    if ((juce::int32) (now - nextStateDumpLookMs) >= 0)
    {
        nextStateDumpLookMs = now + kStateDumpLookIntervalMs;

        if (stateDumpRequest == juce::File())
            stateDumpRequest = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile ("DUMP_STATE");

        if (stateDumpRequest.existsAsFile())
        {
            stateDumpRequest.deleteFile();
            host.writePluginStateToFile (stateDumpRequest.getSiblingFile ("norvalento_plugin_state.bin"));
        }
    }

    // The space key plays and stops even while the synth's own window has the keyboard, when
    // that window is ours and nothing of ours takes the key itself.
    if (Settings::get().synthSpaceLock && host.isPluginLoaded())
    {
        const bool down = PhysicalKeyState::forThisPlatform().isSpaceKeyDown();

        if (down && ! spaceWasDown && juce::Process::isForegroundProcess()
            && juce::Component::getCurrentlyFocusedComponent() == nullptr)
            roll.requestPlay();

        spaceWasDown = down;
    }

    if (quickStartPane.quickStartShown && quickStartPane.quickStartFade < 1.0f)
    {
        quickStartPane.quickStartFade = QuickStartFade::advance (quickStartPane.quickStartFade);
        repaint();
    }
}

void NorvalentoAudioProcessorEditor::offerBrowserForUnrestoredSynth()
{
    auto& host = processor.synthHost;
    host.restoreNoticeShown = host.restoreNoticeSerial.load();
    const auto notice = host.getRestoreNotice();

    if (notice.kind == SynthRestoreNotice::Kind::none)
        return;

    confirmDialog = std::make_unique<ConfirmDialog> (notice.title(), notice.message(), SynthRestoreNotice::kBrowseText,
                                                     false, SynthRestoreNotice::kDismissText);

    confirmDialog->onResult = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)] (bool browse)
    {
        auto* editor = safe.getComponent();

        if (editor == nullptr)
            return;

        removeChildAndDeleteAsync (editor->confirmDialog, editor->roll.postAsync);
        editor->hostedPage.restoreFloatingEditor();

        if (browse)
        {
            editor->showPage (1);
            editor->hostedPage.showBrowser();
        }
    };

    hostedPage.hideFloatingEditor();
    showFullWindowDialog (*confirmDialog);
}
