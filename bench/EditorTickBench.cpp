#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/FrameEnvironment.h"
#include "support/PlainNotes.h"
#include "voice/takes/FeedbackLoopCheck.h"

#include <benchmark/benchmark.h>

// The editor's heartbeat runs 30 times a second (60 while playing): whatever one tick costs is
// taken from every frame the musician sees. Each iteration is one whole tick followed by painting
// every part of the roll the tick asked to repaint, into an image the roll's size: the time the
// message thread is busy before the next event. Targets: an idle tick under 1 ms, a tick that
// runs the feedback-loop check under 2 ms, a playing tick on a 2,000-note sketch under 4 ms.
namespace
{
/** An open editor on a processor; deferred calls are dropped (none of them is part of a tick). */
struct EditorRig
{
    EditorRig()
    {
        auto services = EditorServices::system();
        services.schedule = [] (int, std::function<void()>) {};
        editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
        editor->roll.onRepaintRequest = [this] (juce::Rectangle<int> area) { dirty = dirty.getUnion (area); };
        canvas = juce::Image (juce::Image::ARGB, juce::jmax (1, editor->roll.getWidth()),
                              juce::jmax (1, editor->roll.getHeight()), true);

        // The first tick only sets the window up.
        tick();
    }

    /** One tick and the roll's paint of what it asked for; how much of the roll that was. */
    int tick()
    {
        dirty = {};
        editor->timerCallback();

        if (dirty.isEmpty())
            return 0;

        juce::Graphics g (canvas);
        g.reduceClipRegion (dirty);
        editor->roll.paintEntireComponent (g, false);
        return dirty.getWidth() * dirty.getHeight();
    }

    nvbench::RendererChoice renderer;
    NorvalentoAudioProcessor processor;
    std::unique_ptr<NorvalentoAudioProcessorEditor> editor;
    juce::Rectangle<int> dirty;
    juce::Image canvas;
};

void BM_IdleEditorTick (benchmark::State& state)
{
    EditorRig rig;
    juce::int64 painted = 0;

    for (auto _ : state)
        painted += rig.tick();

    state.counters["px painted per tick"] = (double) painted / (double) state.iterations();
}
BENCHMARK (BM_IdleEditorTick)->Unit (benchmark::kMicrosecond);

void BM_FeedbackCheckTick (benchmark::State& state)
{
    EditorRig rig;
    auto& monitoring = rig.processor.monitoring;
    juce::Random random (5);

    // The voice bus hears the plug-in's own output 300 entries late: every check correlates all
    // 301 lags.
    for (int i = 0; i < MonitoringFeeds::kScopeRingSize; ++i)
    {
        const float out = random.nextFloat() * 0.2f - 0.1f;
        monitoring.scopeOutRing[(size_t) i].store (out);
        monitoring.scopeInRing[(size_t) ((i + 300) % MonitoringFeeds::kScopeRingSize)].store (0.8f * out);
    }

    monitoring.scopeWriteIndex.store (MonitoringFeeds::kScopeRingSize);

    // The banner the first check raises is painted and faded once (that is the banner's cost);
    // the checks after it, one tick in thirty, are what a session with a loop keeps paying for.
    rig.editor->tickState.feedbackTickCount = EditorTickState::kFeedbackCheckTicks - 1;
    rig.tick();
    rig.editor->roll.notices.bannerActive = false;
    juce::int64 painted = 0;

    for (auto _ : state)
    {
        rig.editor->tickState.feedbackTickCount = EditorTickState::kFeedbackCheckTicks - 1;
        rig.editor->tickState.feedbackCooldown = FeedbackLoopCheck::kCooldownChecks;
        painted += rig.tick();
    }

    state.counters["px painted per tick"] = (double) painted / (double) state.iterations();
}
BENCHMARK (BM_FeedbackCheckTick)->Unit (benchmark::kMicrosecond);

void BM_PlayingTickOnTwoThousandNotes (benchmark::State& state)
{
    EditorRig rig;
    nvbench::fillPlainNotes (rig.processor.noteStore, 2000);
    auto& transport = rig.processor.transport;
    transport.transportPlaying = true;
    double beat = 0.0;
    juce::int64 painted = 0;

    for (auto _ : state)
    {
        // 60 ticks a second at 120 BPM: the play head moves 1/30 beat a tick.
        beat = std::fmod (beat + 1.0 / 30.0, 400.0);
        transport.transportBeat = beat;
        painted += rig.tick();
    }

    transport.transportPlaying = false;
    state.counters["px painted per tick"] = (double) painted / (double) state.iterations();
}
BENCHMARK (BM_PlayingTickOnTwoThousandNotes)->Unit (benchmark::kMicrosecond);
} // namespace
