#include "voice/VoiceEngine.h"
#include "voice/calibration/TriggerBank.h"

#include <benchmark/benchmark.h>

#include <cmath>

// BM_TriggerBankRebuildFullKit: one rebuild of the voice engine's trigger bank from a full kit,
// 8 pads of 12 taught takes each, as a taught take, CLEAR, the guard knob or a kit load asks
// for it on the message thread: the templates, the shared weights across pads, every pad's
// threshold from its takes' pairwise similarities, and the publish into the engine.
// Target: under 2 ms.
namespace
{
std::vector<TriggerPad> fullKit()
{
    std::vector<TriggerPad> pads (8);

    for (int p = 0; p < 8; ++p)
    {
        auto& pad = pads[(size_t) p];
        pad.midiNote = 36 + p;
        pad.takeCount = TriggerPad::kMaxTakes;
        pad.tmplN = TriggerPad::kMaxTakes;
        pad.type = p % 6;

        for (int j = 0; j < TriggerPad::kMaxTakes; ++j)
        {
            for (int k = 0; k < TriggerPad::kFeatures; ++k)
                pad.bank[(size_t) j][(size_t) k] = 0.5f + 0.4f * std::sin (0.7f * (float) (k + 3 * p) + 0.13f * (float) j);

            pad.takeDb[(size_t) j] = -20.0f + (float) j;
            pad.takeDbE[(size_t) j] = pad.takeDb[(size_t) j] - 4.0f;
            pad.takeBr[(size_t) j] = 0.3f + 0.04f * (float) p + 0.01f * (float) j;
        }
    }

    return pads;
}

void BM_TriggerBankRebuildFullKit (benchmark::State& state)
{
    const auto pads = fullKit();
    auto engine = std::make_unique<VoiceEngine>();

    for (auto _ : state)
    {
        triggerbank::rebuild (*engine, pads, 256.0 * 1000.0 / 48000.0, true);
        benchmark::DoNotOptimize (engine->bankVersion.load());
    }
}
} // namespace

BENCHMARK (BM_TriggerBankRebuildFullKit)->Unit (benchmark::kMicrosecond);
