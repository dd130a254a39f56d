// Choosing the instrument: the synth menu behind "Browse...", the VST3 chooser, the posted end of
// a hosted load with the window sized around the new editor, and the quick-start card's opening.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "hosting/scan/PluginScanner.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"

namespace
{
using SafeEditor = juce::Component::SafePointer<NorvalentoAudioProcessorEditor>;

constexpr int kSynthPage = 1;

/** The editor's own lines in the load log, beside the synth host's: whole seconds, CR LF, the file
    opened for each line. The folder is the host's; when it is missing the line is dropped. */
void appendEditorLoadLine (const juce::String& text)
{
    const auto log = SynthHost::getBreadcrumbLogPath();

    if (! log.getParentDirectory().isDirectory())
        return;

    juce::FileOutputStream out (log, 16384);

    if (! out.openedOk())
        return;

    out.writeText (juce::Time::getCurrentTime().formatted ("%H:%M:%S") + text + "\n", false, false, "\r\n");
}

/** The quick-start card's click catcher: transparent, on top, every press to the card. */
class QuickStartCatcher : public juce::Component
{
public:
    explicit QuickStartCatcher (NorvalentoAudioProcessorEditor& owner) : editor (&owner)
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (true, false);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        const auto p = e.getEventRelativeTo (editor).getPosition();
        editor->handleSynthInfoOverlayClick ((float) p.x, (float) p.y);
    }

private:
    NorvalentoAudioProcessorEditor* editor;
};
} // namespace

namespace
{
/** The results the synth menu offers, in its order: every one but the effect classes. */
juce::Array<ScanResult> synthMenuResults (PluginScanner& scanner)
{
    juce::Array<ScanResult> offered;
    const std::lock_guard<std::recursive_mutex> lock (scanner.getResultsMutex());

    for (const auto& r : scanner.getResultsLocked())
        if (! r.isEffect())
            offered.add (r);

    return offered;
}
} // namespace

//==================================================================================================
SynthMenuInput NorvalentoAudioProcessorEditor::makeSynthMenuInput() const
{
    SynthMenuInput in;
    in.useBuiltInSynth = processor.useBuiltInSynth.load();
    in.useSamplerMode = processor.useSamplerMode.load();
    in.hostedLoaded = processor.synthHost.isPluginLoaded();

    if (in.hostedLoaded)
        in.hostedName = processor.synthHost.getPluginName();

    if (auto* scanner = processor.getPluginScanner())
    {
        in.hasDeepScanResults = scanner->hasDeepScanResults();
        for (const auto& r : synthMenuResults (*scanner))
            in.resultNames.add (r.name);
    }

    return in;
}

void NorvalentoAudioProcessorEditor::showSynthMenu()
{
    if (auto* scanner = processor.getPluginScanner())
        if (! scanner->hasResults() && ! scanner->loadScanResultsCache())
            hostedPage.startQuickScan (false);

    // A running scan's results show the next time the menu opens.
    makeSynthMenu (buildSynthMenuItems (makeSynthMenuInput()))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&hostedPage.browseButton),
                        [safe = SafeEditor (this)] (int result)
                        {
                            if (auto* editor = safe.getComponent())
                                editor->handleSynthMenuResult (result);
                        });
}

