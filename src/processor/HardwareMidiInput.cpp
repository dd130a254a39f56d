/*
 * Carries MIDI from hardware ports to the audio block. Opening a port registers this object as its
 * callback; each arriving message first stamps its source's activity times, then enters a ring if
 * it can be played. The audio thread calls markBlockStart before drainInto, so the host's notes
 * are noticed before hardware notes join the same buffer. Tracked names and their times sit under
 * one spin lock, producers share another, and the ring's reader takes neither.
 */
#include "processor/HardwareMidiInput.h"

namespace
{
// Covers every channel message on all 16 channels: the low four bits hold the channel, so 0x80 to
// 0xEF spans note-off to pitch bend.
bool isChannelStatus (int status) noexcept
{
    return status >= 0x80 && status <= 0xEF;
}

// 0x80 to 0x8F are note-offs and 0x90 to 0x9F note-ons, one value per channel. A note-on with
// velocity 0 counts as well.
bool isNoteStatus (int status) noexcept
{
    return status >= 0x80 && status <= 0x9F;
}

/** Timing and system messages the sketch never plays: they would flood the audio block. */
bool isDroppedStatus (int status) noexcept
{
    switch (status)
    {
        case 0xFE: // active sensing
        case 0xF8: // clock
        case 0xFA: // start
        case 0xFC: // stop
        case 0xFB: // continue
        case 0xF0: // system exclusive
        case 0xF2: // song position
            return true;
        default:
            return false;
    }
}

// An empty message gives 0, which is neither a channel status nor a dropped one.
int statusOf (const juce::MidiMessage& message) noexcept
{
    return message.getRawDataSize() > 0 ? message.getRawData()[0] : 0;
}
} // namespace

// The message store is sized once here to match the ring's capacity, so ring indices address it
// directly and it never grows later.
HardwareMidiInput::HardwareMidiInput (MidiPorts& portsToUse, MillisecondClock& clockToUse)
    : ports (portsToUse), clock (clockToUse), midiInMessages (static_cast<size_t> (kFifoCapacity))
{
    // A time of 0 means nothing has been heard from that entry yet; getMidiInputIdleMs turns it
    // into -1.
    for (int i = 0; i < kMaxTrackedInputs; ++i)
    {
        lastChannelMidiTimeMs[static_cast<size_t> (i)].store (0);
        lastAnyMidiTimeMs[static_cast<size_t> (i)].store (0);
    }
}

// Clearing the flag first makes late callbacks return before they touch the ring. All ports are
// stopped before any is destroyed.
HardwareMidiInput::~HardwareMidiInput()
{
    midiInputActive.store (false);

    for (auto& input : openMidiInputs)
        input->stop();

    openMidiInputs.clear();
}

//==============================================================================
void HardwareMidiInput::handleIncomingMidiMessage (const juce::String& sourceName, const juce::MidiMessage& message)
{
    const int status = statusOf (message);

    if (sourceName.isNotEmpty())
    {
        // Activity is timed before the drop test below, so a device that sends only clock still
        // shows up in the any-message table.
        const auto now = clock.getMillisecondCounter();
        const juce::SpinLock::ScopedTryLockType lock (trackedLock);

        if (lock.isLocked())
        {
            for (int i = 0; i < trackedMidiInputCount; ++i)
            {
                if (trackedMidiInputNames[static_cast<size_t> (i)] == sourceName)
                {
                    lastAnyMidiTimeMs[static_cast<size_t> (i)].store (now);

                    if (isChannelStatus (status))
                        lastChannelMidiTimeMs[static_cast<size_t> (i)].store (now);

                    break;
                }
            }
        }
    }

    if (! midiInputActive.load() || isDroppedStatus (status))
        return;

    // The ring supports a single writer, so drivers calling from several threads take turns here.
    const juce::SpinLock::ScopedLockType lock (producerLock);
    // The write is committed when scope is destroyed, after the message has been copied, so the
    // reader never sees a half-filled slot. scope goes before lock does, which keeps the commit
    // inside the producer lock. With a full ring both block sizes are 0.
    const auto scope = midiInFifo.write (1);

    if (scope.blockSize1 > 0)
        midiInMessages[static_cast<size_t> (scope.startIndex1)] = message;
    else if (scope.blockSize2 > 0)
        midiInMessages[static_cast<size_t> (scope.startIndex2)] = message;
    else
        midiInDroppedCount.fetch_add (1);
}

//==============================================================================
bool HardwareMidiInput::isOpen (const juce::String& deviceName) const
{
    for (const auto& input : openMidiInputs)
        if (input->getName() == deviceName)
            return true;

    return false;
}

