#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"

namespace
{
/** The quick-start pane's click catcher: on top of everything, transparent, taking every press for
    the pane and none for children. */
class QuickStartClickCatcher : public juce::Component
{
public:
    explicit QuickStartClickCatcher (std::function<void (float, float)> onPress) : pressed (std::move (onPress))
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (true, false);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (pressed)
            pressed (e.position.x, e.position.y);
    }

private:
    std::function<void (float, float)> pressed;
};
} // namespace

void NorvalentoAudioProcessorEditor::showPage (int page)
{
    // 1.
    currentPage = page;
    processor.uiTab = page == 1 ? 1 : 0;

    // 2.
    auto& host = processor.synthHost;
    const bool hosted = host.isPluginLoaded();
    const bool instrumentLoaded = hosted || processor.useBuiltInSynth.load() || processor.useSamplerMode.load();

    if (page != 0)
    {
        // 3. The quick-start pane, once per editor, for a synth page with nothing on it.
        if (! instrumentLoaded && ! host.restorePending && ! quickStartPane.shownOnce && Settings::get().showSynthQuickStart)
        {
            quickStartPane.open = quickStartPane.shownOnce = true;
            hostedPage.hideFloatingEditor();
            quickStartPane.fade = 0.3f;

            if (quickStartPane.clickCatcher == nullptr)
                quickStartPane.clickCatcher = std::make_unique<QuickStartClickCatcher> (
                    [this] (float x, float y) { handleSynthInfoOverlayClick (x, y); });

            addAndMakeVisible (*quickStartPane.clickCatcher);
            quickStartPane.clickCatcher->setBounds (getLocalBounds());
            quickStartPane.clickCatcher->toFront (false);
        }

        // 4.
        roll.setVisible (false);

        if (Settings::get().mixerPanelOpen)
            mixerPanel.setVisible (true);

        mixerPanel.showOpenFxEditorWindows();
        synthTab.setLabelText ("Piano Roll");
        hostedPage.restoreFloatingEditor();

        if (builtInShell.active && builtInShell.isShowingSampler() && ! hosted)
        {
            builtInShell.showSamplerPage();
            hostedPage.setVisible (false);
        }
        else if (builtInShell.active && ! builtInShell.isShowingSampler() && ! hosted)
        {
            builtInShell.showSynthPage();
            hostedPage.setVisible (false);
        }
        else if (hosted)
        {
            redockSynthWindow();
            builtInShell.active = false;
            builtInShell.setVisible (false);
            hostedPage.setVisible (true);

            if (! hostedPage.hasHostedEditor())
            {
                hostedPage.setPluginName (host.getPluginName());
                hostedPage.setHostedEditor (host.createPluginEditor(), host.getPluginName());
            }

            if (paramStrip.getSynthName().isEmpty())
                paramStrip.setSynthInfo (host.getPluginName(), {}, 3);
        }
        else if (processor.useSamplerMode.load())
        {
            builtInShell.active = true;
            builtInShell.showSamplerPage();
            builtInShell.setVisible (true);
            hostedPage.setVisible (false);
        }
        else
        {
            redockSynthWindow();
            builtInShell.active = false;
            builtInShell.setVisible (false);
            hostedPage.setVisible (true);
        }

        // Every case but the bare browser shows the strip above the instrument.
        paramStrip.setVisible (hosted || builtInShell.active);
        syncShellStripControls();
    }
    else
    {
        // 5.
        roll.setVisible (true);
        hostedPage.setVisible (false);
        builtInShell.setVisible (false);
        paramStrip.setVisible (false);

        if (Settings::get().mixerPanelOpen)
        {
            mixerPanel.setVisible (true);
            mixerPanel.toFront (false);
        }

        if (hosted)
            synthTab.setLabelText (host.getPluginName());
        else if (processor.useSamplerMode.load())
            synthTab.setLabelText ("Sampler");
        else if (processor.useBuiltInSynth.load())
            synthTab.setLabelText ("Built-in Synth");
        else
            synthTab.setLabelText ("Synth");
    }

    // 6.
    resized();
    repaint();
}

void NorvalentoAudioProcessorEditor::handleSynthInfoOverlayClick (float x, float y)
{
    const auto pane = computeMpeCompatPaneLayout (getLocalBounds(), Settings::get().getUiScale());
    const juce::Point<float> point { x, y };

    if (pane.checkBox.contains (point) || pane.checkLabel.contains (point))
    {
        quickStartPane.dontShowAgain = ! quickStartPane.dontShowAgain;
        repaint();
        return;
    }

    if (pane.pane.contains (point) && ! pane.button.contains (point))
        return;

    quickStartPane.open = false;
    hostedPage.restoreFloatingEditor();

    // The press came through the catcher itself: it leaves now and is deleted on a later turn.
    removeChildAndDeleteAsync (quickStartPane.clickCatcher, roll.postAsync);

    if (quickStartPane.dontShowAgain)
    {
        Settings::get().showSynthQuickStart = false;
        Settings::get().save();
    }

    repaint();
}

void NorvalentoAudioProcessorEditor::redockSynthWindow()
{
    if (detachedSynthWindow == nullptr)
        return;

    detachedSynthWindow->setVisible (false);
    detachedSynthContent.reset();
    detachedSynthWindow.reset();
    addChildComponent (builtInShell);
    repaint();
}

void NorvalentoAudioProcessorEditor::syncShellStripControls()
{
}
