#include "voice/VoiceBusClient.h"

#include "processor/FakeMillisecondClock.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr size_t kWriteCountAt = 4, kReadCountAt = 8, kRateAt = 16, kHeartbeatAt = 24, kRingAt = 120;

/** Every test's blocks under a name of its own (ctest runs tests side by side), unlinked at the
    end. */
class BusNames
{
public:
    BusNames() : prefix ("NvBusTest" + juce::String (::getpid()) + "_" + juce::String (counter++) + "_") {}
    ~BusNames()
    {
        for (int i = 0; i < VoiceBusClient::kNumBuses; ++i)
            ::shm_unlink (path (i).toRawUTF8());
    }

    juce::String path (int index) const { return "/" + prefix + makeVoiceBusLetter (index); }
    bool exists (int index) const
    {
        const int handle = ::shm_open (path (index).toRawUTF8(), O_RDONLY, 0);
        if (handle >= 0)
            ::close (handle);
        return handle >= 0;
    }

    const juce::String prefix;

private:
    static inline int counter = 0;
};

/** A mapping of a block as another process sees it, for reading what the client left there. */
class RawBlock
{
public:
    RawBlock (const juce::String& path, size_t bytes) : size (bytes)
    {
        const int handle = ::shm_open (path.toRawUTF8(), O_RDWR, 0600);
        if (handle < 0)
            return;
        struct stat info {};
        if (::fstat (handle, &info) == 0 && (size_t) info.st_size >= bytes)
            if (void* mapped = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0); mapped != MAP_FAILED)
                view = static_cast<std::uint8_t*> (mapped);
        ::close (handle);
    }
    ~RawBlock()
    {
        if (view != nullptr)
            ::munmap (view, size);
    }

    std::vector<std::uint8_t> bytes() const { return view == nullptr ? std::vector<std::uint8_t> {} : std::vector<std::uint8_t> (view, view + size); }
    template <typename T>
    T at (size_t offset) const
    {
        T value;
        std::memcpy (&value, view + offset, sizeof (T));
        return value;
    }

    std::uint8_t* view = nullptr;

private:
    size_t size;
};

/** The companion sender as a process of its own, keeping the four rules the reader relies on: it
    creates or opens the block under the same name and size and sets up only a block whose magic
    is 0; writes each sample before publishing the count past it; sets its rate and moves its
    heartbeat; and leaves the reader's fields alone. Its first sample number is firstSample; it
    writes count samples (sample n has the value n) and exits. */
void runSender (const juce::String& path, std::uint32_t firstSample, int count)
{
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        bool created = true;
        int handle = ::shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (handle < 0)
        {
            created = false;
            handle = ::shm_open (path.toRawUTF8(), O_RDWR, 0600);
        }
        if (handle < 0 || (created && ::ftruncate (handle, (off_t) VoiceBusClient::kBlockBytes) != 0))
            ::_exit (2);
        auto* block = static_cast<std::uint8_t*> (::mmap (nullptr, VoiceBusClient::kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0));
        if (block == MAP_FAILED)
            ::_exit (3);

        auto& magic = *reinterpret_cast<std::atomic<std::uint32_t>*> (block);
        if (magic.load() == 0)
        {
            std::memset (block + 4, 0, VoiceBusClient::kBlockBytes - 4);
            magic.exchange (VoiceBusClient::kMagic);
        }
        else if (magic.load() != VoiceBusClient::kMagic)
        {
            ::_exit (4);
        }

        const double rate = 48000.0;
        std::memcpy (block + kRateAt, &rate, sizeof rate);
        auto& written = *reinterpret_cast<std::atomic<std::uint32_t>*> (block + kWriteCountAt);
        auto* ring = reinterpret_cast<float*> (block + kRingAt);
        auto& heartbeat = *reinterpret_cast<std::atomic<std::uint64_t>*> (block + kHeartbeatAt);

        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t n = firstSample + (std::uint32_t) i;
            ring[n % VoiceBusClient::kRingSamples] = (float) n;
            written.store (n + 1, std::memory_order_release);
            heartbeat.fetch_add (1);
        }
        ::_exit (0);
    }

    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "sender exit " << WEXITSTATUS (status);
}

/** A block of someone else's under our name: its own magic, or too small. */
void makeForeignBlock (const juce::String& path, size_t bytes, std::uint32_t magic)
{
    const int handle = ::shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (handle, 0);
    ASSERT_EQ (::ftruncate (handle, (off_t) bytes), 0);
    ::close (handle);
    RawBlock block (path, bytes);
    ASSERT_NE (block.view, nullptr);
    std::memcpy (block.view, &magic, 4);
    for (size_t i = 4; i < bytes; ++i)
        block.view[i] = (std::uint8_t) (i * 7);
}
} // namespace

TEST (VoiceBusClient, ANewBlockIsSetUpAndLettersAreClamped)
{
    BusNames names;
    VoiceBusClient client (0x1234, names.prefix);
    EXPECT_EQ (client.getReaderId(), 0x1235u);
    EXPECT_EQ (client.available(), 0); // closed

    ASSERT_TRUE (client.open (0));
    EXPECT_FALSE (client.isDisabled());
    EXPECT_EQ (client.available(), 0);
    RawBlock block (names.path (0), VoiceBusClient::kBlockBytes);
    const auto bytes = block.bytes();
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 4), "2BVN");
    EXPECT_TRUE (std::all_of (bytes.begin() + 4, bytes.end(), [] (std::uint8_t b) { return b == 0; }));

    for (const auto& [index, letter] : { std::pair { 9, 7 }, { -3, 0 } })
    {
        ASSERT_TRUE (client.open (index));
        EXPECT_EQ (client.getBusIndex(), index); // the index asked for, not clamped
        EXPECT_TRUE (names.exists (letter)) << index;
    }

    EXPECT_EQ (makeVoiceBusLetter (7), "H");
    EXPECT_EQ (VoiceBusClient::busName (1), "NorvalentoVoiceBus_B");
    client.close();
    EXPECT_EQ (client.getBusIndex(), -1);
}

