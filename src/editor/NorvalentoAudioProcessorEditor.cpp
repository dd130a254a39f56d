#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/BackgroundFileRead.h"
#include "editor/OnlineServices.h"
#include "processor/BuildVersion.h"
#include "editor/TemplateCommands.h"
#include "io/Templates.h"
#include "live/GamepadManager.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/RemoveChildAndDeleteAsync.h"
#include "ui/foundation/Settings.h"
#include "voice/takes/VoiceTakeSession.h"

#include <mutex>

//==================================================================================================
NorvalentoAudioProcessorEditor::NorvalentoAudioProcessorEditor (NorvalentoAudioProcessor& p, EditorServices s)
    : AudioProcessorEditor (p),
      services (std::move (s)),
      processor (p),
      mixerPanel (p),
      roll (p.noteStore, *services.clocks),
      keyHandler (p, perfHud, makeKeyActions())
{
    // 1. Every member holds its default, the voice panel's among them.
    inputRecorder = &processor.recorder;
    voiceEngine = &processor.voiceEngine;
    voiceInputSeams.deviceManager = []() -> juce::AudioDeviceManager* {
        const auto holder = findStandalonePluginHolder();
        return holder.has_value() ? holder->deviceManager : nullptr;
    };
    voiceInputSeams.hasAudioInputAvailable = [] { return hasAudioInputAvailable(); };
    voiceInputSeams.showAudioSettingsDialog = [] { showAudioSettingsDialog(); };
    voiceInputSeams.voiceBusHasSender = [&bus = processor.voiceBus] {
        return bus.isOpen() && bus.getSenderWriteCount() != 0;
    };
    roll.postAsync = [schedule = services.schedule] (std::function<void()> call) { schedule (0, std::move (call)); };
    roll.scheduleAfter = services.schedule;

    // 2. The size the document remembers.
    setSize (processor.editorW, processor.editorH);

    // 3, 4. The document's loop, scale, look and view into the roll; the snap switches from the
    // preferences, remembered as the last saved ones.
    processor.readDocument ([this] { copyDocumentIntoRoll(); });
    const auto& settings = Settings::get();
    roll.timeline.timeSnapEnabled = tickState.lastSavedTimeSnapping = settings.timeSnapping;
    roll.timeline.pitchSnapEnabled = tickState.lastSavedPitchSnapping = settings.pitchSnapping;

    // 5. Size limits.
    const float scale = Settings::get().getUiScale();
    const int minWidth = (int) (600.0f * scale), minHeight = (int) (400.0f * scale);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, getMaxEditorWidth(), getMaxEditorHeight());

    // 6. Within the main display, and again once the window exists (hosts size it their own way).
    juce::Rectangle<int> mainUserArea;

    if (const auto main = services.displays->getMainDisplay())
        mainUserArea = main->userArea;

    const auto size = openingEditorSize (processor.editorW, processor.editorH, minWidth, minHeight, mainUserArea);
    setBounds (getX(), getY(), size.x, size.y);
    postStartupSizeTask (size);

    // 7.
    startUpdateCheck(); // one check per process, however many editors open

    // 8, 9. Toolbar widgets, the status bar and the output-mode pill.
    addChildComponent (updateBanner);
    wireToolbar();
    wireMenus();

    // 10. The roll watches the processor; the processor takes the recording preference.
    roll.processor = &processor;
    roll.playbackEnabled = &processor.outputEnabled;
    roll.pluginDisabledFlag = &processor.pluginDisabled;
    roll.timeMarks.tempoSource = &processor.tempoBpm;
    processor.midiTakeRecorder.captureHighSample.store (settings.mpeHighSampleRecording);
    const bool firstEditorOfProcessor = ! processor.editorOpened.exchange (true);

    // 11, 12. The roll, the synth pages, the mixer panel and the strip.
    wirePages();

    // 13.
    roll.audioScan = &processor.audioScan;
    roll.callbacks.onOpenMidiSettings = [this] { showMidiSettings(); };
    // The roll's Export panel: its file and audio buttons and its save button.
    roll.callbacks.onExportToFile = [this] (int kind) { kind == 1 ? exportMpeMidi() : exportMidi(); };
    roll.callbacks.onExportAudio = [this] { audioExport.showExportAudioDialog(); };
    roll.callbacks.onSaveSketch = [this] { saveSketch(); };
    wirePageCallbacks();
    setWantsKeyboardFocus (true);

    // 14. The view comes last so that nothing above moves it; the page to reopen is remembered.
    roll.syncNoteCache();
    roll.applyThemeGridSettings();
    roll.updateKeyboardWidth();
    const bool reopenSynthPage = processor.uiTab == 1;

    // 15. Standalone application only.
    attachDeviceStateSaver();

    if (isStandalone())
    {
        // The controller edits the roll like the mouse; the callback goes before the poll stops.
        if (auto& gamepad = GamepadManager::getInstance(); gamepad.start())
            gamepad.onPoll = [this] (const GamepadState& state, const ButtonEdges& edges)
            { roll.applyGamepadState (state, edges); };
        roll.callbacks.onToggleFullscreen = [this] { toggleFullscreen(); };
        roll.callbacks.isFullscreen = [this] { return isFullscreen(); };
    }

    // 16, 17.
    scheduleGuarded (kHideOptionsButtonDelayMs, [] (auto& editor) { editor.hideStandaloneOptionsButton(); });
    tickPacing.start();
    openTimeMs = services.clocks->getMillisecondCounter();
    scheduleGuarded (kModeOnboardingDelayMs, [] (auto& editor) { editor.showModeOnboarding(); });

    // 18.
    startVoice (firstEditorOfProcessor);

    // 19.
    if (reopenSynthPage)
        showPage (1);

    paramStrip.refreshParamNames();

    // 20.
    applyDefaultTemplateOnce();

    resized();
}

