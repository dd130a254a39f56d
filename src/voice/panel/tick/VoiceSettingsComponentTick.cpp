// The voice panel's 30 Hz tick wired to the panel: what VoicePanelTick reads comes from the
// engine, the recorder, the processor and the panel's own controls; what it writes goes to the
// controls without notification and to the fields the painting reads.

#include "voice/panel/VoiceSettingsComponent.h"

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/paint/PanelReadouts.h"
#include "voice/panel/tick/VoicePanelTick.h"

#include <cmath>

namespace settingstick
{
/** The clock of a tick: the panel's own when a test gave one, else the system's. */
class PanelClock final : public MillisecondClock
{
public:
    // Keeps a reference, not a copy, so a source assigned to the owner's function later is used
    // from the next reading on. The function object must outlive the clock, and a temporary passed
    // here would leave the reference dangling.
    explicit PanelClock (const std::function<juce::uint32()>& millisecondSource) : source (millisecondSource) {}

    juce::uint32 getMillisecondCounter() const noexcept override
    {
        // The source is tested at each reading because calling an empty std::function throws.
        // Without a source the time comes from JUCE's system counter.
        return source ? source() : juce::Time::getMillisecondCounter();
    }

private:
    const std::function<juce::uint32()>& source;
};
} // namespace settingstick

