// Saving and loading the plug-in state of a large sketch: 2,000 notes with dense curves (a pitch
// curve of 64 points, expression curves of 32, an LFO of 128 generated points) and 16 CC lanes of
// 512 points, through getStateInformation and setStateInformation as a host calls them, and as a
// sketch file: written through the safe writer, through the save queue from a draft, and opened
// keeping the current synth or notes.
// Each reports its speed in bytes of document per second, next to a plain copy of the same bytes.
// A sketch of 300,000 plain notes (what an import of repeated note-ons makes, about 65 MB) saved to
// a file the way the window saves it, from the gesture until the file is in place: the draft of
// the document taken, then written by the save queue's thread through a temporary file moved over
// the target (SketchSaveWindowBench.cpp times what the window's own thread spends on it).
// The built-in instruments' section is timed apart, written and read with every setting off its
// default and three routes, to show its share of a whole save and load.

#include "fuzz/PluginStateSeeds.h"
#include "io/PluginStateCodec.h"
#include "io/PluginStateInstruments.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateWriter.h"
#include "io/SafeFileWrite.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/DenseSketch.h"
#include "support/PlainNotes.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using namespace nvtest;

const juce::MemoryBlock& largeState()
{
    static const juce::MemoryBlock state = [] {
        NorvalentoAudioProcessor processor;
        fillDenseSketchWithLanes (processor.noteStore);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }();

    return state;
}

/** The floor: copying the document's bytes once. */
void BM_MemcpyLargeState (benchmark::State& state)
{
    const auto& block = largeState();
    juce::MemoryBlock copy (block.getSize());

    for (auto _ : state)
    {
        std::memcpy (copy.getData(), block.getData(), block.getSize());
        benchmark::DoNotOptimize (copy.getData());
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (BM_MemcpyLargeState)->Unit (benchmark::kMillisecond);

void BM_SaveLargeState (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;
    fillDenseSketchWithLanes (processor.noteStore);
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_SaveLargeState)->Unit (benchmark::kMillisecond);

void BM_LoadLargeState (benchmark::State& state)
{
    const auto& block = largeState();
    NorvalentoAudioProcessor processor;

    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (processor.noteStore.getVersion());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_LoadLargeState)->Unit (benchmark::kMillisecond);

/** The part of a load that is the document's own: checking, parsing and decoding the notes,
    without handing them to the store. */
void BM_DecodeLargeStateNotes (benchmark::State& state)
{
    const auto& block = largeState();

    for (auto _ : state)
    {
        const auto document = PluginStateCodec::readDocument (block.getData(), (int) block.getSize());
        std::vector<Note> notes;

        for (const auto child : PluginStateCodec::childElements (
                 PluginStateCodec::findChild (document->document_element(), PluginStateNotes::kElementTag)))
            notes.push_back (PluginStateNotes::noteFromXml (child));

        benchmark::DoNotOptimize (notes.data());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (BM_DecodeLargeStateNotes)->Unit (benchmark::kMillisecond);

/** The checks before parsing alone. */
void BM_PreParseCheckOfLargeState (benchmark::State& state)
{
    const auto& block = largeState();
    const auto* text = static_cast<const char*> (block.getData()) + PluginStateCodec::kHeaderBytes;
    const auto length = block.getSize() - (size_t) PluginStateCodec::kHeaderBytes - 1;

    for (auto _ : state)
        benchmark::DoNotOptimize (PluginStateCodec::isSafeToParse (text, length));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (BM_PreParseCheckOfLargeState)->Unit (benchmark::kMillisecond);

/** The instruments' attributes and routes element, as a save writes them. */
void BM_SaveInstrumentSection (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;
    fillInstrumentSeedDocument (processor);
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        PluginStateWriter writer (block);
        writer.startElement (PluginStateCodec::kRootTag);
        PluginStateInstruments::writeAttributes (writer, processor);
        PluginStateInstruments::writeModRoutes (writer, processor.builtInSynth);
        writer.finish();
        benchmark::DoNotOptimize (block.getData());
    }
}
BENCHMARK (BM_SaveInstrumentSection)->Unit (benchmark::kMicrosecond);

/** The instruments' part of a load, from an already parsed document (no sample file). */
void BM_LoadInstrumentSection (benchmark::State& state)
{
    NorvalentoAudioProcessor source;
    fillInstrumentSeedDocument (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    const auto document = PluginStateCodec::readDocument (block.getData(), (int) block.getSize());
    NorvalentoAudioProcessor processor;

    for (auto _ : state)
    {
        PluginStateInstruments::read (document->document_element(), processor);
        benchmark::DoNotOptimize (processor.builtInSynth.getWave());
    }
}
BENCHMARK (BM_LoadInstrumentSection)->Unit (benchmark::kMicrosecond);

/** A sketch file: the state's bytes through a temporary sibling moved over the target. */
void BM_SaveLargeSketchFile (benchmark::State& state)
{
    const auto& block = largeState();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-" + juce::Uuid().toString());
    const auto target = folder.getChildFile ("dense.nv");

    for (auto _ : state)
        benchmark::DoNotOptimize (saveFileSafely (target, block.getData(), block.getSize()));

    folder.deleteRecursively();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (BM_SaveLargeSketchFile)->Unit (benchmark::kMillisecond);

/** Saves the processor's sketch the way the window does, from a draft through the save queue
    until the file is in place, once an iteration; the file's size. */
juce::int64 saveThroughTheQueue (benchmark::State& state, NorvalentoAudioProcessor& processor)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-" + juce::Uuid().toString());
    const auto target = folder.getChildFile ("sketch.nv");

    for (auto _ : state)
    {
        processor.sketchSaves.save (processor.makeStateDraft(), target, {});
        processor.sketchSaves.waitUntilIdle();
    }

    const auto bytes = target.getSize();
    folder.deleteRecursively();
    state.SetBytesProcessed ((int64_t) state.iterations() * bytes);
    return bytes;
}

/** The dense sketch saved the way the window saves it, from the draft until the file is in place:
    its curves' reals take the general way to their text, unlike the plain notes' below. */
void BM_SaveLargeSketchThroughTheQueue (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;
    fillDenseSketchWithLanes (processor.noteStore);
    saveThroughTheQueue (state, processor);
}
BENCHMARK (BM_SaveLargeSketchThroughTheQueue)->UseRealTime()->Unit (benchmark::kMillisecond);

/** Opening the sketch file partly. arg 0: "MIDI only", the file's notes into a processor with no
    sketch; arg 1: "Synth only", the file's set-up while the processor's own dense notes stay. */
void BM_OpenLargeSketchPartly (benchmark::State& state)
{
    const auto& block = largeState();
    const bool midiOnly = state.range (0) == 0;
    NorvalentoAudioProcessor processor;

    if (! midiOnly)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    for (auto _ : state)
    {
        processor.makeGlobalsOnlyState (block.getData(), (int) block.getSize(), midiOnly, ! midiOnly);
        benchmark::DoNotOptimize (processor.noteStore.getVersion());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (BM_OpenLargeSketchPartly)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_SaveSketchFileOf300000PlainNotes (benchmark::State& state)
{
    NorvalentoAudioProcessor processor;
    nvbench::fillPlainNotes (processor.noteStore, 300000);
    state.counters["bytes"] = (double) saveThroughTheQueue (state, processor);
}
BENCHMARK (BM_SaveSketchFileOf300000PlainNotes)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
