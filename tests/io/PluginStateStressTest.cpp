// A state load while the audio thread plays: one thread runs processBlock in a loop, as a host's
// audio callback does, while another loads two documents in turn, edits the notes with undo and
// redo in between and saves, as a host and the editor do when a project is reopened, worked on and
// autosaved. The audio thread must never crash, never see a torn note, never wait, never allocate
// and never free (so it never drops the last reference to a note).

#include "io/PluginStateCodec.h"
#include "io/PluginStateNotes.h"
#include "io/PluginStateProcessorFixture.h"
#include "io/PluginStateWriter.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/LockWaitCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int kNotesPerDocument = 48;
constexpr int kPitchPoints = 6;
constexpr int kExpressionPoints = 4;
constexpr int kLoadRounds = 30;
constexpr int kEditsPerRound = 12;
constexpr int kBlockSize = 256;
constexpr double kSampleRate = 48000.0;

// Every note carries values derived from its note number, so a note put together from two
// different notes shows at once.
int velocityFor (int noteNumber) noexcept { return 10 + noteNumber % 100; }
double pitchValueFor (int noteNumber) noexcept { return noteNumber * 0.01; }
double pressureFor (int noteNumber) noexcept { return (noteNumber % 50) / 50.0; }

Note makeSignedNote (int noteNumber, double startBeat)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = startBeat;
    note.lengthBeats = 0.75;
    note.velocity = velocityFor (noteNumber);

    for (int i = 0; i < kPitchPoints; ++i)
        note.pitchPoints.emplace_back (i / double (kPitchPoints - 1), pitchValueFor (noteNumber));

    for (int i = 0; i < kExpressionPoints; ++i)
    {
        const double t = i / double (kExpressionPoints - 1);
        note.pressurePoints.emplace_back (t, pressureFor (noteNumber));
        note.slidePoints.emplace_back (t, 0.5);
        note.panPoints.emplace_back (t, 0.5);
    }

    return note;
}

/** A document of notes from firstNote upwards, one every half beat. */
juce::MemoryBlock makeDocument (int firstNote)
{
    std::vector<Note> notes;

    for (int i = 0; i < kNotesPerDocument; ++i)
        notes.push_back (makeSignedNote (firstNote + i, i * 0.5));

    juce::MemoryBlock block;
    PluginStateWriter writer (block);
    writer.startElement (PluginStateCodec::kRootTag);
    PluginStateNotes::write (writer, notes);
    writer.finish();
    return block;
}

/** True when the note is whole: every value agrees with its note number. */
bool isWhole (const Note& note) noexcept
{
    if (note.velocity != velocityFor (note.noteNumber) || note.pitchPoints.size() != (size_t) kPitchPoints
        || note.pressurePoints.size() != (size_t) kExpressionPoints)
        return false;

    for (const auto& p : note.pitchPoints)
        if (p.value != pitchValueFor (note.noteNumber))
            return false;

    for (const auto& p : note.pressurePoints)
        if (p.value != pressureFor (note.noteNumber))
            return false;

    return true;
}

/** What the audio thread met while a host thread loaded documents. */
struct LoadWhilePlayingResult
{
    int blocks = 0;
    int tornNotes = 0;
    int wrongNoteOns = 0;
    size_t allocations = 0;
    size_t frees = 0;
    size_t lockWaits = 0;
    std::vector<Note> notesAfter;
};

class PluginStateLoadWhilePlaying : public nvtest::PluginStateProcessorFixture
{
protected:
    LoadWhilePlayingResult run();
};
} // namespace

