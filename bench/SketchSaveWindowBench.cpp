// Save Sketch of 300,000 plain notes (about 65 MB) on an open window, the way the musician does
// it once the chooser has closed: the chooser's completion (writeSketchFile), which takes a draft
// of the document and hands it to the save queue, then every posted call and tick of the window
// until the file is in place, the save's end has reached the window and the notice is gone.
//
// The message thread is played by this thread: it runs the window's posted calls and ticks as a
// message loop would (posted calls as they come, a tick every 33 ms), while the save queue's
// thread writes. Counters: gesture_ms is the longest the gesture held the message thread (the
// window frozen; the first run includes the first write of the settings file, which every file
// command makes to remember its folder), longest_step_ms the longest single stretch of the message
// thread from the gesture to the end (the gesture, a tick or the save's end), total_ms the mean
// of what the musician waits for until the file is whole, MB_per_s the file's size over total_ms.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/MessageThreadStretch.h"
#include "support/PlainNotes.h"
#include "support/PostedCalls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
using nvbench::nowMs;
using nvbench::timed;

void BM_SaveSketchOf300000NotesThroughTheWindow (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    nvbench::PostedCalls posted;
    NorvalentoAudioProcessor processor;
    nvbench::fillPlainNotes (processor.noteStore, 300000);

    auto services = EditorServices::system();
    services.schedule = [&posted] (int, std::function<void()> call) { posted.post (std::move (call)); };
    services.showMessageBox = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) {};
    auto editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
    editor->setSize (1400, 900);
    // The window's first ticks copy the notes into the roll; they belong to opening it.
    double ignored = 0.0;
    posted.runAll (ignored);
    editor->timerCallback();
    editor->timerCallback();
    posted.runAll (ignored);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nv-bench-" + juce::Uuid().toString());
    const auto target = folder.getChildFile ("many.nv");
    double gestureMs = 0.0, longestMs = 0.0, totalMs = 0.0;

    for (auto _ : state)
    {
        const auto start = nowMs();
        gestureMs = std::max (gestureMs, timed ([&] { editor->writeSketchFile (target); }));
        longestMs = std::max (longestMs, gestureMs);

        // The window's loop: its posted calls as they come and a tick every interval, until the
        // save has ended and shown so.
        auto nextTickMs = start + NorvalentoAudioProcessorEditor::kTickIntervalMs;

        while (processor.sketchSaves.isBusy() || ! posted.empty() || editor->saveNotice != nullptr)
        {
            posted.runAll (longestMs);

            if (nowMs() >= nextTickMs)
            {
                longestMs = std::max (longestMs, timed ([&] { editor->timerCallback(); }));
                nextTickMs += NorvalentoAudioProcessorEditor::kTickIntervalMs;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        totalMs += nowMs() - start;
    }

    totalMs /= (double) state.iterations();

    const auto bytes = (double) target.getSize();
    editor.reset();
    folder.deleteRecursively();

    state.counters["gesture_ms"] = gestureMs;
    state.counters["longest_step_ms"] = longestMs;
    state.counters["total_ms"] = totalMs;
    state.counters["MB_per_s"] = bytes / 1.0e6 / (totalMs / 1000.0);
    state.counters["bytes"] = bytes;
}
BENCHMARK (BM_SaveSketchOf300000NotesThroughTheWindow)->Iterations (5)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace

