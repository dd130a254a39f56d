#include "voice/calibration/TriggerBank.h"

#include "voice/VoiceEngine.h"
#include "voice/VoiceEngineTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The panel rebuilds the bank on the message thread while the analysis thread matches bursts
// against it. Under ThreadSanitizer this is also the race check of the rebuild's writes.
namespace
{
constexpr int kKickNote = 36, kTornNote = 51;

/** A pad taught three takes of one burst shape, as the detector measures a steady burst: the
    shape as band means, no change, brightness 0.5. */
TriggerPad taughtPad (const nvtest::BandShape& shape, int note)
{
    TriggerPad pad;
    pad.midiNote = note;
    pad.velocityFromHit = false;
    pad.takeCount = 3;
    pad.tmplN = 3;

    for (int j = 0; j < 3; ++j)
    {
        for (size_t k = 0; k < shape.size(); ++k)
            pad.bank[(size_t) j][k] = shape[k] * (1.0f + 0.02f * (float) j);

        pad.takeBr[(size_t) j] = 0.5f;
        pad.takeDb[(size_t) j] = -8.0f;
        pad.takeDbE[(size_t) j] = -10.0f;
    }

    pad.type = TriggerPad::click;
    pad.guardMs = 1.0f;
    return pad;
}
} // namespace

TEST (TriggerBankConcurrency, ARebuildDuringAnalysisNeverFiresAHalfWrittenEntry)
{
    nvtest::VoiceEngineRig rig;
    // Two whole kits: a kick on kKickNote, and a hi-hat on kTornNote that a kick burst never
    // matches. Only an entry read half from each kit can fire kTornNote on a kick burst.
    const std::vector<TriggerPad> kick { taughtPad (nvtest::lowBands(), kKickNote) };
    const std::vector<TriggerPad> hat { taughtPad (nvtest::highBands(), kTornNote) };
    const double period = 256.0 * 1000.0 / 44100.0;

    triggerbank::rebuild (rig.engine, kick, period, true);
    std::atomic<bool> done { false };
    std::atomic<int> rebuilds { 0 };

    std::thread panel ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            triggerbank::rebuild (rig.engine, i % 2 == 0 ? hat : kick, period, true);
            ++rebuilds;
        }
    });

    while (rebuilds.load() < 2)
        std::this_thread::yield();

    for (int i = 0; i < 1500; ++i)
    {
        rig.feed (nvtest::hitFrame (nvtest::lowBands(), 0.5f), 4);
        rig.feed (nvtest::silentFrame(), 4);
    }

    done = true;
    panel.join();
    EXPECT_EQ (rig.find (0x9F, kTornNote), -1);

    triggerbank::rebuild (rig.engine, kick, period, true);
    rig.sent.clear();
    rig.feed (nvtest::silentFrame(), 4);
    rig.feed (nvtest::hitFrame (nvtest::lowBands(), 0.5f), 4);
    rig.feed (nvtest::silentFrame(), 4);
    EXPECT_GE (rig.find (0x9F, kKickNote), 0) << "the rebuilt kick fires once the writer is done";
}
