#pragma once

#include "platform/MidiPorts.h"
#include "platform/MillisecondClock.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The hardware MIDI inputs the processor opens by name, and the ring that carries their
    messages from the MIDI driver thread to the audio thread.

    Messages stay in the ring until the audio block drains them, so a block that is skipped
    (suspended, rendering, lock busy) loses nothing: the next processed block gets them. The
    block can also drain only part and leave the rest for later.

    Per tracked device (names given by the MIDI settings panel) the time of the last channel
    message and of the last message of any kind is kept for the panel's activity display.
*/
class HardwareMidiInput final : public MidiPorts::InputCallback
{
public:
    /** Slots of the input ring; it holds one message fewer. */
    static constexpr int kFifoCapacity = 4096;
    static constexpr int kMaxTrackedInputs = 16;

    /** Audio blocks further apart than this, with input waiting, mean the host stopped calling. */
    static constexpr juce::uint32 kAudioStallMs = 250;

    enum class ActivityTable
    {
        channelMessages,
        anyMessages
    };

    explicit HardwareMidiInput (MidiPorts& ports = MidiPorts::system(),
                                MillisecondClock& clock = MillisecondClock::system());

    /** Closes every open input before the ring goes. */
    ~HardwareMidiInput() override;

    //==============================================================================
    // MIDI driver thread

    /** Times the source's activity, then queues the message for the audio block unless no
        input is active, it is a real-time or system message (clock, start, stop, continue,
        active sensing, song position, system exclusive), or the ring is full (counted in
        midiInDroppedCount). Allocates nothing and never waits on the audio thread. */
    void handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message) override;

    //==============================================================================
    // Message thread

    /** Opens (enabled) or closes one input by name. Enabling returns true only when the port
        is open afterwards: a name that is wanted but not open is opened now; a port that does
        not exist or fails to open returns false and changes nothing. Disabling closes the port
        if open, removes the name from the wanted list and returns true. An empty name returns
        true and does nothing. */
    bool setMidiInputEnabled (const juce::String& deviceName, bool enabled);

    /** Replaces the wanted list without opening or closing anything. */
    void setWantedMidiInputs (const juce::StringArray& names);
    juce::StringArray getWantedMidiInputs() const { return wantedMidiInputs; }

    /** The names whose activity is timed (at most kMaxTrackedInputs are kept). A name that was
        tracked before keeps its times. */
    void setTrackedMidiInputNames (const juce::StringArray& names);

    /** Milliseconds since the named tracked device last sent a message of the table's kind;
        -1 when the name is not tracked or the device has not sent one. */
    int getMidiInputIdleMs (const juce::String& deviceName, ActivityTable table) const;

    /** True while input is active and waiting, but no audio block came for kAudioStallMs. */
    bool isAudioStalledForMidiInput() const noexcept;

    //==============================================================================
    // Audio thread

    /** Notes the block's start time and, when the host's MIDI holds a note-on or note-off, the
        time of the host's last note. */
    // audio thread: no allocation, no waiting
    void markBlockStart (const juce::MidiBuffer& hostMidi) noexcept;

    /** Moves up to maxMessages waiting messages, oldest first, into the host MIDI at sample 0;
        the rest stay for the next block. While input is active and midiInIgnoreHost is set the
        host's own MIDI is cleared first. Returns the number moved. Call it only in a block that
        will be processed. The buffer must have room (no allocation when it does). */
    // audio thread: no allocation, no waiting
    int drainInto (juce::MidiBuffer& hostMidi, int maxMessages = kFifoCapacity) noexcept;

    int getNumWaiting() const noexcept { return midiInFifo.getNumReady(); }

    //==============================================================================
    /** The audio block discards the host's MIDI while hardware input is active. */
    std::atomic<bool> midiInIgnoreHost { false };

    /** True while at least one input is open; messages are only queued while it is true. */
    std::atomic<bool> midiInputActive { false };

    /** Messages lost because the ring was full. */
    std::atomic<int> midiInDroppedCount { 0 };

    /** Millisecond time of the last audio block, and of the last host block with a note. */
    std::atomic<juce::uint32> lastBlockTimeMs { 0 };
    std::atomic<juce::uint32> lastHostMidiTimeMs { 0 };

private:
    bool isOpen (const juce::String& deviceName) const;

    MidiPorts& ports;
    MillisecondClock& clock;

    juce::AbstractFifo midiInFifo { kFifoCapacity };
    std::vector<juce::MidiMessage> midiInMessages;

    /** Serialises producers: a platform may call back from one driver thread per port. Only
        driver threads take it. */
    juce::SpinLock producerLock;

    /** Guards the tracked names. The panel rewrites them while driver threads read them: a
        driver thread only tries it and skips the timing of that one message when it is busy. */
    juce::SpinLock trackedLock;
    std::array<juce::String, kMaxTrackedInputs> trackedMidiInputNames;
    int trackedMidiInputCount = 0;
    std::array<std::atomic<juce::uint32>, kMaxTrackedInputs> lastChannelMidiTimeMs {};
    std::array<std::atomic<juce::uint32>, kMaxTrackedInputs> lastAnyMidiTimeMs {};

    juce::StringArray wantedMidiInputs;
    std::vector<std::unique_ptr<MidiPorts::Input>> openMidiInputs;

    JUCE_DECLARE_NON_COPYABLE (HardwareMidiInput)
};
