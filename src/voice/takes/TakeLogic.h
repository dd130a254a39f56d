#pragma once

#include "voice/PitchTracker.h"
#include "voice/VoiceFrameConversion.h"
#include "voice/VoiceFrameIn.h"

#include <cstdint>
#include <functional>
#include <vector>

/** The decisions of a voice take, free of the editor: when a take starts and ends, where its
    segments open and close, at which beat each frame was sung, how a segment is cleaned before it
    is printed, and the correction scale and tune gate handed to the engine. */
namespace VoiceTakes
{
constexpr double kDefaultTempo = 120.0;
/** Beats within which two positions count as the same and a loop as empty. */
constexpr double kBeatEpsilon = 1e-6;
/** Frames in a row below the hold gate that end a segment: a single dip between syllables
    does not. */
constexpr int kBelowGateFramesToClose = 3;
/** A take still capturing while the position has not moved for this long is closed. */
constexpr juce::uint32 kStallMs = 2000;
constexpr int kMaxTakeFrames = 262144;
/** The dB range a printed note's velocity spans. */
constexpr float kVelocityFloorDb = -34.0f, kVelocityCeilingDb = -8.0f;

//==================================================================================================
// Take state

/** One take's tempo, loop and segment scan; the editor keeps it, resetTakeState renews it. */
struct TakeState
{
    double tempo = kDefaultTempo;
    /** Frame index where the open segment starts, -1 while none is open. */
    int openSegmentStart = -1;
    /** The first frame the next scan looks at. */
    int scanPosition = 0;
    int belowGateCount = 0;
    float loudestLevel = 0.0f;
    int notesPrinted = 0;
    bool loopOn = false;
    double loopStart = 0.0;
    /** -1 while no loop end is known. */
    double loopEnd = -1.0;
};

/** What the transport says about tempo and looping when a take starts. */
struct TransportLoop
{
    double tempo = kDefaultTempo;
    bool rangeLoopOn = false;
    double rangeStart = 0.0, rangeEnd = 0.0;
    double songEnd = 0.0;
    double wrapStart = 0.0;
};

/** A fresh take: the tempo (120 when the transport has none), the range loop when it is a real
    range, else the song's own loop up to its end. */
void resetTakeState (TakeState& state, const TransportLoop& transport);

/** A beat at or past the loop end folded back into the loop; others as they are. */
double wrapBeatIntoLoop (const TakeState& state, double beat);

//==================================================================================================
// Frames to beats

/** One stamp of the host's position against the capture clock. */
struct PositionStamp
{
    std::int64_t sample = 0;
    double beat = 0.0;
};

/** How a take's capture clock relates to beats. */
struct TakeClock
{
    /** Host-fed: frames are placed from the host's position history. */
    bool hostMode = false;
    std::int64_t takeStartSample = 0;
    double takeStartBeat = 0.0;
    double beatsPerSample = 0.0;
};

/** The beat of capture sample s. history holds the host's stamps oldest first (empty without
    host input), newest the latest stamp. Between two stamps the beat is interpolated, except
    across a loop jump (beats running backwards) or two stamps of the same sample, which give the
    older beat. Outside the history the newest stamp is extrapolated back; a result before the
    loop start is folded into the loop, and without a loop it stops at beat 0. */
double mapTakeToBeats (const TakeClock& clock, const std::vector<PositionStamp>& history, PositionStamp newest,
                       const TakeState& loop, std::int64_t s);

//==================================================================================================
// Segments

/** Looks at frames state.scanPosition .. min(count, kMaxTakeFrames) - 1: a segment opens at a
    peak level at or above gateOn and closes on the third frame in a row below gateOff, and
    closeSegment (first, last) is called for it. final also closes a segment still open at the
    last frame. */
void scanSegments (TakeState& state, const PitchTracker::Frame* frames, std::int64_t count, float gateOn,
                   float gateOff, bool final, const std::function<void (int, int)>& closeSegment);

/** A frame the analyser is sure of: confidence above sensitivity and a pitch above 20. */
bool isClearlyPitched (const PitchTracker::Frame& frame, float sensitivity) noexcept;

/** The segment's start moved past frames that are not clearly pitched, by at most half the
    segment and at most 24 frames, so a breath before the note does not start it. */
int skipUnpitchedStart (const PitchTracker::Frame* frames, int first, int last, float sensitivity) noexcept;

/** A segment that holds no run of more than three pitched frames is a noise (a consonant, a
    click): every frame takes the pitch of the last clearly pitched frame within 4000 frames
    before the segment, or 60, with full confidence, so it prints as that note. False when the
    segment is pitched and was left alone. */
bool pitchUnpitchedSegment (std::vector<VoiceFrameIn>& segment, const PitchTracker::Frame* frames, int first);

/** The frames cut where time runs backwards (the loop wrapped). Every piece but the last ends
    with a copy of its last frame at the loop end when a loop with an end is on, so the note
    reaches the loop's end. */
std::vector<std::vector<VoiceFrameIn>> cutAtLoopWraps (std::vector<VoiceFrameIn> frames, const TakeState& loop);

/** An analysis frame as the note print reads it, at time beats (the conversion's own). */
using ::toVoiceFrameAt;

/** Where a take's frames were sung: the clock, the host's stamps (oldest first, empty without
    host input) and the newest of them, and how far into its analysis window a frame's level is
    read. */
struct TakeTiming
{
    TakeClock clock;
    std::vector<PositionStamp> history;
    PositionStamp newest;
    std::int64_t referenceOffset = 0;
};

/** count frames of a take as the note print reads them, each at the beat it was sung, wrapped
    into the take's loop. */
std::vector<VoiceFrameIn> takeFramesAtBeats (const PitchTracker::Frame* frames, int count, const TakeTiming& timing,
                                             const TakeState& take);

//==================================================================================================
// Take start, stall and end

/** What the take control remembers between ticks. */
struct TakeControl
{
    double lastPosition = 0.0;
    juce::uint32 lastMoveMs = 0;
    bool hasMoveTime = false;
    /** A stall closed the last take at stalledAt: no new take until the position moves, or the
        host that still says it plays would restart it every tick. */
    bool stalled = false;
    double stalledAt = 0.0;
};

enum class TakeAction
{
    none,
    start,
    end,
    /** Ended because the position stood still while the host still said it played. */
    endStalled
};

/** One tick of the plug-in take control: wanted (armed, tracing, the sketch playing), whether a
    take captures now, the position and the millisecond clock. */
TakeAction stepTakeControl (TakeControl& control, bool wanted, bool capturing, double position, juce::uint32 nowMs);

//==================================================================================================
// Correction scale and tune gate

struct ScaleChoice
{
    std::uint16_t mask = 0x0fff;
    int root = 0;
};

/** The eight correction scales by entry: chromatic, major, natural minor, harmonic minor,
    dorian, mixolydian, major pentatonic, minor pentatonic; bit i is i semitones above the root. */
constexpr std::uint16_t kScaleMasks[8] = { 0xfff, 0xab5, 0x5ad, 0x9ad, 0x6ad, 0x6b5, 0x295, 0x4a9 };

/** The engine's correction scale for the panel's choice: 1 follows the roll's highlighted scale
    (all twelve when the highlight is off), 2 and up a table entry at the panel's root, anything
    else chromatic from C. */
ScaleChoice correctionScale (int scaleSel, bool highlightOn, int rollMask, int rollRoot, int panelRoot) noexcept;

/** Where the tune gate comes from. */
enum TuneHoldSource
{
    tuneAlwaysOn = -1,
    tuneMidiKey = 0,
    tuneMiddleMouse = 1,
    tuneCtrl = 2,
    tuneAlt = 3
};

struct TuneGateInput
{
    int source = tuneAlwaysOn;
    /** Toggle rather than hold (the keys and the middle button). */
    bool toggleMode = false;
    /** The processor has a learned key, and what its chosen state says. */
    bool hasLearnedKey = false;
    bool keyEngaged = false;
    bool middleDown = false, ctrlDown = false, altDown = false;
};

/** Press edges of a toggled mouse or key gate. */
struct TuneGateState
{
    bool wasDown = false;
    bool toggled = false;
};

bool tuneGateFor (TuneGateState& state, const TuneGateInput& input) noexcept;

//==================================================================================================
// Banner texts

/** The part of a path after its last backslash or slash; the whole path without either. */
juce::String fileNameOf (const juce::String& path);
/** "Take analysis dropped N ms of audio". */
juce::String droppedAudioTitle (std::int64_t droppedSamples, double rate);
/** "N notes placed from voice  (S.Ss take)" or "Take saved: NAME  (S.Ss)". */
juce::String takeClosedTitle (int notes, const juce::String& path, double seconds);
} // namespace VoiceTakes
