#pragma once

#include "platform/MillisecondClock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

/** The letter of voice bus index 0..7 ("A".."H"); indices outside are clamped. */
juce::String makeVoiceBusLetter (int busIndex);

/** The reading side of the shared-memory voice bus: the companion send plug-in on the
    microphone's track writes mono samples into a named block, this client takes them out.

    Block layout (131,192 bytes, little-endian): magic "NVB2" at 0, the sender's write count at 4,
    the reader's read count at 8, the sender's sample rate (double) at 16, the sender heartbeat at
    24, the reader call count at 32, the last reader's id at 48, and a ring of 32,768 floats at 120.

    A bus that cannot be opened, or a block that carries another magic or is too small, reads as
    nothing waiting and is never written. */
class VoiceBusClient
{
public:
    static constexpr int kRingSamples = 32768;
    static constexpr size_t kBlockBytes = 131192;
    static constexpr std::uint32_t kMagic = 0x4E564232; // 'N' 'V' 'B' '2', N in the top byte
    static constexpr int kNumBuses = 8;
    /** A foreign block idle this long is taken over. */
    static constexpr juce::uint32 kReclaimIdleMs = 2000;

    /** readerId: this reader's id in the block; its lowest bit is forced to 1 so it is never 0.
        namePrefix: the blocks' names before the letter (tests use their own); clock: the time the
        reclaim of a foreign block goes by. */
    explicit VoiceBusClient (std::uint64_t readerId, juce::String namePrefix = kDefaultPrefix,
                             MillisecondClock& clock = MillisecondClock::system());
    ~VoiceBusClient();

    static constexpr const char* kDefaultPrefix = "NorvalentoVoiceBus_";

    /** The block name of a bus: "NorvalentoVoiceBus_" and its letter. */
    static juce::String busName (int busIndex);
    /** This client's block name of a bus: its prefix and the letter. */
    juce::String blockName (int busIndex) const;

    /** Maps bus A..H (0..7), creating the block when nobody has yet. True when a block is mapped
        (also when it turns out to belong to something else and is left alone). */
    bool open (int busIndex);
    void close();
    bool isOpen() const noexcept { return view != nullptr; }
    int getBusIndex() const noexcept { return busIndex; }
    bool isDisabled() const noexcept { return disabled; }

    // audio thread: no allocation, no waiting
    /** Samples waiting, 0..32768; 0 when the bus is not open. */
    int available() const noexcept;

    // audio thread: no allocation, no waiting
    /** Copies min(count, waiting) samples, oldest first, and returns how many. A reader that fell
        more than a ring behind skips to the newest 32,768 samples. */
    int read (float* destination, int count) noexcept;

    /** The voice panel's timer on a disabled client: once the foreign block's sender heartbeat and
        reader calls have not moved for kReclaimIdleMs, it is zeroed and made ours. True when it
        was taken over. */
    bool reclaimIfIdle();

    /** The sender's write count: 0 while no send plug-in has written to the mapped bus, or when
        none is mapped. */
    std::uint32_t getSenderWriteCount() const noexcept;

    /** The sender's heartbeat: 0 until a sender has run, moving while it runs; 0 when no block is
        mapped. */
    std::uint64_t getSenderHeartbeat() const noexcept;
    /** The rate the sender wrote into the block, as written (0 until it set one, or when no block
        is mapped); another process wrote it, so it may be any double. */
    double getSenderSampleRate() const noexcept;

    std::uint64_t getReaderId() const noexcept { return readerId; }
    int getSecondReaderCount() const noexcept { return secondReaderCount.load(); }

private:
    void resetBlock() noexcept;

    juce::String prefix;
    MillisecondClock& clock;
    std::uint8_t* view = nullptr;
    int busIndex = -1;
    std::uint64_t readerId = 1;
    std::atomic<int> secondReaderCount { 0 };
    bool disabled = false;
    juce::int64 lastActivity = -1;
    juce::uint32 lastActivityMs = 0;
    int mappingHandle = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceBusClient)
};