bool HardwareMidiInput::setMidiInputEnabled (const juce::String& deviceName, bool enabled)
{
    if (deviceName.isEmpty())
        return true;

    if (enabled)
    {
        // Being on the wanted list is not enough: the list may come from a document whose port
        // never opened. Only an open port counts as enabled.
        if (isOpen (deviceName))
        {
            wantedMidiInputs.addIfNotAlreadyThere (deviceName);
            return true;
        }

        for (const auto& device : ports.getInputDevices())
        {
            if (device.name != deviceName)
                continue;

            auto input = ports.openInput (device, *this);

            if (input == nullptr)
                return false;

            // Set before start, because a message arriving right after the port starts would
            // otherwise be discarded by the active check.
            midiInputActive.store (true);
            input->start();
            openMidiInputs.push_back (std::move (input));
            wantedMidiInputs.addIfNotAlreadyThere (deviceName);
            return true;
        }

        return false;
    }

    for (auto it = openMidiInputs.begin(); it != openMidiInputs.end(); ++it)
    {
        if ((*it)->getName() == deviceName)
        {
            (*it)->stop();
            // Erasing invalidates the iterator, so the loop has to end here.
            openMidiInputs.erase (it);
            break;
        }
    }

    wantedMidiInputs.removeString (deviceName);
    // Stays true while another port is still open; closing the last one stops queuing.
    midiInputActive.store (! openMidiInputs.empty());
    return true;
}

void HardwareMidiInput::setWantedMidiInputs (const juce::StringArray& names)
{
    wantedMidiInputs = names;
}

void HardwareMidiInput::setTrackedMidiInputNames (const juce::StringArray& names)
{
    const int count = juce::jmin (names.size(), kMaxTrackedInputs);

    // The new tables are built aside because a name may change position. With B at index 1 and
    // time 500, a new list of B, C must give B 500 at index 0 and C 0; writing in place could
    // overwrite times still to be copied.
    std::array<juce::String, kMaxTrackedInputs> newNames;
    std::array<juce::uint32, kMaxTrackedInputs> newChannelTimes {};
    std::array<juce::uint32, kMaxTrackedInputs> newAnyTimes {};

    const juce::SpinLock::ScopedLockType lock (trackedLock);

    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<size_t> (i);
        newNames[index] = names[i];

        for (int old = 0; old < trackedMidiInputCount; ++old)
        {
            if (trackedMidiInputNames[static_cast<size_t> (old)] == names[i])
            {
                newChannelTimes[index] = lastChannelMidiTimeMs[static_cast<size_t> (old)].load();
                newAnyTimes[index] = lastAnyMidiTimeMs[static_cast<size_t> (old)].load();
                break;
            }
        }
    }

    // Runs over the full capacity, so entries beyond the new count are emptied too.
    for (int i = 0; i < kMaxTrackedInputs; ++i)
    {
        const auto index = static_cast<size_t> (i);
        trackedMidiInputNames[index] = std::move (newNames[index]);
        lastChannelMidiTimeMs[index].store (newChannelTimes[index]);
        lastAnyMidiTimeMs[index].store (newAnyTimes[index]);
    }

    trackedMidiInputCount = count;
}

int HardwareMidiInput::getMidiInputIdleMs (const juce::String& deviceName, ActivityTable table) const
{
    const juce::SpinLock::ScopedLockType lock (trackedLock);

    for (int i = 0; i < trackedMidiInputCount; ++i)
    {
        const auto index = static_cast<size_t> (i);

        if (trackedMidiInputNames[index] != deviceName)
            continue;

        const auto time = table == ActivityTable::channelMessages ? lastChannelMidiTimeMs[index].load()
                                                                  : lastAnyMidiTimeMs[index].load();
        if (time == 0)
            return -1;

        // Unsigned subtraction stays right when the counter wraps: a last time of 0xFFFFFF00 and a
        // current time of 0x100 give 512 ms.
        return static_cast<int> (clock.getMillisecondCounter() - time);
    }

    return -1;
}

bool HardwareMidiInput::isAudioStalledForMidiInput() const noexcept
{
    // Loaded before the clock is read. In the other order a block arriving in between could be
    // newer than the clock value, and the unsigned difference would become huge. 0 means no block
    // has run yet, which does not count as a stall.
    const auto lastBlock = lastBlockTimeMs.load();

    return midiInputActive.load() && lastBlock != 0 && getNumWaiting() > 0
        && clock.getMillisecondCounter() - lastBlock > kAudioStallMs;
}

//==============================================================================
void HardwareMidiInput::markBlockStart (const juce::MidiBuffer& hostMidi) noexcept
{
    const auto now = clock.getMillisecondCounter();
    lastBlockTimeMs.store (now);

    for (const auto metadata : hostMidi)
    {
        // One note is enough, so the scan stops at the first; controllers and other messages do
        // not update the host's note time.
        if (metadata.numBytes > 0 && isNoteStatus (metadata.data[0]))
        {
            lastHostMidiTimeMs.store (now);
            break;
        }
    }
}

int HardwareMidiInput::drainInto (juce::MidiBuffer& hostMidi, int maxMessages) noexcept
{
    // Happens even when no hardware message is waiting, so the host's MIDI stays out for as long
    // as an input is open.
    if (midiInputActive.load() && midiInIgnoreHost.load())
        hostMidi.clear();

    // Messages are drained even after the last input closed, so a note-off that arrived just
    // before is still played and nothing stale waits for the next time an input opens.
    const auto scope = midiInFifo.read (juce::jmin (juce::jmax (0, maxMessages), midiInFifo.getNumReady()));

    // The read may wrap around the ring: five messages from index 4094 come from 4094, 4095, 0, 1
    // and 2. All go to sample 0, where the buffer keeps the order they were added in.
    scope.forEach ([&] (int index)
    {
        hostMidi.addEvent (midiInMessages[static_cast<size_t> (index)], 0);
    });

    return scope.blockSize1 + scope.blockSize2;
}
