#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** Turns the sounding notes of one audio block into MIDI, sample-accurate.

    Two output paths:
    - MPE (any output mode but 1): a lower zone with channel 1 as manager and member channels
      2..15; every sounding note owns a member channel and gets its own pitch bend, channel
      pressure, slide (CC74) and pan (CC10).
    - MonoBend (output mode 1): every note on channel 1, at most 16 at once, one shared pitch
      bend that follows a leading note.

    Messages go into a juce::MidiBuffer with addEvent; at one sample, the order in which they
    are added is the order in which they leave. The owner writes the modulation inputs and calls
    the setters before each renderBlock, all on the audio thread. */
class NoteMidiEngine
{
public:
    static constexpr int kMpeMode = 0;
    static constexpr int kMonoBendMode = 1;
    static constexpr int kNumMpeSlots = 14;
    static constexpr int kNumMonoSlots = 16;
    static constexpr int kNumTriggerSlots = 8;
    static constexpr int kMaxCcOutputs = 8;
    static constexpr int kMaxUpdateSteps = 16;
    static constexpr int kBendCentre = 8192;
    static constexpr int kBendMax = 16383;
    static constexpr int kMinBendRange = 1;
    static constexpr int kMaxBendRange = 96;

    /** A controller route's output for one block, copied onto every sounding member channel at
        every update step: the value itself in override mode, else moved so that the anchor's
        value lands on 64. */
    struct ModCcOutput
    {
        bool active = false;
        int controller = 1;
        int value = 0;
        bool overrideMode = false;
        int anchorValue = 0;
    };

    /** Expression modulation of one trigger slot, or of every note. The defaults are neutral. */
    struct ModAccumulator
    {
        float pitchOffset = 0.0f;     // semitones
        float pressureOffset = 0.0f;
        float slideOffset = 0.0f;
        float pressureScale = 1.0f;
        float slideScale = 1.0f;
        bool pressureOverride = false;
        float pressureValue = 0.0f;
        bool slideOverride = false;
        float slideValue = 0.0f;
        bool velocityOverride = false;
        float velocityValue = 0.0f;
        float velocityOffset = 0.0f;
    };

    struct MpeVoiceSlot
    {
        bool active = false;
        int noteId = -1;
        int noteNumber = 0;
        double startBeat = 0.0;
        double endBeat = 0.0;     // the sounding end
        int lastBend = kBendCentre;
        int lastPressure = 0;
        int lastSlide = 0;
        int lastPan = 0;
        int noteOnSample = -1;    // the note-on's sample in the current block, -1 outside it
    };

    struct MonoVoiceSlot
    {
        bool active = false;
        int noteId = -1;
        int noteNumber = 0;
        double startBeat = 0.0;
        double endBeat = 0.0;
        int noteOnSample = -1;    // the note-on's sample in the current block, -1 outside it
    };

    NoteMidiEngine();

    //==============================================================================
    // Inputs written by the audio block before every render (from the trigger mod routes).
    std::array<ModCcOutput, kMaxCcOutputs> ccOutputs {};
    int ccOutputCount = 0;

    std::array<ModAccumulator, kNumTriggerSlots> slotMods {};
    ModAccumulator globalMods;
    bool perSlotModsEnabled = false;

    /** Raised by the piano roll while notes are dragged, so that moving a sounding note does
        not cut it. Written on the message thread, hence atomic. */
    std::atomic<bool> holdEditedNotes { false };

    //==============================================================================
    /** Clamp to 1..96 semitones; a changed range re-sends the set-up at the next block. */
    double setPitchBendRange (int semitones) noexcept;
    double setMonoBendRange (int semitones) noexcept;
    void setManagerBendRange (int semitones) noexcept;
    void setManagerWheelEnabled (bool enabled) noexcept;
    /** Clamped to 0..1 (clampOutputMode); a change turns both paths' voices off at the next block. */
    void setOutputMode (int mode) noexcept;

