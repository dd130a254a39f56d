#pragma once

#include "platform/MidiPorts.h"
#include "platform/MillisecondClock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

/** Writes the MIDI the audio block plays to one hardware output port, on a thread of its own
    ("Norvalento MIDI out"), thinning dense controller streams per channel.

    The audio block hands each block's MIDI over through a lock-free ring (enqueueBlock). The
    thread wakes when a block arrives, and at least every kWakeIntervalMs, sends what is queued
    and, with thinning on (midiOutRate > 0), lets each pitch bend, channel pressure and thinned
    controller send at most once per interval: a value that comes too soon is held and replaced
    by later ones, and the latest is sent when its interval has passed, so the final value of a
    burst is never lost.
*/
class MidiBridgeOut : public juce::Thread
{
public:
    static constexpr int kRingSize = 8192;
    static constexpr int kSlotsPerChannel = 131;
    static constexpr int kNumThinningSlots = 16 * kSlotsPerChannel;
    static constexpr int kWakeIntervalMs = 5;
    static constexpr int kStopTimeoutMs = 500;

    /** Longest message the ring carries; a longer one (a large system-exclusive dump) is not
        sent and counts in deferredCount. */
    static constexpr int kMaxMessageBytes = 32;

    /** thinningIntervalMs of a message that is always sent at once. */
    static constexpr int kNeverThinned = -1;

    /** Who runs the sending loop: the bridge's own thread, or the caller through drainRing
        (tests, with a fake clock). */
    enum class Drive
    {
        ownThread,
        caller
    };

    explicit MidiBridgeOut (MidiPorts& ports = MidiPorts::system(),
                            MillisecondClock& clock = MillisecondClock::system(),
                            Drive drive = Drive::ownThread);

    /** Stops the thread and closes the port. */
    ~MidiBridgeOut() override;

    //==============================================================================
    // Message thread

    /** Closes the current port, then opens the named one and starts the thread. An empty name
        only closes and returns true; a name that is not there or fails to open returns false
        (the port then stays closed). */
    bool openOutput (const juce::String& deviceName);

    /** Stops the thread, closes the port and discards what was queued. */
    void closeOutput();

    /** The open port's name; empty when none is open. Any thread. */
    juce::String getOutputName() const;

    bool isOutputOpen() const noexcept { return portOpen.load(); }

    //==============================================================================
    /** Queues the block's outgoing MIDI for the port. Unless passthrough is set, a message that
        the host's buffer of the same block also holds (same bytes, any position) is skipped and
        counted in duplicatesSkipped. When the ring is full the rest of the block is dropped and
        counted in deferredCount. Does nothing while no port is open. */
    // audio thread: no allocation, no waiting
    void enqueueBlock (const juce::MidiBuffer& outgoing, const juce::MidiBuffer& hostBuffer) noexcept;

    /** One pass of the sending loop: sends or holds every queued message, then sends the held
        ones whose interval has passed. Runs on the bridge thread; with Drive::caller the owner
        calls it instead. */
    void drainRing();

    //==============================================================================
    /** The thinning slot of a message: channel x 131 + controller number for a control change,
        + 128 for pitch bend, + 129 for channel pressure; -1 for every other message. */
    static int thinningSlot (const juce::uint8* data, int numBytes) noexcept;

    /** Milliseconds between two sends of the message's kind for a base interval d (1000 / rate):
        pitch bend d; channel pressure and controller 74 2 x d; controllers 0..5, 7..31, 70..73,
        75..97 and 102..119 4 x d; kNeverThinned for everything else. */
    static int thinningIntervalMs (const juce::uint8* data, int numBytes, int baseIntervalMs) noexcept;

    //==============================================================================
    /** Incoming MIDI may leave through the port: no duplicate filter. */
    std::atomic<bool> passthrough { false };
    std::atomic<int> duplicatesSkipped { 0 };

    /** Thinning rate in messages per second per controller; 0 or less switches thinning off. */
    std::atomic<int> midiOutRate { 0 };

    /** Messages held back by the thinning, plus messages lost to a full ring. */
    std::atomic<int> deferredCount { 0 };

private:
    void run() override;

    void handleQueued (const juce::uint8* data, int numBytes, double samplePosition, bool thinning,
                       int baseIntervalMs, juce::uint32 now);
    void send (const juce::MidiMessage& message);
    void discardQueued() noexcept;

    /** Wakes the thread without ever blocking the signalling (audio) thread: it never takes the
        mutex, so a wake that races the thread going to sleep is only late by the poll time. */
    class WakeEvent
    {
    public:
        void signal() noexcept;
        void wait (int timeoutMs);

    private:
        std::atomic<bool> signalled { false };
        std::mutex mutex;
        std::condition_variable condition;
    };

    struct RingEntry
    {
        std::array<juce::uint8, kMaxMessageBytes> bytes {};
        int numBytes = 0;
        double timeStamp = 0.0;
    };

    MidiPorts& ports;
    MillisecondClock& clock;
    const Drive drive;

    std::unique_ptr<RingEntry[]> outRing;
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> readIndex { 0 };

    std::unique_ptr<MidiPorts::Output> output;
    std::atomic<bool> portOpen { false };

    mutable juce::SpinLock deviceNameLock;
    juce::String deviceName;

    WakeEvent wakeEvent;

    // Touched only by the sending loop, and by openOutput while the loop is stopped.
    std::array<juce::MidiMessage, kNumThinningSlots> pendingMessage;
    std::array<juce::uint8, kNumThinningSlots> pendingFlag {};
    std::array<juce::uint32, kNumThinningSlots> lastSentMs {};

    JUCE_DECLARE_NON_COPYABLE (MidiBridgeOut)
};
