#pragma once

#include "hosting/FxChain.h"
#include "hosting/MidiGeneratorSlot.h"
#include "hosting/SlotSpinLock.h"
#include "hosting/SynthHost.h"
#include "hosting/scan/PluginScanner.h"
#include "instruments/BuiltInSampler.h"
#include "instruments/BuiltInSynth.h"
#include "io/PluginStateDraft.h"
#include "io/SketchSaveQueue.h"
#include "live/TriggerCue.h"
#include "live/TriggerModRoute.h"
#include "model/CustomNoteSetting.h"
#include "model/Note.h"
#include "model/NoteStore.h"
#include "model/SavedExprGradient.h"
#include "processor/BlockPerfScope.h"
#include "processor/BlockPerfStats.h"
#include "processor/BlockTransport.h"
#include "processor/HardwareMidiInput.h"
#include "processor/HostParameterMapping.h"
#include "processor/InstanceLink.h"
#include "processor/MappableParameter.h"
#include "processor/Metronome.h"
#include "processor/MidiBridgeOut.h"
#include "processor/MidiMessageRing.h"
#include "processor/MidiTakeRecorder.h"
#include "processor/MonitoringFeeds.h"
#include "processor/NorvalentoPlayHead.h"
#include "processor/NoteMidiEngine.h"
#include "processor/PreviewMidiQueue.h"
#include "processor/RecordingDisplay.h"
#include "processor/TransportState.h"
#include "processor/TuneBindState.h"
#include "processor/TriggerPlayback.h"
#include "processor/TriggerSnapshots.h"
#include "processor/VoiceRoutes.h"
#include "voice/AudioScan.h"
#include "voice/InputRecorder.h"
#include "voice/VoiceBusClient.h"
#include "voice/VoiceEngine.h"
#include "voice/calibration/VoiceCalibrator.h"
#include "voice/calibration/VoiceProfile.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/** The plug-in's one audio processor. It owns everything that must outlive the editor window:
    the note store, the note-to-MIDI engine, the hosted synth with its effect and MIDI-generator
    slots, the built-in instruments, voice capture, trigger cues and routes, the 130 host
    parameters and the document fields that the editor and its panels read and write directly.

    Members are declared in construction order; they are torn down in reverse. The constructor
    starts no thread, timer or device. */
