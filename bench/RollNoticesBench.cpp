#include "live/KeyboardMidiDialog.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/PitchText.h"
#include "support/FakeRollClocks.h"
#include "support/FakePhysicalKeyState.h"
#include "support/FrameEnvironment.h"

#include <benchmark/benchmark.h>

// What the roll's tick costs while the Stamp tool previews a chord (a held arpeggio stepping, the
// transport-synced arpeggio searched among its events) and while the Perform tool records (a
// sample per tick, a take stored at the wrap); reading a typed pitch; painting the notices; a
// computer key played with the Keyboard MIDI window open.
namespace
{
/** A 1000 x 600 roll on a processor, with test clocks, a held space key and fake subsystems. */
struct TickRig
{
    TickRig()
    {
        roll.setSize (1000, 600);
        roll.processor = &processor;
        roll.subsystems = &fakes;
        roll.physicalKeys = &space;
        roll.onRepaintRequest = [] (juce::Rectangle<int>) {};
        roll.postAsync = [] (std::function<void()>) {};
        roll.mousePositionSource = [this] { return std::optional<juce::Point<float>> (mouse); };
        roll.modifierKeysSource = [] { return juce::ModifierKeys(); };
    }

    void tick (int ms)
    {
        clocks.advance (ms);
        roll.timerCallback();
        processor.previewMidiRing.discardAll();
    }

    /** A Perform take of `count` samples over `beats`, about to wrap, with the store holding only
        what it held before the previous take (each take is undone). */
    template <typename PitchOf, typename ExpressionOf>
    void startTakeAgain (int count, double beats, PitchOf pitchOf, ExpressionOf expressionOf)
    {
        while (processor.noteStore.canUndo())
            processor.noteStore.undo();

        roll.perform.performRecording = true;
        roll.perform.performSamples.clear();

        for (int i = 0; i < count; ++i)
            roll.perform.performSamples.push_back ({ i * beats / count, pitchOf (i), expressionOf (i) });

        roll.timeline.playheadBeat = 0.0;
    }

    nvbench::RendererChoice renderer;
    NorvalentoAudioProcessor processor;
    nvtest::FakeRollClocks clocks;
    nvtest::FakePhysicalKeyState space;
    nvtest::FakeRollSubsystems fakes;
    juce::Point<float> mouse { 400.0f, 300.0f };
    PianoRollEditor roll { processor.noteStore, clocks };
};

void BM_StampHeldArpeggioStep (benchmark::State& state)
{
    TickRig rig;
    rig.roll.tools.currentTool = RollToolState::stampTool;
    rig.roll.stamp.stampArp = true;
    rig.roll.stamp.stampMouseY = 300.0f;
    rig.space.setSpaceDown (true);
    rig.roll.stamp.stampHoldPending = true;
    rig.roll.stamp.stampHoldStart = rig.clocks.wallMs;
    rig.tick (301);

    // Every tick steps: one note off and one note start.
    const int firstStep = rig.roll.stamp.stampArpStep;

    for (auto _ : state)
        rig.tick (250);

    state.counters["steps per tick"] = static_cast<double> (rig.roll.stamp.stampArpStep - firstStep)
                                     / static_cast<double> (state.iterations());
}
BENCHMARK (BM_StampHeldArpeggioStep)->Unit (benchmark::kMicrosecond);

void BM_StampSyncedArpeggioTick (benchmark::State& state)
{
    TickRig rig;
    auto& stamp = rig.roll.stamp;
    rig.roll.tools.currentTool = RollToolState::stampTool;
    stamp.stampArp = true;
    stamp.stampFollow = true;
    stamp.stampMouseX = rig.roll.beatToX (0.0);
    stamp.stampMouseY = 300.0f;
    stamp.stampDefaultLength = 64.0;
    rig.roll.timeline.isPlaying = true;

    // A long stamp's arpeggio: 1024 events of a sixteenth.
    for (int i = 0; i < 1024; ++i)
    {
        Note note;
        note.noteNumber = 60 + (i % 3) * 4;
        note.startBeat = i * 0.0625;
        note.lengthBeats = 0.05;
        rig.fakes.arpeggio.push_back (note);
    }

    double beat = 0.0;

    for (auto _ : state)
    {
        beat = beat > 63.0 ? 0.0 : beat + 0.066;
        rig.roll.timeline.playheadBeat = beat;
        rig.tick (33);
    }

    state.counters["arpeggios built"] = static_cast<double> (rig.fakes.arpeggiations.size());
}
BENCHMARK (BM_StampSyncedArpeggioTick)->Unit (benchmark::kMicrosecond);

void BM_PerformSampleTick (benchmark::State& state)
{
    TickRig rig;
    rig.roll.tools.currentTool = RollToolState::performTool;
    rig.roll.timeline.isPlaying = true;
    rig.roll.perform.performNoteNumber = 60;
    rig.roll.perform.performExprMode = 2;
    rig.roll.perform.performArmed = true;
    double beat = 0.0;

    for (auto _ : state)
    {
        // Forward only, so the take grows by one sample a tick and never wraps.
        beat += 0.066;
        rig.roll.timeline.playheadBeat = beat;
        rig.mouse.y = 300.0f + static_cast<float> (std::fmod (beat * 7.0, 40.0));
        rig.tick (33);
    }

    state.counters["samples per tick"] = static_cast<double> (rig.roll.perform.performSamples.size())
                                       / static_cast<double> (state.iterations());
}
// 20000 ticks: an eleven-minute take.
BENCHMARK (BM_PerformSampleTick)->Iterations (20000)->Unit (benchmark::kMicrosecond);

void BM_PerformTakeStoredAtTheWrap (benchmark::State& state)
{
    TickRig rig;
    rig.roll.tools.currentTool = RollToolState::performTool;
    rig.roll.timeline.isPlaying = true;
    rig.roll.timeline.playRangeEndBeat = 16.0;
    const int samples = static_cast<int> (state.range (0));

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.startTakeAgain (samples, 16.0, [] (int i) { return 60.0 + std::sin (i * 0.3); }, [] (int) { return 0.5; });
        state.ResumeTiming();

        rig.tick (33);
    }
}
BENCHMARK (BM_PerformTakeStoredAtTheWrap)->Arg (240)->Unit (benchmark::kMicrosecond);