    /** The output modes are 0 (MPE) and 1 (pitch wheel); any other number is brought into that
        range, so that the engine, previews, live MIDI and panic never disagree about a stored 2. */
    static int clampOutputMode (int mode) noexcept { return mode < kMonoBendMode ? kMpeMode : kMonoBendMode; }

    /** The one test of the output mode that everything uses. */
    static bool isMonoBendOutput (int mode) noexcept { return clampOutputMode (mode) == kMonoBendMode; }

    /** From prepareToPlay: reset, and send the set-up again at the next playing block. */
    void prepare() noexcept;

    /** Forgets the MPE voices without sending anything (the MonoBend voices stay). */
    void reset() noexcept;

    /** Note-offs (velocity 0, sample 0) for every voice of both paths that sounds, which then
        sound no longer; the next playing block strikes again what covers its start. For the
        owner to send before a reset, which would otherwise forget them sounding. */
    void releaseAllVoices (juce::MidiBuffer& out);

    /** The whole work of one block: set-up, re-strike after a jump, note-offs, note-ons and
        up to 16 control updates of the sounding notes. startBeat is the beat at the block's
        first sample, endBeat the beat just after its last. The buffer must be sized by the
        caller (ensureSize) for nothing to allocate. */
    // audio thread: no allocation, no waiting
    void renderBlock (juce::MidiBuffer& out, NoteListView notes,
                      double startBeat, double endBeat, int numSamples, bool playing);

    /** Stop or panic: the current path's voices off, bend ranges again at the next block. */
    // audio thread: no allocation, no waiting
    void allNotesOff (juce::MidiBuffer& out);

    // audio thread: no allocation, no waiting
    void releaseMpeVoices (juce::MidiBuffer& out);
    // audio thread: no allocation, no waiting
    void sendMpeAllNotesOff (juce::MidiBuffer& out);
    // audio thread: no allocation, no waiting
    void sendMonoAllNotesOff (juce::MidiBuffer& out);

    /** Note-offs at the given sample for the MPE voices whose note ids carry that trigger slot. */
    // audio thread: no allocation, no waiting
    void releaseTriggerSlotVoices (juce::MidiBuffer& out, int sample, int triggerSlot);

    double getPitchBendRange() const noexcept { return mpeBendRange; }
    int getActiveVoiceCount() const noexcept { return activeVoiceCount.load(); }

private:
    /** Where one block lies in beats and samples. */
    struct Block
    {
        double startBeat = 0.0;
        double endBeat = 0.0;
        int numSamples = 1;

        double beats() const noexcept { return endBeat - startBeat; }
        int sampleOf (double beat) const noexcept;
        /** The first sample at which a note-on may follow its expression (1 unless the block is
            a single sample long). */
        int firstNoteOnSample() const noexcept { return numSamples > 1 ? 1 : 0; }
    };

    /** The grid of control updates in one block: at most 16 steps. */
    struct StepGrid
    {
        int steps = 0;
        int stepLength = 1;

        explicit StepGrid (const Block& block) noexcept;
        int sampleOf (int step) const noexcept { return step * stepLength; }
        /** The first step at or after a sample; steps when there is none. */
        int firstStepAtOrAfter (int sample) const noexcept;
    };

    // Value scalings.
    int mpeBendOf (double semitones) const noexcept;
    int monoBendOf (double semitones) const noexcept;
    static int sevenBitTruncated (double unitValue) noexcept;
    static int sevenBitRounded (double value) noexcept;
    static int clampedVelocity (double velocity) noexcept;
    static int clampedReleaseVelocity (int velocity) noexcept;
    static int clampedNoteNumber (int noteNumber) noexcept;

    // Messages: channel is 1..16. They are staged and reach the buffer at flushStaged.
    void addShort (juce::MidiBuffer& out, int sample, int status, int data1);
    void addShort (juce::MidiBuffer& out, int sample, int status, int data1, int data2);
    void addPitchBend (juce::MidiBuffer& out, int sample, int channel, int value);
    void addController (juce::MidiBuffer& out, int sample, int channel, int controller, int value);
    void addPressure (juce::MidiBuffer& out, int sample, int channel, int value);
    void addNoteOn (juce::MidiBuffer& out, int sample, int channel, int noteNumber, int velocity);
    void addNoteOff (juce::MidiBuffer& out, int sample, int channel, int noteNumber, int velocity);

