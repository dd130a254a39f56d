#pragma once

#include "voice/PitchTracker.h"
#include "voice/PublishedRecord.h"
#include "voice/RecentEntriesLog.h"
#include "voice/ResponseCurveLut.h"
#include "voice/TriggerSlot.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

/** Live voice to MIDI: turns the analysis frames of the singer's voice into one monophonic voice
    on MIDI channel 16 (note-on and note-off, pitch bend that follows the sung and optionally
    corrected pitch), eleven routes that send voice features as channel pressure and controllers,
    and percussive hits (a "b", a "k", a "ts") that fire the trigger pads' notes on the same
    channel.

    The processor keeps one engine for its lifetime. The voice panel, the presets and the
    calibration store its settings while it runs: every setting is its own atomic, loaded when a
    frame needs it, so a change takes effect on the next frame. The frame step runs on the
    recorder's analysis thread only; it allocates nothing and takes no lock. What it publishes for
    the panel (measured and sent route values, the pitch display, a pitch trace, the note events)
    is read without locks from the message thread. */
class VoiceEngine
{
public:
    static constexpr int kNumRoutes = 11;
    static constexpr int kVoiceChannel = 16;
    static constexpr int kGlobalChannel = 1;

    /** Route indices, in the order of every per-route array and list. */
    enum RouteIndex
    {
        loudRoute, openRoute, jawRoute, tongueRoute, noiseRoute, pitchRoute,
        growlRoute, resoRoute, bendRoute, clipRoute, punchRoute
    };

    /** Note entry modes (`noteEntryMode`). */
    enum NoteEntry { instantEntry, smoothEntry, melodyEntry, staccatoEntry };

    /** Where a route that targets a controller other than 74 sends it (`routeCcScope`). */
    enum CcScope { bothChannels = 1, globalChannelOnly = 2, voiceChannelOnly = 3 };

    /** What receives the engine's MIDI; the editor forwards it into the processor's live ring. */
    using MidiSink = std::function<void (const juce::MidiMessage&)>;

    /** One voice feature's route to MIDI: a switch, a target (negative: channel pressure; 74:
        CC74 on the voice channel; else a controller number) and its smoothing 0..1, which the
        plug-in state saves as the route's amount. */
    struct Route
    {
        std::atomic<bool> on { false };
        std::atomic<int> target { 0 };
        std::atomic<float> smoothing { 0.0f };
    };

    /** A note start or end on the recorder's capture clock, for the panel's waveform markers. */
    struct NoteEvent
    {
        enum Type { noteOff = 0, noteOn = 1, switchedNoteOn = 2 };

        juce::int64 time = 0;
        int type = noteOff;
    };

    static constexpr int kEventLogSize = 64;
    static constexpr int kTraceSize = 1024;
    static constexpr int kShapeBands = PitchTracker::kBands;
    static constexpr int kNumVowels = 5;
    static constexpr int kMaxTriggerSlots = 8;
    static constexpr int kHitLogSize = 256;

    /** One fired trigger as the hit log keeps it, for a finished take to print as a note. */
    struct TriggerHit
    {
        double beat = 0.0;
        int note = 0;
        int velocity = 0;
    };

    /** Why the last burst fired or did not (`TriggerDecision::code`). */
    enum TriggerCode
    {
        noActiveSlot, triggerHit, belowThreshold, ambiguousMatch, tooQuiet, sungVoice,
        brightnessOutside, coolingDown, tiltOutside, levelFell, rejectMatched
    };

    /** The last decided burst, for the pads' panel. Without a best slot the slot's fields are
        its index -1, similarity, threshold and level 0 and the windows 0..1 and 0..0. */
    struct TriggerDecision
    {
        float bestSimilarity = 0.0f, matchThreshold = 0.0f, slotLevelDb = 0.0f;
        float burstLevelDb = 0.0f, maxConfidence = 0.0f;
        int code = noActiveSlot;
        float meanBrightness = 0.0f, tilt = 0.0f;
        int slot = -1;
        float brightLo = 0.0f, brightHi = 1.0f, tiltLo = 0.0f, tiltHi = 0.0f;
    };