// One object implements all three interfaces, so VoicePanelTick reaches the panel, engine,
// recorder and processor through virtual calls alone and keeps no pointer to them itself. Getters
// fetch their values when called and cache nothing here. What has to last from one tick to the
// next lives in the tick member or in the panel's own fields.
struct VoiceSettingsComponent::TickBinding final : public voicetick::TickReadings,
                                                   public voicetick::TickControls,
                                                   public voicetick::TickElsewhere
{
    // The tick receives this object three times, once for each interface, and a reference to both
    // adapters. The remaining references are shortcuts taken through the owner's editor, so the
    // editor and its processor must exist before the panel's first tick and outlive this binding.
    explicit TickBinding (VoiceSettingsComponent& owner)
        : panel (owner),
          editor (owner.editor),
          processor (owner.editor.processor),
          engine (processor.voiceEngine),
          recorder (processor.recorder),
          bus (processor.voiceBus),
          clock (owner.tickMilliseconds),
          tick (*this, *this, *this, bus, clock)
    {
    }

    // publish() writes the readouts back over the panel's fields, so the two clip values make a
    // round trip. Without copying them in first, advice that was cleared between two ticks would
    // come back from the tick's older readouts.
    void run()
    {
        // The FIX button clears the warning's ticks between two ticks.
        tick.readouts.clipAdviceTicks = panel.clipAdviceTicks;
        tick.readouts.clipFixDb = panel.clipFixDb;
        tick.run();
    }

    // Null covers four cases: running as a plugin, no device manager function set, a null manager,
    // and no device open. Callers then leave the device fields at their defaults. The manager
    // keeps ownership, so the pointer is fetched anew for each use and not stored.
    juce::AudioIODevice* openDevice() const
    {
        if (! panel.isStandaloneApp() || ! editor.voiceInputSeams.deviceManager)
            return nullptr;

        auto* manager = editor.voiceInputSeams.deviceManager();
        return manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    }

    //==============================================================================================
    // TickReadings

    int currentTab() const override { return panel.currentTab; }
    int selectedRoute() const override { return panel.selectedRoute; }
    float uiScale() const override { return panel.scale; }

    voicetick::LiveAreas liveAreas() const override
    {
        voicetick::LiveAreas a;
        const auto split = panelreadouts::splitAudioBody (panel.frame.audioBody, panel.scale);
        a.levelMeter = split.levelBar;

        // On the input tab the level area grows to take in the gate meter row. A union is one
        // bounding rectangle, gap included: a bar at 10, 10 of 100 x 8 and a row at 10, 40 of 200
        // x 12 give 10, 10 of 200 x 42. With an empty bar the row stands alone, so the empty
        // rectangle's position has no effect.
        if (panel.currentTab == voicelayout::kInput)
            a.levelMeter = a.levelMeter.isEmpty() ? panel.frame.gateMeterRow : a.levelMeter.getUnion (panel.frame.gateMeterRow);

        a.audioWell = split.well;
        a.trackWaveform = panel.trackPage.trackScopeArea;
        // The order is fixed by LiveAreas::cards: audio, vowel, pitch. All three are plain
        // rectangles, so swapping two would compile and mark the wrong card.
        a.cards = { panel.frame.audioCard, panel.frame.vowelCard, panel.frame.pitchCard };
        a.calibrateCard = panel.calPage.calibrate;
        a.tuneLive = panel.tunePage.tuneGraphArea;
        a.routesLive = panel.routesPage.routeListArea.getUnion (panel.routesPage.padArea);
        a.fileStrip = panel.frame.fileStrip;
        return a;
    }

    bool calibrating() const override
    {
        // The step is read once so that both comparisons judge the same value. Two reads could
        // straddle a change from one step to the next.
        const auto step = processor.voiceCalibrator.getStep();
        return step != VoiceCalibrator::idle && step != VoiceCalibrator::done;
    }

    int latencyStage() const override { return panel.latencyStage; }
    int routeSweepIndex() const override { return panel.routeSweepIndex; }
    float routeSweepPhase() const override { return panel.routeSweepPhase; }

    // Gathers raw values and leaves the choice between device and host to computeDelayBudget().
    // The frame period is worked out here: a hop of 512 samples at 44100 Hz gives about 11.61 ms.
    // usableRate() keeps a zero or non-finite recorder rate out of that division.
    voicetick::DelayInputs delayInputs() const override
    {
        voicetick::DelayInputs in;
        in.standalone = panel.isStandaloneApp();

        if (auto* device = openDevice())
        {
            in.deviceOpen = true;
            in.deviceBufferSize = device->getCurrentBufferSizeSamples();
            in.deviceSampleRate = device->getCurrentSampleRate();
        }

        // The host's rate and block are filled in for the standalone app too, because
        // computeDelayBudget() falls back to them when no device is open.
        in.hostSampleRate = processor.currentSampleRate;
        in.hostBlockSize = processor.currentBlockSize;
        in.velWindowMs = engine.velLookaheadMs.load();
        in.entryFrames = engine.getEntryDelayFrames();
        // The engine's frame period is the recorder's hop at the recorder's rate.
        in.framePeriodMs = recorder.analysisHop.load() * 1000.0 / voicetick::usableRate (recorder.getSampleRate());
        in.queueMs = processor.liveMidiLatencyMs.load();
        return in;
    }

    voicetick::TriggerDelayInputs triggerDelayInputs() const override
    {
        voicetick::TriggerDelayInputs in;
        // True as soon as a pad exists, even if the selected index is negative, because the first
        // pad then stands in below.
        in.padSelected = ! panel.triggerPads.empty();

        // The empty list has to be excluded first, since its upper limit would be -1 and there
        // would be no element to read. Otherwise the index is held to the list: with four pads, -1
        // reads pad 0 and 7 reads pad 3.
        if (in.padSelected)
            in.padType = panel.triggerPads[(size_t) juce::jlimit (0, (int) panel.triggerPads.size() - 1,
                                                                  juce::jmax (0, panel.selectedPadIndex))].type;

        in.trigWait = engine.trigWait.load();
        in.shortWindow = engine.shortTriggerWindow.load();
        return in;
    }

    double hostSampleRate() const override { return processor.currentSampleRate; }
    double inputSampleRate() const override { return recorder.getSampleRate(); }
    bool hostInputMode() const override { return recorder.isHostInputMode(); }
    juce::int64 receivedSamples() const override { return recorder.hostSampleCount.load(); }
    juce::int64 capturedSamples() const override { return recorder.capturedTotal.load(); }

    voicetick::InputStatusInputs inputStatusInputs() const override
    {
        voicetick::InputStatusInputs in;
        in.standalone = panel.isStandaloneApp();

        if (auto* device = openDevice())
        {
            in.deviceOpen = true;
            in.activeInputChannels = device->getActiveInputChannels().countNumberOfSetBits();
            in.deviceName = device->getName();
            in.deviceBufferSize = device->getCurrentBufferSizeSamples();
            in.deviceSampleRate = device->getCurrentSampleRate();

            // A non-null device shows that the manager function is set, so it can be called
            // without testing it again. The returned pointer is a new one and is still checked.
            if (auto* manager = editor.voiceInputSeams.deviceManager())
            {
                // The setup names the input device separately from the device object.
                // inputStatus() prefers that name and uses the device's own name only when this
                // one is empty.
                juce::AudioDeviceManager::AudioDeviceSetup setup;
                manager->getAudioDeviceSetup (setup);
                in.inputDeviceName = setup.inputDeviceName;
            }
        }

        in.busIndex = processor.voiceBusIndex;
        in.hostBlockSize = processor.currentBlockSize;
        in.hostSampleRate = processor.currentSampleRate;
        return in;
    }

    voicetick::FileReadings file() const override
    {
        voicetick::FileReadings f;
        f.active = recorder.fileInputMode.load();

        // With file input off the remaining fields keep their defaults: no length, a view from 0
        // to 1 and an empty path. The recorder is not asked for any of them.
        if (! f.active)
            return f;

        f.lengthSamples = recorder.getFileLength();
        f.viewStart = panel.fileViewStart;
        f.viewEnd = panel.fileViewEnd;
        f.stripWidth = panel.frame.fileStrip.getWidth();
        f.playing = recorder.filePlaying.load();
        f.positionSeconds = recorder.getFilePreviewPositionSeconds();
        f.lengthSeconds = recorder.getFileLengthSeconds();
        f.path = recorder.getLoadedFilePath();
        return f;
    }

    voicetick::TuneBindReadings tuneBind() const override
    {
        voicetick::TuneBindReadings t;
        t.learnArmed = processor.tuneBind.learnArmed.load();
        t.bindSource = editor.voicePanel.tuneBindSource;
        t.learnedKey = processor.tuneBind.learnedKey.load();
        t.tuneGate = engine.tuneGate.load();
        t.autoTuneAmount = engine.autoTuneAmount.load();
        return t;
    }

    voicetick::RouteReadings routes() const override
    {
        voicetick::RouteReadings r;

        // The loop runs over kNumRoutes entries, so the engine's route array must hold at least
        // that many. On and target are two separate loads, so a change made between them can show
        // the new value of one beside the old value of the other.
        for (size_t i = 0; i < r.on.size(); ++i)
        {
            r.on[i] = engine.routes[i].on.load();
            r.target[i] = engine.routes[i].target.load();
        }

        return r;
    }

    bool noiseRouteOn() const override { return engine.noiseRouteOn.load(); }
    // Reads the recorder's held peak without resetting it. runGuidedCapture() loads the same value
    // again later in the tick, so the two steps may see different levels.
    float inputLevel() const override { return recorder.peakHold.load(); }
    bool autoGain() const override { return recorder.autoGainEnabled.load(); }
    float autoGainDb() const override { return recorder.autoGainDb.load(); }
    float rangeLow() const override { return engine.pitchRangeLo.load(); }
    float rangeHigh() const override { return engine.pitchRangeHi.load(); }

    voicetick::DeviceNoteInputs deviceNoteInputs() const override
    {
        voicetick::DeviceNoteInputs in;
        in.standalone = panel.isStandaloneApp();

        if (auto* device = openDevice())
        {
            in.deviceOpen = true;
            in.deviceType = device->getTypeName();
        }

        // The plugin is asked for its latency only after it is known to be loaded; otherwise the
        // latency is 0, and deviceNotes() adds no line for it.
        in.hostedSynthLoaded = processor.synthHost.isPluginLoaded();
        in.hostedSynthLatency = in.hostedSynthLoaded ? processor.synthHost.getPluginLatencySamples() : 0;
        in.inputRate = recorder.getSampleRate();
        in.feedbackSuspected = engine.feedbackSuspected.load();
        return in;
    }

    //==============================================================================================
    // TickControls

    void setRouteSweepPhase (float phase) override { panel.routeSweepPhase = phase; }
    float gainKnob() const override { return (float) panel.gainKnob.getValue(); }
    // Without dontSendNotification the slider's listeners would run as though the user had turned
    // the knob. The slider also limits the value to its range and snaps it to its interval, so
    // gainKnob() can read back a slightly different number than was set here.
    void setGainKnob (float db) override { panel.gainKnob.setValue (db, juce::dontSendNotification); }
    bool voicelessEnabled() const override { return panel.voicelessToggle.isEnabled(); }
    void setVoicelessEnabled (bool enabled) override { panel.voicelessToggle.setEnabled (enabled); }

    void setDelayText (const juce::String& text) override { panel.delayLabel.setText (text, juce::dontSendNotification); }
    void setDelayColour (juce::uint32 argb) override { panel.delayLabel.setColour (juce::Label::textColourId, juce::Colour (argb)); }
    void setDelayTooltip (const juce::String& text) override { panel.delayLabel.setTooltip (text); }

    // Fills the panel's own peak buffer and asks for no repaint. New peaks become visible when the
    // strip's area is next painted.
    void refillFileOverview (double start, double end, int columns) override
    {
        recorder.getFileWaveform (start, end, columns, panel.filePeaks);
    }

    void setPlayGlyph (bool playing) override { panel.playButton.setGlyph (playing ? GlyphButton::pause : GlyphButton::play); }
    void setTransportText (const juce::String& text) override { panel.fileNameLabel.setText (text, juce::dontSendNotification); }
    void setPrintEnabled (bool enabled) override { panel.printButton.setEnabled (enabled); }

    // A TextButton picks its text colour by toggle state, so both colour ids are set and the
    // status looks the same either way.
    void setInputStatus (const juce::String& text, juce::uint32 argb) override
    {
        panel.inputDeviceButton.setButtonText (text);
        panel.inputDeviceButton.setColour (juce::TextButton::textColourOffId, juce::Colour (argb));
        panel.inputDeviceButton.setColour (juce::TextButton::textColourOnId, juce::Colour (argb));
    }

    void setTuneBindCaption (const juce::String& text) override { panel.tuneBindLearnButton.setButtonText (text); }
    void setTuneBindColour (juce::uint32 argb) override
    {
        panel.tuneBindLearnButton.setColour (juce::TextButton::buttonColourId, juce::Colour (argb));
    }

    bool rangeKnobPressed() const override
    {
        // The true argument includes child components, so a press inside a slider's text box
        // counts as well. Either knob being held answers for both, as the two form one range.
        return panel.lowKnob.isMouseButtonDown (true) || panel.highKnob.isMouseButtonDown (true);
    }

    float lowKnob() const override { return (float) panel.lowKnob.getValue(); }
    float highKnob() const override { return (float) panel.highKnob.getValue(); }
    void setLowKnob (float note) override { panel.lowKnob.setValue (note, juce::dontSendNotification); }
    void setHighKnob (float note) override { panel.highKnob.setValue (note, juce::dontSendNotification); }

    void switchRouteOff (int route) override
    {
        // The route is used as an array index after a cast to size_t, so it must lie in 0 to
        // kNumRoutes - 1; -1 would become a huge index. The engine's flag goes first, then the
        // toggle is unticked without notifying its listeners.
        engine.routes[(size_t) route].on.exchange (false);
        panel.routeToggles[(size_t) route].setToggleState (false, juce::dontSendNotification);
    }

    void showBanner (const juce::String& title, const juce::String& text) override { editor.showBanner (title, text); }
    void setClipAdviceText (const juce::String& text) override { panel.fixLabel.setText (text, juce::dontSendNotification); }
    void setDeviceNotes (const juce::String& text) override { panel.diagnosticsLabel.setText (text, juce::dontSendNotification); }

    // The copy is made field by field, so a field added to Readouts reaches the painting only once
    // it has a line here.
    void publish (const voicetick::Readouts& r) override
    {
        panel.inputLevel = r.inputLevel;
        panel.inputPeakHold = r.inputPeakHold;
        panel.peakHoldTicks = r.peakHoldTicks;
        panel.clipHoldTicks = r.clipHoldTicks;
        panel.clipAdviceTicks = r.clipAdviceTicks;
        panel.clipFixDb = r.clipFixDb;
        panel.busAlive = r.busAlive;
        panel.busForeignBlock = r.busForeignBlock;
        panel.busSecondReader = r.busSecondReader;
        panel.busRateMismatch = r.busRateMismatch;
        panel.busStreamRate = r.busStreamRate;
    }

    // repaint() only marks the area, and JUCE paints later from the message loop. Painting
    // therefore sees the fields as they stand after the tick, not as they were at this call.
    void repaintArea (voicetick::Rect area) override { panel.repaint (area); }
    void repaintAll() override { panel.repaint(); }
    // Unlike a repaint, resized() runs at once inside the tick. Whatever the layout reads from the
    // panel must have been published before this call.
    void relayout() override { panel.resized(); }

    //==============================================================================================
    // TickElsewhere: the steps whose parts are built so far.

    void restartVoiceInput() override { panel.restartVoiceInput(); }
    void runLatencyTest() override { panel.runLatencyTest(); }
    void sendRouteTestValue (int route, float value) override { panel.sendRouteTestValue (route, value); }
    void refreshRouteDetail() override { panel.refreshRouteDetail(); }
    void checkTriggerHitFlash() override { panel.checkTriggerHitFlash(); }
    // The teaching flag is followed before the tuning. The tab is the one the tick passes in, not
    // a fresh read of the panel's.
    void followTeachingAndTuning (int tab) override
    {
        panel.followTeachingFlag();
        panel.followTuning (tab);
    }
    void applyMonitorMatrix() override { panel.applyMonitorMatrix(); }
    void runTriggerPage() override { panel.runTriggerDiagnostics(); }
    void pollCalibration() override { panel.pollCalibration(); }
    bool runGuidedCapture() override { return panel.tickGuidedSetup (recorder.peakHold.load()); }

    //==============================================================================================
    VoiceSettingsComponent& panel;
    // The panel, editor, processor, engine and recorder are borrowed and never deleted here.
    // Members are initialised in the order declared here, whatever order the constructor lists:
    // engine, recorder and bus are reached through processor, so they must stay below it.
    NorvalentoAudioProcessorEditor& editor;
    NorvalentoAudioProcessor& processor;
    VoiceEngine& engine;
    InputRecorder& recorder;
    voicetick::BusClientReadings bus;
    settingstick::PanelClock clock;
    // Declared last so that the bus and clock adapters it refers to are built before it and
    // destroyed after it.
    voicetick::VoicePanelTick tick;
};

