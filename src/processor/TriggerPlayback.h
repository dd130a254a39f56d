#pragma once

#include "model/Note.h"
#include "model/NoteListView.h"
#include "processor/NoteMidiEngine.h"
#include "processor/TransportState.h"
#include "processor/TriggerNoteIds.h"
#include "model/PlaybackExpansion.h"
#include "processor/TriggerSnapshots.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class TraceLog;

/** What the audio thread does with trigger cues in trigger mode: keys start and stop cues (MONO
    on the own transport, POLY in up to eight voices with their own play positions), the keys'
    bend, pressure and slide feed the mod routes, and POLY voices are turned into one merged
    note list per block.

    Everything here runs on the audio thread except the fields marked atomic, which the
    interface reads. */
class TriggerPlayback
{
public:
    static constexpr int kNumVoices = NoteMidiEngine::kNumTriggerSlots;
    static constexpr int kMaxPassesPerBlock = 5;
    static constexpr int kMaxMergedNotes = 4096;
    static constexpr double kMaxMeasuredSection = 64.0;

    struct TriggerVoice
    {
        bool active = false;
        int cueIndex = -1;
        double anchorBeat = 0.0;
        double startBeat = 0.0;
        double cueBeat = 0.0;
        double sectionLength = -1.0;
        double loopBackOffset = 0.0;
        int note = -1;
        int channel = -1;
        int bend = 8192;
        int pressure = 0;
        int slide = 64;
        int velocity = 100;
    };

    struct TriggerVoiceStatus
    {
        std::atomic<bool> active { false };
        std::atomic<double> startBeat { 0.0 };
        std::atomic<double> cueBeat { 0.0 };
        std::atomic<double> sectionLength { -1.0 };
        std::atomic<double> loopBackOffset { 0.0 };
        std::atomic<int> cueIndex { -1 };
        std::atomic<int> colorIndex { 0 };
    };

    /** What the block knows about time when trigger keys arrive. */
    struct BlockContext
    {
        double barLength = 4.0;
        /** The host plays and gives a quarter-note position. */
        bool hostPositionValid = false;
        double hostPosition = 0.0;
        /** Where output note-offs of released POLY voices go. */
        juce::MidiBuffer* outMidi = nullptr;
    };

    TriggerPlayback (TransportState& transport, NoteMidiEngine& engine, TraceLog* trace = nullptr);

    /** Reserves the merged list; message thread (prepareToPlay). */
    void prepare();

    //==============================================================================================
    // Settings written by the interface.
    std::atomic<int> triggerPolyMode { 0 };
    std::atomic<bool> triggerLoopWhileHeld { false };
    /** With no cue at all, the one key that starts cue 0; -1 = any key. */
    std::atomic<int> triggerNote { -1 };

    //==============================================================================================
    /** Packs slot and pass above bit 20 and the low 20 bits of `low` below. The pass wraps at 256 so
        that the id stays positive in 32 bits on a long hold; neighbouring passes of one block still
        get distinct ids. Emitted notes carry an index of noteIds there, not their source id. */
    static int packTriggerNoteId (int low, int slot, int pass) noexcept { return TriggerNoteIds::pack (low, slot, pass); }
    static int triggerSlotOfNoteId (int id) noexcept { return Note::triggerSlotOfId (id); }
    static bool isNoteInRange (double a, double b, double start, double length) noexcept
    {
        return start < b && a < start + length;
    }

    /** The bar-grid phase at which a cue with this sync starts; 0 when sync is off. */
    static double syncPhase (int sync, double barLength, bool hasPosition, double position) noexcept;

    /** A cue's section length measured from the notes (a cue with neither end nor loop length). */
    static double measureSectionLength (NoteListView notes, double cueBeat, double barLength) noexcept;

    //==============================================================================================
    // audio thread: no allocation, no waiting
    /** Consumes trigger keys and modulation sources from the host MIDI; what is left replaces it. */
    void processTriggerInput (juce::MidiBuffer& hostMidi, juce::MidiBuffer& passThroughMidi,
                              const TriggerCueSnapshot& cues, const ModRouteSnapshot& routes,
                              NoteListView notes, const BlockContext& context) noexcept;

    /** Stop request in trigger mode: voices, held keys and the performance reset. */
    // audio thread: no allocation, no waiting
    void resetForStop() noexcept;

