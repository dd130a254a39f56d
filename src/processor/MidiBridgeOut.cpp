/*
 * MIDI travels from enqueueBlock on the audio thread through outRing to drainRing, where
 * handleQueued either sends a message or parks it in its thinning slot until a later pass. The
 * ring is lock-free because each index has one writer at a time: the audio thread moves writeIndex
 * and the sending loop moves readIndex. Opening and closing a port stop the loop first, which is
 * why the output and the thinning tables need no lock of their own. Only the port name is locked,
 * since any thread may ask for it.
 */
#include "processor/MidiBridgeOut.h"

#include <chrono>
#include <cstring>

namespace
{
// These follow the controller numbers 0 to 127 inside a channel's group of slots.
constexpr int kPitchBendSlot = 128;
constexpr int kPressureSlot = 129;
constexpr int kSlideController = 74;

// Numbers outside these ranges must not lose intermediate values to thinning: 98 to 101, for
// example, select the parameter that data entry (6) then changes. Controller 74 is absent because
// thinningIntervalMs handles it first.
bool isThinnedController (int number) noexcept
{
    return (number >= 0 && number <= 5) || (number >= 7 && number <= 31) || (number >= 70 && number <= 73)
        || (number >= 75 && number <= 97) || (number >= 102 && number <= 119);
}

// Sizes are compared before the bytes, so memcmp never reads past the shorter message. Each call
// scans the host buffer until it finds a match.
bool hostBufferHolds (const juce::MidiBuffer& hostBuffer, const juce::MidiMessageMetadata& event) noexcept
{
    for (const auto hostEvent : hostBuffer)
        if (hostEvent.numBytes == event.numBytes
            && std::memcmp (hostEvent.data, event.data, static_cast<size_t> (event.numBytes)) == 0)
            return true;

    return false;
}
} // namespace

//==============================================================================
void MidiBridgeOut::WakeEvent::signal() noexcept
{
    signalled.store (true);
    condition.notify_one();
}

void MidiBridgeOut::WakeEvent::wait (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mutex);
    condition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return signalled.load(); });
    // Clearing the flag before the caller drains loses no messages: enqueueBlock publishes its
    // write index before it signals, so a signal erased here is picked up by the drain that
    // follows or, at the latest, by the next poll.
    signalled.store (false);
}

//==============================================================================
MidiBridgeOut::MidiBridgeOut (MidiPorts& portsToUse, MillisecondClock& clockToUse, Drive driveToUse)
    : juce::Thread ("Norvalento MIDI out"),
      ports (portsToUse),
      clock (clockToUse),
      drive (driveToUse),
      outRing (new RingEntry[static_cast<size_t> (kRingSize)])
{
}

MidiBridgeOut::~MidiBridgeOut()
{
    // The thread must end here, while the members that run() uses still exist.
    closeOutput();
}

//==============================================================================
bool MidiBridgeOut::openOutput (const juce::String& name)
{
    // This also stops the sending loop, so everything below can be changed without racing it.
    closeOutput();

    if (name.isEmpty())
        return true;

    for (const auto& device : ports.getOutputDevices())
    {
        if (device.name != name)
            continue;

        auto opened = ports.openOutput (device);

        if (opened == nullptr)
            return false;

        output = std::move (opened);

        {
            const juce::SpinLock::ScopedLockType lock (deviceNameLock);
            deviceName = name;
        }

        // Values held for the previous port must not reach the new one. Clearing the flags is
        // enough, because a held message is read only while its flag is set.
        pendingFlag.fill (0);
        lastSentMs.fill (0);

        // A block that was in flight while the port closed may have queued a few messages.
        discardQueued();
        // Set last, so blocks are queued only once the output is in place and the ring has been
        // emptied.
        portOpen.store (true);

        if (drive == Drive::ownThread && ! isThreadRunning())
            startThread();

        return true;
    }

    return false;
}

