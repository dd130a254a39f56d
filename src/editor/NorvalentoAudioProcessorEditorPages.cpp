#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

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
        if (! instrumentLoaded && ! host.loadInProgress.load() && ! quickStartPane.shownOnce && Settings::get().showSynthQuickStart)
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

//==================================================================================================
void NorvalentoAudioProcessorEditor::paintSynthCompatibilityPanel (juce::Graphics& g)
{
    // The pane's frame, its button and its check box where the click handler finds them; the
    // guidance text comes with the synth browser.
    const float s = Settings::get().getUiScale();
    const auto pane = computeMpeCompatPaneLayout (getLocalBounds(), s);
    const auto accent = ThemeStore::get().getAccent();

    g.fillAll (juce::Colours::black.withAlpha (0.82f));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0F0F14), pane.pane.getY(),
                                                       juce::Colour (0xFF0A0A10), pane.pane.getBottom()));
    g.fillRoundedRectangle (pane.pane, 4.0f);
    g.setColour (juce::Colour (0xFF3A3A48));
    g.drawRoundedRectangle (pane.pane.translated (0.5f, 0.5f).withSizeKeepingCentre (pane.pane.getWidth() - 1.0f,
                                                                                      pane.pane.getHeight() - 1.0f),
                            4.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (VoiceStyle::juraBold (22.0f));
    g.drawText ("Synth Section", pane.pane.withTrimmedTop (32.0f * s).withHeight (26.0f * s).toNearestInt(),
                juce::Justification::centred, true);

    g.setColour (accent.withAlpha (0.88f));
    g.fillRoundedRectangle (pane.button, 4.0f);
    g.setColour (juce::Colour (0xFF07070B));
    g.setFont (VoiceStyle::juraSemiBold (14.0f));
    g.drawText ("Got it", pane.button.toNearestInt(), juce::Justification::centred, false);

    const bool ticked = quickStartPane.dontShowAgain;
    g.setColour (ticked ? accent : juce::Colour (0xFF1A1A22));
    g.fillRoundedRectangle (pane.checkBox, 3.0f);
    g.setColour (ticked ? accent : juce::Colour (0xFF3A3A48));
    g.drawRoundedRectangle (pane.checkBox.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colour (0xFFCBD5E1).withAlpha (0.8f));
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("Don't show again", juce::Rectangle<float> (pane.checkBox.getX() + 24.0f * s, pane.checkBox.getY(), 200.0f * s, 16.0f * s).toNearestInt(),
                juce::Justification::centredLeft, true);
}