void NorvalentoAudioProcessorEditor::handleSynthMenuResult (int result)
{
    auto& host = processor.synthHost;

    if (result == SynthMenuIds::builtInSynth)
    {
        hostedPage.destroyFloatingWindow();
        hostedPage.showBrowser();
        host.unloadPlugin();
        processor.useBuiltInSynth.exchange (true);
        processor.useSamplerMode.exchange (false);
        processor.clearAllParameterMappings();
        paramStrip.refreshParamNames();
        // The shell shows from now on: the page switch keeps an active shell in front.
        builtInShell.pageShown = true;
        builtInShell.setVisible (true);
        builtInShell.showSynthPage();
        syncShellStripControls();
        showPage (kSynthPage);
    }
    else if (result == SynthMenuIds::builtInSampler)
    {
        // The sampler keeps the mappings it had.
        hostedPage.destroyFloatingWindow();
        hostedPage.showBrowser();
        host.unloadPlugin();
        processor.useBuiltInSynth.exchange (true);
        processor.useSamplerMode.exchange (true);
        paramStrip.refreshParamNames();
        builtInShell.pageShown = true;
        builtInShell.setVisible (true);
        builtInShell.showSamplerPage();
        builtInShell.setBounds (hostedPage.getBounds());
        syncShellStripControls();
        hostedPage.setVisible (false);
        paramStrip.setVisible (true);
        synthTab.setLabelText ("Piano Roll");
        synthTab.repaint();
        showPage (kSynthPage);
    }
    else if (result == SynthMenuIds::browseFile)
    {
        browseForSynthFile();
    }
    else if (result == SynthMenuIds::unload)
    {
        hostedPage.destroyFloatingWindow();
        hostedPage.showBrowser();
        host.unloadPlugin();
        synthTab.setLabelText ("Synth");
        repaint();
    }
    else if (result == SynthMenuIds::scanAll)
    {
        hostedPage.confirmDeepScan();
    }
    else if (result >= SynthMenuIds::firstResult)
    {
        ScanResult chosen;

        if (auto* scanner = processor.getPluginScanner())
        {
            const auto results = synthMenuResults (*scanner);
            const int i = result - SynthMenuIds::firstResult;

            if (i < results.size())
                chosen = results.getReference (i);
        }

        if (chosen.path.isNotEmpty())
            startSynthLoad (chosen.path, true, chosen.pluginClass);
    }
}

void NorvalentoAudioProcessorEditor::browseForSynthFile()
{
    // A VST3 bundle is a folder on this system: the chooser takes one as well as a file.
    auto chooser = makeFileChooser ("Select a VST3 plugin", juce::File(), "*.vst3",
                                    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                        | juce::FileBrowserComponent::canSelectDirectories);

    launchFileChooser (openFileChooser, std::move (chooser), [] (NorvalentoAudioProcessorEditor& editor, const juce::File& chosen)
    {
        if (chosen.getFullPathName().isNotEmpty())
            editor.startSynthLoad (chosen.getFullPathName(), false);
    });
}