    /** Leaving trigger mode with keys still counted: resets and returns true when the caller must
        send controller 123 and release the voice engine's notes. */
    // audio thread: no allocation, no waiting
    bool leaveTriggerMode() noexcept;

    /** The POLY voices' notes for one block. Give it the expanded sketch (chop pieces already
        cut), so every piece keeps its voice's slot in its id. */
    // audio thread: no allocation, no waiting
    const std::vector<Note>& buildPolyCueNotes (NoteListView notes, double startBeat, double blockBeats) noexcept;

    const std::vector<Note>& getMergedNotes() const noexcept { return mergedNotes; }

    /** The sketch note (its id in the expanded sketch) that a note of the latest merged list was
        cut from; 0 for an id that list does not hold. */
    int sourceIdOfMergedNote (int id) const noexcept { return noteIds.sourceIdOf (id); }
    bool anyVoiceActive() const noexcept;

    /** The MONO cue's beat range; false outside MONO or without a started cue. */
    // audio thread: no allocation, no waiting
    bool getMonoCueRange (const TriggerCueSnapshot& cues, NoteListView notes, double barLength,
                          double& cueStart, double& cueEnd, double& loopBackBeat) const noexcept;

    /** Copies the notes that sound inside [cueStart, cueEnd) into out, reusing its storage. */
    // audio thread: no allocation, no waiting
    static void filterToCueRange (NoteListView in, std::vector<Note>& out, double cueStart, double cueEnd);

    //==============================================================================================
    // Held keys.
    void resetHeldCues() noexcept;
    bool anyCueHeld() const noexcept { return heldCount > 0; }
    void setHeldCue (int note, int cue) noexcept;
    bool clearHeldNote (int note) noexcept;

    //==============================================================================================
    std::array<TriggerVoice, kNumVoices> triggerVoices {};
    std::array<TriggerVoiceStatus, kNumVoices> triggerVoiceStatus;
    std::array<int, 128> heldCue {};
    int heldCount = 0;
    std::atomic<int> heldCountShown { 0 };
    std::array<juce::int8, 128> voiceOfKey {};
    int lastCueIndex = -1;
    std::atomic<bool> triggerActive { false };
    int triggerChannel = -1;
    std::atomic<int> triggerVelocity { 100 };
    std::atomic<int> modNoteBend { 8192 };
    std::atomic<int> modPressure { 0 };
    std::atomic<int> modSlide { 64 };
    std::atomic<int> modPitchWheel { 8192 };
    std::array<std::atomic<int>, 128> modCcValues {};
    std::atomic<bool> modLearnActive { false };
    std::atomic<int> learnedSource { -1 };
    std::atomic<int> learnedCc { 0 };

private:
    struct WindowNote
    {
        const Note* note;
        int slot;
        double clip;
        double startInSection;
        double endInSection;
        double blockStart;
        double blockEnd;
    };

    int matchCue (const TriggerCueSnapshot& cues, int note) const noexcept;
    void startPolyVoice (const TriggerCueEntry& cue, int cueIndex, NoteListView notes,
                         double phase, int note, int channel, int velocity, double barLength) noexcept;
    void resetVoice (int v) noexcept;
    void endPerformance() noexcept;
    bool handleModSource (const juce::MidiMessage& m, int ch, const ModRouteSnapshot& routes) noexcept;
    bool updateVoiceInputs (const juce::MidiMessage& m, int ch) noexcept;
    void emitTriggerCueNotes (const WindowNote& w, const TriggerVoice& v, int pass, double lbo, double ws, double we) noexcept;
    void appendMerged (const Note& n) noexcept;
    void traceLine (const char* text) noexcept;
    bool traceEnabled() const noexcept;

    TransportState& transport;
    NoteMidiEngine& engine;
    TraceLog* trace;

    std::vector<Note> mergedNotes;
    // Notes moved out of the merged list when it shrinks, kept with their curve storage so that
    // the next growth reuses it instead of allocating.
    std::vector<Note> spareNotes;
    size_t mergedUsed = 0;
    TriggerNoteIds noteIds;
    static_assert (kMaxMergedNotes <= TriggerNoteIds::kMaxLive);

    JUCE_DECLARE_NON_COPYABLE (TriggerPlayback)
};