    /** Moves the staged messages into the buffer, sorted by sample and in add order within a
        sample: the same result as one addEvent per message, in linear time. */
    void flushStaged (juce::MidiBuffer& out);

    static const Note* findNote (NoteListView notes, int noteId) noexcept;
    static int mpeChannelOf (int slot) noexcept { return slot + 2; }

    void renderStaged (juce::MidiBuffer& out, NoteListView notes,
                       double startBeat, double endBeat, int numSamples, bool playing);
    void publishVoiceCount (int count) noexcept;
    void recountMpeVoices() noexcept;
    void recountMonoVoices() noexcept;
    void tracePath (bool monoBend);
    bool isJump (const Block& block, bool allowHalfBlockStepBack) const noexcept;

    // MPE path (NoteMidiEngineMpe.cpp).
    void renderMpe (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    void sendBendRanges (juce::MidiBuffer& out);
    void sendBendRangeRpn (juce::MidiBuffer& out, int channel, int semitones);
    void resyncMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    void releaseEndedMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    void strikeMpeNotes (juce::MidiBuffer& out, NoteListView notes, const Block& block, bool resynced);
    void startMpeVoice (juce::MidiBuffer& out, int slot, const Note& note, double beat,
                        int expressionSample, int noteOnSample);
    void updateMpeVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    int mpeVelocityOf (const Note& note) const noexcept;
    /** Allocates or steals a slot. When a voice is stolen its bend centre, pressure reset and
        note-off go out at stealSample (never before that voice's own note-on in this block). */
    int pickMpeChannel (juce::MidiBuffer& out, int sample, int& stealSample);

    // MonoBend path (NoteMidiEngineMonoBend.cpp).
    void renderMonoBend (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    void releaseEndedMonoVoices (juce::MidiBuffer& out, NoteListView notes, const Block& block);
    int pickMonoSlot (juce::MidiBuffer& out, int sample, int& stealSample);
    /** The note id that owns the shared bend at a sample of this block, or -1. A voice struck
        in this block becomes a candidate at the sample of its start bend. */
    int pickMonoLeader (NoteListView notes, int atSample) const noexcept;

    //==============================================================================
    std::array<MpeVoiceSlot, kNumMpeSlots> mpeSlots {};
    int nextMpeSlot = 0;

    bool hasPreviousBlock = false;
    bool setupSent = false;
    bool bendRangesSent = false;
    double lastBlockEndBeat = -1.0;
    std::atomic<int> activeVoiceCount { 0 };
    double mpeBendRange = 48.0;
    double managerBendRange = 2.0;
    bool managerWheelEnabled = false;
    int outputMode = 0;
    bool outputModeChanged = false;
    double monoBendRange = 12.0;

    std::array<MonoVoiceSlot, kNumMonoSlots> monoSlots {};
    int monoLastBend = kBendCentre;
    int monoLastPressure = 0;
    int monoLastSlide = 64;
    int monoLastPan = 64;

    // One entry point's messages before they reach the buffer: addEvent searches the buffer
    // from its start on every call, which for a block of ~1000 messages costs ten times the
    // work of the whole engine.
    struct StagedMessage
    {
        int sample;
        juce::uint8 size;
        juce::uint8 bytes[3];
    };

    static constexpr int kStageCapacity = 4096;
    std::array<StagedMessage, kStageCapacity> staged {};
    int numStaged = 0;

    // Millisecond counter of the last path trace line, per path (MPE, MonoBend).
    std::array<juce::uint32, 2> lastPathTraceMs {};
    std::array<bool, 2> pathTraced {};

    JUCE_DECLARE_NON_COPYABLE (NoteMidiEngine)
};