void MidiBridgeOut::closeOutput()
{
    // Cleared first so that new blocks stop queueing; a block already past its check can still
    // finish writing.
    portOpen.store (false);

    if (isThreadRunning())
    {
        // The exit flag goes up before the wake, so the woken thread sees it and leaves its loop.
        signalThreadShouldExit();
        wakeEvent.signal();
        stopThread (kStopTimeoutMs);
    }

    // Only after the thread has stopped, because send() uses this object.
    output.reset();

    {
        const juce::SpinLock::ScopedLockType lock (deviceNameLock);
        deviceName = {};
    }

    discardQueued();
}

juce::String MidiBridgeOut::getOutputName() const
{
    const juce::SpinLock::ScopedLockType lock (deviceNameLock);
    return deviceName;
}

// Moves the read index up to the write index: with read 10 and write 14, both become 14 and four
// messages are abandoned where they lie.
void MidiBridgeOut::discardQueued() noexcept
{
    // The sending loop is stopped here, so this thread stands in as the ring's only reader. The
    // write index stays the audio thread's own: resetting it from here could race a block.
    readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release);
}

//==============================================================================
void MidiBridgeOut::enqueueBlock (const juce::MidiBuffer& outgoing, const juce::MidiBuffer& hostBuffer) noexcept
{
    if (! portOpen.load (std::memory_order_acquire) || outgoing.isEmpty())
        return;

    const bool filterDuplicates = ! passthrough.load();
    // Read once for the whole block. Slots freed meanwhile go unnoticed, which can only make the
    // ring look fuller than it is.
    const int read = readIndex.load (std::memory_order_acquire);
    int write = writeIndex.load (std::memory_order_relaxed);
    bool ringFull = false;

    for (const auto event : outgoing)
    {
        if (filterDuplicates && hostBufferHolds (hostBuffer, event))
        {
            duplicatesSkipped.fetch_add (1);
            continue;
        }

        // One slot stays empty to tell a full ring from an empty one, so 8191 messages fit.
        const int next = (write + 1) % kRingSize;
        ringFull = ringFull || next == read;

        if (ringFull || event.numBytes <= 0 || event.numBytes > kMaxMessageBytes)
        {
            deferredCount.fetch_add (1);
            continue;
        }

        auto& entry = outRing[static_cast<size_t> (write)];
        std::memcpy (entry.bytes.data(), event.data, static_cast<size_t> (event.numBytes));
        entry.numBytes = event.numBytes;
        entry.timeStamp = static_cast<double> (event.samplePosition);
        write = next;
    }

    // Published once, after the entries are written; the release pairs with the acquire in
    // drainRing, so the reader never sees a half-written entry.
    writeIndex.store (write, std::memory_order_release);
    wakeEvent.signal();
}

//==============================================================================
void MidiBridgeOut::run()
{
    while (! threadShouldExit())
    {
        wakeEvent.wait (kWakeIntervalMs);

        // Checked again after the wait, so a wake meant for shutdown sends nothing more.
        if (threadShouldExit())
            break;

        drainRing();
    }
}