    /** The last decided burst's features: 16 band means, 16 band deltas, its brightness and level. */
    struct TriggerDecisionFeatures
    {
        std::array<float, 2 * TriggerSlot::kShapeBands> features {};
        float meanBrightness = 0.0f, levelDb = 0.0f;
    };

    /** A burst captured while teaching: its 32 features, its peak, the peak when its summary was
        made (or the peak) and its mean brightness. */
    struct TeachingCapture
    {
        std::array<float, 2 * TriggerSlot::kShapeBands> features {};
        float capturePeak = 0.0f, summaryPeak = 0.0f, meanBrightness = 0.0f;
    };

    VoiceEngine();
    ~VoiceEngine();

    //==============================================================================================
    // Routes, in route order: loud, open (mouth), jaw, tongue, noise, pitch, growl, reso, bend,
    // clip, punch. The keyed names below are the same atomics.
    std::array<Route, kNumRoutes> routes;

    std::atomic<bool>& pressureEnabled = routes[loudRoute].on;
    std::atomic<int>& loudTarget = routes[loudRoute].target;
    std::atomic<float>& loudSmooth = routes[loudRoute].smoothing;
    std::atomic<bool>& slideFromBrightness = routes[openRoute].on;
    std::atomic<int>& mouthTarget = routes[openRoute].target;
    std::atomic<float>& mouthSmooth = routes[openRoute].smoothing;
    std::atomic<bool>& jawRouteOn = routes[jawRoute].on;
    std::atomic<int>& jawTarget = routes[jawRoute].target;
    std::atomic<float>& jawSmooth = routes[jawRoute].smoothing;
    std::atomic<bool>& tongueRouteOn = routes[tongueRoute].on;
    std::atomic<int>& tongueTarget = routes[tongueRoute].target;
    std::atomic<float>& tongueSmooth = routes[tongueRoute].smoothing;
    std::atomic<bool>& noiseRouteOn = routes[noiseRoute].on;
    std::atomic<int>& noiseCC = routes[noiseRoute].target;
    std::atomic<float>& noiseSmooth = routes[noiseRoute].smoothing;
    std::atomic<bool>& pitchRouteOn = routes[pitchRoute].on;
    std::atomic<int>& pitchTarget = routes[pitchRoute].target;
    std::atomic<float>& pitchSmooth = routes[pitchRoute].smoothing;
    std::atomic<bool>& growlRouteOn = routes[growlRoute].on;
    std::atomic<int>& growlTarget = routes[growlRoute].target;
    std::atomic<float>& growlSmooth = routes[growlRoute].smoothing;
    std::atomic<bool>& resoRouteOn = routes[resoRoute].on;
    std::atomic<int>& resoTarget = routes[resoRoute].target;
    std::atomic<float>& resoSmooth = routes[resoRoute].smoothing;
    std::atomic<bool>& bendRouteOn = routes[bendRoute].on;
    std::atomic<int>& bendTarget = routes[bendRoute].target;
    std::atomic<float>& bendSmooth = routes[bendRoute].smoothing;
    std::atomic<bool>& clipRouteOn = routes[clipRoute].on;
    std::atomic<int>& clipTarget = routes[clipRoute].target;
    std::atomic<float>& clipSmooth = routes[clipRoute].smoothing;
    std::atomic<bool>& punchRouteOn = routes[punchRoute].on;
    std::atomic<int>& punchTarget = routes[punchRoute].target;
    /** A decay rather than a smoothing: 20 + 380 × this many milliseconds. */
    std::atomic<float>& punchSmooth = routes[punchRoute].smoothing;

    std::array<std::atomic<bool>, kNumRoutes> routeInvert {};
    /** What a route does when its note ends: 0 holds the last value; above 0 it drops to 0 after
        this many milliseconds (1 drops on the next frame). */
    std::array<std::atomic<int>, kNumRoutes> routeReleaseMs {};
    std::array<std::atomic<int>, kNumRoutes> routeCcScope {};
    std::array<ResponseCurveLut, kNumRoutes> responseCurves;

