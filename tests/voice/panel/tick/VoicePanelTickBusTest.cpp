#include "voice/panel/tick/TickFakes.h"

#include "voice/VoiceBusClient.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The tick's bus watch over a real VoiceBusClient and a shared-memory block the test writes as
// the send plug-in (or a stranger) would.

namespace
{
constexpr size_t kRateAt = 16, kHeartbeatAt = 24;

/** A test's own block names, unlinked at the end. */
struct TestBus
{
    TestBus() : prefix ("NvTickBus" + juce::String (::getpid()) + "_" + juce::String (counter++) + "_") {}
    ~TestBus() { ::shm_unlink (path().toRawUTF8()); }

    juce::String path() const { return "/" + prefix + "A"; }

    /** Creates the block as another program would, of bytes size, with a magic. */
    void create (size_t bytes, std::uint32_t magic) const
    {
        const int handle = ::shm_open (path().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE (handle, 0);
        ASSERT_EQ (::ftruncate (handle, (off_t) bytes), 0);
        ::close (handle);
        Mapping m (path(), bytes);
        std::memcpy (m.view, &magic, sizeof (magic));
    }

    /** A view of the block as another process sees it. */
    struct Mapping
    {
        Mapping (const juce::String& path, size_t bytes) : size (bytes)
        {
            const int handle = ::shm_open (path.toRawUTF8(), O_RDWR, 0600);
            if (handle < 0)
                return;
            if (void* mapped = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0); mapped != MAP_FAILED)
                view = static_cast<std::uint8_t*> (mapped);
            ::close (handle);
        }
        ~Mapping()
        {
            if (view != nullptr)
                ::munmap (view, size);
        }

        template <typename T>
        void put (size_t offset, T value) { std::memcpy (view + offset, &value, sizeof (T)); }
        std::vector<std::uint8_t> bytes() const { return { view, view + size }; }

        std::uint8_t* view = nullptr;
        size_t size;
    };

    const juce::String prefix;
    static inline int counter = 0;
};

/** The tick's fakes, with the bus watch on a real client. */
struct BusRig
{
    explicit BusRig (const juce::String& prefix) : client (0x1234, prefix, clock) {}

    void run (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            tick.run();
            clock.advance (33);
        }
    }

    ticktest::Readings readings;
    ticktest::Controls controls;
    ticktest::Elsewhere elsewhere;
    nvtest::FakeMillisecondClock clock;
    VoiceBusClient client;
    voicetick::BusClientReadings bus { client };
    voicetick::VoicePanelTick tick { readings, controls, elsewhere, bus, clock };
};
} // namespace

TEST (VoicePanelTickBus, ASendingBlockReadsAliveUntilItsCounterStops)
{
    TestBus names;
    BusRig r (names.prefix);
    ASSERT_TRUE (r.client.open (0));
    TestBus::Mapping sender (names.path(), VoiceBusClient::kBlockBytes);
    ASSERT_NE (sender.view, nullptr);
    sender.put (kRateAt, 44100.0);

    for (std::uint64_t beat = 1; beat <= 5; ++beat)
    {
        sender.put (kHeartbeatAt, beat);
        r.run();
    }

    EXPECT_EQ (r.controls.status, "Audio in: Norvalento Audio Send  bus A   buffer 512 (11.6 ms)");
    EXPECT_EQ (r.controls.published.busStreamRate, 44100.0);
    EXPECT_FALSE (r.controls.published.busRateMismatch);

    // Stopped: the line is still green for three ticks and red on the fourth.
    r.run (3);
    EXPECT_EQ (r.controls.statusColour, voicetick::kStatusOkColour);
    r.run();
    EXPECT_EQ (r.controls.status, "No audio - add Norvalento Audio Send on bus A");
    EXPECT_EQ (r.controls.statusColour, voicetick::kStatusBadColour);
}

TEST (VoicePanelTickBus, AnUnusableRateInTheBlockShowsWrongRateWithoutDividing)
{
    for (const double rate : { 0.0, std::numeric_limits<double>::quiet_NaN() })
    {
        TestBus names;
        BusRig r (names.prefix);
        ASSERT_TRUE (r.client.open (0));
        TestBus::Mapping sender (names.path(), VoiceBusClient::kBlockBytes);
        sender.put (kRateAt, rate);

        // Long enough for the general tooltip to be built again with the bus's news.
        for (std::uint64_t beat = 1; beat <= 100; ++beat)
        {
            sender.put (kHeartbeatAt, beat);
            r.readings.received += 1455;
            r.run();
        }

        EXPECT_TRUE (r.controls.delayTooltip.contains ("\n\nWRONG RATE")) << rate;
        EXPECT_EQ (r.controls.published.busStreamRate, 0.0);
        EXPECT_FALSE (r.controls.published.busRateMismatch);
    }
}

