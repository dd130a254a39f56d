#pragma once

#include <juce_core/juce_core.h>

/** The round-trip latency test without the panel: two beeps leave the plug-in's output and come
    back through the voice input, first the processor's raw test tone (the system loop: driver,
    speakers, room, microphone), then a note through the current instrument (the same loop plus the
    instrument's own delay). The panel's 30 Hz tick advances it one step at a time.

    Stages: 0 idle; 1 waiting for quiet before the direct tone; 2 listening for it; 3 waiting for
    quiet before the synth beep; 4 listening for it.

    Everything it touches comes through the small interfaces below, so tests drive the clock, the
    input and the engine by hand. Message thread only; the probe's fields are the ones the input's
    audio callback shares. */
namespace latencytest
{
/** The high-resolution tick counter the input stamps its hits with. */
class Clock
{
public:
    virtual ~Clock() = default;
    virtual juce::int64 now() const = 0;
    virtual double ticksPerSecond() const = 0;
};

/** The voice input as the test sees it: its decaying peak level and its hit probe. */
class Input
{
public:
    virtual ~Input() = default;
    /** Input arrives: from the host or from the input's own device. */
    virtual bool running() const = 0;
    /** The decaying input peak, 0..1. */
    virtual float level() const = 0;
    /** Stores the threshold, clears the hit and then arms the probe, in that order, since the
        audio callback reads the armed flag first. */
    virtual void armProbe (float threshold) = 0;
    virtual float probeThreshold() const = 0;
    /** Tick count of the first block above the threshold since arming; 0 while none. */
    virtual juce::int64 probeHitTicks() const = 0;
};

/** What makes the two beeps. */
class Output
{
public:
    virtual ~Output() = default;
    /** The processor's 1 kHz test tone, 0.2 s long. */
    virtual void startDirectTone() = 0;
    /** Note 81 on channel 16 at velocity 127, ended 220 ms later whoever is still there. */
    virtual void playSynthBeep() = 0;
};

/** The voice engine's sensitivity, which the test raises so that the beep's frames count. */
class Engine
{
public:
    virtual ~Engine() = default;
    virtual float sensitivity() const = 0;
    /** One atomic store. */
    virtual void setSensitivity (float value) = 0;
    /** Stores desired only while the engine still holds expected (one compare-and-swap). */
    virtual bool replaceSensitivity (float expected, float desired) = 0;
};

/** Where the test speaks: its status line and the roll's banner. */
class Feedback
{
public:
    virtual ~Feedback() = default;
    virtual void setStatus (const juce::String& text) = 0;
    virtual void showBanner (const juce::String& title, const juce::String& subtitle) = 0;
};

class LatencyTest
{
public:
    enum Stage { idle = 0, quietBeforeTone = 1, listeningForTone = 2, quietBeforeBeep = 3, listeningForBeep = 4 };

    static constexpr float kQuietLevel = 0.05f;
    static constexpr double kForcedStartSeconds = 2.5;
    static constexpr float kThresholdFactor = 2.5f, kMinThreshold = 0.06f, kMaxThreshold = 0.4f;
    /** A hit this soon after the beep is a click or the tail of earlier sound. */
    static constexpr double kEarliestHitMs = 8.0;
    static constexpr double kGiveUpSeconds = 4.0;
    static constexpr float kBorrowedSensitivity = 0.99f;
    static constexpr double kSystemLimitMs = 120.0, kSynthPathLimitMs = 60.0;

    LatencyTest (Clock& ticks, Input& voiceInput, Output& beeps, Engine& voiceEngine, Feedback& shown) noexcept
        : clock (ticks), input (voiceInput), output (beeps), engine (voiceEngine), feedback (shown) {}

    /** The button's action, once voice input was asked to run: borrows the sensitivity (unless a
        running test already holds it) and waits for quiet; without input it only says so. */
    void start();

    /** One tick's step; nothing while idle. */
    void run();

    /** The end: summary in the status line and as the banner's title, the sensitivity given back. */
    void finish (const juce::String& summary, const juce::String& message);

    /** The panel goes while a test may run: the test stops and the sensitivity goes back, unless
        something (a preset the rebuild applied) has set the engine's own value meanwhile. */
    void abandon();

    /** The probe's threshold for an input at level: clamp (level x 2.5, 0.06, 0.4). */
    static float thresholdFor (float level) noexcept;

    int getStage() const noexcept { return stage; }
    bool isSensitivityBorrowed() const noexcept { return sensitivityBorrowed; }
    float getSavedSensitivity() const noexcept { return savedSensitivity; }
    /** The measured system loop in ms; -1 when the direct tone was not heard. */
    double getSystemMs() const noexcept { return systemMs; }
    juce::int64 getSendTicks() const noexcept { return sendTicks; }

private:
    void waitForQuiet();
    void listen();
    void fireBeep (float level);
    void hearBeep (double ms);
    void giveUp();
    void restoreSensitivity();
    double msSince (juce::int64 ticks) const;
    void rearmProbe();

    Clock& clock;
    Input& input;
    Output& output;
    Engine& engine;
    Feedback& feedback;

    int stage = idle;
    juce::int64 waitStartTicks = 0;
    /** When the current beep was started; 0 while idle. */
    juce::int64 sendTicks = 0;
    double systemMs = -1.0;
    bool sensitivityBorrowed = false;
    float savedSensitivity = 0.45f;
};
} // namespace latencytest
