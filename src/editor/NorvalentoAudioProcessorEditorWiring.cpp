// What the editor does when the components it owns call it: the docked mixer panel, the
// parameter-mapping strip, the synth page, the roll's status slot, the synth host's removal of its
// plug-in and the MPE guide's close.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "platform/SpaceKeyForwarder.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"

namespace
{
/** The strip's help: the steps of mapping a knob for the host's automation, one comma apart. */
constexpr const char* kAutomationSteps =
    "Pick a Param slot -- or let Learn take the first free one,Click Learn -- it glows green with a countdown,"
    "Turn ONE knob on the synth or an FX plugin,It binds on the first move and shows Bound: <name>,"
    "Confirm in the Param dropdown -- then automate from your DAW,Use the X button to remove a mapping";


constexpr int kStatusBarHeight = 22;
constexpr int kStatusBarMinWidth = 100;

void rememberMixerPlace (juce::Point<int> place)
{
    auto& settings = Settings::get();
    settings.mixerPanelX = place.x;
    settings.mixerPanelY = place.y;
}
} // namespace

void NorvalentoAudioProcessorEditor::wirePageCallbacks()
{
    // The docked mixer panel. A drag moves the panel's remembered place on every step but writes
    // the settings file once, when the drag ends.
    mixerPanel.onClose = [this]
    {
        auto& settings = Settings::get();
        settings.mixerPanelOpen = false;
        settings.save();
        layoutMixerPanel();
        mixerPanel.setVisible (false);
        mixerButton.repaint();
    };
    mixerPanel.onInstrumentClick = [this] { showPage (1); };
    mixerPanel.onAutomateMix = [this] (int parameterIndex, const juce::String& laneName)
    {
        showAutomationLane (parameterIndex, laneName);
    };
    mixerPanel.synthPage = &hostedPage;
    // Frames docked on the roll page stay below the toolbar and above the status bar.
    mixerPanel.frameArea = [this] { return roll.getBounds(); };
    mixerPanel.onMove = [] (juce::Point<int> place) { rememberMixerPlace (place); };
    mixerPanel.onMoveEnd = [] (juce::Point<int> place)
    {
        rememberMixerPlace (place);
        Settings::get().save();
    };

    // The parameter-mapping strip.
    paramStrip.onResetSize = [this]
    {
        if (hostedPage.onResetWindowSize)
            hostedPage.onResetWindowSize();
    };
    paramStrip.onNewSynth = [this] { askSwitchSynth(); };
    paramStrip.onDetach = [this] { toggleSynthDetached(); };
    paramStrip.onShowMpeGuide = [this] (const juce::String& synthName, const juce::String& guideText)
    {
        openGuideDialog (synthName, guideText);
    };
    paramStrip.onHelp = [this] { openGuideDialog ("Parameter Automation", kAutomationSteps); };

    // The synth page.
    hostedPage.windowHelpers = &windowHelpers();
    hostedPage.displayAreas = services.displays;
    hostedPage.onResetWindowSize = [this] { resetWindowSize(); };
    hostedPage.createEditor = [this]() -> std::unique_ptr<juce::Component>
    {
        auto& host = processor.synthHost;

        if (! host.isPluginLoaded())
            return nullptr;

        hostedPage.setPluginName (host.getPluginName());
        return host.createPluginEditor();
    };
    hostedPage.onDetachedChanged = [this] (bool detached) { onSynthPageDetached (detached); };
    hostedPage.onBrowse = [this] { showSynthMenu(); };
    hostedPage.onLoadPlugin = [this] (const juce::String& path, const juce::String& pluginClass) { loadPluginFromBrowser (path, pluginClass); };
    hostedPage.onLoadBuiltInSynth = [this] { chooseBuiltInSynth(); };
    // The browser's sampler entry starts the built-in synth too; its shell has the sampler tab.
    hostedPage.onLoadBuiltInSampler = [this] { chooseBuiltInSynth(); };
    hostedPage.onHelp = [this] { openQuickStartPanel(); };
    hostedPage.onSpaceLockToggled = [this] { paramStrip.refreshParamNames(); };
    // The header's close box and the page's own request both ask as "New Synth" does.
    hostedPage.onNewSynthRequest = [this]
    {
        if (paramStrip.onNewSynth)
            paramStrip.onNewSynth();
    };
    hostedPage.onCloseEditor = hostedPage.onNewSynthRequest;

    // The built-in instruments.
    builtInShell.onDetach = [this] { detachBuiltInPanel(); };
    builtInShell.onRedock = [this] { redockSynthWindow(); };
    builtInShell.onClose = [this] { closeBuiltInShell(); };
    // The shell's SPACE pill and the strip's Space button flip one setting: each shows the other's.
    builtInShell.onSpaceModeChanged = [this]
    {
        paramStrip.refreshParamNames();
        paramStrip.refreshSpaceButton();
        repaint();
    };
    paramStrip.onSpaceModeChanged = [this] { builtInShell.repaint(); };
    builtInSynthPanel.onShowSampler = [this] { selectBuiltInPage (true); };
    builtInSamplerPanel.onShowSynth = [this] { selectBuiltInPage (false); };
    builtInShell.onParametersChanged = [this]
    {
        paramStrip.refreshParamNames();

        if (detachedSynthWindow != nullptr)
            detachedSynthWindow->repaint();
    };

    // The roll.
    roll.callbacks.onStatusSlotChanged = [this] (juce::Rectangle<int> slot)
    {
        statusStripRect = slot;
        layoutStatusBar();
    };
    roll.callbacks.onBeforeSynthLinkChange = [this] { releaseHostedEditorView(); };

    // The synth host may remove its instance on any thread, and the synth page must drop the
    // instance's editor before the instance goes. On the message thread that happens before the
    // removal; a removal elsewhere hands the removed node to a posted step, which keeps the
    // instance alive until the page has let go of its editor.
    const auto dropHostedEditor = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)]
    {
        if (auto* editor = safe.getComponent())
        {
            editor->hostedPage.destroyFloatingWindow();
            editor->hostedPage.showBrowser();
        }
    };

    processor.synthHost.onBeforePluginRemoved = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)]
    {
        // Off the message thread the editor is not touched; the removal's posted step below
        // takes over.
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();

        if (manager != nullptr && manager->isThisTheMessageThread())
            if (auto* editor = safe.getComponent())
                editor->releaseHostedEditorView();
    };

    processor.synthHost.onPluginRemoved = [dropHostedEditor, schedule = services.schedule] (SynthHost::RemovedPlugin removed)
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();

        if (manager == nullptr || manager->isThisTheMessageThread())
            return;

        schedule (0, [dropHostedEditor, removed]() mutable
        {
            dropHostedEditor();
            removed = nullptr;
        });
    };
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::layoutStatusBar()
{
    const auto& slot = statusStripRect;

    if (slot.getWidth() < 1 || slot.getHeight() < 1)
    {
        statusBar.setVisible (false);
        return;
    }

    const float f = (float) juce::jlimit (100, 200, Settings::get().getUiScalePercent()) / 100.0f;
    const int h = (int) ((float) kStatusBarHeight * f);
    const int w = std::max (slot.getWidth(), (int) ((float) kStatusBarMinWidth * f));
    statusBar.setBounds (roll.getX() + slot.getX(), roll.getY() + slot.getY() + (slot.getHeight() - h) / 2, w, h);
    statusBar.setVisible (true);
}