void NorvalentoAudioProcessorEditor::startSynthLoad (const juce::String& path, bool fromDetectedList, const juce::String& pluginClass)
{
    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    hostedPage.setLoadingState (true, synthNameFromPath (path));
    showPage (kSynthPage);

    // The host answers on the message thread; the rest still runs as a posted step, after the
    // host has finished its own bookkeeping.
    processor.synthHost.loadPluginFromFile (path, [safe = SafeEditor (this), schedule = services.schedule,
                                                   fromDetectedList] (bool success, const juce::String& message)
    {
        schedule (0, [safe, success, message = juce::String (message), fromDetectedList]
        {
            auto* editor = safe.getComponent();

            if (editor == nullptr)
                return;

            if (fromDetectedList)
                appendEditorLoadLine (juce::String ("  [8b] callAsync callback entered (success=") + (success ? "true" : "false") + ")");

            editor->hostedPage.setLoadingState (false, {});
            editor->completeSynthLoad (success, message);
        });
    }, pluginClass);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::completeSynthLoad (bool success, const juce::String& message)
{
    auto& host = processor.synthHost;

    if (! success)
    {
        // The failed load left an earlier synth in place: its editor comes back.
        if (host.isPluginLoaded() && ! hostedPage.hasHostedEditor())
        {
            const auto name = host.getPluginName();

            if (auto view = host.createPluginEditor())
            {
                hostedPage.setHostedEditor (std::move (view), name);
                showPage (kSynthPage);
                synthTab.setLabelText ("Piano Roll");
            }
        }

        showMessageBox (juce::MessageBoxIconType::WarningIcon, "Failed to load plugin", message);
        return;
    }

    if (quickStartPane.quickStartShown)
    {
        quickStartPane.quickStartShown = false;

        if (auto catcher = std::move (quickStartPane.quickStartCatcher))
            removeChildComponent (catcher.get());

        repaint();
    }

    processor.useBuiltInSynth.exchange (false);
    processor.useSamplerMode.exchange (false);

    // Mappings to the old instrument name parameters that no longer exist; an effect's parameters
    // and mix keep their automation. Every proxy still tells the host, so its names refresh.
    for (int i = 0; i < MappableParameter::kNumParameters; ++i)
    {
        if (auto* p = processor.getMappedParameter (i))
        {
            if (p->getFxSlot() == MappableParameter::kInstrumentSlot)
                p->clearMapping();

            juce::AudioProcessorParameter& asHosted = *p;
            asHosted.sendValueChangedMessageToListeners (asHosted.getValue());
            processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
        }
    }

    paramStrip.refreshParamNames();

    const auto name = host.getPluginName();
    synthTab.setLabelText (name);
    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();

    // The tick must not install this instance's editor a second time.
    seenLoadCompletions = host.loadCompletions.load();

    appendEditorLoadLine ("  [9] createHostedEditor()...");
    auto view = host.createPluginEditor();
    juce::Point<int> viewSize;

    if (view != nullptr)
        viewSize = { view->getWidth(), view->getHeight() };

    appendEditorLoadLine ("  [10] createHostedEditor() returned "
                          + (view != nullptr ? "OK (" + juce::String (viewSize.x) + "x" + juce::String (viewSize.y) + ")"
                                             : juce::String ("nullptr")));

    const bool hasView = view != nullptr;

    if (hasView)
        appendEditorLoadLine (juce::String (juce::CharPointer_UTF8 ("  [11] setEditor() \xe2\x80\x94 hosting mode: ")) + name);

    hostedPage.setHostedEditor (std::move (view), name);
    appendEditorLoadLine ("  [12] setEditor() complete");

    if (hasView)
    {
        if (Settings::get().synthOpensDetached)
            hostedPage.setDetached (true);

        if (! hostedPage.isDetached())
        {
            LoadedEditorFitInput in;
            in.hostedViewSize = viewSize;
            in.windowSize = { getWidth(), getHeight() };
            in.displaysUnion = getDisplaysUnionArea();

            if (const auto display = services.displays->findDisplayAt (getScreenBounds().getCentre()))
            {
                in.displayScale = display->scale;
                in.displayUserArea = display->userArea;
            }

            const auto fit = fitWindowToLoadedEditor (in);
            setResizeLimits (600, 400, fit.maxSize.x, fit.maxSize.y);

            if (! fullscreen.isFullscreen)
                setBounds (getX(), getY(), fit.size.x, fit.size.y);
        }
    }

    showPage (kSynthPage);

    juce::Array<ScanResult> results;

    if (auto* scanner = processor.getPluginScanner())
    {
        if (! scanner->hasResults())
            scanner->loadScanResultsCache();

        results = scanner->copyResults();
    }

    const auto note = mpeNoteForSynth (name, results);
    paramStrip.setSynthInfo (name, note, mpeNoteStyle (note));
    synthTab.setLabelText ("Piano Roll");
    synthTab.repaint();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::openQuickStartPanel()
{
    quickStartPane.quickStartShown = true;
    quickStartPane.quickStartDontShow = false;
    quickStartPane.quickStartFade = QuickStartFade::start;

    // A native plug-in window would cover the card.
    hostedPage.hideFloatingEditor();

    if (quickStartPane.quickStartCatcher == nullptr)
    {
        quickStartPane.quickStartCatcher = std::make_unique<QuickStartCatcher> (*this);
        quickStartPane.quickStartCatcher->setVisible (true);
        addChildComponent (*quickStartPane.quickStartCatcher);
    }

    quickStartPane.quickStartCatcher->setBounds (getLocalBounds());
    quickStartPane.quickStartCatcher->toFront (false);
    repaint();
}
