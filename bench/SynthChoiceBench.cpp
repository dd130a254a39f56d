#include "editor/NorvalentoAudioProcessorEditor.h"
#include "editor/SynthChoiceRules.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// Choosing an instrument must feel instant. The synth menu with 2,000 detected synths is built in
// full each time "Browse..." is pressed; the end of a load installs the editor, writes the log
// lines and sends the host 128 parameter notices. Target: each under 20 ms.

namespace
{
/** The framework for the whole run. Never shut down: the editor's singletons are function
    statics that the exit handlers may destroy first, and a shutdown would reach them after. */
void keepGuiUp()
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

void BM_SynthMenuWithTwoThousandResults (benchmark::State& state)
{
    keepGuiUp();
    SynthMenuInput in;
    in.hostedLoaded = true;
    in.hostedName = "Synth 17";

    for (int i = 0; i < 2000; ++i)
        in.resultNames.add ("Synth " + juce::String (i));

    for (auto _ : state)
    {
        auto menu = makeSynthMenu (buildSynthMenuItems (in));
        benchmark::DoNotOptimize (menu);
    }
}

#ifdef NV_FIX_SYNTH_BINARY
/** The bundle folder of a fixture's binary (.../X.vst3/Contents/x86_64-linux/X.so). */
juce::String fixSynthBundlePath()
{
    return juce::File (NV_FIX_SYNTH_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

void BM_CompleteSynthLoadWithHostNotices (benchmark::State& state)
{
    // The load log and the settings go to a folder of this run, not the user's.
    static const auto home = juce::File::createTempFile ("bench-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    keepGuiUp();
    Settings::get().synthOpensDetached = false;
    NorvalentoAudioProcessor processor;
    auto& host = processor.synthHost;
    host.prepareToPlay (48000.0, 256);

    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found, fixSynthBundlePath());
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (! found.isEmpty())
        instance = host.getFormatManager().createPluginInstance (*found.getFirst(), 48000.0, 256, error);

    if (instance == nullptr || ! host.insertCreatedInstance (*found.getFirst(), std::move (instance)))
    {
        state.SkipWithError ("the fixture could not be loaded");
        return;
    }

    {
        NorvalentoAudioProcessorEditor editor (processor);

        for (auto _ : state)
        {
            editor.completeSynthLoad (true, {});
            benchmark::ClobberMemory();
        }

        editor.hostedPage.showBrowser();
    }

    host.unloadPlugin();
}
#endif
} // namespace

BENCHMARK (BM_SynthMenuWithTwoThousandResults)->Unit (benchmark::kMillisecond);
#ifdef NV_FIX_SYNTH_BINARY
BENCHMARK (BM_CompleteSynthLoadWithHostNotices)->Unit (benchmark::kMillisecond);
#endif