NorvalentoAudioProcessorEditor::~NorvalentoAudioProcessorEditor()
{
    // 1.
    processor.perf.perfTimingEnabled.store (false);
    processor.resetTriggerPlayState();

    // 2.
    closeToolbarCallOuts();

    // 5. The analysis thread outlives the window: whatever callback it ran goes, and with it the
    // held note. The voice window goes before the panel's editor does.
    voiceWindow.reset();
    processor.recorder.endTakeCapture();
    processor.recorder.setFrameCallback ({});
    processor.voiceEngine.flushHeldNote (kFlushSamplesBack, [&target = processor] (const juce::MidiMessage& message) {
        target.pushInterfaceLiveMidi (message);
    });

    if (routingDialog != nullptr)
    {
        removeChildComponent (routingDialog.get());
        routingDialog.reset();
    }

    if (smartZOrderListener != nullptr)
        removeMouseListener (smartZOrderListener.get());

    tickPacing.stop();

    // A file still being read is cancelled, and its thread ended, before anything it could post
    // to is gone.
    if (backgroundRead != nullptr)
    {
        removeChildComponent (backgroundRead.get());
        backgroundRead.reset();
    }

    // 3. A running render is cancelled and joined by the audio export itself, the first member
    // to go.

    // 4.
    deviceStateSaver.detach();
    auto& gamepad = GamepadManager::getInstance();
    gamepad.onPoll = nullptr;
    gamepad.stop();

    // 6, 7. What the roll shows goes back into the document, unless a load brought another
    // document the roll has not shown yet.
    processor.writeDocumentBack ([this]
    {
        writeRollViewToProcessor();
        writeRollListsToProcessor();
    }, true);

    // 8.
    processor.synthHost.onBeforePluginRemoved = nullptr;
    processor.synthHost.onPluginRemoved = nullptr;
    roll.callbacks.onSongEndReached = nullptr;
    hostedPage.onDetachedChanged = nullptr;
    hostedPage.createEditor = nullptr;
    hostedPage.destroyFloatingWindow();
    hostedPage.showBrowser();
    redockSynthWindow();
    paramStrip.setProcessor (nullptr);

    if (auto* scanner = processor.getPluginScanner())
        scanner->setOnCompatListMerged (nullptr);

    // 9.
    removeAllChildren();
}

