#include "voice/calibration/SequenceLockRead.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

// The sequence-lock read against a writer thread that rewrites the block without pause: a block
// the reader keeps is always one whole publication, and a reader that keeps meeting rewrites
// gives up after three tries instead of waiting. Plain (no panel, no engine), so the
// ThreadSanitizer build can run it.

namespace SequenceLockReadTest
{
using Block = std::array<float, 16>;

/** A block whose sixteen values all carry the same publication number. */
Block blockOf (float n)
{
    Block b;
    b.fill (n);
    return b;
}

bool whole (const Block& b)
{
    for (auto v : b)
        if (v != b[0])
            return false;

    return true;
}

TEST (SequenceLockRead, NeverKeepsATornBlockWhileAWriterRewritesIt)
{
    PublishedRecord<Block> record;
    std::atomic<bool> stop { false };

    std::thread writer ([&] {
        for (int n = 1; ! stop.load (std::memory_order_relaxed); ++n)
            record.publish (blockOf ((float) n));
    });

    int kept = 0, givenUp = 0;
    float lastSeen = 0.0f;

    for (int i = 0; i < 200000 && (kept < 2000 || givenUp == 0); ++i)
    {
        Block out = blockOf (-1.0f);

        if (sequencelock::read (record, out))
        {
            ++kept;
            ASSERT_TRUE (whole (out)) << "a torn block was kept";
            ASSERT_GE (out[0], lastSeen) << "an older block after a newer one";
            lastSeen = out[0];
        }
        else
        {
            ++givenUp;
            ASSERT_FLOAT_EQ (out[0], -1.0f) << "a failed read leaves the caller's copy alone";
        }
    }

    stop = true;
    writer.join();
    EXPECT_GT (kept, 0);
}

TEST (SequenceLockRead, TheBareCounterFormAgainstAWriter)
{
    std::array<std::atomic<float>, 16> values {};
    std::atomic<std::uint32_t> version { 0 };
    std::atomic<bool> stop { false };

    std::thread writer ([&] {
        for (int n = 1; ! stop.load (std::memory_order_relaxed); ++n)
        {
            version.fetch_add (1, std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_release);

            for (auto& v : values)
                v.store ((float) n, std::memory_order_relaxed);

            version.fetch_add (1, std::memory_order_release);

            // The engine writes once an analysis frame: between bursts of rewrites the block
            // stands still, as it does between frames, so a reader slowed down (by a sanitizer)
            // still finds whole blocks.
            if ((n & 63) == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    int kept = 0;

    for (int i = 0; i < 100000 && kept < 2000; ++i)
    {
        Block scratch {};
        const bool ok = sequencelock::readGuarded (version, [&] {
            for (size_t b = 0; b < scratch.size(); ++b)
                scratch[b] = values[b].load (std::memory_order_relaxed);
        });

        if (ok)
        {
            ++kept;
            ASSERT_TRUE (whole (scratch)) << "a torn block was kept";
        }
    }

    stop = true;
    writer.join();
    EXPECT_GT (kept, 0);
}

TEST (SequenceLockRead, GivesUpAfterThreeTries)
{
    int tries = 0;
    EXPECT_FALSE (sequencelock::readWithRetries ([&] { ++tries; return false; }));
    EXPECT_EQ (tries, 3);

    tries = 0;
    EXPECT_TRUE (sequencelock::readWithRetries ([&] { return ++tries == 3; }));
    EXPECT_EQ (tries, 3);

    // A writer caught mid-write (odd) never lets the copy run; one that moves during the copy
    // fails the try.
    std::atomic<std::uint32_t> version { 7 };
    int copies = 0;
    EXPECT_FALSE (sequencelock::readGuarded (version, [&] { ++copies; }));
    EXPECT_EQ (copies, 0);

    version = 8;
    EXPECT_FALSE (sequencelock::readGuarded (version, [&] { ++copies; version += 2; }));
    EXPECT_EQ (copies, 3);

    EXPECT_TRUE (sequencelock::readGuarded (version, [] {}));
}
} // namespace SequenceLockReadTest