void MidiBridgeOut::drainRing()
{
    const int rate = midiOutRate.load();
    const bool thinning = rate > 0;
    // Whole milliseconds: a rate of 60 gives 16. Above 1000 it becomes 0, and then nothing is held
    // back.
    const int baseIntervalMs = thinning ? 1000 / rate : 0;
    // One time serves the whole pass, so of two values for the same slot in one pass, the second
    // is held unless the interval is 0.
    const auto now = clock.getMillisecondCounter();

    int read = readIndex.load (std::memory_order_relaxed);
    const int write = writeIndex.load (std::memory_order_acquire);

    while (read != write)
    {
        const auto& entry = outRing[static_cast<size_t> (read)];
        handleQueued (entry.bytes.data(), entry.numBytes, entry.timeStamp, thinning, baseIntervalMs, now);
        read = (read + 1) % kRingSize;
    }

    // Published after the loop because the entries are used in place; releasing them earlier would
    // let the audio thread overwrite one being sent.
    readIndex.store (read, std::memory_order_release);

    if (! thinning)
        return;

    // Held values are checked after the ring is drained, so a newer value has already replaced an
    // older one before it can leave.
    for (size_t slot = 0; slot < pendingFlag.size(); ++slot)
    {
        if (pendingFlag[slot] == 0)
            continue;

        const auto& held = pendingMessage[slot];
        const int interval = thinningIntervalMs (held.getRawData(), held.getRawDataSize(), baseIntervalMs);

        // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 is 16 ms.
        // The interval is never kNeverThinned here, since handleQueued holds only thinned kinds.
        if (now - lastSentMs[slot] >= static_cast<juce::uint32> (interval))
        {
            send (held);
            lastSentMs[slot] = now;
            pendingFlag[slot] = 0;
        }
    }
}

void MidiBridgeOut::handleQueued (const juce::uint8* data, int numBytes, double samplePosition, bool thinning,
                                  int baseIntervalMs, juce::uint32 now)
{
    const juce::MidiMessage message (data, numBytes, samplePosition);
    const int slot = thinning ? thinningSlot (data, numBytes) : -1;
    const int interval = slot >= 0 ? thinningIntervalMs (data, numBytes, baseIntervalMs) : kNeverThinned;

    // Both tests are needed: controller 64 has a slot but no interval, and a note has neither.
    if (slot < 0 || interval == kNeverThinned)
    {
        send (message);
        return;
    }

    const auto index = static_cast<size_t> (slot);

    // At rate 50 the base is 20 ms, so controller 7 waits 80 ms. After a send at 1000, values at
    // 1040 and 1060 are held in turn, and the second leaves on the first pass from 1080 on.
    if (now - lastSentMs[index] < static_cast<juce::uint32> (interval))
    {
        pendingMessage[index] = message;
        pendingFlag[index] = 1;
        deferredCount.fetch_add (1);
        return;
    }

    send (message);
    lastSentMs[index] = now;
    // Otherwise an older held value would follow this newer one.
    pendingFlag[index] = 0;
}

void MidiBridgeOut::send (const juce::MidiMessage& message)
{
    if (output != nullptr)
        output->sendMessageNow (message);
}

//==============================================================================
int MidiBridgeOut::thinningSlot (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return -1;

    const int status = data[0];

    // Only channel messages carry a channel in the low four bits; data bytes and system messages
    // are turned away before it is read.
    if (status < 0x80 || status > 0xEF)
        return -1;

    // Pitch bend with status 0xE2 gives 2 x 131 + 128 = slot 390.
    const int channelBase = (status & 0x0F) * kSlotsPerChannel;

    switch (status & 0xF0)
    {
        case 0xB0: return numBytes >= 2 ? channelBase + (data[1] & 0x7F) : -1;
        case 0xE0: return channelBase + kPitchBendSlot;
        case 0xD0: return channelBase + kPressureSlot;
        default:   return -1;
    }
}

int MidiBridgeOut::thinningIntervalMs (const juce::uint8* data, int numBytes, int baseIntervalMs) noexcept
{
    if (numBytes < 1)
        return kNeverThinned;

    // The channel bits are masked off, so the interval depends on the kind of message and not on
    // its channel.
    switch (data[0] & 0xF0)
    {
        case 0xE0:
            return baseIntervalMs;
        case 0xD0:
            return 2 * baseIntervalMs;
        case 0xB0:
        {
            if (numBytes < 2)
                return kNeverThinned;

            const int number = data[1] & 0x7F;

            if (number == kSlideController)
                return 2 * baseIntervalMs;

            return isThinnedController (number) ? 4 * baseIntervalMs : kNeverThinned;
        }
        default:
            return kNeverThinned;
    }
}
