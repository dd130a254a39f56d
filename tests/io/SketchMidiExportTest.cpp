/*
 * Exports a small sketch to MIDI files, reads them back with the test reader and looks for exact
 * event bytes. The fixture's store holds one note with micro-pitch and one controller lane, so
 * each export has something to bend and something to copy. The tests compare what is written when
 * a processor supplies tempo, output mode and bend ranges with what is written when none is given.
 */
#include "io/MidiExportTestSupport.h"
#include "io/SketchMidiExport.h"
#include "model/NoteStore.h"
#include "processor/FakeMidiPorts.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <gtest/gtest.h>

using namespace nvtest;

namespace
{
// Reads the exported file back and returns its only track. The file is deleted before the checks
// on its content, so a failing check leaves nothing behind. With no track at all, at (0) throws
// and the test fails there.
std::vector<SmfEvent> trackOfFile (const juce::String& path)
{
    EXPECT_TRUE (path.isNotEmpty());
    const auto contents = readSmfFile (juce::File (path));
    juce::File (path).deleteFile();   // the export sweeps only files a week old
    EXPECT_EQ (contents.tracks.size(), 1u);
    return contents.tracks.at (0);
}

bool containsBytes (const std::vector<SmfEvent>& track, const std::string& hex)
{
    for (const auto& e : track)
        if (hexText (e.bytes) == hex)
            return true;

    return false;
}

class SketchMidiExportTest : public ::testing::Test
{
protected:
    // The lane's single point becomes B4 07 7F in every export: status B0 plus channel 5 - 1,
    // controller 7, and the value 1.0 scaled to 127.
    SketchMidiExportTest()
    {
        const int id = store.createNote (60, 0.0, 1.0);
        store.setMicroPitch (id, 0.5);

        CcLane volume;
        volume.id = 1;
        volume.ccNumber = 7;
        volume.channel = 5;
        volume.points = { { 0.0, 1.0 } };
        store.replaceCcLanes ({ volume });
    }

    ScopedTmpDir tmp;
    FakeMidiPorts ports;
    NoteStore store;
};
} // namespace

TEST_F (SketchMidiExportTest, ReadsTempoOutputModeAndBendRangesFromTheProcessor)
{
    NorvalentoAudioProcessor processor (ports, MillisecondClock::system(), MidiBridgeOut::Drive::caller);
    // 10 bpm would be 6,000,000 microseconds per beat. The files hold 2D C6 C0, which is
    // 3,000,000, or 20 bpm: the tempo is raised to that before it is written.
    processor.tempoBpm = 10.0;
    processor.midiOutputMode = 1;
    processor.monoBendRange = 0;
    processor.mpePitchBendRange = 200;

    const auto standard = trackOfFile (SketchMidiExport::exportMidiFile (&store, &processor, { 3, 4 }));
    EXPECT_EQ (hexText (standard.at (0).bytes), "FF 51 03 2D C6 C0");
    EXPECT_EQ (hexText (standard.at (1).bytes), "FF 58 04 03 02 01 60");
    EXPECT_TRUE (containsBytes (standard, "B0 06 01"));   // pitch-wheel set-up, range clamped to 1
    // Centre 8192 plus half of 8192 is 12288, or 96 x 128, so the low byte is 00 and the high byte
    // 60.
    EXPECT_TRUE (containsBytes (standard, "E0 00 60"));   // half a semitone at range 1
    EXPECT_TRUE (containsBytes (standard, "B4 07 7F"));   // the store's lane

    const auto mpe = trackOfFile (SketchMidiExport::exportMpeMidiFile (&store, &processor, { 3, 4 }));
    EXPECT_EQ (hexText (mpe.at (0).bytes), "FF 51 03 2D C6 C0");
    EXPECT_TRUE (containsBytes (mpe, "BF 06 60"));        // member range clamped to 96
    EXPECT_FALSE (containsBytes (mpe, "BF 06 48"));
    EXPECT_TRUE (containsBytes (mpe, "B4 07 7F"));
}

TEST_F (SketchMidiExportTest, WithoutAProcessorExportsAt120BpmWithMpeChainsAndRange48)
{
    const auto standard = trackOfFile (SketchMidiExport::exportMidiFile (&store, nullptr, {}));
    // 07 A1 20 is 500,000 microseconds per beat, which is 120 bpm.
    EXPECT_EQ (hexText (standard.at (0).bytes), "FF 51 03 07 A1 20");
    EXPECT_TRUE (eventsOfKind (standard, { 0xE0 }).empty());   // no shared wheel
    EXPECT_FALSE (containsBytes (standard, "B0 65 00"));

    const auto mpe = trackOfFile (SketchMidiExport::exportMpeMidiFile (&store, nullptr, {}));
    // Status B1 is channel 2, and 30 is 48 in hexadecimal.
    EXPECT_TRUE (containsBytes (mpe, "B1 06 30"));
}

TEST_F (SketchMidiExportTest, AppendsTheStoreLanesToASequence)
{
    juce::MidiMessageSequence seq;
    SketchMidiExport::appendCcLaneEvents (seq, &store);

    ASSERT_EQ (seq.getNumEvents(), 1);
    // The braces build a byte vector from a pointer range over the message's three raw bytes; the
    // sequence owns the message, so it must still be alive here.
    EXPECT_EQ (hexText ({ seq.getEventPointer (0)->message.getRawData(),
                          seq.getEventPointer (0)->message.getRawData() + 3 }), "B4 07 7F");
}
