// An audio file fed to the voice panel, timed as the musician feels it: a 10-minute 48 kHz stereo
// WAV dropped on the panel decodes and is then scanned for the singer's range on the recorder's
// worker, while the message thread keeps the panel's 30 Hz tick going. This thread plays the
// message thread: it delivers the posted answers, runs the delayed retries when due and ticks the
// panel every 33 ms. longest_tick_gap_ms is the longest stretch between two ticks (the panel's
// meters and scope frozen for that long): target under 50 ms. longest_answer_ms (a posted answer or a
// retry) and longest_tick_ms (one tick) are the panel's own share of a gap, the rest being the
// system's scheduling. load_ms and total_ms say how long
// the decode and the whole job took. Not run in CI: the file alone is 115 MB.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/MessageThreadStretch.h"
#include "support/MessageQueue.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>
#include <thread>

namespace voicefilefeedbench
{
using nvbench::nowMs;
using nvbench::step;

constexpr double kRate = 48000.0;
constexpr int kMinutes = 10;
constexpr double kTickMs = 1000.0 / 30.0;
constexpr double kGiveUpMs = 10.0 * 60.0 * 1000.0;

/** Ten minutes of a voice-like line in both channels: exponential glides 110 -> 440 Hz, six
    seconds each, made once and kept in the temporary folder. */
juce::File tenMinuteStereoWav()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-voice-feed-10min.wav");

    if (file.existsAsFile())
        return file;

    const auto partial = file.getSiblingFile (file.getFileName() + ".part");
    partial.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (partial), kRate, 2, 16, {}, 0));

    constexpr int kBlock = 48000;
    constexpr double kGlideSeconds = 6.0;
    const auto total = (juce::int64) (kRate * 60.0 * kMinutes);
    juce::AudioBuffer<float> block (2, kBlock);
    double phase = 0.0;

    for (juce::int64 start = 0; start < total; start += kBlock)
    {
        const int n = (int) std::min<juce::int64> (kBlock, total - start);

        for (int i = 0; i < n; ++i)
        {
            const double t = std::fmod ((double) (start + i) / kRate, kGlideSeconds) / kGlideSeconds;
            phase += juce::MathConstants<double>::twoPi * 110.0 * std::pow (4.0, t) / kRate;
            const auto s = (float) (0.5 * std::sin (phase));
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }

        writer->writeFromAudioSampleBuffer (block, 0, n);
    }

    writer.reset();
    partial.moveFileTo (file);
    return file;
}

/** The calls the editor schedules, run when their delay has passed. */
struct DelayedCalls
{
    void add (int delayMs, std::function<void()> call)
    {
        const std::lock_guard<std::mutex> guard (lock);
        calls.push_back ({ nowMs() + delayMs, std::move (call) });
    }

    void runDue()
    {
        std::vector<std::function<void()>> due;

        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto now = nowMs();

            for (auto it = calls.begin(); it != calls.end();)
            {
                if (it->first <= now)
                {
                    due.push_back (std::move (it->second));
                    it = calls.erase (it);
                }
                else
                    ++it;
            }
        }

        for (auto& call : due)
            call();
    }

    std::mutex lock;
    std::vector<std::pair<double, std::function<void()>>> calls;
};

void BM_VoiceFileFeedTenMinuteWavKeepsTheTick (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    const auto file = tenMinuteStereoWav();
    double longestGapMs = 0.0, longestAnswerMs = 0.0, longestTickMs = 0.0, loadMs = 0.0, totalMs = 0.0;
    bool rangeSet = false;

    for (auto _ : state)
    {
        state.PauseTiming();
        DelayedCalls delayed;
        NorvalentoAudioProcessor processor;
        processor.prepareToPlay (kRate, 256);
        processor.recorder.storeSampleRate (kRate);
        auto services = EditorServices::system();
        services.schedule = [&delayed] (int delayMs, std::function<void()> call) { delayed.add (delayMs, std::move (call)); };
        services.showMessageBox = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) {};
        auto editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor, 1.0f, std::nullopt);
        panel->postAsync = [] (std::function<void()>) {};
        panel->stopTimer();
        panel->runPanelTick();
        nvtest::dispatchPendingMessages();
        state.ResumeTiming();

        const auto start = nowMs();
        auto lastTick = start;
        longestGapMs = 0.0;
        longestAnswerMs = 0.0;
        longestTickMs = 0.0;
        loadMs = 0.0;
        panel->filesDropped ({ file.getFullPathName() }, 10, 10);

        for (;;)
        {
            step (longestAnswerMs, [] { nvtest::dispatchPendingMessages(); });
            step (longestAnswerMs, [&delayed] { delayed.runDue(); });

            if (const auto now = nowMs(); now - lastTick >= kTickMs)
            {
                longestGapMs = std::max (longestGapMs, now - lastTick);
                lastTick = now;
                step (longestTickMs, [&panel] { panel->runPanelTick(); });
            }

            if (loadMs == 0.0 && processor.recorder.getFileLength() > 0)
                loadMs = nowMs() - start;

            const auto& line = editor->roll.notices.bannerLine1;
            rangeSet = line == "Range set from file";

            if (rangeSet || line.startsWith ("Could not load") || nowMs() - start > kGiveUpMs)
                break;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        totalMs = nowMs() - start;

        state.PauseTiming();
        panel.reset();
        while (processor.recorder.isJobBusy())
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        nvtest::dispatchPendingMessages();
        editor.reset();
        processor.releaseResources();
        state.ResumeTiming();
    }

    state.counters["longest_tick_gap_ms"] = longestGapMs;
    state.counters["longest_answer_ms"] = longestAnswerMs;
    state.counters["longest_tick_ms"] = longestTickMs;
    state.counters["load_ms"] = loadMs;
    state.counters["total_ms"] = totalMs;
    state.counters["range_set"] = rangeSet ? 1.0 : 0.0;
}
} // namespace voicefilefeedbench

BENCHMARK (voicefilefeedbench::BM_VoiceFileFeedTenMinuteWavKeepsTheTick)->Iterations (1)->Unit (benchmark::kMillisecond);
