// A MIDI file of many notes taken into the sketch the way the musician does it, timed from the
// gesture to the frame that shows the notes:
//
// - Import: File > Import on an open window: the command, the file read, converted and made
//   ready, every turn of the message loop and tick of the window until the notes are in the store
//   and the roll's copy and index, then one paint of the roll.
// - Drop: the file dragged onto the roll, one frame of the drag with its preview, the drop, every
//   call the message thread makes until the notes are in, then one paint of the roll.
//
// The message thread is played by this thread: it runs the window's posted calls and ticks as a
// message loop would, while the reading threads work. Each counter is per run: total_ms is what
// the musician waits for, longest_step_ms the longest single stretch the message thread was held
// (the window frozen), paint_ms the frame that shows the notes alone, longest_before_frame_ms the
// longest stretch before that frame (taking the notes in and selecting them), us_per_note the total
// over the notes (flat from 10 k to 300 k when the path is linear).
//
// - The frames after a drop: the pile of notes at one spot scrolled through time, all selected,
//   dragged, and boxed with the Select tool, each timed as the musician waits for it, the event
//   and the frame it shows.

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/editing/RollMouseDriver.h"
#include "roll/view/PianoRollEditor.h"
#include "support/GuiBenchEnvironment.h"
#include "support/MessageThreadStretch.h"
#include "support/PostedCalls.h"
#include "support/RepeatedNoteOnsFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace
{
using nvbench::nowMs;
using nvbench::step;

/** Notes at one tick: the same key struck again and again with no note-off in between, closed by
    one note-off (nvbench::repeatedNoteOnsFile), on disk. Each strike ends the one before: every
    note-on is a note. */
juce::File repeatedNoteOnsFile (int notes)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("nv-bench-repeated-at-one-tick-" + juce::String (notes) + ".mid");

    if (! file.existsAsFile())
    {
        const auto bytes = nvbench::repeatedNoteOnsFile (notes, 0);
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    return file;
}

/** The frame that shows the notes, one stretch of the message thread; how long it took. */
double paintStep (double& longestMs, juce::Component& component, juce::Image& frame)
{
    const auto start = nowMs();
    step (longestMs, [&] {
        juce::Graphics g (frame);
        component.paintEntireComponent (g, true);
    });
    return nowMs() - start;
}

void report (benchmark::State& state, double totalMs, double longestMs, double longestBeforeFrameMs, double paintMs)
{
    const auto notes = (double) state.range (0);
    state.counters["total_ms"] = totalMs;
    state.counters["longest_step_ms"] = longestMs;
    state.counters["longest_before_frame_ms"] = longestBeforeFrameMs;
    state.counters["paint_ms"] = paintMs;
    state.counters["us_per_note"] = 1000.0 * totalMs / notes;
}

void BM_ImportRepeatedNoteOnsThroughTheWindow (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    const auto notes = (int) state.range (0);
    const auto file = repeatedNoteOnsFile (notes);
    double totalMs = 0.0, longestMs = 0.0, longestBeforeFrameMs = 0.0, paintMs = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        nvbench::PostedCalls posted;
        NorvalentoAudioProcessor processor;
        processor.noteStore.createNote (40, 0.0, 1.0);
        auto services = EditorServices::system();
        services.schedule = [&posted] (int, std::function<void()> call) { posted.post (std::move (call)); };
        services.showMessageBox = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&, juce::Component*) {};
        auto editor = std::make_unique<NorvalentoAudioProcessorEditor> (processor, services);
        editor->setSize (1400, 900);
        juce::Image frame (juce::Image::ARGB, editor->roll.getWidth(), editor->roll.getHeight(), true);
        posted.runAll (longestMs);
        // The window the musician imports into has shown itself: its first frame is not the import's.
        paintStep (longestMs, editor->roll, frame);
        longestMs = 0.0;
        state.ResumeTiming();

        const auto start = nowMs();
        step (longestMs, [&] { editor->importNotesFromFile (file); });

        // The window's loop: its posted calls and its ticks, until the notes are in the roll.
        while (editor->roll.noteCache.size() != (size_t) notes)
        {
            posted.runAll (longestMs);
            step (longestMs, [&] { editor->timerCallback(); });
            std::this_thread::yield();
        }

        longestBeforeFrameMs = longestMs;
        paintMs = paintStep (longestMs, editor->roll, frame);

        totalMs = nowMs() - start;

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    report (state, totalMs, longestMs, longestBeforeFrameMs, paintMs);
}
BENCHMARK (BM_ImportRepeatedNoteOnsThroughTheWindow)
    ->Arg (10000)->Arg (30000)->Arg (100000)->Arg (300000)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_DropRepeatedNoteOnsOnTheRoll (benchmark::State& state)
{
    nvbench::ensureGuiEnvironment();
    const auto notes = (int) state.range (0);
    const auto file = repeatedNoteOnsFile (notes);
    const juce::StringArray files { file.getFullPathName() };
    double totalMs = 0.0, longestMs = 0.0, longestBeforeFrameMs = 0.0, paintMs = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        nvbench::PostedCalls posted;
        NoteStore store;
        auto roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1400, 900);
        roll->onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll->postAsync = [&posted] (std::function<void()> call) { posted.post (std::move (call)); };
        juce::Image frame (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        // The roll a file is dropped on has shown itself: its first frame is not the drop's.
        paintStep (longestMs, *roll, frame);
        longestMs = 0.0;
        state.ResumeTiming();

        const auto start = nowMs();
        step (longestMs, [&] { roll->fileDragEnter (files, 400, 400); });

        while (! roll->fileDrop.dropPreviewValid)
        {
            posted.runAll (longestMs);
            std::this_thread::yield();
        }

        // A frame of the drag, with the preview under the mouse.
        step (longestMs, [&] {
            roll->fileDragMove (files, 420, 400);
            juce::Graphics g (frame);
            roll->paintEntireComponent (g, true);
        });

        step (longestMs, [&] { roll->filesDropped (files, 400, 400); });

        while (store.getNoteCount() != notes || roll->noteCache.size() != (size_t) notes)
        {
            posted.runAll (longestMs);
            std::this_thread::yield();
        }

        longestBeforeFrameMs = longestMs;
        paintMs = paintStep (longestMs, *roll, frame);

        totalMs = nowMs() - start;

        state.PauseTiming();
        roll.reset();
        state.ResumeTiming();
    }

    report (state, totalMs, longestMs, longestBeforeFrameMs, paintMs);
}
BENCHMARK (BM_DropRepeatedNoteOnsOnTheRoll)
    ->Arg (10000)->Arg (30000)->Arg (100000)->Arg (300000)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_FramesAfterDroppingRepeatedNoteOns (benchmark::State& state)
{
    constexpr int kScrollFrames = 8;
    // Each step of a drag moves the whole pile: a few tell what one costs.
    constexpr int kDragFrames = 3;
    constexpr int kBoxFrames = 3;
    nvbench::ensureGuiEnvironment();
    const auto notes = (int) state.range (0);
    const auto file = repeatedNoteOnsFile (notes);
    const juce::StringArray files { file.getFullPathName() };
    double scrollMs = 0.0, selectAllMs = 0.0, dragMs = 0.0, releaseMs = 0.0, boxSelectMs = 0.0, unused = 0.0;
    double boxSelected = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        nvbench::PostedCalls posted;
        NoteStore store;
        nvtest::FakeRollClocks clocks;
        auto roll = std::make_unique<PianoRollEditor> (store, clocks);
        roll->setSize (1400, 900);
        roll->onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll->postAsync = [&posted] (std::function<void()> call) { posted.post (std::move (call)); };
        juce::Image frame (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        roll->filesDropped (files, 400, 400);

        while (store.getNoteCount() != notes || roll->noteCache.size() != (size_t) notes)
        {
            posted.runAll (unused);
            std::this_thread::yield();
        }

        paintStep (unused, *roll, frame);
        nvtest::RollMouseDriver mouse { *roll, clocks };
        state.ResumeTiming();

        // Each gesture's event, what it posted and the frame it asked for.
        const auto frameAfter = [&] (auto&& gesture) {
            const auto start = nowMs();
            gesture();
            posted.runAll (unused);
            paintStep (unused, *roll, frame);
            return nowMs() - start;
        };

        const auto centre = roll->getGridArea().getCentre();

        for (int i = 0; i < kScrollFrames; ++i)
            scrollMs = std::max (scrollMs, frameAfter ([&] {
                mouse.wheel (centre.x, centre.y, i < kScrollFrames / 2 ? -0.25f : 0.25f, 0.0f);
            }));

        selectAllMs = frameAfter ([&] { roll->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)); });

        // The pile's longest note, where the notes lie one over another.
        const auto& note = roll->noteCache.back();
        const juce::Point<float> pile (roll->beatToX (note.startBeat) + 1.0f,
                                       roll->pitchToY (note.noteNumber) + roll->getRowHeight() / 2.0f);
        dragMs = frameAfter ([&] { mouse.press (pile.x, pile.y); });

        for (int i = 1; i <= kDragFrames; ++i)
            dragMs = std::max (dragMs, frameAfter ([&] { mouse.drag (pile.x + 4.0f * (float) i, pile.y); }));

        releaseMs = frameAfter ([&] { mouse.release (pile.x + 4.0f * kDragFrames, pile.y); });

        // A box drawn with the Select tool from empty grid over the whole pile: each step of the
        // drag selects every note in the box afresh.
        roll->tools.currentTool = RollToolState::selectTool;
        const auto& moved = roll->noteCache.back();
        const juce::Point<float> boxFrom (roll->beatToX (moved.startBeat) - 40.0f, roll->pitchToY (moved.noteNumber) - 40.0f);
        boxSelectMs = frameAfter ([&] { mouse.press (boxFrom.x, boxFrom.y); });

        for (int i = 1; i <= kBoxFrames; ++i)
            boxSelectMs = std::max (boxSelectMs, frameAfter ([&] {
                mouse.drag (boxFrom.x + 40.0f * (float) i, boxFrom.y + 40.0f * (float) i);
            }));

        boxSelectMs = std::max (boxSelectMs, frameAfter ([&] {
            mouse.release (boxFrom.x + 40.0f * kBoxFrames, boxFrom.y + 40.0f * kBoxFrames);
        }));
        boxSelected = (double) roll->selection.selectedNoteIds.size();

        state.PauseTiming();
        roll.reset();
        state.ResumeTiming();
    }

    // The slowest frame of each gesture.
    state.counters["scroll_ms"] = scrollMs;
    state.counters["select_all_ms"] = selectAllMs;
    state.counters["drag_ms"] = dragMs;
    state.counters["release_ms"] = releaseMs;
    state.counters["box_select_ms"] = boxSelectMs;
    state.counters["box_selected"] = boxSelected;
}
BENCHMARK (BM_FramesAfterDroppingRepeatedNoteOns)
    ->Arg (30000)->Arg (300000)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
