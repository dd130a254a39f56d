#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** The numbers and texts the voice panel's 30 Hz tick shows, as plain functions over plain
    values: the delay budget and its tooltips, the stream and device notes, the input status
    line, the Tune Bind caption, the route collision search, the level hold and the clip advice.
    Every rate or size may be 0, negative or NaN (the tick reads values other threads write);
    such values fall back to 44,100 Hz and 512 samples, never to a division by zero. */
namespace voicetick
{
constexpr double kFallbackRate = 44100.0;
constexpr int kFallbackBlock = 512;
constexpr int kAnalysisWindow = 512, kShortTriggerWindow = 256;
/** Above this many ms a leg, the interface's buffer is the largest part of the delay. */
constexpr double kLargeBufferMs = 12.0;
constexpr double kMinQueueMs = 0.5;
constexpr juce::uint32 kDelayReadoutColour = 0xFF64748B, kDelayWarningColour = 0xFFF87171;
constexpr juce::uint32 kStatusOkColour = 0xFF4ADE80, kStatusBadColour = 0xFFEF4444;
constexpr juce::uint32 kTuningOnColour = 0xFF166534, kTuningOffColour = 0xFF1A2235;

/** The device type with the lowest latency on this system, named in the device notes. */
#if JUCE_WINDOWS
constexpr const char* kLowLatencyDeviceType = "ASIO";
#else
constexpr const char* kLowLatencyDeviceType = "JACK";
#endif

/** A rate that is not above 0 (or NaN) as 44,100 Hz. */
double usableRate (double sampleRate) noexcept;

//==================================================================================================
// Delay budget

struct DelayInputs
{
    bool standalone = false;
    /** Standalone only: the open device's buffer and rate; deviceOpen false uses the processor's. */
    bool deviceOpen = false;
    int deviceBufferSize = 0;
    double deviceSampleRate = 0.0;
    double hostSampleRate = 0.0;
    int hostBlockSize = 0;
    float velWindowMs = 0.0f;
    int entryFrames = 3;
    double framePeriodMs = 0.0;
    float queueMs = 0.0f;
};

/** Each term in ms, and the rounded total. */
struct DelayBudget
{
    double block = 0.0, audioIn = 0.0, fxRing = 0.0, analysis = 0.0, onset = 0.0, queue = 0.0, audioOut = 0.0;
    /** The rate the analysis window is measured in. */
    double rate = kFallbackRate;
    int entryFrames = 0;
    double framePeriodMs = 0.0;
    int total = 0;
    bool bufferTooLarge = false;
    bool standalone = false;
};

DelayBudget computeDelayBudget (const DelayInputs& in) noexcept;

/** "Delay  ~93 ms". */
juce::String delayReadoutText (const DelayBudget& budget);
/** "   -  buffer 23 ms/leg, set 128-256" when the buffer is too large, else empty. */
juce::String bufferWarningText (const DelayBudget& budget);
juce::uint32 delayReadoutColour (const DelayBudget& budget) noexcept;

/** The general delay tooltip followed by the stream notes. */
juce::String generalDelayTooltip (const DelayBudget& budget, const juce::String& streamNotes);

//==================================================================================================
// Trigger delay (TRIG tab)

struct TriggerDelayInputs
{
    bool padSelected = false;
    /** The selected pad's effective type: 1 Kick .. 5 Reject, else Auto. */
    int padType = 0;
    /** The engine's identity speed: below 2 is "Fastest - may jump a frame". */
    int trigWait = 2;
    bool shortWindow = false;
};

struct TriggerDelay
{
    /** The type's name, or "pad" without a selected pad. */
    const char* typeName = "pad";
    int frames = 3;
    double analysis = 0.0, identity = 0.0;
    int total = 0;
};

TriggerDelay computeTriggerDelay (const DelayBudget& budget, const TriggerDelayInputs& in);
/** "Trigger delay  ~31 ms   (hover for the sources)". */
juce::String triggerReadoutText (const TriggerDelay& trigger);
juce::String triggerDelayTooltip (const DelayBudget& budget, const TriggerDelay& trigger);

//==================================================================================================
// Voice stream

/** The received-sample count against the clock: a window closes after more than 400 ms and gives
    the ratio of samples received to samples the input rate promises. */
struct StreamRateWatch
{
    static constexpr juce::uint32 kWindowMs = 400;

    bool started = false;
    juce::uint32 windowStartMs = 0;
    juce::int64 receivedAtStart = 0;
    /** 0 until the first window closes. */
    double ratio = 0.0;

    void update (juce::uint32 nowMs, juce::int64 received, double inputRate) noexcept;
};

struct StreamNoteInputs
{
    double hostRate = 0.0, inputRate = 0.0;
    bool hostInputMode = false;
    double ratio = 0.0;
    /** A sending bus whose block names no usable rate (0, negative or NaN): its samples cannot be
        placed in time, whatever the count says. */
    bool busRateUnusable = false;
};

/** Bit 0: sample rate mismatch; bit 1: wrong rate. */
int streamNoteFlags (const StreamNoteInputs& in) noexcept;
juce::String streamNotes (const StreamNoteInputs& in);

//==================================================================================================
// Input status line

struct InputStatusInputs
{
    bool standalone = false;
    // Standalone: the open device.
    bool deviceOpen = false;
    int activeInputChannels = 0;
    juce::String inputDeviceName, deviceName;
    int deviceBufferSize = 0;
    double deviceSampleRate = 0.0;
    // Plug-in: the bus as the last tick left it, and the processor's block.
    bool busAlive = false;
    int busIndex = 0;
    int hostBlockSize = 0;
    double hostSampleRate = 0.0;