// A minute's take at 120 BPM (1,800 ticks, 120 beats) with the wheel driving pressure, stored into
// a sketch of 2,000 notes.
void BM_PerformTakeCommittedIntoALargeSketch (benchmark::State& state)
{
    TickRig rig;
    rig.roll.tools.currentTool = RollToolState::performTool;
    rig.roll.timeline.isPlaying = true;
    rig.roll.timeline.playRangeEndBeat = 120.0;
    rig.roll.perform.performExprMode = 1;
    const int samples = static_cast<int> (state.range (0));

    for (int i = 0; i < 2000; ++i)
        rig.processor.noteStore.createNote (36 + i % 48, i * 0.5, 0.5);

    rig.processor.noteStore.clearUndoHistory();

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.startTakeAgain (samples, 120.0, [] (int i) { return 60.0 + std::sin (i * 0.05); },
                            [] (int i) { return 0.5 + 0.4 * std::sin (i * 0.01); });
        state.ResumeTiming();

        rig.tick (33);
    }
}
BENCHMARK (BM_PerformTakeCommittedIntoALargeSketch)->Arg (1800)->Unit (benchmark::kMillisecond);

void BM_ParsePitchText (benchmark::State& state)
{
    const juce::String texts[] = { "G#5", "C4 +40", "Eb3 -20", "Bb4", "F#4+15", "C10", "H4" };
    double sum = 0.0;

    for (auto _ : state)
        for (const auto& text : texts)
            sum += parsePitchText (text);

    benchmark::DoNotOptimize (sum);
}
BENCHMARK (BM_ParsePitchText);

void BM_PaintNotices (benchmark::State& state)
{
    TickRig rig;
    rig.processor.midiTakeRecorder.recordMidiNotes = true;
    rig.roll.tools.computerKeyboardMidiOn = true;
    rig.roll.voice.voicePitchMarker[1] = 64.0f;
    rig.processor.monitoring.displayPitchChannels = 0x7;
    rig.roll.showBanner ("Stuck notes detected", "Press ESC to kill all notes");
    juce::Image image (juce::Image::ARGB, 1000, 600, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.roll.paintPitchMarkers (g);
        rig.roll.paintLinkAndHelpButtons (g);
        rig.roll.paintShortcutsButton (g);
        rig.roll.paintBanner (g);
        rig.roll.paintComputerKeyboardWarning (g);
        rig.roll.paintRecArmedBadge (g);
    }
}
BENCHMARK (BM_PaintNotices)->Unit (benchmark::kMicrosecond);

/** What the musician waits for when a computer key plays: the press that sends the note and the
    frame that shows it (the whole roll with the Keyboard MIDI window open, its cap lit), then the
    release poll and the frame that shows the cap dark again. */
void BM_ComputerKeyPlayedAndShown (benchmark::State& state)
{
    TickRig rig;
    rig.roll.tools.computerKeyboardMidiOn = true;
    rig.roll.openKeyboardMidiDialog();
    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    const auto frame = [&rig, &image]
    {
        juce::Graphics g (image);
        rig.roll.paintEntireComponent (g, true);
    };
    const juce::KeyPress z ('z', {}, 'z');

    for (auto _ : state)
    {
        rig.space.down.insert ('Z');
        rig.roll.keyPressed (z);
        frame();
        rig.space.down.erase ('Z');
        rig.roll.keyStateChanged (false);
        frame();
        rig.processor.previewMidiRing.discardAll();
    }
}
BENCHMARK (BM_ComputerKeyPlayedAndShown)->Unit (benchmark::kMicrosecond);
} // namespace