    //==============================================================================================
    // Keyed settings (their names are the voice preset's "Engine" attributes).
    std::atomic<float> sensitivity { 0.45f };
    std::atomic<int> octaveShift { 0 };
    std::atomic<int> semitoneShift { 0 };
    std::atomic<float> gateOn { 0.126f };
    std::atomic<float> gateOff { 0.05f };
    std::atomic<float> releaseMs { 30.0f };
    std::atomic<float> autoTuneAmount { 1.0f };
    std::atomic<float> retuneMs { 10.0f };
    std::atomic<float> flexAmount { 0.5f };
    std::atomic<float> humanizeAmt { 0.4f };
    std::atomic<std::uint16_t> tuneScaleMask { 0x0FFF };
    std::atomic<float> styleMaxSlew { 45.0f };
    std::atomic<float> styleSolidClarity { 0.75f };
    std::atomic<float> breathGuard { 0.0f };
    std::atomic<float> velLookaheadMs { 15.0f };
    std::atomic<bool> tuneGate { true };
    std::atomic<bool> noiseInvert { false };
    std::atomic<bool> offOnGateOffOnly { true };
    std::atomic<bool> noiseStartsNotes { true };
    std::atomic<float> vowelTune { 0.0f };
    std::atomic<float> formantScale { 1.0f };
    std::atomic<bool> mapShowOut { true }, mapShowMeas { true }, mapShowTmpl { true };
    std::atomic<float> splitInterval { 24.0f };
    /** 0: bends and curves; 1: plain notes that re-fire as the pitch moves into another note. */
    std::atomic<int> bendPolicy { 0 };
    std::atomic<float> renoteCents { 60.0f };
    std::atomic<bool> noteSnapKey { true };
    std::atomic<double> renoteStepBeats { 0.0 };
    /** 0 loudness, 1 attack speed, 2 the mean of both. */
    std::atomic<int> velSource { 0 };
    std::atomic<bool> renoteLegato { true };
    std::atomic<bool> cc14bit { false };
    std::atomic<bool> triggersActive { false };
    std::atomic<int> trigWait { 2 };
    /** The detector reads the frame's recent shape and centroid (when it has them) rather than
        its shape and brightness. */
    std::atomic<bool> altTriggerFeatures { true };
    std::atomic<float> loudPeakMix { 0.0f };
    std::atomic<int> noiseMode { 0 };
    std::atomic<int> noteEntryMode { instantEntry };
    std::atomic<bool> stacPreviewBend { true };
    std::atomic<int> retrigGuardMs { 40 };
    std::atomic<int> attackHoldMs { 60 };
    std::atomic<int> pitchSmoothWin { 5 };

    // Settings without a preset key.
    std::atomic<int> tuneRoot { 0 };
    std::atomic<float> pitchRangeLo { 36.0f }, pitchRangeHi { 84.0f };
    std::atomic<float> bendRouteRange { 2.0f };
    std::atomic<float> loudQuietDb { -34.0f }, loudFullDb { -8.0f };
    /** Jaw (x) and tongue (y) positions of oo, ee, eh, ah and oh. */
    std::array<std::atomic<float>, kNumVowels> vowelTemplateX, vowelTemplateY;

    // The transport as the audio block last saw it.
    std::atomic<double> tempoBpm { 120.0 };
    std::atomic<double> beatPosition { 0.0 };
    std::atomic<bool> transportPlaying { false };

