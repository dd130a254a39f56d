#include "processor/NorvalentoAudioProcessor.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

// Notes that were sent must always be let go: after a panic, a stop and a new prepare, whatever
// the host output switch says.
namespace
{
using nvtest::kRate;
using nvtest::kBlock;

Note longNote (int noteNumber)
{
    Note note;
    note.noteNumber = noteNumber;
    note.startBeat = 0.0;
    note.lengthBeats = 16.0;
    return note;
}
} // namespace

TEST (ProcessBlockNoteOffs, PanicAndStopReachTheHostWithItsMidiOutputOff)
{
    // The note went to the host while its output was on; the user then turned host output off.
    enum class Release { panic, stop };

    for (const auto release : { Release::panic, Release::stop })
    {
        const char* name = release == Release::panic ? "panic" : "stop";
        NorvalentoAudioProcessor processor;
        processor.noteStore.addNoteWithData (longNote (60));
        nvtest::ProcessorDriver driver (processor, kRate, kBlock);

        processor.togglePlayback (0.0); // the own transport, so that a stop request ends it
        driver.run (2);
        ASSERT_EQ (nvtest::countNoteMessages (driver.output(), 60, true), 1) << name;

        processor.midiOutputEnabled = false;
        driver.clearOutput();
        driver.run (1);
        EXPECT_TRUE (driver.output().empty()) << name << ": a played block stays away from the host";

        if (release == Release::panic)
            processor.panicRequested = true;
        else
            processor.stopPlayback();

        driver.run (1);
        EXPECT_EQ (nvtest::countNoteMessages (driver.output(), 60, false), 1) << name;

        if (release == Release::panic)
        {
            EXPECT_TRUE (std::any_of (driver.output().begin(), driver.output().end(), [] (const nvtest::TimedMidi& m) {
                return m.message.isControllerOfType (123) && m.message.getChannel() == 16;
            }));
        }

        driver.clearOutput();
        driver.run (2);
        EXPECT_TRUE (driver.output().empty()) << name;
    }
}

TEST (ProcessBlockNoteOffs, NotesSoundingAtANewPrepareAreLetGoInTheNextBlock)
{
    for (const int mode : { NoteMidiEngine::kMpeMode, NoteMidiEngine::kMonoBendMode })
    {
        NorvalentoAudioProcessor processor;
        processor.setMidiOutputMode (mode);
        processor.noteStore.addNoteWithData (longNote (60));
        processor.noteStore.addNoteWithData (longNote (64));
        nvtest::ProcessorDriver driver (processor, kRate, kBlock);
        driver.playHead.playing = true;
        driver.run (2);
        ASSERT_EQ (nvtest::countNoteMessages (driver.output(), 60, true), 1) << mode;

        // The host changes its block size while the notes sound.
        processor.prepareToPlay (kRate, kBlock / 2);
        driver.clearOutput();
        driver.run (1);

        const auto& out = driver.output();
        EXPECT_EQ (nvtest::countNoteMessages (out, 60, false), 1) << mode;
        EXPECT_EQ (nvtest::countNoteMessages (out, 64, false), 1) << mode;

        // They go on sounding: struck again after their note-offs.
        EXPECT_EQ (nvtest::countNoteMessages (out, 60, true), 1) << mode;
        const auto offAt = std::find_if (out.begin(), out.end(), [] (const nvtest::TimedMidi& m) {
            return m.message.isNoteOff() && m.message.getNoteNumber() == 60;
        });
        const auto onAt = std::find_if (out.begin(), out.end(), [] (const nvtest::TimedMidi& m) {
            return m.message.isNoteOn() && m.message.getNoteNumber() == 60;
        });
        EXPECT_LT (offAt - out.begin(), onAt - out.begin()) << mode;

        // A prepare with nothing sounding sends nothing.
        driver.playHead.playing = false;
        driver.run (1);
        processor.prepareToPlay (kRate, kBlock);
        driver.clearOutput();
        driver.run (2);
        EXPECT_TRUE (driver.output().empty()) << mode;
    }
}
