/*
 * Maps one named shared-memory block and takes the sender's samples out of its ring. open() either
 * creates and resets the block, attaches to one that carries the right magic, or maps a foreign
 * one with disabled set, which makes available() and read() return 0. reclaimIfIdle() can later
 * turn that foreign block into a usable one. The write and read counts run freely and wrap at 32
 * bits; their difference is the number of samples waiting, and their value modulo the ring size is
 * the position.
 */
#include "voice/VoiceBusClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t kWriteCountOffset = 4;
constexpr size_t kReadCountOffset = 8;
constexpr size_t kSampleRateOffset = 16;
constexpr size_t kHeartbeatOffset = 24;
constexpr size_t kReaderCallsOffset = 32;
constexpr size_t kReaderIdOffset = 48;
// The ring fills the block exactly to its end: 120 + 32,768 * 4 = 131,192 bytes.
constexpr size_t kRingOffset = 120;

// The block is shared with another process: every header word is read and written atomically.
template <typename T>
std::atomic<T>& wordAt (std::uint8_t* base, size_t offset) noexcept
{
    // The atomic must have the plain word's size to overlay the shared layout, and must be
    // lock-free because a lock held inside this process would not exclude the other one.
    static_assert (sizeof (std::atomic<T>) == sizeof (T) && std::atomic<T>::is_always_lock_free);
    return *reinterpret_cast<std::atomic<T>*> (base + offset);
}
}

juce::String makeVoiceBusLetter (int index)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, VoiceBusClient::kNumBuses - 1, index)));
}

VoiceBusClient::VoiceBusClient (std::uint64_t id, juce::String namePrefix, MillisecondClock& millisecondClock)
    : prefix (std::move (namePrefix)), clock (millisecondClock), readerId (id | 1u)
{
}

VoiceBusClient::~VoiceBusClient()
{
    close();
}

juce::String VoiceBusClient::busName (int index)
{
    return kDefaultPrefix + makeVoiceBusLetter (index);
}

juce::String VoiceBusClient::blockName (int index) const
{
    return prefix + makeVoiceBusLetter (index);
}

bool VoiceBusClient::open (int index)
{
    close();
    disabled = false;

    // Only the process that creates the block sizes it: an existing block is never grown, so a
    // stranger's smaller block under our name is neither written nor mapped past its end.
    const auto name = "/" + blockName (index);
    bool created = true;
    // O_EXCL lets exactly one process succeed in creating the block; the others get EEXIST and
    // open the existing one without resizing it.
    int handle = ::shm_open (name.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);

    if (handle < 0 && errno == EEXIST)
    {
        created = false;
        handle = ::shm_open (name.toRawUTF8(), O_RDWR, 0600);
    }

    if (handle < 0)
        return false;

    struct stat info {};
    // A larger existing block is accepted, but only its first kBlockBytes are mapped.
    const bool sized = created ? ::ftruncate (handle, static_cast<off_t> (kBlockBytes)) == 0
                               : ::fstat (handle, &info) == 0 && static_cast<size_t> (info.st_size) >= kBlockBytes;
    void* mapped = sized ? ::mmap (nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0) : MAP_FAILED;

    if (mapped == MAP_FAILED)
    {
        ::close (handle);
        // Only a block created here is removed again on failure; an existing one may be in use by
        // others.
        if (created)
            ::shm_unlink (name.toRawUTF8());
        return false;
    }

    view = static_cast<std::uint8_t*> (mapped);
    mappingHandle = handle;

    // In an existing block a magic of 0 counts as unclaimed, so it takes the same reset as a new
    // one.
    const auto magic = wordAt<std::uint32_t> (view, 0).load();

    if (! created && magic == kMagic)
    {
        // Attach: the sender's and the other readers' data stay as they are.
    }
    else if (! created && magic != 0)
    {
        // Someone else's block under our name: leave it untouched and read nothing.
        disabled = true;
        // Clearing the last reading makes the first reclaimIfIdle() call start the waiting time
        // instead of judging this block by an earlier one.
        lastActivity = -1;
        lastActivityMs = 0;
    }
    else
    {
        resetBlock();
    }

    busIndex = index;
    return true;
}

void VoiceBusClient::resetBlock() noexcept
{
    // The magic goes last, so a sender that finds it set finds the rest zeroed.
    wordAt<std::uint32_t> (view, 0).store (0);
    std::memset (view + 4, 0, kBlockBytes - 4);
    wordAt<std::uint32_t> (view, 0).exchange (kMagic);
}

