// The editor's 33 ms tick: the one place that moves what the audio thread and the processor did
// into the display and the document. It is a list of steps in a fixed order; each step compares
// with what it saw at the previous tick and repaints or lays out only what changed.

#include "editor/NorvalentoAudioProcessorEditor.h"

#include "editor/BackgroundFileRead.h"
#include "editor/PerfTimer.h"
#include "platform/QueuedWindowRequests.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "ui/foundation/Settings.h"
#include "voice/panel/LiveVoiceKeepAlive.h"

void NorvalentoAudioProcessorEditor::timerCallback()
{
    // 1. A hosted plug-in or an effect may have changed its latency: the host hears of it.
    processor.refreshReportedLatency();

    // 2. A restored document's voice routes reach the voice panel.
    if (processor.voiceRoutesLoaded.exchange (false))
        applyRestoredVoiceRoutes();

    // 3. What the interface costs, timed on every tick and every way out of it (27).
    PerfTimer tickTimer (processor.perf.perfUiTickPeakMs);

    // Previews that found their ring full, also while the roll's own tick is stopped.
    processor.flushPreviewMidi();

    // 4-6. The standalone window's title bar, the analyser's trigger features, the feedback loop.
    stepStandaloneWindow();
    stepTriggerFeatures();
    stepFeedbackCheck();

    // 7-8. A plug-in's voice take follows the transport; a WAV take's new frames become notes
    // while it is still sung.
    stepVoiceTake();
    stepWavTakeScan();

    // 9-10. The first run's MIDI inputs; the keys that sound.
    stepFirstRunMidiInputs();
    stepSoundingKeys();

    // 11-12. The standalone's WAV take, the correction scale and tune gate, the live trace; live
    // voice in a plug-in that the host's restart stopped.
    serviceVoiceInput();
    keepLiveVoiceInputRunning (*this);

    // 13-14. A stopped file preview's voice note; the trace's once-a-second duties.
    stepVoicePreviewNote();
    stepOneSecondBlock();

    // 15. Display duties: menus, toolbar, news, banners, status bar.
    stepPopupColours();
    stepFollowAndReveal();
    stepTempoDisplay();
    stepOutputModePill();
    stepToolbarState();
    onlineTick.tick (updateBanner, { [this] { return isOverlayOpen(); },
                                     [this] (bool preferNews) { showWhatsNew (preferNews); },
                                     [this] { resized(); } });
    roll.fadeBanner();
    stepVoiceBanners();

    // Holds the roll cannot see between mouse events: a curved note held still until it moves
    // whole, and a right-button hold's menu (the roll's own tick watches it too; one menu opens).
    roll.handleLongPress();
    roll.openHeldContextMenus();
    stepBuiltInKeys();
    roll.advanceAnimationFrame();
    stepSnapModifiers();

    // How far a file read or saved away from this thread got.
    if (backgroundRead != nullptr)
        backgroundRead->refresh();

    refreshSaveNotice();

    // 16. The first tick only sets the synth page up; what writes the document starts with the
    // second, once the window is in place.
    if (! tickState.firstTickDone)
    {
        tickState.firstTickDone = true;
        stepStatusLine();
        stepSynthSection();
        processor.noteStore.collectGarbage();
        sendQueuedWindowRequests();
        return;
    }

    // 17. The synth page follows the hosted synth; its space key, the state dump, the mixer.
    stepSynthSection();
    stepMixerBesideRollCards();

    // 18. The document's view fields: a loaded state into the roll, the roll's view back out.
    stepDocumentReload();
    stepDocumentWriteBack();

    // 19. Lanes armed for recording reach the audio thread's capture list.
    stepArmedCcLanes();

    // 20. Playing state, the play head, the tick's rate.
    stepPlayState();
    stepStatusChip();
    stepPlayheadStrip();
    stepHostCursorMarker();
    stepTickRate();
    stepTakeResetRepaint();

    // The status bar reads the chord at the play head just placed, among the notes just copied.
    stepStatusLine();

    // 21-24. Wanted MIDI inputs while the Recording panel is open; the recorder's watches.
    stepWantedMidiInputs();
    stepRecordingWatches();

    // 25-26. What the audio thread recorded, and the controller a learning CC lane waits for.
    stepDrainRecordedNotes();
    stepDrainRecordedEvents();
    roll.completeLaneLearn();

    // Lanes edited in place reach the audio thread; snapshots it no longer reads are freed.
    processor.noteStore.collectGarbage();

    // A dialog or menu closed since the last tick leaves the screen now, not at the next event.
    sendQueuedWindowRequests();
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::stepSnapModifiers()
{
    const auto mods = juce::ModifierKeys::currentModifiers;

    if (mods.isCtrlDown() == snapCtrlSeen && mods.isAltDown() == snapAltSeen)
        return;

    snapCtrlSeen = mods.isCtrlDown();
    snapAltSeen = mods.isAltDown();
    const auto strip = roll.getGridArea().toNearestInt();
    roll.repaintRoll ({ 0, strip.getBottom(), roll.getWidth(), roll.view.laneStripHeight });
}

//==================================================================================================
void NorvalentoAudioProcessorEditor::stepFollowAndReveal()
{
    const int followMode = roll.tools.followMode;
    const int mode = followMode >= 1 && followMode <= 3 ? followMode : 0;
    const bool lit = roll.tools.revealMode;
    const bool onStateChanged = (mode != 0) != (followButton.mode != 0) || lit != revealButton.lit;

    if (mode != followButton.mode)
    {
        followButton.mode = mode;
        followButton.repaint();
    }

    if (lit != revealButton.lit)
    {
        revealButton.lit = lit;
        revealButton.repaint();
    }

    // A narrow window shows these two only while they are on.
    if (onStateChanged)
        resized();
}

void NorvalentoAudioProcessorEditor::stepTempoDisplay()
{
    const double tempo = processor.tempoBpm.load();

    if (! bpmDisplay.dawLinked || tempo <= 0.0 || tempo == bpmDisplay.hostBpm)
        return;

    const float scale = Settings::get().getUiScale();
    const int oldWidth = tempoDisplayWidth (bpmDisplay.hostBpm, scale);
    bpmDisplay.hostBpm = tempo;
    bpmDisplay.repaint();

    // The display's width follows the number's length, and the centre group with it.
    if (tempoDisplayWidth (tempo, scale) != oldWidth)
        resized();
}

void NorvalentoAudioProcessorEditor::stepOutputModePill()
{
    const bool pitchWheel = processor.midiOutputMode.load() == 1;
    const int bend = pitchWheel ? processor.monoBendRange.load() : processor.mpePitchBendRange.load();
    const int wheel = processor.mpeWheelEnabled.load() ? processor.mpeManagerBendRange.load() : 0;

    if (pitchWheel == outputModePill.pitchWheelMode && bend == outputModePill.bendRange
        && wheel == outputModePill.wheelRange)
        return;

    outputModePill.pitchWheelMode = pitchWheel;
    outputModePill.bendRange = bend;
    outputModePill.wheelRange = wheel;
    outputModePill.repaint();
    resized();
}

void NorvalentoAudioProcessorEditor::stepDocumentReload()
{
    // A load still running on the host's thread is taken in at a later tick.
    if (! processor.takeLoadedDocument ([this] { copyDocumentIntoRoll(); }))
        return;

    roll.syncNoteCache();

    // A loaded sketch may bring another window size: fullscreen keeps covering the display.
    if (fullscreen.isFullscreen)
        scheduleGuarded (0, [] (NorvalentoAudioProcessorEditor& editor)
        {
            auto* window = editor.getTopLevelComponent();

            if (! editor.fullscreen.isFullscreen || window == nullptr)
                return;

            if (const auto display = editor.services.displays->findDisplayFor (window->getBounds()))
                if (const auto fit = fullscreenFitBounds (display->totalArea); window->getBounds() != fit)
                    window->setBounds (fit);
        });
}

void NorvalentoAudioProcessorEditor::stepDocumentWriteBack()
{
    // The host may save at any moment: the document always holds the view the user sees. Not
    // while a load runs or waits to be taken in: the roll's view is then the document's old one.
    roll.syncNoteCache();

    processor.writeDocumentBack ([this]
    {
        writeRollViewToProcessor();
        exchangeGrooveWithProcessor();

        auto& transport = processor.transport;
        transport.songEndBeat.store (roll.getSongEndBeat());
        transport.rangeLoopOn.store (roll.timeline.playRangeLoopOn);
        transport.rangeLoopStart.store (roll.timeline.playRangeStartBeat);
        transport.rangeLoopEnd.store (roll.timeline.playRangeEndBeat);
    }, false);

    // The snap switches are preferences, saved only when they change.
    auto& settings = Settings::get();
    const bool timeSnap = roll.timeline.timeSnapEnabled;
    const bool pitchSnap = roll.timeline.pitchSnapEnabled;

    if (timeSnap != tickState.lastSavedTimeSnapping || pitchSnap != tickState.lastSavedPitchSnapping)
    {
        settings.timeSnapping = tickState.lastSavedTimeSnapping = timeSnap;
        settings.pitchSnapping = tickState.lastSavedPitchSnapping = pitchSnap;
        settings.save();
    }
}
