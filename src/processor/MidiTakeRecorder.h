#pragma once

#include "model/Note.h"
#include "processor/RecordedNoteRing.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

class TraceLog;

/** Records the block's incoming MIDI into sketch notes while the sketch plays: plain notes, or
    expressive notes whose curves come from the player's bend, pressure, slide and pan. Finished
    notes leave through recordedNoteRing; watched controllers through recordedEventRing.

    All state belongs to the audio thread; the switches are atomics the interface writes. */
class MidiTakeRecorder
{
public:
    static constexpr int kNumVoices = 32;
    static constexpr int kReservedPoints = 2048;
    static constexpr int kMaxPoints = 24000;
    static constexpr int kMaxWatched = 1024;
    static constexpr double kReplaceWindow = 0.003;
    static constexpr double kMinLength = 0.0625;
    static constexpr double kMaxLength = 256.0;
    static constexpr double kMaxWrapLength = 4096.0;

    struct TimedValue
    {
        double time = 0.0;
        double value = 0.0;
    };

    using PointList = std::vector<TimedValue>;

    struct RecordVoice
    {
        bool active = false;
        int channel = 0;
        int note = 0;
        int velocity = 0;
        double startBeat = 0.0;
        double pitchOffset = 0.0;
        PointList pitchPoints, pressurePoints, slidePoints, panPoints;

        /** Clears flags and numbers; the lists keep their storage. */
        void reset() noexcept;
    };

    struct KeyState
    {
        bool down = false;
        int velocity = 0;
        int channel = 1;
    };

    struct PlainNote
    {
        bool active = false;
        int note = 0;
        int velocity = 0;
        double startBeat = 0.0;
    };

    /** A CC lane armed for recording: the controller and channel it listens to, and its id. */
    struct ArmedCcLane
    {
        int code = 0;
        int channel = 1;
        int laneId = -1;
    };

    /** What the block knows when it records. */
    struct Block
    {
        const juce::MidiBuffer* hostMidi = nullptr;
        juce::MidiBuffer* outMidi = nullptr;
        double startBeat = 0.0;
        double blockBeats = 0.0;
        int numSamples = 1;
        bool effectivePlaying = false;
        double tempoBpm = 120.0;
        /** Last forwarded bend per channel 1..16 as -1..1. */
        const float* channelBend = nullptr;
        bool rangeLoopValid = false;
        double rangeLoopEnd = 0.0;
        double songEndBeat = 0.0;
        bool mpeWheelEnabled = false;
        int mpeManagerBendRange = 2;
        int midiOutputMode = 0;
        int monoBendRange = 12;
        int mpePitchBendRange = 48;
    };

    explicit MidiTakeRecorder (TraceLog* trace = nullptr);

    // Switches.
    std::atomic<bool> recordMidiNotes { false };
    std::atomic<bool> recordExpressive { false };
    std::atomic<bool> recordingCommitEnabled { true };
    std::atomic<bool> captureHighSample { false };
    std::atomic<bool> recordPitch { true }, recordPressure { true }, recordSlide { true }, recordPan { false };
    std::atomic<int> recordOffsetMs { 0 };
    int recordBendRange = 0;

    RecordedNoteRing recordedNoteRing;
    RecordedEventRing recordedEventRing;

    /** The CC capture watch list; the message thread edits it under watchLock. */
    std::vector<ArmedCcLane> ccWatchList;
    std::mutex watchLock;

    /** Replaces the watch list (message thread); the next block takes it when the lock is free. */
    void setArmedCcLanes (const std::vector<ArmedCcLane>& lanes);

    /** Keys re-struck at a take start (channel x 256 + note); the caller adds them to its
        sounding keys. Valid until the next block. */
    std::array<int, 128> restruckKeys {};
    int restruckCount = 0;

    // Counters for the editor's diagnostics.
    std::atomic<int> lastTakeStartKey { 0 }, takeStartCount { 0 }, takeStartVoiceCount { 0 },
        noteOnsSeen { 0 }, noteOffsSeen { 0 }, plainNotesFinished { 0 }, recordingBlocks { 0 };
    /** Raised each time a take stops and the open notes were closed: the roll repaints. */
    std::atomic<int> takeResetCount { 0 };

    /** Appends a sample to a point list with the spacing rule and the 24000-point halving. */
    // audio thread: no allocation, no waiting (while the list has capacity)
    static void appendEvent (PointList& list, double t, double v, double minGap, double minChange) noexcept;

    /** Turns a voice's lists into the note's curves. */
    // audio thread: no allocation, no waiting (while the note's lists have capacity)
    static void buildNoteCurves (const RecordVoice& voice, Note& note, double length,
                                 bool pressure, bool slide, bool pan, bool pitch) noexcept;

    /** The beat of an event at a sample, with the record offset. */
    double eventBeat (const Block& block, int sample) const noexcept;

    /** The bend range in semitones that member-channel bends use. */
    int getMpeBendRange (const Block& block) const noexcept;

    /** The recording step of one audio block. */
    // audio thread: no allocation, no waiting
    void processBlock (const Block& block) noexcept;

    const std::array<RecordVoice, kNumVoices>& getVoices() const noexcept { return recordVoices; }
    const std::array<PlainNote, 128>& getPlainNotes() const noexcept { return plainRecordNotes; }

private:
    RecordVoice* findRecordVoice (int channel, int note) noexcept;
    RecordVoice* latestRecordVoiceOnChannel (int channel) noexcept;
    RecordVoice* freeRecordVoice() noexcept;
    void startVoice (RecordVoice& v, int channel, int note, int velocity, double beat, double pitchOffset) noexcept;
    void finishVoice (RecordVoice& v, double endBeat, double maxLength, int releaseVelocity = -1) noexcept;
    void finishPlain (PlainNote& p, double endBeat, double maxLength) noexcept;
    void pushRecordedNote() noexcept;
    void handleEvent (const juce::MidiMessage& m, double beat, bool recordingNow, const Block& block) noexcept;
    void captureCc (const juce::MidiMessage& m, double beat) noexcept;
    void trace (const char* text) noexcept;
    bool traceOn() const noexcept;
    double expressionGap() const noexcept;
    double expressionChange() const noexcept;

    TraceLog* traceLog;
    std::array<KeyState, 128> recordKeyState {};
    std::array<PlainNote, 128> plainRecordNotes {};
    std::array<RecordVoice, kNumVoices> recordVoices;
    double globalRecordBend = 0.0;
    double lastRecordBeat = -1.0;
    bool wasRecording = false;
    bool wasArmed = false;
    std::array<ArmedCcLane, kMaxWatched> ccWatch {};
    int ccWatchCount = 0;
    // The note being finished, kept with its curve storage between notes.
    Note scratchNote;
};