LoadWhilePlayingResult PluginStateLoadWhilePlaying::run()
{
    auto processor = makeProcessor();
    nvtest::FakePlayHead playHead;
    playHead.playing = true;
    playHead.bpm = 480.0; // the sketch's sixteen bars pass many times during the run
    playHead.loopEndPpq = kNotesPerDocument * 0.5; // the test moves the host back to 0 there
    processor->setPlayHead (&playHead);
    processor->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);

    const auto documentA = makeDocument (30);
    const auto documentB = makeDocument (70);

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    const auto playBlock = [&] {
        audio.clear();
        midi.clear();
        processor->processBlock (audio, midi);
        playHead.advance (kBlockSize, kSampleRate);
        if (playHead.ppq >= playHead.loopEndPpq)
            playHead.ppq -= playHead.loopEndPpq;
    };

    // Both documents play through once first, so the block's lists have grown to their size.
    for (const auto* document : { &documentA, &documentB })
    {
        load (*processor, *document);

        for (int i = 0; i < 200; ++i)
            playBlock();
    }

    std::atomic<bool> loading { true };
    std::atomic<int> tornNotes { 0 }, wrongNoteOns { 0 }, blocks { 0 };
    std::atomic<size_t> allocations { 0 }, frees { 0 }, lockWaits { 0 };

    std::thread audioThread ([&] {
        while (loading.load())
        {
            {
                nvtest::AllocationCounter counter;
                nvtest::LockWaitCounter waits;
                playBlock();
                allocations += counter.count();
                frees += counter.frees();
                lockWaits += waits.count();
            }

            ++blocks;

            for (const auto metadata : midi)
            {
                const auto message = metadata.getMessage();

                if (message.isNoteOn() && message.getVelocity() != velocityFor (message.getNoteNumber()))
                    ++wrongNoteOns;
            }

            // The block has let go of its snapshot; this thread is the store's one reader again.
            const auto snapshot = processor->noteStore.acquireSnapshot();

            for (const auto& note : snapshot.getNotes())
                if (! isWhole (note))
                    ++tornNotes;
        }
    });

    std::thread hostThread ([&] {
        juce::MemoryBlock saved;

        auto& store = processor->noteStore;

        for (int round = 0; round < kLoadRounds; ++round)
        {
            load (*processor, round % 2 == 0 ? documentA : documentB);

            // Undoable edits that keep every note whole (its values still follow its note number):
            // each replaces one shared record while the audio thread may hold the old one.
            const auto notes = store.copyNotes();

            for (int i = 0; i < kEditsPerRound; ++i)
            {
                const auto& note = notes[(size_t) ((round * 7 + i * 5) % (int) notes.size())];
                store.pushUndo();

                switch (i % 3)
                {
                    case 0:  store.moveNote (note.id, note.noteNumber, note.startBeat + 0.125); break;
                    case 1:  store.setLength (note.id, 0.5); break;
                    default: store.setGhosted (note.id, true); break;
                }
            }

            store.undo();
            store.undo();
            store.redo();
            processor->getStateInformation (saved);
        }

        loading = false;
    });

    hostThread.join();
    audioThread.join();

    LoadWhilePlayingResult result;
    result.blocks = blocks.load();
    result.tornNotes = tornNotes.load();
    result.wrongNoteOns = wrongNoteOns.load();
    result.allocations = allocations.load();
    result.frees = frees.load();
    result.lockWaits = lockWaits.load();
    result.notesAfter = processor->noteStore.copyNotes();

    processor->releaseResources();
    processor->setPlayHead (nullptr);
    return result;
}

TEST_F (PluginStateLoadWhilePlaying, AudioThreadPlaysOnlyWholeNotes)
{
    const auto result = run();

    EXPECT_GT (result.blocks, 0);
    EXPECT_EQ (result.tornNotes, 0);
    EXPECT_EQ (result.wrongNoteOns, 0);
    EXPECT_EQ (result.lockWaits, 0u); // the block never waits for the loading thread

    // The last load is whole in the store.
    ASSERT_EQ (result.notesAfter.size(), (size_t) kNotesPerDocument);
    EXPECT_EQ (result.notesAfter.front().noteNumber, 70);
}

// A load publishes once, so the block's lists go from one whole sketch to the next and reuse
// their slots: documents of the same shape cost the audio thread no allocation. Snapshots and the
// notes they share are freed by the writer alone.
TEST_F (PluginStateLoadWhilePlaying, AudioThreadNeverAllocatesOrFreesDuringLoadsAndEdits)
{
    const auto result = run();
    EXPECT_EQ (result.allocations, 0u) << "in " << result.blocks << " blocks";
    EXPECT_EQ (result.frees, 0u) << "in " << result.blocks << " blocks";
}