TEST (VoicePanelTickBus, AForeignBlockIsTakenOverOnlyAfterTwoIdleSeconds)
{
    TestBus names;
    names.create (VoiceBusClient::kBlockBytes, 0x41424344);
    TestBus::Mapping stranger (names.path(), VoiceBusClient::kBlockBytes);
    stranger.put (kHeartbeatAt, (std::uint64_t) 7);
    stranger.put (kRateAt, 96000.0);
    const auto before = stranger.bytes();

    BusRig r (names.prefix);
    ASSERT_TRUE (r.client.open (0));
    ASSERT_TRUE (r.client.isDisabled());

    // 60 ticks 33 ms apart: the counters still for 1947 ms. Nothing written, the block still foreign.
    r.run (60);
    EXPECT_EQ (stranger.bytes(), before);
    EXPECT_TRUE (r.controls.published.busForeignBlock);

    r.run (2);
    const auto after = stranger.bytes();
    std::uint32_t magic = 0;
    std::memcpy (&magic, after.data(), sizeof (magic));
    EXPECT_EQ (magic, VoiceBusClient::kMagic);
    EXPECT_TRUE (std::all_of (after.begin() + 4, after.end(), [] (std::uint8_t b) { return b == 0; }));
    EXPECT_FALSE (r.controls.published.busForeignBlock);
}

TEST (VoicePanelTickBus, AForeignBlockWhoseCountersMoveIsNeverWritten)
{
    TestBus names;
    names.create (VoiceBusClient::kBlockBytes, 0x41424344);
    TestBus::Mapping stranger (names.path(), VoiceBusClient::kBlockBytes);

    BusRig r (names.prefix);
    ASSERT_TRUE (r.client.open (0));

    for (std::uint64_t beat = 1; beat <= 200; ++beat)
    {
        stranger.put (kHeartbeatAt, beat);
        const auto before = stranger.bytes();
        r.run();
        ASSERT_EQ (stranger.bytes(), before) << beat;
    }

    EXPECT_TRUE (r.controls.published.busForeignBlock);
}

TEST (VoicePanelTickBus, ABlockOfTheWrongSizeIsNeverWritten)
{
    TestBus names;
    names.create (1000, 0);
    TestBus::Mapping small (names.path(), 1000);
    const auto before = small.bytes();

    BusRig r (names.prefix);
    EXPECT_FALSE (r.client.open (0));
    r.run (100);

    EXPECT_EQ (small.bytes(), before);
    EXPECT_FALSE (r.controls.published.busAlive);
    EXPECT_EQ (r.controls.published.busStreamRate, 0.0);
}

TEST (VoicePanelTickBus, ABlockAnotherProgramWritesReadsAliveUntilItStops)
{
    // The send's side played by python3 through its own shared memory: the block the panel opened,
    // the rate at byte 16 and the heartbeat at byte 24 bumped every 10 ms for two and a half seconds.
    // Attaching registers the block with python's resource tracker, which would remove it when
    // the writer ends: the writer takes it off that list.
    static constexpr const char* kWriter = R"(
import struct, sys, time
from multiprocessing import resource_tracker, shared_memory
block = shared_memory.SharedMemory(name=sys.argv[1])
resource_tracker.unregister(block._name, "shared_memory")
struct.pack_into("<d", block.buf, 16, 44100.0)
end = time.monotonic() + 2.5
beat = 0
while time.monotonic() < end:
    beat += 1
    struct.pack_into("<Q", block.buf, 24, beat)
    time.sleep(0.01)
print(len(block.buf), beat)
block.close()
)";

    TestBus names;
    BusRig r (names.prefix);
    ASSERT_TRUE (r.client.open (0));

    juce::ChildProcess writer;
    ASSERT_TRUE (writer.start (juce::StringArray { "python3", "-c", kWriter, names.prefix + "A" }));

    // Real time passes between the ticks, as the panel's timer gives it.
    for (int i = 0; i < 75 && ! r.controls.status.startsWith ("Audio in: "); ++i)
    {
        juce::Thread::sleep (33);
        r.run();
    }

    EXPECT_TRUE (r.controls.status.startsWith ("Audio in: Norvalento Audio Send  bus A")) << r.controls.status;

    const auto said = writer.readAllProcessOutput();
    EXPECT_TRUE (said.startsWith (juce::String ((int) VoiceBusClient::kBlockBytes) + " ")) << said;

    // The writer's last beats, then three still ticks keep the line green and the fourth turns it.
    r.run();
    EXPECT_EQ (r.controls.published.busStreamRate, 44100.0);
    r.run (3);
    EXPECT_EQ (r.controls.statusColour, voicetick::kStatusOkColour);
    r.run();
    EXPECT_EQ (r.controls.status, "No audio - add Norvalento Audio Send on bus A");
}