//==================================================================================================
bool NorvalentoAudioProcessorEditor::isStandalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void NorvalentoAudioProcessorEditor::scheduleGuarded (int delayMs,
                                                      std::function<void (NorvalentoAudioProcessorEditor&)> task)
{
    services.schedule (delayMs, [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this),
                                 task = std::move (task)]
    {
        if (auto* editor = safe.getComponent())
            task (*editor);
    });
}

void NorvalentoAudioProcessorEditor::postStartupSizeTask (juce::Point<int> size)
{
    scheduleGuarded (0, [size] (NorvalentoAudioProcessorEditor& editor)
    {
        editor.setBounds (editor.getX(), editor.getY(), size.x, size.y);

        if (Settings::get().isUseSoftwareRenderer())
            if (auto* peer = editor.getTopLevelComponent()->getPeer())
                peer->setCurrentRenderingEngine (0);
    });
}

void NorvalentoAudioProcessorEditor::hideStandaloneOptionsButton()
{
    if (! isStandalone())
        return;

    // The framework's standalone window has its own "Options" button in the title bar; audio and
    // MIDI settings live in the editor's Settings menu instead.
    if (auto* window = getTopLevelComponent())
    {
        for (auto* child : window->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Options")
            {
                button->setVisible (false);
                return;
            }
        }
    }
}

