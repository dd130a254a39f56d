#include "voice/VoiceBusClient.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// The last two bus letters: nothing else in the tests uses them, and each test takes its own,
// since ctest runs the tests of this file at the same time.
constexpr int kReadingBus = 7;
constexpr int kForeignBus = 6;

/** The companion send plug-in's side of the bus, as far as the reader relies on it. */
class FakeSender
{
public:
    explicit FakeSender (int busIndex) : bus (busIndex)
    {
        const int handle = ::shm_open (name().toRawUTF8(), O_RDWR | O_CREAT, 0600);
        if (handle < 0)
            return;
        if (::ftruncate (handle, (off_t) VoiceBusClient::kBlockBytes) == 0)
        {
            void* mapped = ::mmap (nullptr, VoiceBusClient::kBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
            if (mapped != MAP_FAILED)
                block = static_cast<std::uint8_t*> (mapped);
        }
        ::close (handle);
    }

    ~FakeSender()
    {
        if (block != nullptr)
            ::munmap (block, VoiceBusClient::kBlockBytes);
        ::shm_unlink (name().toRawUTF8());
    }

    static juce::String name (int busIndex) { return "/" + VoiceBusClient::busName (busIndex); }
    juce::String name() const { return name (bus); }

    bool isMapped() const { return block != nullptr; }
    void setMagic (std::uint32_t magic) { std::memcpy (block, &magic, 4); }
    std::uint32_t readCount() const { std::uint32_t r; std::memcpy (&r, block + 8, 4); return r; }

    void write (int count)
    {
        std::uint32_t written;
        std::memcpy (&written, block + 4, 4);
        auto* ring = reinterpret_cast<float*> (block + 120);
        for (int i = 0; i < count; ++i, ++written)
            ring[written % VoiceBusClient::kRingSamples] = static_cast<float> (written);
        std::memcpy (block + 4, &written, 4);
    }

private:
    int bus;
    std::uint8_t* block = nullptr;
};
} // namespace

TEST (VoiceBusClient, ReadsWhatTheSenderWroteOldestFirst)
{
    ::shm_unlink (FakeSender::name (kReadingBus).toRawUTF8());
    VoiceBusClient client (0x1234);
    EXPECT_EQ (client.getReaderId(), 0x1235u);

    float out[64] {};
    EXPECT_EQ (client.available(), 0); // closed
    EXPECT_EQ (client.read (out, 64), 0);

    ASSERT_TRUE (client.open (kReadingBus));
    EXPECT_EQ (client.getBusIndex(), kReadingBus);
    FakeSender sender (kReadingBus);
    ASSERT_TRUE (sender.isMapped());

    sender.write (40);
    EXPECT_EQ (client.available(), 40);

    nvtest::AllocationCounter allocations;
    EXPECT_EQ (client.read (out, 25), 25);
    EXPECT_EQ (client.read (nullptr, 5), 0);
    EXPECT_EQ (client.read (out + 25, 0), 0);
    EXPECT_EQ (client.read (out + 25, 64), 15);
    EXPECT_EQ (allocations.count(), 0u);

    for (int i = 0; i < 40; ++i)
        ASSERT_EQ (out[i], static_cast<float> (i));
    EXPECT_EQ (sender.readCount(), 40u);
    EXPECT_EQ (client.available(), 0);

    // A reader more than a ring behind skips to the newest 32,768 samples.
    sender.write (VoiceBusClient::kRingSamples + 100);
    EXPECT_EQ (client.available(), VoiceBusClient::kRingSamples);
    EXPECT_EQ (client.read (out, 1), 1);
    EXPECT_EQ (out[0], static_cast<float> (140));

    client.close();
    EXPECT_EQ (client.available(), 0);
    EXPECT_EQ (client.getBusIndex(), -1);
}

TEST (VoiceBusClient, LeavesABlockWithAnotherMagicAlone)
{
    ::shm_unlink (FakeSender::name (kForeignBus).toRawUTF8());
    FakeSender sender (kForeignBus);
    ASSERT_TRUE (sender.isMapped());
    sender.setMagic (0x41424344);
    sender.write (10);

    VoiceBusClient client (2);
    EXPECT_TRUE (client.open (kForeignBus)); // mapped, but not ours
    EXPECT_TRUE (client.isDisabled());
    EXPECT_EQ (client.available(), 0);
    float out[10];
    EXPECT_EQ (client.read (out, 10), 0);
    EXPECT_EQ (sender.readCount(), 0u);
}

TEST (VoiceBusClient, LettersAreClamped)
{
    EXPECT_EQ (makeVoiceBusLetter (0), "A");
    EXPECT_EQ (makeVoiceBusLetter (7), "H");
    EXPECT_EQ (makeVoiceBusLetter (-3), "A");
    EXPECT_EQ (makeVoiceBusLetter (9), "H");
    EXPECT_EQ (VoiceBusClient::busName (1), "NorvalentoVoiceBus_B");
}