    // Control flags of the editor and the panel.
    std::atomic<bool> suspended { false };
    /** Ends the held note and a sounding trigger note at the next frame; the engine clears it.
        The audio block sets it when trigger mode is left with keys still held. */
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> muteNotes { false };
    std::atomic<bool> muteExpression { false };
    std::atomic<bool> muteTriggers { false };
    std::atomic<bool> triggerTeaching { false };
    /** What the panel's readouts ask of the analysis: triggers judged on the short window (the
        delay readout counts 256 samples, not 512) and feedback suspected (the device notes warn).
        No analysis of this engine sets either yet; the panel reads them as they are. */
    std::atomic<bool> shortTriggerWindow { false };
    std::atomic<bool> feedbackSuspected { false };
    /** The note the voice panel sounds on the voice channel while a loaded file plays, -1 when
        none; whoever ends it exchanges it with -1 first, so it is silenced exactly once. */
    std::atomic<int> previewNote { -1 };

    /** The recorder's capture position at the end of the frame about to be processed; the owner's
        frame callback stores it before each processFrame. */
    std::atomic<juce::int64> capturePosition { 0 };

    //==============================================================================================
    // The trigger bank: up to eight slots, the first `triggerSlotCount` in use. Written only
    // through rewriteTriggerBank; the detector reads them on the analysis thread.
    std::array<TriggerSlot, kMaxTriggerSlots> triggerSlots;
    std::atomic<int> triggerSlotCount { 0 };
    /** Odd while the bank is rewritten; a frame that sees it odd, or moved while it read the
        slots, detects nothing rather than match a burst against a half-written slot. */
    std::atomic<std::uint32_t> bankVersion { 0 };

    /** Rewrites the bank (message thread): rewrite() stores the slots and `triggerSlotCount`
        between the two increments of `bankVersion`. One writer at a time. */
    template <typename Rewrite>
    void rewriteTriggerBank (Rewrite&& rewrite)
    {
        bankVersion.fetch_add (1, std::memory_order_relaxed);
        // A frame that reads any slot field of the rewrite also sees the odd version after it.
        std::atomic_thread_fence (std::memory_order_release);
        rewrite();
        bankVersion.fetch_add (1, std::memory_order_release);
    }

    // Report of the last fired pad, for the audio block's pad samples: fireCount rises after the
    // other three are written.
    std::atomic<int> lastFiredSlot { -1 };
    std::atomic<int> lastFiredVelocity { 0 };
    std::atomic<bool> lastFiredCutSelf { false };
    std::atomic<int> fireCount { 0 };

    // Published for the pads' panel; each record is read whole or not at all.
    std::atomic<int> lastMatchedSlot { -1 };
    std::atomic<int> hitCount { 0 };
    /** Frames a teaching capture waits after the last one before it listens again. */
    std::atomic<int> teachHoldoff { 0 };
    PublishedRecord<TriggerDecision> lastDecision;
    PublishedRecord<TriggerDecisionFeatures> lastDecisionFeatures;
    PublishedRecord<TeachingCapture> lastTeachingCapture;

    /** The onset-interval probe: armed by the guard measurement, it counts the frames from one
        onset to the next more than three frames later (`probeFrames`, -1 while it waits for the
        first) and leaves the interval in `probeResultMs` (-2 when none came within 900 frames). */
    std::atomic<bool> probeArmed { false };
    std::atomic<int> probeFrames { -1 };
    std::atomic<float> probeResultMs { -1.0f };

    //==============================================================================================
    // State published for the panel. Each field is whole; fields may be from different frames.
    std::array<std::atomic<float>, kNumRoutes> routeIn, routeOut;
    std::atomic<float>& loudIn = routeIn[loudRoute];
    std::atomic<float>& loudOut = routeOut[loudRoute];
    std::atomic<float>& openIn = routeIn[openRoute];
    std::atomic<float>& openOut = routeOut[openRoute];
    std::atomic<float>& jawIn = routeIn[jawRoute];
    std::atomic<float>& jawOut = routeOut[jawRoute];
    std::atomic<float>& tongueIn = routeIn[tongueRoute];
    std::atomic<float>& tongueOut = routeOut[tongueRoute];
    std::atomic<float>& noiseIn = routeIn[noiseRoute];
    std::atomic<float>& noiseOut = routeOut[noiseRoute];
    std::atomic<float>& pitchIn = routeIn[pitchRoute];
    std::atomic<float>& pitchOut = routeOut[pitchRoute];
    std::atomic<float>& growlIn = routeIn[growlRoute];
    std::atomic<float>& growlOut = routeOut[growlRoute];
    std::atomic<float>& resoIn = routeIn[resoRoute];
    std::atomic<float>& resoOut = routeOut[resoRoute];
    std::atomic<float>& bendIn = routeIn[bendRoute];
    std::atomic<float>& bendOut = routeOut[bendRoute];
    std::atomic<float>& clipIn = routeIn[clipRoute];
    std::atomic<float>& clipOut = routeOut[clipRoute];
    std::atomic<float>& punchIn = routeIn[punchRoute];
    std::atomic<float>& punchOut = routeOut[punchRoute];