    bool operator== (const InputStatusInputs& other) const noexcept;
    bool operator!= (const InputStatusInputs& other) const noexcept { return ! (*this == other); }
};

struct InputStatus
{
    juce::String text;
    bool ok = false;
};

InputStatus inputStatus (const InputStatusInputs& in);

//==================================================================================================
// Tune Bind learn button

/** What the button shows as one number: kPressAKey, kNotAKey, kLearn, or the learned key 0..127. */
constexpr int kPressAKey = -3, kNotAKey = -2, kLearn = -1;
/** bindSource: the editor's `tuneBindSource` (0 a MIDI key). */
int tuneBindCaptionKey (bool learnArmed, int bindSource, int learnedKey) noexcept;
/** "press a key...", "-", "Learn" or the key's name with sharps and octave (60 reads "C4"). */
juce::String tuneBindCaption (int captionKey);
bool tuningActive (bool tuneGate, float autoTuneAmount) noexcept;

//==================================================================================================
// Route collision guard

constexpr int kNumRoutes = 11;

/** Route destination codes as destinations: every negative code is channel pressure. */
int destinationOf (int code) noexcept;
bool sameDestination (int codeA, int codeB) noexcept;

struct Collision
{
    int switchedOff = -1, kept = -1;
};

/** Switches off, in `on`, every route that shares a destination with an earlier one that is on:
    the later route goes, unless it is the selected one, in which case the earlier goes. Calls
    report (collision) for each. Returns how many were switched off. */
template <typename Report>
int resolveCollisions (std::array<bool, kNumRoutes>& on, const std::array<int, kNumRoutes>& target,
                       int selectedRoute, Report&& report)
{
    int count = 0;

    for (int i = 0; i < kNumRoutes; ++i)
    {
        for (int j = i + 1; j < kNumRoutes && on[(size_t) i]; ++j)
        {
            if (! on[(size_t) j] || ! sameDestination (target[(size_t) i], target[(size_t) j]))
                continue;

            const Collision c { j == selectedRoute ? i : j, j == selectedRoute ? j : i };
            on[(size_t) c.switchedOff] = false;
            ++count;
            report (c);
        }
    }

    return count;
}

juce::String collisionTitle (const Collision& c);
juce::String collisionText (const Collision& c, int keptCode);

//==================================================================================================
// Device notes

struct DeviceNoteInputs
{
    bool standalone = false, deviceOpen = false;
    juce::String deviceType;
    bool feedbackSuspected = false;
    bool hostedSynthLoaded = false;
    int hostedSynthLatency = 0;
    double inputRate = 0.0;

    bool operator== (const DeviceNoteInputs& other) const noexcept;
    bool operator!= (const DeviceNoteInputs& other) const noexcept { return ! (*this == other); }
};

juce::String deviceNotes (const DeviceNoteInputs& in, const char* lowLatencyType = kLowLatencyDeviceType);

//==================================================================================================
// Note Entry tooltip

/** The Note Entry combo's tooltip for item id 1..4 (other ids take the nearest end). */
juce::String noteEntryTooltip (int itemId);

//==================================================================================================
// Level, peak hold and clip advice

struct LevelHold
{
    static constexpr int kHoldTicks = 45;
    static constexpr float kFall = 0.96f;

    float hold = 0.0f;
    int ticksSinceRaise = 0;

    void update (float level) noexcept;
};

struct ClipState
{
    static constexpr int kClipHoldTicks = 60, kAdviceTicks = 90;
    static constexpr float kClipLevel = 0.999f;

    int clipHoldTicks = 0;
    int clipAdviceTicks = 0;
    float clipFixDb = 0.0f;
};

/** Which advice the warning shows, with the one number its text carries. */
struct ClipAdvice
{
    enum Kind
    {
        none,
        lowerGainBy,
        lowerGainToZero,
        interfaceDown,
        autoGainDriving
    };
    Kind kind = none;
    int db = 0;

    bool operator== (const ClipAdvice& other) const noexcept { return kind == other.kind && db == other.db; }
    bool operator!= (const ClipAdvice& other) const noexcept { return ! (*this == other); }
};

struct ClipStep
{
    /** Refreshed this tick: `advice` is what the warning shows. */
    bool refreshed = false;
    /** The warning just got (true) or lost its room: the panel lays itself out again. */
    bool layoutNeeded = false;
    ClipAdvice advice;
};

/** One tick of the clip counters, after the hold has been updated; gainDb: the Gain knob. */
ClipStep updateClip (ClipState& state, float level, float hold, float gainDb, bool autoGain) noexcept;
juce::String clipAdviceText (const ClipAdvice& advice);
} // namespace voicetick