// Needs repeated calls: one call records the activity, and a later one takes the block over if
// nothing has moved. With a change last seen at 10,000 ms, a call at 11,999 ms still returns false
// and one at 12,000 ms resets the block.
bool VoiceBusClient::reclaimIfIdle()
{
    if (view == nullptr || ! disabled)
        return false;

    // One sum is enough to watch both counters, since a step of either changes it.
    const auto activity = static_cast<juce::int64> (wordAt<std::uint64_t> (view, kHeartbeatOffset).load()
                                                    + wordAt<std::uint64_t> (view, kReaderCallsOffset).load());
    const auto now = clock.getMillisecondCounter();

    if (activity != lastActivity)
    {
        lastActivity = activity;
        lastActivityMs = now;
        return false;
    }

    if (now - lastActivityMs < kReclaimIdleMs)
        return false;

    resetBlock();
    disabled = false;
    return true;
}

// May be called repeatedly, because the cleared members turn a second call into nothing. The
// block's name is not unlinked, so other processes keep it and a later open() finds it again.
void VoiceBusClient::close()
{
    if (view != nullptr)
        ::munmap (view, kBlockBytes);

    if (mappingHandle >= 0)
        ::close (mappingHandle);

    view = nullptr;
    mappingHandle = -1;
    busIndex = -1;
}

std::uint32_t VoiceBusClient::getSenderWriteCount() const noexcept
{
    return view != nullptr ? wordAt<std::uint32_t> (view, kWriteCountOffset).load (std::memory_order_acquire) : 0u;
}

std::uint64_t VoiceBusClient::getSenderHeartbeat() const noexcept
{
    return view != nullptr ? wordAt<std::uint64_t> (view, kHeartbeatOffset).load (std::memory_order_relaxed) : 0u;
}

double VoiceBusClient::getSenderSampleRate() const noexcept
{
    if (view == nullptr)
        return 0.0;

    // One 64-bit load, so the rate is never half old and half new.
    const auto bits = wordAt<std::uint64_t> (view, kSampleRateOffset).load (std::memory_order_relaxed);
    double rate = 0.0;
    std::memcpy (&rate, &bits, sizeof (rate));
    return rate;
}

// audio thread: no allocation, no waiting
int VoiceBusClient::available() const noexcept
{
    if (view == nullptr || disabled)
        return 0;

    // Unsigned subtraction stays right across the wrap: written 5 and consumed 4,294,967,290 give
    // 11 waiting.
    const auto written = wordAt<std::uint32_t> (view, kWriteCountOffset).load (std::memory_order_acquire);
    const auto consumed = wordAt<std::uint32_t> (view, kReadCountOffset).load (std::memory_order_relaxed);
    return static_cast<int> (juce::jmin<std::uint32_t> (written - consumed, kRingSamples));
}

// audio thread: no allocation, no waiting
int VoiceBusClient::read (float* destination, int count) noexcept
{
    if (view == nullptr || disabled || destination == nullptr || count < 1)
        return 0;

    auto& lastReader = wordAt<std::uint64_t> (view, kReaderIdOffset);
    const auto previousReader = lastReader.load (std::memory_order_relaxed);

    // An id of 0 means nobody has read yet. This counts changes of reader, not readers: two
    // clients taking turns raise it on each turn.
    if (previousReader != 0 && previousReader != readerId)
        secondReaderCount.fetch_add (1);

    lastReader.store (readerId, std::memory_order_relaxed);
    wordAt<std::uint64_t> (view, kReaderCallsOffset).fetch_add (1);

    const auto written = wordAt<std::uint32_t> (view, kWriteCountOffset).load (std::memory_order_acquire);
    auto consumed = wordAt<std::uint32_t> (view, kReadCountOffset).load (std::memory_order_relaxed);
    auto waiting = written - consumed;

    // The samples before the newest ring's worth are already overwritten. With written 40,000 and
    // consumed 0, reading resumes at 7,232.
    if (waiting > static_cast<std::uint32_t> (kRingSamples))
    {
        consumed = written - static_cast<std::uint32_t> (kRingSamples);
        waiting = kRingSamples;
    }

    const int n = static_cast<int> (juce::jmin<std::uint32_t> (static_cast<std::uint32_t> (count), waiting));
    const auto* ring = reinterpret_cast<const float*> (view + kRingOffset);

    // The ring size divides 2^32, so the position stays continuous when the count wraps.
    for (int k = 0; k < n; ++k)
        destination[k] = ring[(consumed + static_cast<std::uint32_t> (k)) % kRingSamples];

    // Release order keeps the copying above ahead of the new count, so the slots are not handed
    // back while they are still being read.
    wordAt<std::uint32_t> (view, kReadCountOffset).store (consumed + static_cast<std::uint32_t> (n), std::memory_order_release);
    return n;
}
