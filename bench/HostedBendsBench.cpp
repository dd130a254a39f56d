#include "hosting/SynthHost.h"
#include "support/AudioBlockBudget.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

// What two real instruments do with the bends the sketch sends: mda JX10 and the Note Expression
// Synth (the SDK's samples in the shared test plug-ins) each play A3 for half a second, then get
// the full upward bend on the note's channel for half a second, once as MPE (the note on member
// channel 2 after the MPE configuration message) and once in pitch-wheel mode (channel 1). Timed:
// a fresh instance made and inserted, then the whole second of audio through SynthHost with the
// note, the bend and the MIDI hand-over. The counters and the printed line say the pitch before
// and after the bend and the bend in cents (0 when the instrument ignores it).

#ifdef NV_SHARED_VST3_DIR

namespace
{
using nvbench::kBlockSize;
using nvbench::kSampleRate;
constexpr int kBlocksPerHalf = 47; // about half a second
constexpr int kNote = 57;          // A3, 220 Hz

/** The fundamental of the tail of a mono signal, from its autocorrelation between 50 Hz and 2 kHz
    with a parabolic fit of the peak; 0 for silence. */
double fundamentalHz (const std::vector<float>& signal)
{
    const int n = (int) signal.size();
    const int minLag = (int) (kSampleRate / 2000.0), maxLag = (int) (kSampleRate / 50.0);
    const int window = n - maxLag - 2;

    if (window <= 0)
        return 0.0;

    std::vector<double> r ((size_t) maxLag + 2, 0.0);
    double energy = 0.0;

    for (int i = 0; i < window; ++i)
        energy += (double) signal[(size_t) i] * signal[(size_t) i];

    if (energy < 1.0e-9)
        return 0.0;

    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;

        for (int i = 0; i < window; ++i)
            sum += (double) signal[(size_t) i] * signal[(size_t) (i + lag)];

        r[(size_t) lag] = sum / energy;
    }

    // The first peak that comes close to the highest one: the period, not a multiple of it.
    double highest = 0.0;

    for (int lag = minLag + 1; lag < maxLag; ++lag)
        highest = std::max (highest, r[(size_t) lag]);

    for (int lag = minLag + 1; lag < maxLag; ++lag)
    {
        const double a = r[(size_t) lag - 1], b = r[(size_t) lag], c = r[(size_t) lag + 1];

        if (b >= a && b >= c && b > 0.9 * highest)
        {
            const double denominator = a - 2.0 * b + c;
            const double shift = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;
            return kSampleRate / ((double) lag + shift);
        }
    }

    return 0.0;
}

std::unique_ptr<juce::AudioPluginInstance> createClass (SynthHost& host, const juce::String& bundle, const juce::String& className,
                                                        juce::PluginDescription& description)
{
    static juce::ScopedJuceInitialiser_GUI gui;
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, bundle);

    for (auto* candidate : found)
    {
        if (candidate->name != className)
            continue;

        description = *candidate;
        juce::String error;
        return host.getFormatManager().createPluginInstance (description, kSampleRate, kBlockSize, error);
    }

    return nullptr;
}

/** Half a second from the host into a mono signal, the MIDI given at the start of the first block. */
void renderHalf (SynthHost& host, juce::MidiBuffer first, std::vector<float>& into)
{
    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer none;
    into.clear();

    for (int b = 0; b < kBlocksPerHalf; ++b)
    {
        host.processBlock (audio, b == 0 ? first : none);

        for (int i = 0; i < kBlockSize; ++i)
            into.push_back (0.5f * (audio.getSample (0, i) + audio.getSample (1, i)));
    }
}

void runBend (benchmark::State& state, const char* bundleName, const char* className, int outputMode)
{
    const auto bundle = juce::File (NV_SHARED_VST3_DIR).getChildFile (bundleName).getFullPathName();
    const std::atomic<int> mode { outputMode };
    const int channel = outputMode == 0 ? 2 : 1;
    double before = 0.0, after = 0.0;

    for (auto _ : state)
    {
        SynthHost host;
        host.outputModeSource = &mode;
        host.prepareToPlay (kSampleRate, kBlockSize);
        juce::PluginDescription description;
        auto instance = createClass (host, bundle, className, description);

        if (instance == nullptr || ! host.insertCreatedInstance (description, std::move (instance)))
        {
            state.SkipWithError ("the shared instrument could not be loaded");
            return;
        }

        host.muteSamplesRemaining = 0;
        std::vector<float> held, bent;
        juce::MidiBuffer noteOn, bend;
        noteOn.addEvent (juce::MidiMessage::noteOn (channel, kNote, (juce::uint8) 100), 0);
        bend.addEvent (juce::MidiMessage::pitchWheel (channel, 16383), 0);

        renderHalf (host, noteOn, held);
        renderHalf (host, bend, bent);

        // The second half of each: past the attack and the bend's glide.
        held.erase (held.begin(), held.begin() + (long) held.size() / 2);
        bent.erase (bent.begin(), bent.begin() + (long) bent.size() / 2);
        before = fundamentalHz (held);
        after = fundamentalHz (bent);
    }

    const double cents = before > 0.0 && after > 0.0 ? 1200.0 * std::log2 (after / before) : 0.0;
    state.counters["beforeHz"] = before;
    state.counters["afterHz"] = after;
    state.counters["bendCents"] = cents;
    std::printf ("%s, %s bend on channel %d: %.1f Hz before, %.1f Hz after, %+.0f cents\n", className,
                 outputMode == 0 ? "MPE" : "pitch-wheel", channel, before, after, cents);
}

void BM_HostedBendJx10Mpe (benchmark::State& state) { runBend (state, "mda-vst3.vst3", "mda JX10", 0); }
void BM_HostedBendJx10PitchWheel (benchmark::State& state) { runBend (state, "mda-vst3.vst3", "mda JX10", 1); }
void BM_HostedBendNoteExpressionSynthMpe (benchmark::State& state)
{
    runBend (state, "note_expression_synth.vst3", "Note Expression Synth", 0);
}
void BM_HostedBendNoteExpressionSynthPitchWheel (benchmark::State& state)
{
    runBend (state, "note_expression_synth.vst3", "Note Expression Synth", 1);
}
} // namespace

BENCHMARK (BM_HostedBendJx10Mpe)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_HostedBendJx10PitchWheel)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_HostedBendNoteExpressionSynthMpe)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_HostedBendNoteExpressionSynthPitchWheel)->Unit (benchmark::kMillisecond)->Iterations (3);

#endif