    std::atomic<float> measuredJaw { 0.5f }, measuredTongue { 0.5f };
    std::atomic<int> frameVowelIndex { -1 };
    std::atomic<float> frameVowelMargin { 0.0f }, frameVowelJaw { 0.5f }, frameVowelTongue { 0.5f };
    std::atomic<float> displayTrackedPitch { -1.0f }, displaySoundingPitch { -1.0f };
    std::atomic<int> nearestScaleNote { -1 };
    std::atomic<float> f1Hz { -1.0f }, f2Hz { -1.0f };
    std::atomic<float> pitchSeenLo { 0.0f }, pitchSeenHi { 0.0f };
    /** +1 or −1 while the voice stays above or below the trusted range, 0 inside it. */
    std::atomic<int> rangeFlag { 0 };
    std::atomic<bool> steadyTone { false };

    /** The tracked pitch, the sounding pitch and the held note + 1 of every frame with a held note
        (−1, −1 and the note + 1 while it is unvoiced); traceWriteIndex counts the frames. */
    std::array<std::atomic<float>, kTraceSize> traceTracked, traceSounding, traceHeld;
    std::atomic<std::uint32_t> traceWriteIndex { 0 };

    //==============================================================================================
    /** Installs the sink (an empty one removes it) with the input's rate, the analysis hop and the
        pitch-bend range (48 when not above 0). Forgets the held note without a note-off, so the
        caller ends it first. Call it only while no frame callback runs the engine. */
    void setMidiSink (double sampleRate, int hopSamples, double pitchBendRange, MidiSink sink);

    /** One analysis frame: the voice's notes, bends and route values go to the sink.
        analysis thread: no allocation, no waiting */
    void processFrame (const PitchTracker::Frame& frame) noexcept;

    /** Ends the held note now through the installed sink, its note-off dated samplesBack samples
        before the capture position. Runs where the frames run.
        analysis thread: no allocation, no waiting */
    void flushHeldNote (juce::int64 samplesBack) noexcept;

    /** Ends the held note through lane, for a caller on the message thread once no frame can run
        the engine any more (it installed an empty frame callback first). Also drops a pending
        request. */
    void flushHeldNote (juce::int64 samplesBack, const MidiSink& lane);

    /** Asks the next frame to end the held note (message thread, while frames run): the analysis
        thread's ring has a single writer, so the message thread never sends into it. */
    void requestFlush (juce::int64 samplesBack) noexcept;

    int getHeldNote() const noexcept { return heldNote.load(); }

    /** Copies the note events still in the log, oldest first, into out (room for kEventLogSize);
        returns how many. Entries the engine overwrote while they were read are left out. */
    int readNoteEvents (NoteEvent* out) const noexcept;

    /** The note events logged since the last setMidiSink. */
    std::uint32_t getNoteEventCount() const noexcept { return noteEvents.count(); }

    /** The frame's envelope shape as last published; false while the engine was writing it. */
    bool readShape (std::array<float, kShapeBands>& out) const noexcept;

    //==============================================================================================
    /** The trigger step of one frame: follows a burst from its onset, compares its features with
        the active slots, records the decision and fires the best slot on a hit; in teaching mode
        it only captures bursts. processFrame runs it first while `triggersActive` or
        `triggerTeaching` is on.
        analysis thread: no allocation, no waiting */
    void detectTrigger (const PitchTracker::Frame& frame) noexcept;

