#include "editor/EditorTestRig.h"

#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <set>

// A host reopening or rendering a project plays the sketch whether or not anyone opens its window:
// the processor takes the song end from the loaded document itself.
namespace
{
constexpr int kNotes = 2000;
constexpr double kStepBeats = 0.03; // 2,000 notes over 60 beats
using nvtest::kRate;
using nvtest::kBlock;
constexpr double kBpm = 120.0;
constexpr double kSamplesPerBeat = kRate * 60.0 / kBpm;

juce::MemoryBlock sixtyBeatSketch()
{
    NorvalentoAudioProcessor source;
    source.noteStore.beginBatch();

    for (int i = 0; i < kNotes; ++i)
        source.noteStore.createNote (36 + i % 48, i * kStepBeats, 0.02);

    source.noteStore.endBatch();
    source.loopMarkerGhosted = false; // the song ends where its notes end: bar 15, beat 60

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

/** The notes (by index) whose note-ons a host playing 30 s from the start hears, and how many
    note-ons it hears in all. */
std::pair<std::set<int>, int> playThirtySeconds (NorvalentoAudioProcessor& processor)
{
    processor.internalAudioEnabled = false; // the MIDI is what counts here
    nvtest::ProcessorDriver driver (processor, kRate, kBlock);
    driver.playHead.bpm = kBpm;
    driver.playHead.playing = true;
    driver.run ((int) (30.0 * kRate) / kBlock);

    std::set<int> heard;
    int noteOns = 0;

    for (const auto& m : driver.output())
    {
        if (! m.message.isNoteOn())
            continue;

        ++noteOns;
        const int index = (int) std::lround ((double) m.samplePosition / kSamplesPerBeat / kStepBeats);

        if (m.message.getNoteNumber() == 36 + index % 48)
            heard.insert (index);
    }

    return { heard, noteOns };
}
} // namespace

TEST (SketchPlayback, PlaysEveryNoteOnceWithOrWithoutTheEditor)
{
    const auto state = sixtyBeatSketch();

    for (const bool withEditor : { false, true })
    {
        nvtest::EditorTestRig rig;
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());

        if (withEditor)
        {
            rig.open();
            rig.tick();
        }

        const auto [heard, noteOns] = playThirtySeconds (rig.processor);
        EXPECT_EQ (noteOns, kNotes) << (withEditor ? "with" : "without") << " the editor";
        EXPECT_EQ ((int) heard.size(), kNotes) << (withEditor ? "with" : "without") << " the editor";
    }
}

TEST (SketchPlayback, BlocksAfterTheEditorOpensWhilePlayingAllocateNothingAndNeverWait)
{
    nvtest::EditorTestRig rig;
    auto& store = rig.processor.noteStore;
    store.beginBatch();

    for (int i = 0; i < 400; ++i)
    {
        Note note;
        note.noteNumber = 40 + i % 40;
        note.startBeat = i * 0.125;
        note.lengthBeats = 0.5;
        note.pitchPoints = { { 0.0, 0.0 }, { 0.5, 0.7 }, { 1.0, -0.3 } };
        note.hasChop = i % 10 == 0;
        note.chop.slicePositions = { 0.0, 0.5, 1.0 };
        store.addNoteWithData (note);
    }

    store.endBatch();

    nvtest::ProcessorDriver driver (rig.processor, kRate, kBlock);
    driver.playHead.playing = true;
    driver.run (8);

    rig.open();
    rig.tick();
    rig.runScheduled();
    rig.tick();

    juce::AudioBuffer<float> audio (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int i = 0; i < 8; ++i)
    {
        midi.clear();
        rig.processor.processBlock (audio, midi);
        driver.playHead.advance (kBlock, kRate);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (allocations.frees(), 0u);
    EXPECT_EQ (waits.count(), 0u);
}
