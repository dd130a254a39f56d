#include "editor/Oscilloscope.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

// One Oscilloscope tick plus one paint of a 420 x 220 window with full 8192-sample windows,
// against the window's 33 ms tick: the target is under 10 %.

namespace
{
constexpr double kTickSeconds = 0.033;

/** The GUI framework and a throw-away user folder: the window reads the UI scale from the
    settings, which must not touch the real per-user files. */
void prepareProcess()
{
    static const bool prepared = []
    {
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("norvalento-bench-home", {}, false);
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        static juce::ScopedJuceInitialiser_GUI gui;
        return true;
    }();
    juce::ignoreUnused (prepared);
}

/** A processor at the given rate whose scope rings hold a full ring of a rich tone. */
std::unique_ptr<NorvalentoAudioProcessor> fedProcessor (double sampleRate, double hz)
{
    auto processor = std::make_unique<NorvalentoAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, 512);
    auto& feeds = processor->monitoring;

    for (int t = 0; t < Oscilloscope::kRingSize + 777; ++t)
    {
        const double phase = juce::MathConstants<double>::twoPi * hz * t / sampleRate;
        feeds.visualizerLeft.write ((float) (0.6 * std::sin (phase) + 0.2 * std::sin (3.0 * phase)));
        feeds.visualizerRight.write ((float) (0.6 * std::sin (phase * 1.5 + 0.4)));
    }

    feeds.lastNoteFrequency.store ((float) hz);
    return processor;
}

/** Ticks and paints a 420 x 220 window over a fed processor, after one tick that sizes the
    window's scratch buffers; the configuration picks the display and its source. */
void benchTickAndPaint (benchmark::State& state, double sampleRate, double hz,
                        const std::function<void (Oscilloscope&)>& configure)
{
    prepareProcess();
    auto processor = fedProcessor (sampleRate, hz);
    Oscilloscope scope (processor.get());
    scope.setSize (420, 220);
    configure (scope);

    juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
    scope.timerCallback();

    for (auto _ : state)
    {
        scope.timerCallback();
        juce::Graphics g (image);
        scope.paint (g);
        benchmark::ClobberMemory();
    }

    state.counters["tick_pct"] = benchmark::Counter ((double) state.iterations() * kTickSeconds / 100.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["window"] = scope.view.displayMode == Oscilloscope::DisplayMode::xyz
                                   ? (double) scope.phase.xyzSegments.size() + 1.0
                                   : (double) scope.wave.windowLength;
}

void BM_OscilloscopeWaveSnap8192 (benchmark::State& state)
{
    // Snap 1/4 at 120 BPM and 48 kHz: 8192 samples, two points for each of the 404 columns.
    benchTickAndPaint (state, 48000.0, 110.0, [] (Oscilloscope& scope)
    {
        scope.setTempo (120.0);
        scope.wave.pitchSource = Oscilloscope::PitchSource::snap;
    });
}

void BM_OscilloscopeWaveTriggered8186 (benchmark::State& state)
{
    // At 192 kHz a 46.9 Hz tone takes two 4093-sample periods: the longest triggered window, with
    // its period of search and its period of filter warm-up.
    benchTickAndPaint (state, 192000.0, 46.9, [] (Oscilloscope& scope)
    {
        scope.wave.pitchSource = Oscilloscope::PitchSource::midi;
    });
}

void BM_OscilloscopeXyz8191Segments (benchmark::State& state)
{
    // 30 ms at 384 kHz fill the 8192-sample limit: 8191 segments projected, sorted and drawn
    // twice (glow and line) into the trails.
    benchTickAndPaint (state, 384000.0, 220.0, [] (Oscilloscope& scope)
    {
        scope.view.displayMode = Oscilloscope::DisplayMode::xyz;
        scope.phase.spin = 0.02f;
    });
}
} // namespace

BENCHMARK (BM_OscilloscopeWaveSnap8192)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OscilloscopeWaveTriggered8186)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_OscilloscopeXyz8191Segments)->Unit (benchmark::kMicrosecond);
