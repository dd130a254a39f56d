#include "processor/NorvalentoAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// State loads on the host's thread while an editor mirrors the document's view on the message
// thread: the editor's side is played here by the processor's own hand-over calls with a stand-in
// for the roll, so the engine-only (ThreadSanitizer) build runs it too.
TEST (PluginStateLoadBesideEditor, EveryHostThreadLoadKeepsItsViewWhileTheEditorWritesBack)
{
    constexpr int kLoads = 30;
    std::vector<juce::MemoryBlock> states;

    {
        NorvalentoAudioProcessor source;

        for (int i = 0; i < 200; ++i)
            source.noteStore.createNote (40 + i % 40, i * 0.25, 0.5);

        for (int i = 0; i < kLoads; ++i)
        {
            source.viewZoomX = 1.5f + 0.25f * (float) i;
            states.emplace_back();
            source.getStateInformation (states.back());
        }
    }

    NorvalentoAudioProcessor processor;
    float rollZoom = 2.0f; // the roll's copy of the view
    std::atomic<int> loaded { 0 }, checked { 0 };

    std::thread host ([&]
    {
        for (int i = 0; i < kLoads; ++i)
        {
            processor.setStateInformation (states[(size_t) i].getData(), (int) states[(size_t) i].getSize());
            loaded = i + 1;

            while (checked.load() < i + 1)
                std::this_thread::yield();
        }
    });

    // The editor's tick: a loaded document in, then the roll's view back out, also mid-load.
    const auto tick = [&]
    {
        processor.takeLoadedDocument ([&] { rollZoom = processor.viewZoomX; });
        processor.writeDocumentBack ([&] { processor.viewZoomX = rollZoom; }, false);
    };

    while (checked.load() < kLoads)
    {
        tick();
        const int load = loaded.load();

        if (load > checked.load() && ! processor.stateReloadPending.load())
        {
            tick();
            const float zoom = 1.5f + 0.25f * (float) (load - 1);
            EXPECT_EQ (rollZoom, zoom) << "load " << load;
            EXPECT_EQ (processor.viewZoomX, zoom) << "load " << load;
            checked = load;
        }
    }

    host.join();
}

TEST (PluginStateLoadBesideEditor, TheLoadedDocumentSetsTheSongEndWithoutAnEditor)
{
    NorvalentoAudioProcessor source;
    source.noteStore.createNote (60, 57.0, 2.5);
    source.loopMarkerGhosted = false;
    juce::MemoryBlock state;
    source.getStateInformation (state);

    NorvalentoAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.transport.songEndBeat.load(), 60.0) << "the last note's bar";

    source.loopMarkerGhosted = true;
    source.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.transport.songEndBeat.load(), 999999.0) << "no end marker: no end";

    source.loopMarkerGhosted = false;
    source.loopEndManual = true;
    source.loopEndBeat = 24.0;
    source.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.transport.songEndBeat.load(), 24.0) << "the end placed by hand";
}
