// The built-in synth's or sampler's panel in a window of its own and back, and the four mapping
// controls the strip lends the built-in shell while the shell shows.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

namespace
{
constexpr int kPanelWindowW = 1020, kPanelWindowH = 840;
const juce::Rectangle<int> kFallbackArea { 0, 0, 1280, 800 };
} // namespace

void NorvalentoAudioProcessorEditor::detachBuiltInPanel()
{
    if (detachedSynthWindow != nullptr)
        return;

    const int page = builtInShell.getCurrentPage();

    detachedSynthContent = createFloatContentHost();

    // The close button and RE-DOCK would delete their own window inside its handler: the re-dock
    // waits for the next turn.
    const auto postRedock = [this] { scheduleGuarded (0, [] (auto& editor) { editor.redockSynthWindow(); }); };
    detachedSynthWindow = std::make_unique<DetachedSynthWindow> (page == 0 ? "Norvalento Synth" : "Norvalento Sampler",
                                                                 postRedock, hostedPage.placeWindowsOnDesktop);

    auto& host = *detachedSynthContent;
    host.onRedock = postRedock;
    host.onSpaceToggled = [this]
    {
        paramStrip.refreshParamNames();
        repaint();
    };
    host.onPinToggle = [this]
    {
        auto& settings = Settings::get();
        settings.detachedSynthOnTop = ! settings.detachedSynthOnTop;
        settings.save();

        if (detachedSynthWindow != nullptr)
            detachedSynthWindow->setAlwaysOnTop (settings.detachedSynthOnTop);

        if (detachedSynthContent != nullptr)
            detachedSynthContent->repaint();
    };

    auto& panel = page == 0 ? static_cast<juce::Component&> (builtInShell.getSynthPanel())
                            : static_cast<juce::Component&> (builtInShell.getSamplerPanel());
    host.setContent (&panel, true);

    auto& window = *detachedSynthWindow;
    window.setContentNonOwned (&host, false);

    // Centred on the display that holds the editor, else on the main one.
    auto display = services.displays->findDisplayAt (getScreenBounds().getCentre());

    if (! display)
        display = services.displays->getMainDisplay();

    const auto area = display ? display->userArea : kFallbackArea;
    window.setBounds (juce::Rectangle<int> (kPanelWindowW, kPanelWindowH).withCentre (area.getCentre()));
    window.setVisible (true);

    builtInShell.setDetached (true);
}

void NorvalentoAudioProcessorEditor::redockSynthWindow()
{
    if (detachedSynthWindow == nullptr)
        return;

    detachedSynthWindow->setVisible (false);
    builtInShell.setDetached (false);
    detachedSynthWindow->clearContentComponent();
    detachedSynthWindow.reset();
    detachedSynthContent.reset();
    builtInShell.toFront (false);
    repaint();
}

void NorvalentoAudioProcessorEditor::syncShellStripControls()
{
    const bool shellVisible = builtInShell.isVisible();

    if (shellVisible == shellSeenVisible)
        return;

    shellSeenVisible = shellVisible;

    juce::Component* const controls[] = { &paramStrip.helpButton, &paramStrip.paramBox, &paramStrip.clearButton,
                                          &paramStrip.learnButton };
    juce::Button* const buttons[] = { &paramStrip.helpButton, &paramStrip.clearButton, &paramStrip.learnButton };

    if (shellVisible)
    {
        paramStrip.learnControlsBorrowed = true;
        paramStrip.resized();

        for (size_t i = 0; i < 4; ++i)
        {
            auto* control = controls[i];
            builtInShell.headerControls[i] = control;
            builtInShell.addAndMakeVisible (control);

            // The three buttons wear the shell's pill look; what they wore goes back with them.
            if (i == 1)
                continue;

            const size_t slot = i == 0 ? 0 : i - 1;
            auto& look = control->getLookAndFeel();
            builtInShell.savedLookAndFeels[slot] = &look;

            if (&look != &builtInShell.pillLookAndFeel)
            {
                control->setLookAndFeel (&builtInShell.pillLookAndFeel);
                control->sendLookAndFeelChange();
            }
        }

        builtInShell.lastHeaderControlWidth = paramStrip.learnCaptionWidth();
        builtInShell.resized();
        return;
    }

    for (size_t slot = 0; slot < 3; ++slot)
    {
        auto* saved = builtInShell.savedLookAndFeels[slot];

        // A look inherited from the strip is given back by leaving the button none of its own.
        if (saved != nullptr && saved != &buttons[slot]->getLookAndFeel())
            buttons[slot]->setLookAndFeel (saved == &paramStrip.getLookAndFeel() ? nullptr : saved);
    }

    builtInShell.headerControls.fill (nullptr);
    builtInShell.savedLookAndFeels.fill (nullptr);
    paramStrip.learnControlsBorrowed = false;

    for (auto* control : controls)
        paramStrip.addAndMakeVisible (control);

    paramStrip.resized();
}