//==================================================================================================
WebBrowserSeam& NorvalentoAudioProcessorEditor::browser() const
{
    return services.browser != nullptr ? *services.browser : WebBrowserSeam::system();
}

HostedWindowHelpers& NorvalentoAudioProcessorEditor::windowHelpers() const
{
    return services.windowHelpers != nullptr ? *services.windowHelpers : HostedWindowHelpers::forThisPlatform();
}

PerfFigures NorvalentoAudioProcessorEditor::capturePerfFigures()
{
    auto figures = PerfFigures::capture (processor, roll.paintState.paintTimes, getWidth(), getHeight());
    figures.rollPaints = roll.paintState.paintCount;
    figures.rollPaintedPixels = roll.paintState.paintedPixels;
    return figures;
}

EditorKeyHandler::Actions NorvalentoAudioProcessorEditor::makeKeyActions()
{
    EditorKeyHandler::Actions actions;
    actions.resetPaintSections = [this]
    {
        roll.paintState.paintTimes.fill (0.0f);
        roll.paintState.paintCount = 0;
        roll.paintState.paintedPixels = 0;
    };
    actions.buildPerfReport = [this] { return buildPerfReport (capturePerfFigures()) + paintRegions.summary() + "\n"; };
    actions.copyToClipboard = &EditorKeyHandler::copyToSystemClipboard;
    actions.showStatusMessage = [this] (const juce::String& text, int durationMs) { roll.showStatusMessage (text, durationMs); };
    actions.repaintEditor = [this] { repaint(); };
    actions.toggleFullscreen = [this] { toggleFullscreen(); };
    actions.isFullscreen = [this] { return isFullscreen(); };
    actions.forwardSpaceToHost = [this] { SpaceKeyForwarder::forThisPlatform().forwardSpaceToTopLevel (*this); };
    actions.requestPlay = [this] { roll.requestPlay(); };
    return actions;
}