void NorvalentoAudioProcessorEditor::applyDefaultTemplateOnce()
{
    // Considered once in the processor's life, and only for a fresh, empty sketch.
    if (processor.defaultTemplateChecked.exchange (true))
        return;

    if (processor.stateRestored.load() || ! processor.noteStore.copyNotes().empty())
        return;

    const auto file = getTemplatesFolder().getChildFile ("Default.nvt");

    if (file.existsAsFile())
        applyTemplate (*this, file, true);
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::wireToolbar()
{
    synthTab.setLabelText ("SYNTH");
    synthTab.onClick = [this] { showPage (currentPage == 0 ? 1 : 0); };
    undoButton.isRedo = false;
    undoButton.setTooltip ("Undo (Ctrl+Z)");
    redoButton.isRedo = true;
    redoButton.setTooltip ("Redo (Ctrl+Shift+Z)");

    for (auto* widget : std::initializer_list<juce::Component*> { &synthTab, &fileButton, &undoButton, &redoButton,
                                                                  &settingsButton })
        addAndMakeVisible (widget);

    fullscreenButton.onClick = [this]
    {
        toggleFullscreen();
        fullscreenButton.repaint();
    };
    fullscreenButton.isOn = [this] { return isFullscreen(); };

    // Built in every build, shown only where there is a window of our own to fill the screen with.
    if (isStandalone())
        addAndMakeVisible (fullscreenButton);

    recordButton.setTooltip (juce::CharPointer_UTF8 ("Arm MIDI recording \xe2\x80\x94 right-click for record options"));

    for (auto* widget : std::initializer_list<juce::Component*> { &followButton, &revealButton, &micButton, &statusBar,
                                                                  &recordButton, &playButton })
        addAndMakeVisible (widget);

    soundButton.soundOn = ! processor.outputMuted.load();
    bpmDisplay.lockedToHost = ! isStandalone();
    addAndMakeVisible (soundButton);
    addAndMakeVisible (bpmDisplay);

    outputModePill.pitchWheelMode = processor.midiOutputMode.load() == 1;
    outputModePill.bendRange = outputModePill.pitchWheelMode ? processor.monoBendRange.load()
                                                             : processor.mpePitchBendRange.load();
    outputModePill.wheelRange = processor.mpeWheelEnabled.load() ? processor.mpeManagerBendRange.load() : 0;
    outputModePill.onClick = [this] { showMidiSettings(); };
    addAndMakeVisible (outputModePill);

    metronomeButton.on = processor.metronome.metronomeOn.load();
    addAndMakeVisible (metronomeButton);

    wireToolbarActions();
}

void NorvalentoAudioProcessorEditor::wirePages()
{
    addAndMakeVisible (roll);
    addChildComponent (hostedPage);
    addChildComponent (builtInShell);

    builtInSynthPanel.setSource (processor.builtInSynth);
    builtInSynthPanel.midiOutputEnabled = processor.midiOutputEnabled.load();
    builtInSamplerPanel.setSource (processor.builtInSampler);

    mixerPanel.setSize (fxMixerPanelWidth(), mixerPanel.getPreferredHeight());
    addChildComponent (mixerPanel);
    mixerButton.onClick = [this] { setMixerPanelOpen (! Settings::get().mixerPanelOpen); };
    mixerButton.isOn = [] { return Settings::get().mixerPanelOpen; };
    addAndMakeVisible (mixerButton);

    if (Settings::get().mixerPanelOpen)
    {
        layoutMixerPanel();
        mixerPanel.setVisible (true);
    }

    hostedPage.setScanner (processor.getPluginScanner());
    hostedPage.onScanPathsMenu = [this] { showScanPathsMenu(); };
    // The merge runs on the message thread, so the page is rebuilt directly.
    processor.getPluginScanner()->setOnCompatListMerged (
        [page = juce::Component::SafePointer<HostedPluginEditor> (&hostedPage), scanner = processor.getPluginScanner()]
        {
            if (page != nullptr && scanner->hasResults())
                page->rebuildSynthList();
        });

    paramStrip.setProcessor (&processor);

    smartZOrderListener = std::make_unique<SmartZOrderListener> (*this);
    addMouseListener (smartZOrderListener.get(), true);
    addChildComponent (paramStrip);

    synthTab.setLabelText (processor.synthHost.isPluginLoaded() ? processor.synthHost.getPluginName()
                                                                : juce::String ("Synth"));
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::showFullWindowDialog (juce::Component& dialog)
{
    addAndMakeVisible (dialog);
    dialog.setBounds (getLocalBounds());
    dialog.toFront (true);

    if (dialog.isShowing())
        dialog.grabKeyboardFocus();
}

void NorvalentoAudioProcessorEditor::showWhatsNew (bool preferNews)
{
    if (whatsNewDialog != nullptr)
        return;

    whatsNewDialog = std::make_unique<WhatsNewDialog> (preferNews, kBuildVersion,
                                                      WhatsNewDialog::Services { NewsStore::getInstance(), Settings::get(), browser() });
    whatsNewDialog->onClose = [this] { removeChildAndDeleteAsync (whatsNewDialog, roll.postAsync); };
    showFullWindowDialog (*whatsNewDialog);
}

void NorvalentoAudioProcessorEditor::showModeOnboarding()
{
    if (modeOnboardingDialog != nullptr || processor.stateRestored.load() || processor.outputModeChosen.load())
        return;

    modeOnboardingDialog = std::make_unique<ModeOnboardingDialog>();
    modeOnboardingDialog->setOpaque (false);
    modeOnboardingDialog->setInterceptsMouseClicks (true, true);
    modeOnboardingDialog->onChoice = [safe = juce::Component::SafePointer<NorvalentoAudioProcessorEditor> (this)] (int mode)
    {
        if (auto* editor = safe.getComponent())
            editor->setOutputMode (mode);
    };
    showFullWindowDialog (*modeOnboardingDialog);
}

void NorvalentoAudioProcessorEditor::setOutputMode (int mode)
{
    processor.midiOutputMode.exchange (NoteMidiEngine::clampOutputMode (mode));
    outputModePill.pitchWheelMode = mode == 1;
    repaint();
    resized();
    processor.outputModeChosen.exchange (true);

    // The choice arrives from inside the dialog's own click: it closes on a later turn.
    scheduleGuarded (0, [] (auto& editor) { editor.closeModeOnboarding(); });
}

void NorvalentoAudioProcessorEditor::closeModeOnboarding()
{
    if (modeOnboardingDialog != nullptr)
    {
        removeChildComponent (modeOnboardingDialog.get());
        modeOnboardingDialog.reset();
    }

    repaint();
}