TEST (VoiceBusClient, ReadsTheSendersSamplesAndCatchesUpWhenBehind)
{
    BusNames names;
    VoiceBusClient client (2, names.prefix);
    ASSERT_TRUE (client.open (1));

    runSender (names.path (1), 0, 40);
    ASSERT_EQ (client.available(), 40);
    float out[100] {};
    {
        nvtest::AllocationCounter allocations;
        EXPECT_EQ (client.read (out, 25), 25);
        EXPECT_EQ (client.read (nullptr, 5), 0);
        EXPECT_EQ (client.read (out + 25, 0), 0);
        EXPECT_EQ (client.read (out + 25, 64), 15);
        EXPECT_EQ (allocations.count(), 0u);
    }
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ (out[i], (float) i);

    // 40,000 waiting: only the newest 32,768 are there to read.
    runSender (names.path (1), 40, 40000);
    const std::uint32_t w = 40040;
    EXPECT_EQ (client.available(), 32768);
    ASSERT_EQ (client.read (out, 100), 100);
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ (out[k], (float) (w - 32768 + (std::uint32_t) k)) << k;
    RawBlock block (names.path (1), VoiceBusClient::kBlockBytes);
    EXPECT_EQ (block.at<std::uint32_t> (kWriteCountAt) - block.at<std::uint32_t> (kReadCountAt), 32668u);

    // A sender that started again from 0 is behind the read count: the ring reads as full and the
    // next read jumps to the newest samples.
    std::memset (block.view + kWriteCountAt, 0, 4);
    runSender (names.path (1), 0, 50);
    EXPECT_EQ (client.available(), 32768);
    std::vector<float> ring (32768);
    ASSERT_EQ (client.read (ring.data(), 32768), 32768);
    for (int k = 0; k < 50; ++k)
        ASSERT_EQ (ring[(size_t) (32768 - 50 + k)], (float) k) << k;
    EXPECT_EQ (client.available(), 0);
}

TEST (VoiceBusClient, AForeignBlockIsLeftAloneUntilIdleFor2000Ms)
{
    BusNames names;
    nvtest::FakeMillisecondClock clock;
    makeForeignBlock (names.path (2), VoiceBusClient::kBlockBytes, 0x41424344);
    RawBlock block (names.path (2), VoiceBusClient::kBlockBytes);
    const auto original = block.bytes();

    VoiceBusClient client (3, names.prefix, clock);
    EXPECT_TRUE (client.open (2)); // mapped, but not ours
    EXPECT_TRUE (client.isDisabled());
    float out[10];
    EXPECT_EQ (client.available(), 0);
    EXPECT_EQ (client.read (out, 10), 0);

    EXPECT_FALSE (client.reclaimIfIdle()); // starts watching
    clock.advance (1500);
    std::uint64_t beat = 1;
    std::memcpy (block.view + kHeartbeatAt, &beat, 8); // its owner is alive: the watch starts again
    EXPECT_FALSE (client.reclaimIfIdle());
    const auto alive = block.bytes();
    clock.advance (1999);
    EXPECT_FALSE (client.reclaimIfIdle());
    EXPECT_EQ (block.bytes(), alive);
    EXPECT_NE (alive, original); // only by the owner's own heartbeat

    clock.advance (1);
    EXPECT_TRUE (client.reclaimIfIdle());
    EXPECT_FALSE (client.isDisabled());
    EXPECT_EQ (block.at<std::uint32_t> (0), VoiceBusClient::kMagic);
    EXPECT_EQ (block.at<std::uint64_t> (kHeartbeatAt), 0u);

    runSender (names.path (2), 0, 10);
    EXPECT_EQ (client.read (out, 10), 10);
}

TEST (VoiceBusClient, AShortBlockIsRefusedAndLeftUntouched)
{
    BusNames names;
    makeForeignBlock (names.path (3), 1000, 0);
    RawBlock block (names.path (3), 1000);
    const auto original = block.bytes();

    VoiceBusClient client (4, names.prefix);
    EXPECT_FALSE (client.open (3));
    EXPECT_FALSE (client.isOpen());
    EXPECT_EQ (client.available(), 0);

    struct stat info {};
    const int handle = ::shm_open (names.path (3).toRawUTF8(), O_RDONLY, 0);
    ASSERT_GE (handle, 0);
    ::fstat (handle, &info);
    ::close (handle);
    EXPECT_EQ (info.st_size, 1000);
    EXPECT_EQ (block.bytes(), original);
}

TEST (VoiceBusClient, TwoReadersOnOneBusCountEachOther)
{
    BusNames names;
    VoiceBusClient first (10, names.prefix), second (20, names.prefix);
    ASSERT_TRUE (first.open (4));
    runSender (names.path (4), 0, 100);
    ASSERT_TRUE (second.open (4)); // attaches: the sender's samples stay
    EXPECT_EQ (second.available(), 100);

    float out[10];
    EXPECT_EQ (first.read (out, 10), 10);
    EXPECT_EQ (second.read (out, 10), 10);
    EXPECT_EQ (out[0], 10.0f); // they take turns at the samples
    EXPECT_EQ (first.read (out, 10), 10);
    EXPECT_EQ (first.read (out, 10), 10);

    EXPECT_EQ (first.getSecondReaderCount(), 1);
    EXPECT_EQ (second.getSecondReaderCount(), 1);
}
