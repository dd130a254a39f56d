#include "voice/InputRecorder.h"
#include "voice/InputRecorderTestRig.h"
#include "voice/VoiceEngine.h"
#include "voice/panel/CurvePadMaths.h"
#include "voice/panel/CurvePublishing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// A curve pad dragged on the message thread publishes every step into the route tables and the
// recorder's dynamics table while the analysis thread looks routes up and the audio thread shapes
// the input with the dynamics table. Under ThreadSanitizer this shows the tables hand curves over
// without a race; anywhere, that no reader ever sees a torn or half-written value and that the
// last curve of the drag is the one the engine keeps.

TEST (CurveTablesConcurrency, PadDragsPublishWhileTheAnalysisAndAudioThreadsRead)
{
    VoiceEngine engine;
    InputRecorder recorder;
    recorder.highPassHz = 0.0f;
    recorder.gainCurveEnabled = true;
    ASSERT_TRUE (recorder.prepareForHostInput (nvtest::kVoiceRate, false));

    // Refused publishes retry when the test says, as the message thread's timer would.
    std::vector<std::function<void()>> retries;
    const auto schedule = [&retries] (std::function<void()> retry) { retries.push_back (std::move (retry)); };
    const auto runRetries = [&retries]
    {
        auto due = std::move (retries);
        retries.clear();
        for (auto& retry : due)
            retry();
    };

    const int routes[] = { VoiceEngine::loudRoute, VoiceEngine::jawRoute, VoiceEngine::punchRoute };
    std::vector<CurvePublishing::CurveSink> sinks;
    for (const int route : routes)
        sinks.push_back (CurvePublishing::toRouteTable (engine.responseCurves[(size_t) route], schedule));
    sinks.push_back (CurvePublishing::toInputDynamics (recorder, schedule));

    std::atomic<bool> stop { false };
    std::atomic<int> badLookups { 0 };

    std::thread analysis ([&]
    {
        float x = 0.0f;
        while (! stop.load())
        {
            for (const int route : routes)
            {
                const float v = engine.responseCurves[(size_t) route].lookup (x);
                if (! (v >= 0.0f && v <= 1.0f))
                    ++badLookups;
            }
            x = x > 1.0f ? 0.0f : x + 0.013f;
        }
    });

    std::thread audio ([&]
    {
        std::vector<float> block (256);
        float level = 0.01f;
        while (! stop.load())
        {
            std::fill (block.begin(), block.end(), level);
            const float* channels[] = { block.data() };
            recorder.processHostInput (channels, 1, (int) block.size());
            level = level > 0.9f ? 0.01f : level * 1.3f;
        }
    });

    auto curve = CurvePadMaths::defaultCurve();
    CurvePadMaths::CurveSamples last {};

    for (int step = 0; step < 3000; ++step)
    {
        const float t = (float) step / 3000.0f;
        CurvePadMaths::movePoint (curve, 1 + step % 3, t, 1.0f - t, false);
        curve[(size_t) (step % 4)].bend = std::sin ((float) step * 0.1f);
        last = CurvePadMaths::sampleCurve (curve);

        for (auto& sink : sinks)
            sink (last.data(), (int) last.size());

        if (step % 64 == 0)
            runRetries();
    }

    stop = true;
    analysis.join();
    audio.join();

    for (int round = 0; round < 4 && ! retries.empty(); ++round)
        runRetries();

    EXPECT_TRUE (retries.empty());
    EXPECT_EQ (badLookups.load(), 0);

    for (const int route : routes)
    {
        const auto& kept = engine.responseCurves[(size_t) route].getPublishedCurve();
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_NEAR (kept[i], juce::jlimit (0.0f, 1.0f, last[i]), 1.0e-6f) << "route " << route << " at " << i;
    }

    // The dynamics table reads back through the shaping: a steady level of -20 dB (input 2/3)
    // comes out where the drag's last curve, as the recorder's 65 points, puts it.
    const auto table = [&last] (int i)
    {
        const int j = juce::jmin (i / 2, 31);
        return last[(size_t) j] + (last[(size_t) j + 1] - last[(size_t) j]) * ((float) i / 2.0f - (float) j);
    };
    const float p = 2.0f / 3.0f * 64.0f;
    const int i = (int) p;
    const float wantedDb = (table (i) + (table (i + 1) - table (i)) * (p - (float) i)) * 60.0f - 60.0f;
    const float level = 0.1f;
    // A second of it: the envelope has let go of the drag's louder blocks.
    nvtest::feedHost (recorder, std::vector<float> (48000, level));
    const float outDb = 20.0f * std::log10 (nvtest::latestCaptured (recorder, 1)[0]);
    EXPECT_NEAR (outDb, juce::jmin (wantedDb, 20.0f * std::log10 (8.0f * level)), 0.05f);
}