void VoiceSettingsComponent::runPanelTick()
{
    // The binding is made on the first tick and then kept, because it holds what the tick
    // remembers: texts last shown, countdowns and counters. A new one each time would lose these
    // and write the controls again. The shared_ptr stores its deleter here, where TickBinding is
    // fully defined.
    if (tickBinding == nullptr)
        tickBinding = std::make_shared<TickBinding> (*this);

    // The Note Entry tooltip follows the combo's selection, whoever changed it. The id is read
    // from the combo's value: asking the combo walks its menu, which takes memory every tick.
    if ((int) noteEntryCombo.getSelectedIdAsValue().getValue() != noteEntryTooltipId)
        refreshNoteEntryTooltip();

    tickBinding->run();
    // Runs after the tick, so the panel fields it finds are the ones published a moment ago.
    followDeviceWarning();
}

// The id is stored before the text is set, so the comparison in runPanelTick() stays quiet until
// the selection changes again. With nothing selected the id is 0, for which noteEntryTooltip()
// gives its first text.
void VoiceSettingsComponent::refreshNoteEntryTooltip()
{
    noteEntryTooltipId = (int) noteEntryCombo.getSelectedIdAsValue().getValue();
    noteEntryCombo.setTooltip (voicetick::noteEntryTooltip (noteEntryTooltipId));
}