class NorvalentoAudioProcessor : public juce::AudioProcessor,
                                 private InstanceLink::Instance
{
public:
    using NorvalentoPlayHead = ::NorvalentoPlayHead;
    using MidiBridgeOut = ::MidiBridgeOut;

    /** An ordered set of channel x 256 + note keys (channels 0..16, notes 0..127) in fixed
        storage, so the audio block can add and remove keys without allocating. Iterates in
        ascending order. */
    class KeySet
    {
    public:
        static constexpr int kNumKeys = 17 * 256;
        static constexpr int kNumWords = kNumKeys / 64;

        void insert (int key) noexcept
        {
            if (juce::isPositiveAndBelow (key, kNumKeys))
                words[(size_t) (key >> 6)] |= std::uint64_t { 1 } << (key & 63);
        }

        void erase (int key) noexcept
        {
            if (juce::isPositiveAndBelow (key, kNumKeys))
                words[(size_t) (key >> 6)] &= ~(std::uint64_t { 1 } << (key & 63));
        }

        bool contains (int key) const noexcept
        {
            return juce::isPositiveAndBelow (key, kNumKeys)
                && (words[(size_t) (key >> 6)] & (std::uint64_t { 1 } << (key & 63))) != 0;
        }

        /** Removes every key whose note number (key AND 127 of its low byte) is `note`. */
        void eraseNoteOnAnyChannel (int note) noexcept
        {
            for (int channel = 0; channel < 17; ++channel)
                erase (channel * 256 + (note & 127));
        }

        void clear() noexcept { words.fill (0); }

        bool empty() const noexcept
        {
            for (auto word : words)
                if (word != 0)
                    return false;
            return true;
        }

        class Iterator
        {
        public:
            Iterator (const KeySet& owner, int startKey) noexcept : set (&owner), key (set->nextFrom (startKey)) {}
            int operator*() const noexcept { return key; }
            Iterator& operator++() noexcept { key = set->nextFrom (key + 1); return *this; }
            bool operator!= (const Iterator& other) const noexcept { return key != other.key; }

        private:
            const KeySet* set;
            int key;
        };

        Iterator begin() const noexcept { return { *this, 0 }; }
        Iterator end() const noexcept { return { *this, kNumKeys }; }

    private:
        int nextFrom (int key) const noexcept
        {
            while (key < kNumKeys)
            {
                const auto word = words[(size_t) (key >> 6)] >> (key & 63);

                if (word != 0)
                {
                    int offset = 0;
                    while (((word >> offset) & 1u) == 0)
                        ++offset;
                    return key + offset;
                }

                key = ((key >> 6) + 1) << 6;
            }

            return kNumKeys;
        }

        std::array<std::uint64_t, kNumWords> words {};
    };

    /** A controller, pitch-wheel or pressure value recorded on the audio thread. */
    using RecordedEvent = ::RecordedEvent;

    /** A note design the user saved. */
    struct SavedDesign
    {
        juce::String name;
        juce::uint32 colourA = 0xFF22C55E;
        juce::uint32 colourB = 0xFF16A34A;
        int gradient = 0;
    };

    static constexpr const char* kOutputBusName = "Output";
    static constexpr const char* kSidechainBusName = "Voice Sidechain";
    static constexpr const char* kStateRootTag = "Norvalento";
    static constexpr const char* kDefaultProgramName = "Default";
    static constexpr double kTailSeconds = 10.0;
    static constexpr int kNumPadSlots = 9;        // 0..7 the voice trigger kit, 8 the audition sample
    static constexpr int kNumPadVoices = 8;
    static constexpr int kMinVoiceBusScratch = 512;
    static constexpr int kVoiceBusScratchBlocks = 4;
    static constexpr int kMinGeneratorBlock = 16;
    static constexpr int kWorkingListReserve = 512;
    static constexpr size_t kMidiScratchBytes = 98312;
    static constexpr int kShutdownSettleMs = 20;
    static constexpr int kAnalysisStopTimeoutMs = 500;
    static constexpr double kSampleRateRestartHz = 1.0;

    /** The ports and clock are the system's in the plug-in; tests give fakes and may drive the
        MIDI-out bridge from their own thread. */
    explicit NorvalentoAudioProcessor (MidiPorts& midiPorts = MidiPorts::system(),
                                       MillisecondClock& midiClock = MillisecondClock::system(),
                                       MidiBridgeOut::Drive bridgeDrive = MidiBridgeOut::Drive::ownThread);
    ~NorvalentoAudioProcessor() override;

    //==============================================================================================
    const juce::String getName() const override { return "Norvalento"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    // audio thread: no allocation, no waiting
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    /** The host's bypass: the block is silent and pluginDisabled is raised until processBlock runs
        again. */
    // audio thread: no allocation, no waiting
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return kTailSeconds; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one factory program needs a name: hosts list it, and VST3 validation refuses a nameless one.
    const juce::String getProgramName (int) override { return kDefaultProgramName; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The document as it is now, ready to be written on any thread: the state that
        getStateInformation writes, with the notes and lanes shared rather than written (see
        PluginStateDraft). Cheap at any sketch size; reads the fields as getStateInformation does. */
    PluginStateDraft makeStateDraft();

    /** Loads a sketch file's document, taking from it only the parts asked for and the rest from
        the current document (io/PluginStatePartialLoad.cpp). The MIDI part is the notes, CC lanes,
        trigger cues and route curves with the loop, trigger, groove and route attributes; the sound
        part the hosted synth, effects, mappings and built-in routes with the output and "bis"
        attributes. Both true is a plain setStateInformation; anything that is no document changes
        nothing. The part left out keeps the current values, cues and route curves included. */
    void makeGlobalsOnlyState (const void* data, int sizeInBytes, bool takeMidi, bool takeSound);

    /** True when the root attribute belongs to one of the parts asked for. */
    static bool isStateAttributeOfParts (const juce::String& name, bool midiPart, bool soundPart);
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================================
    // Transport and MIDI ports: forwarded to their owners.

    void togglePlayback (double fromBeat) noexcept { transport.togglePlayback (fromBeat); }
    void stopPlayback() noexcept { transport.stopPlayback(); }
    TimeSignature getTimeSignature() const noexcept { return transport.getTimeSignature(); }
    double getBeatsPerBar() const noexcept { return transport.getBeatsPerBar(); }

    bool setMidiInputEnabled (const juce::String& name, bool enabled) { return hardwareMidiIn.setMidiInputEnabled (name, enabled); }
    void setWantedMidiInputs (const juce::StringArray& names) { hardwareMidiIn.setWantedMidiInputs (names); }
    juce::StringArray getWantedMidiInputs() const { return hardwareMidiIn.getWantedMidiInputs(); }
    int getMidiInputIdleMs (const juce::String& name, HardwareMidiInput::ActivityTable table) const { return hardwareMidiIn.getMidiInputIdleMs (name, table); }
    bool isAudioStalledForMidiInput() const noexcept { return hardwareMidiIn.isAudioStalledForMidiInput(); }
    bool openMidiOutput (const juce::String& name) { return midiBridge.openOutput (name); }

    /** Preview-ring slots kept for the messages that end a sound: a release's centred wheel,
        note-off, All Sound Off and All Notes Off, and the note-off of an audition restarted just
        before it. A drag that floods the ring with bends never crowds out its release. */
    static constexpr int kPreviewSlotsKeptForEnds = 5;

    /** Slots of the preview ring. A Stamp audition that moves to another row stops every note
        (note-off and centred wheel) and starts the chord again (wheel, three expression defaults,
        note-on): a chord of fourteen notes with its bass queues 105 messages at once, which must
        all fit beside the slots kept for ends before the next block drains them. */
    static constexpr int kPreviewRingSlots = 128;

    /** The channel the interface's previews play on (auditions, the brush, the key strip, the
        perform pad): the block sends their ends and watches them apart from the sketch's notes. */
    static constexpr int kPreviewChannel = 16;

    /** A note preview from the interface (message thread). What the ring has no room for waits
        in order on the message thread (PreviewMidiQueue); false when that queue refused it.
        Note-offs, All Sound Off and All Notes Off may use the slots kept for ends; other messages
        leave them. */
    bool pushPreviewMidi (const juce::MidiMessage& message)
    {
        const bool endsSound = message.isNoteOff() || message.isAllSoundOff() || message.isAllNotesOff();
        return previewQueue.push (message, endsSound);
    }

    /** A preview message that ends a sound and must arrive although it is not a note-off (the
        release's centred wheel); it may use the slots kept for ends. */
    bool pushPreviewEnd (const juce::MidiMessage& message) { return previewQueue.push (message, true); }

    /** Hands the previews waiting for room to the ring (message thread: the roll's and the
        editor's ticks); true while some still wait. */
    bool flushPreviewMidi()
    {
        previewQueue.flush();
        return ! previewQueue.isEmpty();
    }

    /** A note the computer keyboard plays while Playback TRIGGER is chosen: the next block takes
        it as played MIDI input, so it starts trigger cues (message thread). A full ring drops it. */
    void pushKeyboardMidi (const juce::MidiMessage& message) { keyboardMidiRing.push (message); }

    /** A note the interface recorded (a computer-keyboard key held while record was armed), for
        the editor's take drain; kept only while note capture is on, dropped when 256 wait already.
        Message thread only: the audio thread's ring has one writer, so these wait apart and
        serviceAudioEvents hands them out after the block's own. */
    void pushRecordedNote (const Note& note);

    /** Live MIDI from the voice engine, stamped now (voice analysis thread: the ring's one writer). */
    void pushLiveMidi (const juce::MidiMessage& message) { liveMidiRing.push (message, juce::Time::getHighResolutionTicks()); }

    /** Live voice MIDI sent from the message thread (the end of a held voice note once the frames
        have stopped): a ring of its own, drained in the same block right after the analysis
        thread's, so each ring keeps a single writer. A full ring drops the message. */
    void pushInterfaceLiveMidi (const juce::MidiMessage& message)
    {
        interfaceLiveMidiRing.push (message, juce::Time::getHighResolutionTicks());
    }

    /** The bend range in semitones that member-channel bends are read and shown with: the
        recording panel's choice, else the output mode's range. */
    int getMpeBendRange() const noexcept;

    //==============================================================================================
    /** Sums the active effect slots' latency (waiting for the slot lock) and reports the total. */
    void updateLatency();

    /** Reports the total latency without waiting: keeps the stored effect latency when the slot
        lock is busy. Called by the editor's timer. */
    void refreshReportedLatency();

    /** The removal listener this instance gives the registry: ends its links to that instance. */
    void onRegistryInstanceRemoved (NorvalentoAudioProcessor* removed);

    // Links to other instances (message thread), kept by instanceLink.
    void linkNotesFrom (NorvalentoAudioProcessor* other) { instanceLink.linkNotesFrom (other); }
    void syncNotesToLinkedInstance() { instanceLink.syncNotesToLinkedInstance(); }
    void unlinkNotes() { instanceLink.unlinkNotes(); }
    juce::Result linkSynthFrom (NorvalentoAudioProcessor* other) { return instanceLink.linkSynthFrom (other); }
    void unlinkSynth() { instanceLink.unlinkSynth(); }

    /** Message thread: applies a note a cue learnt, frees retired trigger snapshots and pops one
        recorded note. False when no recorded note was waiting. */
    bool serviceAudioEvents (Note& out);

    /** Message thread: pops one recorded controller event; false when none is waiting. */
    bool popRecordedEvent (RecordedEvent& out);

    /** The plug-in scanner, built on first use. */
    PluginScanner* getPluginScanner();

    /** The root element of the plug-in state and of sketch files. */
    std::unique_ptr<juce::XmlElement> makeStateRootXml() const;

    /** Publishes the trigger cues and mod routes for the audio thread after an edit. */
    void commitTriggerChanges();

    /** Ends any cue learn and drops a learnt note not yet applied; the state loader calls it
        before it rebuilds the cue list. */
    void resetTriggerPlayState() noexcept;

    /** Moves "_undo_guard" inside one gesture so the host records a change (after a state load). */
    void nudgeUndoGuard();

    //==============================================================================================
    // The document's plain fields between a state load or save, which runs on whatever thread
    // calls it (the host's own, or the message thread), and the editor that mirrors them on the
    // message thread. A load or save holds the fields for its whole run. The editor's tick only
    // tries them and never waits; a loaded document is taken into the editor before the editor
    // writes anything back, so the tick never overwrites what a load brought. The audio thread
    // never takes part.

    /** The editor's tick: when a load finished since the last call, runs copyIn (the loaded
        fields into the editor) and returns true. Does nothing while a load or save runs. */
    bool takeLoadedDocument (const std::function<void()>& copyIn);

    /** The editor: runs writeBack (its view into the fields) and returns true, unless a loaded
        document still waits to be taken in. With wait false (the tick) nothing is written while a
        load or save runs; with wait true (opening or closing the editor) it waits for the end. */
    bool writeDocumentBack (const std::function<void()>& writeBack, bool wait);

    /** The editor's opening: runs copyIn with the fields held, after a running load or save. */
    void readDocument (const std::function<void()>& copyIn);

    /** The song end the loaded document implies, as the roll derives it, for the audio block: a
        document plays the same whether or not a window ever opens. */
    void deriveSongEndFromDocument();

    // Mapping of the 128 host parameters (message thread), kept by parameterMapping.
    void setParameterMapping (int index, int hostedParamIndex, const juce::String& name, int fxSlot);
    void clearParameterMapping (int index) override;
    void clearAllParameterMappings();
    int mapFxMix (int fxSlot, const juce::String& slotName);

    /** Forwards a 0..1 value of host parameter `index` to its target (any thread; never waits). */
    // audio thread: no allocation, no waiting
    void applyMappedParameterValue (int index, float value) noexcept;

    /** The label panels show for a host parameter: empty when it is not mapped to a parameter. */
    static juce::String mappedParameterLabel (const NorvalentoAudioProcessor& processor, int index);

    /** Switches the shared-memory voice bus (0..7, bus A..H); the bus already open is left alone. */
    void setVoiceBusIndex (int index);

    /** Host automation of mapped parameter `index` (any thread). */
    void onMappedParameterChanged (int index, float value);

    MappableParameter* getMappedParameter (int index) const noexcept;

    /** Posted callbacks hold this and do nothing once it has expired. */
    std::weak_ptr<float> getAliveToken() const noexcept { return aliveWeak; }

    //==============================================================================================
    // Members, in construction order.

    InputRecorder recorder;
    VoiceEngine voiceEngine;
    juce::String voiceRouteSlots, voiceRouteSpacing;
    /** Raised by the state reader after it stored the two texts above; the editor's tick takes
        it (exchanging it back to false) and applies them. */
    std::atomic<bool> voiceRoutesLoaded { false };
    MonitoringFeeds monitoring;
    /** Here rather than in a window: the frame callback may still be running it when the window
        that started the calibration closes. */
    VoiceCalibrator voiceCalibrator;
    VoiceBusClient voiceBus;
    std::atomic<bool> stateRestored { false };      // set by every accepted state load, never cleared
    std::atomic<bool> stateReloadPending { false }; // set at the end of every accepted state load
    std::recursive_mutex documentMutex; // held by a state load or save (see takeLoadedDocument)
    // Flags that span editors (never saved, never cleared): the first editor loads the default
    // voice preset, the default template is considered once, and the output-mode choice is
    // offered until one is made.
    std::atomic<bool> editorOpened { false };
    std::atomic<bool> defaultTemplateChecked { false };
    std::atomic<bool> outputModeChosen { false };
    int voiceBusIndex = 0;
    juce::AudioBuffer<float> voiceBusScratch;
    NoteStore noteStore;
    juce::String instanceName;
    NoteMidiEngine engine;
    SynthHost synthHost;
    FxChain fxChain;
    MidiGeneratorSlot midiGenerator;
    BuiltInSynth builtInSynth;

private:
    std::shared_ptr<float> aliveToken;
    std::weak_ptr<float> aliveWeak;

public:
    BuiltInSampler builtInSampler;
    std::atomic<bool> useBuiltInSynth { true };
    std::atomic<bool> useSamplerMode { false };
    AudioScan audioScan;
    InstanceLink instanceLink { this, *this };
    TransportState transport;
    std::atomic<int>& timeSignature = transport.timeSignature;
    TriggerSnapshots triggerSnapshots;
    TriggerPlayback triggerPlayback { transport, engine };
    MidiTakeRecorder midiTakeRecorder;
    RecordingDisplay recordingDisplay;
    std::atomic<int>& recordOffsetMs = midiTakeRecorder.recordOffsetMs;
    std::atomic<bool> outputEnabled { true };
    std::atomic<bool> renderInProgress { false };
    juce::CriticalSection processorLock;
    std::atomic<bool> midiOutputEnabled { true };
    std::atomic<bool> internalAudioEnabled { true };
    int fxLatencySamples = 0;
    int reportedLatencySamples = -1;
    std::atomic<int> mpePitchBendRange { 48 };
    std::atomic<int> midiOutputMode { 0 }; // 0 MPE, 1 pitch wheel: written through setMidiOutputMode

    /** Stores the output mode clamped to 0..1. */
    void setMidiOutputMode (int mode) noexcept { midiOutputMode.store (NoteMidiEngine::clampOutputMode (mode)); }
    bool isMonoBendOutput() const noexcept { return NoteMidiEngine::isMonoBendOutput (midiOutputMode.load()); }
    std::atomic<int> monoBendRange { 12 };
    std::atomic<int> playbackMode { 0 };
    // Trigger settings and lists, kept by their owners under the names the saved state uses.
    std::atomic<int>& triggerNote = triggerPlayback.triggerNote;
    std::vector<TriggerCue>& triggerCues = triggerSnapshots.triggerCues;
    bool triggerEnabled = false;
    std::atomic<bool>& triggerLoopWhileHeld = triggerPlayback.triggerLoopWhileHeld;
    std::atomic<int>& learnCueIndex = triggerSnapshots.learnCueIndex;
    /** The cue whose key is being learned, -1 none; changed only between two steps of the count. */
    std::atomic<int>& triggerLearnCue = triggerSnapshots.learnCueIndex;
    /** Odd while the learn request changes: the audio thread trusts an index read between two equal
        even counts, and a learnt note is applied only while the count it was posted under holds. */
    std::atomic<std::uint64_t>& triggerChangeCount = triggerSnapshots.learnSequence;
    /** Grows with every state load that rebuilds the cue list, so an open Triggers dialog takes the
        loaded cues instead of writing its stale copy over them. */
    std::atomic<std::uint32_t> triggerCueLoads { 0 };
    /** The MIDI Triggers dialog shows its mod matrix rows. */
    std::atomic<bool> modMatrixOpen { false };
    std::atomic<int>& triggerPolyMode = triggerPlayback.triggerPolyMode;
    std::vector<TriggerModRoute>& triggerModRoutes = triggerSnapshots.triggerModRoutes;
    std::atomic<bool>& transportPlaying = transport.transportPlaying;
    std::atomic<double>& transportBeat = transport.transportBeat;
    std::atomic<bool>& stopRequested = transport.stopRequested;
    std::atomic<juce::int32> lastMemberPressure { 127 };
    std::atomic<juce::int32> lastMemberSlide { 64 };
    std::atomic<juce::int32> lastMemberPan { 64 };
    std::atomic<juce::int32> lastMemberBend { 8192 };

    // Document fields: saved with the sketch under their own names.
    int editorW = 1400, editorH = 850;
    bool grooveOn = false;
    float grooveSwing = 0.0f, grooveAmount = 1.0f, grooveTighten = 0.0f, grooveAccent = 0.0f;
    int grooveDiv = 4;
    std::atomic<double>& loopStartBar = transport.loopStartBar;
    double loopEndBeat = -1.0;
    bool loopEndManual = false;
    bool loopMarkerGhosted = true;
    std::atomic<double>& loopWrapStart = transport.loopWrapStart;
    std::atomic<double>& loopCount = transport.loopCount;
    bool scaleHighlight = false;
    int scaleRoot = 0, scaleMode = 0;
    bool scaleLock = false, scalePredictor = false;
    bool gridTuningOn = false;
    int gridTuningEdo = 12, gridTuningRoot = 0;
    float noteWidthFactor = 0.35f;
    float pitchPointSize = 12.0f;
    juce::uint32 playheadColor = 0xfffbbf24;
    float playheadOpacity = 1.0f, playheadThickness = 2.0f;
    bool spaceBarDAW = false;
    float viewScrollX = 0.0f, viewScrollY = 55.0f, viewZoomX = 2.0f, viewZoomY = 5.12f;
    // The timeline length viewZoomX was left over while the processor lives, so that a window
    // opened again shows the same span; 0 when no window has shown this document. Not saved.
    int viewTimelineBeats = 0;
    double joinLen = 0.5;
    bool joinRand = false;
    double joinRMin = 0.01, joinRMax = 1.0;
    int uiTool = 0;
    int secondTool = 0; // kept beside uiTool while the processor lives; not saved
    bool uiTriplet = false;
    int uiGridFixed = -1;
    bool uiGridVis = true;
    float uiGridOp = 0.5f;
    bool uiClean = false, uiReveal = false, uiLinkPanel = false;
    int uiFollow = 0;
    double uiMarker = 0.0;
    int uiExprH = 150;
    int uiEDO = 12;
    int uiTab = 0;
    bool tuneSnapOn = false;
    int tuneSnapIdx = 0;
    double tuneSnapHz = 440.0;
    double uiRampD = 7.0, uiRampT = 0.25;
    bool uiRampExt = false, uiRampEnd = false;
    double uiStrumAmt = 0.125;
    int uiStrumDir = 0;
    bool uiStrumKeep = true;
    double uiNoteLen = 1.0;
    int uiKbOctave = 3;
    std::vector<SavedDesign> savedDesigns;
    bool autoColor = true;
    std::vector<SavedExprGradient> savedExprGradients;
    bool exprPitchGlobal = false;
    std::map<int, CustomNoteSetting> customNoteSettings;

private:
    std::unique_ptr<PluginScanner> pluginScanner;

public:
    juce::AudioParameterFloat* undoGuardParam = nullptr;
    juce::AudioParameterFloat* playTriggerParam = nullptr;
    std::atomic<int> mpeManagerBendRange { 2 };
    std::atomic<bool> mpeWheelEnabled { false };

    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;
    std::array<MappableParameter*, MappableParameter::kNumParameters> mappedParams {};
    std::array<std::atomic<std::uint64_t>, 2> laneDrivenParams {};
    std::unique_ptr<HostParameterMapping> parameterMapping;

private:
    // Working lists and MIDI buffers of the audio block, sized in prepareToPlay.
    std::vector<Note> polyPlayNotes, cuePlayNotes, mergedCueNotes;
    juce::MidiBuffer outMidi, fxMidi, passThroughMidi;

    // Note-offs of the voices a prepare or a release took from the engine, for the next block
    // (guarded by the processor lock).
    juce::MidiBuffer noteOffsAfterPrepare;

    // The processor lock's audio-side bookkeeping and the block's note lists.
    std::int32_t blockCounter = 0;
    bool suspendNoticed = false;
    KeySet previewNotes;   // note numbers of sounding channel-16 previews
    std::array<float, 16> channelBend {};
    static constexpr int kMaxCcLanePoints = 8;
    static constexpr int kMaxCcLaneEvents = 128;
    std::array<CcLaneEvent, kMaxCcLaneEvents> ccLaneEvents {};
    std::array<int, kMaxCcLaneEvents> ccLaneEventSamples {};
    // Previews a cue learn may read without taking them from their ring: as many as it holds.
    std::array<juce::MidiMessage, static_cast<size_t> (kPreviewRingSlots)> pendingPreviews {};

public:
    /** Hardware messages moved into one block at most; the rest wait for the next block. */
    static constexpr int kMaxHardwareMessagesPerBlock = 512;

    BlockPerfStats perf;
    // The interface's own timing figures, kept beside the block's so that one reset clears all.
    std::atomic<float>& perfPaintPeakMs = perf.perfPaintPeakMs;
    std::atomic<float>& perfUiTickPeakMs = perf.perfUiTickPeakMs;
    Metronome metronome;
    BlockTransport blockTransport;
    NorvalentoPlayHead playHead;
    HardwareMidiInput hardwareMidiIn;
    MidiBridgeOut midiBridge;
    MidiMessageRing<kPreviewRingSlots> previewMidiRing;
    /** Previews waiting on the message thread for room in their ring. */
    PreviewMidiQueue<kPreviewRingSlots> previewQueue { previewMidiRing, kPreviewSlotsKeptForEnds };
    MidiMessageRing<32> keyboardMidiRing;
    MidiMessageRing<256> liveMidiRing;
    /** A held note's end and its centred bend, and a few more. */
    MidiMessageRing<16> interfaceLiveMidiRing;
    /** The notes pushRecordedNote keeps (message thread only). */
    std::deque<Note> interfaceRecordedNotes;
    /** The bridge's echo count when the MIDI Settings panel last looked (message thread only).
        It lives with the instance, not the panel, so a panel opened later warns only after a
        further echo, and each instance compares against its own bridge alone. */
    int midiSettingsEchoesSeen = 0;

    // Requests and values the audio block shares with the interface.
    std::atomic<bool> processingSuspended { false };
    /** True while the host bypasses the plug-in; the roll shows its disabled overlay meanwhile. */
    std::atomic<bool> pluginDisabled { false };
    std::atomic<bool> panicRequested { false };
    std::atomic<bool> effectivePlaying { false };
    std::atomic<double>& tempoBpm = transport.tempoBpm;
    std::atomic<float> liveMidiLatencyMs { 0.0f };
    std::atomic<juce::int32> recordToggleNote { -1 };
    std::atomic<bool> recordToggleLearn { false };
    std::atomic<bool> recordToggleKeyDown { false };
    std::atomic<bool> recordToggleRequest { false };
    std::atomic<juce::int32> learnMonitorCode { 0 }, learnMonitorChannel { 0 };
    /** The MIDI key bound to the voice's pitch correction, learned and followed on the MIDI input. */
    TuneBindState tuneBind;
    /** Set while the roll drags notes; the roll's timer clears it once no drag runs. */
    std::atomic<bool> processorGestureFlag { false };
    std::atomic<juce::uint32> learnMonitorCount { 0 };

    // Document fields kept by their owners, under the names the saved state uses.
    std::atomic<bool>& midiInIgnoreHost = hardwareMidiIn.midiInIgnoreHost;
    std::atomic<int>& midiOutRate = midiBridge.midiOutRate;
    bool& timeSigFollowHost = transport.timeSigFollowHost;
    std::atomic<float>& metroVol = metronome.metroVol;
    std::atomic<int>& metroSound = metronome.metroSound;
    juce::String getMidiOutputName() const { return midiBridge.getOutputName(); }
    std::atomic<bool>& outputMuted = monitoring.outputMuted;
    KeySet soundingKeys;   // channel x 256 + note of every note-on forwarded to the instrument
    /** Keys held on the MIDI input (host and hardware): bit n of word 0 is key n (0..63), bit
        n - 64 of word 1 is key n (64..127). Written by the audio thread, read by the roll's keyboard. */
    std::array<std::atomic<std::uint64_t>, 2> heldInputNotes {};
    /** Sketch files being written from drafts of the document. Kept here, not by the window:
        closing the window never drops a save, and destroying the instance waits for them. */
    SketchSaveQueue sketchSaves;

    //==============================================================================================
    const juce::AudioBuffer<float>& getVoiceBusScratch() const noexcept { return voiceBusScratch; }

private:
    static BusesProperties makeBuses();
    static std::uint64_t drawReaderId();
    void addHostParameters();
    void registerInstance();
    void withdrawAndReleaseHostedGraph();
    void prepareVoiceInput (double sampleRate, int hostBlockSize);
    void prepareMidiGenerator (double sampleRate, int hostBlockSize);
    void prepareAudioBlockScratch();

    // Steps of the audio block. audio thread: no allocation, no waiting
    void processLockedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, const NoteSnapshot* snapshot);
    void readVoiceInput (juce::AudioBuffer<float>& buffer);
    void sendPreviewAndKeyNoteOffs();
    void renderInstrument (juce::AudioBuffer<float>& buffer, bool hosted);
    void renderInstrumentOnly (juce::AudioBuffer<float>& buffer);
    void forwardHostMidiToInstrument (const juce::MidiBuffer& midi);
    void renderCcLaneBlock (double startBeat, double blockBeats, int numSamples);
    void drainPreviews (bool playing);
    void drainLiveMidi();
    void trackRecordToggle (const juce::MidiBuffer& midi) noexcept;
    void trackHeldInputNotes (const juce::MidiBuffer& midi) noexcept;
    void trackLearnMonitor (const juce::MidiBuffer& midi) noexcept;
    void traceRawInput (const juce::MidiBuffer& midi) noexcept;
    void learnCueNote (const juce::MidiBuffer& midi) noexcept;
    void shiftTriggerVoices (double beats) noexcept;
    void recordTake (const juce::MidiBuffer& midi, double startBeat, double blockBeats, int numSamples, bool playing) noexcept;
    void captureMemberExpression (int firstEvent) noexcept;
    enum class HostDelivery { whenHostOutputOn, always };
    void handOverMidi (juce::MidiBuffer& midi, HostDelivery delivery);

    // What the instance link asks of this instance (message thread).
    InstanceLink& linkOf (NorvalentoAudioProcessor* other) override;
    NoteStore& getNoteStore() override { return noteStore; }
    std::unique_ptr<juce::XmlElement> getSynthState() override { return synthHost.getState(); }
    bool isSynthPluginLoaded() override { return synthHost.isPluginLoaded(); }
    void unloadSynthPlugin() override { synthHost.unloadPlugin(); }
    void restoreSynthState (const juce::XmlElement& hostedPlugin) override;
    InstanceLink::InstrumentChoice getInstrumentChoice() override { return { useBuiltInSynth, useSamplerMode }; }
    void setInstrumentChoice (InstanceLink::InstrumentChoice choice) override;
    LinkBackup::SavedMapping getParameterMapping (int index) override;
    void setParameterMapping (int index, int hostedParamIndex, const juce::String& name) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NorvalentoAudioProcessor)
};
