#include "io/SketchSaveQueue.h"

#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "support/DenseSketch.h"
#include "support/HeldSaveThread.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// The queue's owner goes away (the instance is deleted) with saves still waiting: they are
// written whole, in order, before it is gone, and each completion hears how its save went.
TEST (SketchSaveQueue, GoingAwayWaitsForEverySaveInOrder)
{
    nvtest::TempFolder tmp;
    nvtest::FakeMidiPorts ports;
    NorvalentoAudioProcessor processor { ports };

    for (int i = 0; i < 20; ++i)
        processor.noteStore.addNoteWithData (nvtest::makeDenseNote (i));

    juce::MemoryBlock expected;
    processor.getStateInformation (expected);

    nvtest::HeldSaveThread held;
    auto queue = std::make_unique<SketchSaveQueue> (held.starter());
    std::mutex endedLock;
    std::vector<juce::String> ended;
    const auto note = [&] (const SketchSaveQueue::Outcome& outcome)
    {
        const std::lock_guard<std::mutex> guard (endedLock);
        ended.push_back (outcome.target.getFileName() + (outcome.result.wasOk() ? " ok" : " failed"));
    };

    queue->save (processor.makeStateDraft(), tmp.file ("a.nv"), note);
    queue->save (processor.makeStateDraft(), tmp.file ("b.nv"), note);
    processor.noteStore.clearNotes();

    held.release();
    queue.reset();

    EXPECT_EQ (ended, (std::vector<juce::String> { "a.nv ok", "b.nv ok" }));

    for (const auto* name : { "a.nv", "b.nv" })
    {
        juce::MemoryBlock written;
        ASSERT_TRUE (tmp.file (name).loadFileAsData (written));
        EXPECT_TRUE (written == expected) << name;
    }
}