    /** Fires a slot of the bank as the detector last read it: its note-on (unless
        `muteTriggers`), the hit log, the slot's guard and the pitch path's block.
        analysis thread: no allocation, no waiting */
    void fireTrigger (int slot) noexcept;

    /** Copies the logged hits at or after fromBeat, oldest first, into the three arrays (room
        for kHitLogSize each); returns how many. Hits the engine overwrote while they were read
        are left out. */
    int collectTriggerHits (double fromBeat, double* beats, int* notes, int* velocities) const noexcept;

    //==============================================================================================
    /** The loudness position 0..1 of a linear level between `loudQuietDb` and `loudFullDb`. */
    float normaliseLoudness (float level) const noexcept;
    /** A level above QUIET in the NOISE reading's scale, 0..1. */
    float noiseAboveFloor (float level) const noexcept;
    /** The note-entry delay in analysis frames, 3..64. */
    int getEntryDelayFrames() const noexcept;
    /** Pulls a jaw/tongue point toward the nearest vowel template (at most 85 % of the way). */
    void matchVowel (float& jaw, float& tongue) const noexcept;
    /** The sent value 0..1 of the first route, in route order, that is on and targets target (a
        negative target asks for channel pressure); −1 when none. */
    float currentRouteValueForTarget (int target) const noexcept;
    /** The correction target: the nearest allowed note to x, keeping the last one while x stays
        within 0.15 semitones of the choice. A pitch beyond the int range counts as INT_MIN. */
    int snapWithHold (double x) noexcept;
    /** The committed note: the nearest allowed note to x, without the hold. */
    int snapFree (double x) const noexcept;
    /** How much of the correction toward a target d semitones away is applied, 0..1. */
    float flexWeight (double d) const noexcept;
    /** Sends a bend of that many semitones (nothing while `muteNotes` is on). */
    void sendBend (double semitones) noexcept;
    /** Moves the bend toward target by at most 1.5 semitones and sends it when it moved. */
    void glideBend (double target) noexcept;

private:
    struct RouteState
    {
        float value = 0.0f;
        int lastSent = -1;
        int run = 0;
        int releaseCountdown = 0;
    };

    //==============================================================================================
    // The frame's stages (VoiceEngineFrame.cpp) and its routes (VoiceEngineRoutes.cpp).
    struct FrameView;
    void publishFrameCopies (const PitchTracker::Frame& frame) noexcept;
    void watchRange (float pitch, float confidence) noexcept;
    void countDownRouteReleases() noexcept;
    void processWithoutNote (const FrameView& f) noexcept;
    bool startVoicelessNote (const FrameView& f) noexcept;
    void startPitchNote (const FrameView& f, int delayFrames) noexcept;
    void processHeldVoiced (const FrameView& f) noexcept;
    void processHeldUnvoiced (const FrameView& f) noexcept;
    bool trackPitch (const FrameView& f, float& pitch) noexcept;
    double correctPitch (double sungPitch) noexcept;
    bool bendOrSwitch (const FrameView& f, double sounding) noexcept;
    bool switchPlainNote (const FrameView& f, double sounding) noexcept;
    void watchSteadyTone (float pitch, float confidence) noexcept;
    void restartSteadyWindow() noexcept;
    void endNoteHere (int note, int peakOffset, bool logIt) noexcept;
    void endHeldNote (juce::int64 samplesBack, const MidiSink& out) noexcept;
    void requestReleaseCountdowns() noexcept;
    float velocityOfRun() const noexcept;

