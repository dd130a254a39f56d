#include "voice/calibration/TriggerDiagnostics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// For ThreadSanitizer as well: the message thread's reader against an analysis thread that
// republishes the hit snapshot without pause. Every read gives up within its tries, so the loop
// ends; every copy it keeps is one whole publication.
TEST (TriggerDiagnosticsConcurrency, TheSnapshotReaderAgainstAWriterThread)
{
    PublishedRecord<VoiceEngine::TriggerDecision> record;
    std::atomic<bool> stop { false };

    std::thread writer ([&]
                        {
                            VoiceEngine::TriggerDecision d;

                            for (int i = 1; ! stop.load (std::memory_order_relaxed); ++i)
                            {
                                // Every field of one publication carries the same number.
                                d.bestSimilarity = d.matchThreshold = d.brightHi = (float) (i % 100000);
                                d.code = d.slot = i % 100000;
                                record.publish (d);
                            }
                        });

    std::uint32_t lastSeen = 0;

    for (int tick = 0; tick < 20000; ++tick)
    {
        VoiceEngine::TriggerDecision out;

        if (! triggerdiag::readNewer (record, lastSeen, out))
            continue;

        ASSERT_EQ (out.bestSimilarity, out.matchThreshold);
        ASSERT_EQ (out.brightHi, out.bestSimilarity);
        ASSERT_EQ ((float) out.code, out.bestSimilarity);
        ASSERT_EQ (out.slot, out.code);
    }

    stop = true;
    writer.join();

    // Once the writer rests, the next tick reads its last publication.
    VoiceEngine::TriggerDecision last;
    triggerdiag::readNewer (record, lastSeen, last);
    EXPECT_EQ (lastSeen, record.publications());
}
