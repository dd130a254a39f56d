#include "voice/VoiceEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double kVoiceSampleRate = 48000.0;
constexpr int kLiveHop = 128;

/** A sung phrase as frames: notes a few semitones apart with vibrato, a breath between phrases,
    moving vowels and levels, so every stage of the frame step runs. */
std::vector<PitchTracker::Frame> sungPhrase (int count)
{
    std::vector<PitchTracker::Frame> frames ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        auto& f = frames[(size_t) i];
        const double t = i * kLiveHop / kVoiceSampleRate;
        const bool breath = std::fmod (t, 2.0) > 1.8;
        f.pitch = breath ? 0.0f : (float) (55.0 + 3.0 * std::floor (std::fmod (t, 2.0) * 2.0) + 0.3 * std::sin (t * 34.0));
        f.confidence = breath ? 0.1f : 0.9f;
        f.rms = breath ? 0.001f : (float) (0.15 + 0.05 * std::sin (t * 3.0));
        f.peak = 2.0f * f.rms;
        f.peakOffset = 300;
        f.brightness = (float) (0.5 + 0.4 * std::sin (t * 1.7));
        f.noise = 0.1f;
        f.jaw = (float) (0.5 + 0.3 * std::sin (t * 1.3));
        f.tongue = (float) (0.5 + 0.3 * std::cos (t * 0.9));
        f.growl = 0.2f;
        f.reso = 0.4f;
        f.clip = 0.1f;
        f.punch = (i % 200 == 0) ? 0.9f : 0.0f;
    }

    return frames;
}

/** A phrase sung and beatboxed in turns of 400 frames: sung frames as above, then a hit every
    eight frames (three loud frames with a kick's or a hi-hat's band shape, then silence), so that
    one frame in eight decides a burst against the whole bank. */
std::vector<PitchTracker::Frame> sungAndBeatboxed (int count)
{
    auto frames = sungPhrase (count);

    for (int i = 0; i < count; ++i)
    {
        if ((i / 400) % 2 == 0)
            continue;

        auto& f = frames[(size_t) i];
        const bool hit = i % 8 < 3;
        const bool kick = (i / 8) % 2 == 0;
        f.pitch = 0.0f;
        f.confidence = 0.1f;
        f.peak = hit ? 0.6f : 0.0f;
        f.rms = 0.5f * f.peak;
        f.hasShape = hit;

        for (size_t k = 0; k < f.shape.size(); ++k)
            f.shape[k] = hit ? (float) std::exp (-(kick ? (double) k : 15.0 - (double) k) / 3.0) : 0.0f;
    }

    return frames;
}

/** The largest bank: eight active pads of twelve templates, the first two a kick and a hi-hat. */
void fillLargestBank (VoiceEngine& engine)
{
    engine.rewriteTriggerBank ([&engine] {
        for (int s = 0; s < VoiceEngine::kMaxTriggerSlots; ++s)
        {
            auto& slot = engine.triggerSlots[(size_t) s];
            slot.makeFresh();

            for (int t = 0; t < TriggerSlot::kMaxTemplates; ++t)
                for (int k = 0; k < TriggerSlot::kFeatures; ++k)
                    slot.templates[(size_t) t][(size_t) k] = (float) ((k * 7 + t * 3 + s) % 11) / 10.0f;

            // The kick's and the hi-hat's first template is the hit the frames below make: its band
            // shape, no change over the burst, and a quarter of a middle brightness.
            if (s < 2)
                for (int k = 0; k < TriggerSlot::kFeatures; ++k)
                    slot.templates[0][(size_t) k] = k < TriggerSlot::kShapeBands
                                                        ? (float) std::exp (-(s == 0 ? (double) k : 15.0 - (double) k) / 3.0)
                                                        : (k == TriggerSlot::kFeatures - 1 ? 0.125f : 0.0f);

            slot.templateCount = TriggerSlot::kMaxTemplates;
            slot.note = 36 + s;
            slot.active = true;
        }

        engine.triggerSlotCount = VoiceEngine::kMaxTriggerSlots;
    });
    engine.triggersActive = true;
}
} // namespace

namespace
{
/** Times single frames through an engine with all eleven routes on (14-bit controllers, a vowel
    pull, curves), its sink forwarding every message into a ring as the processor's does; reports
    the 50th and 99th percentiles and the slowest frame. */
void timeFrames (benchmark::State& state, VoiceEngine& engine, const std::vector<PitchTracker::Frame>& frames)
{
    for (auto& route : engine.routes)
        route.on = true;

    engine.cc14bit = true;
    engine.vowelTune = 0.5f;
    engine.tuneScaleMask = 0b101010110101;

    const float curve[] = { 0.0f, 0.2f, 0.7f, 1.0f };
    for (auto& lut : engine.responseCurves)
        lut.publish (curve, 4);

    std::array<juce::MidiMessage, 256> ring;
    int written = 0;
    engine.setMidiSink (kVoiceSampleRate, kLiveHop, 48.0, [&ring, &written] (const juce::MidiMessage& m) {
        ring[(size_t) (written++ & 255)] = m;
    });

    std::vector<double> micros;
    micros.reserve (1 << 20);
    size_t next = 0;
    juce::int64 capture = 0;

    for (auto _ : state)
    {
        const auto& frame = frames[next];
        next = (next + 1) % frames.size();
        capture += kLiveHop;
        engine.capturePosition = capture;

        const auto start = std::chrono::steady_clock::now();
        engine.processFrame (frame);
        const auto end = std::chrono::steady_clock::now();

        if (micros.size() < micros.capacity())
            micros.push_back (std::chrono::duration<double, std::micro> (end - start).count());
    }

    if (! micros.empty())
    {
        std::sort (micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
    }

    state.counters["messages_per_frame"] = benchmark::Counter ((double) written / (double) state.iterations());
}
} // namespace

// The time one analysis frame spends in the voice engine with all eleven routes on: the whole
// step between the tracker's frame and the live ring. Reported as the 99th percentile of single
// frames, the figure that decides whether the analysis thread keeps up at a 2.67 ms hop; target
// under 20 µs.
static void BM_VoiceEngineFrameAllRoutes (benchmark::State& state)
{
    VoiceEngine engine;
    timeFrames (state, engine, sungPhrase (20000));
}
BENCHMARK (BM_VoiceEngineFrameAllRoutes)->Iterations (200000)->Unit (benchmark::kMicrosecond);

// The same with the percussive triggers on against the largest bank (8 pads x 12 templates),
// while the voice alternates between singing and hits: the frames that decide a burst compare it
// with all 96 templates. Target: 99th percentile under 20 µs.
static void BM_VoiceEngineFrameAllRoutesAndTriggers (benchmark::State& state)
{
    VoiceEngine engine;
    fillLargestBank (engine);
    timeFrames (state, engine, sungAndBeatboxed (20000));
    state.counters["hits"] = (double) engine.hitCount.load();
}
BENCHMARK (BM_VoiceEngineFrameAllRoutesAndTriggers)->Iterations (200000)->Unit (benchmark::kMicrosecond);