    void sendRoutes (const FrameView& f) noexcept;
    void publishRouteInputs (const FrameView& f) noexcept;
    /** The inputs voiced and unvoiced frames measure alike, in route order: loudness, mouth
        opening, jaw and tongue (held over frames that measure none, pulled toward the nearest
        vowel), growl and reso (held likewise), each 0..1. */
    void measureVoiceShape (const FrameView& f, std::array<float, kNumRoutes>& x) noexcept;
    float adaptiveSmooth (float previous, float target, float smoothing, int& run) const noexcept;
    void sendRouteValue (float value, int route, const MidiSink& out) noexcept;
    void publishRouteOut (int route, float value) noexcept;
    void resetRouteSends() noexcept;

    void emit (const juce::MidiMessage& message, const MidiSink& out) const;
    void countDownTriggerTimers() noexcept;
    void resetTriggers() noexcept;
    void logEvent (juce::int64 time, int type) noexcept;
    void writeTrace (float tracked, float sounding, float held) noexcept;
    double periodMs() const noexcept { return framePeriodMs.load(); }
    int transpose() const noexcept { return semitoneShift.load() + 12 * octaveShift.load(); }
    bool isAllowed (long long note, std::uint16_t mask, int root) const noexcept;
    long long nearestAllowed (double x, long long rounded, double& bestDistance) const noexcept;

    //==============================================================================================
    MidiSink sink;
    std::atomic<double> bendRange { 48.0 };
    std::atomic<int> frameHop { 256 };
    std::atomic<double> framePeriodMs { 5.8 };
    std::atomic<bool> flushRequested { false };
    std::atomic<juce::int64> flushRequestSamplesBack { 1024 };

    std::atomic<int> heldNote { -1 };
    int lastNote = -1, lastVelocity = 100;
    int framesSinceOn = -1, unvoicedFrames = 0, entryCount = 0, spreadWaits = 0;
    int firstCandidateOffset = 0;
    int retrigGuardFrames = 0, cooldownFrames = 0, pitchEntryBlock = 0;

    static constexpr int kPitchHistorySize = 64;
    std::array<float, kPitchHistorySize> pitchHistory {};
    int pitchHistoryCount = 0;
    float maxRms = 0.0f, sumRms = 0.0f;
    int candidateFrames = 0;

    static constexpr int kLevelRingSize = 16;
    std::array<float, kLevelRingSize> levelRing {};
    int levelRingWrite = 0;

    double refPitch = 0.0, trackedPitch = 0.0, jumpCandidate = 0.0;
    int slewCount = 0;
    float peakTracker = 0.0f, dipMin = 0.0f;
    bool inDip = false;

    double correctionState = 0.0;
    int lastSnapped = INT_MIN;
    int framesNearTarget = 0;
    double tuneFade = 1.0;

    static constexpr int kSmoothRingSize = 13;
    std::array<double, kSmoothRingSize> smoothRing {};
    int smoothRingCount = 0;

    double bendState = 0.0, stacBend = 0.0;
    int lastBendSent = -999;

    bool renoteFlag = false;
    int renoteCount = 0;
    long long renoteStepIndex = -1;
    double ownBeatClock = 0.0;

    int noiseCount = 0, noiseConfirm = 0;
    bool noiseStarted = false;

    int steadyCount = 0;
    float steadyMin = 1.0e9f, steadyMax = -1.0e9f, steadyConf = 0.0f;
    int rangeRun = 0;

    std::array<RouteState, kNumRoutes> routeState {};
    float punchEnvelope = 0.0f, resoHeld = 0.3f, jawHeld = 0.5f, tongueHeld = 0.5f;
    std::atomic<float> periodCopy { 2.67f };

    RecentEntriesLog<NoteEvent, kEventLogSize> noteEvents;
    PublishedRecord<std::array<float, kShapeBands>> shapeCopy;

    /** The detector's burst, timers and its own copy of the bank (VoiceEngineTriggers.cpp). */
    struct TriggerState;
    std::unique_ptr<TriggerState> triggers;
    RecentEntriesLog<TriggerHit, kHitLogSize> triggerHits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceEngine)
};

/** Where a positive value lies between a low and a high reference on a logarithmic scale, 0..1:
    how a calibration turns measured formant frequencies into vowel template positions. */
float levelPositionBetween (float value, float low, float high) noexcept;
