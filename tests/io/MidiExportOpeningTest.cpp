/*
 * Checks the bytes that open an exported file: the header chunk, then the tempo and time signature
 * at the head of the track. Inputs around one plain note go through a sequence builder, the
 * export's file writer and the test's own reader, and the result is compared as hex text. The
 * tempo must be event 0 and the time signature event 1, because the tests index those positions
 * directly.
 */
#include "io/MidiExportTestSupport.h"
#include "io/MpeMidiExport.h"
#include "io/StandardMidiExport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace nvtest;

namespace
{
enum class ExportKind { standard, pitchWheel, mpe };

// The inputs are a copy, so setting the output mode here leaves the caller's untouched.
std::vector<SmfEvent> trackOf (ExportKind kind, MidiExportInputs inputs)
{
    if (kind == ExportKind::mpe)
        return mpeTrack (inputs);

    inputs.midiOutputMode = kind == ExportKind::pitchWheel ? 1 : 0;
    return standardTrack (inputs);
}
} // namespace

TEST (MidiExportOpening, EveryKindIsOneFormat1TrackAt480TicksOpeningWithTempoAndTimeSignature)
{
    for (auto kind : { ExportKind::standard, ExportKind::pitchWheel, ExportKind::mpe })
    {
        SCOPED_TRACE ((int) kind);
        const auto inputs = inputsWith ({ plainNote (1, 60, 0.0, 1.0) });
        const auto contents = writeAndRead (kind == ExportKind::mpe ? MpeMidiExport::buildSequence (inputs)
                                                              : StandardMidiExport::buildSequence (inputs));

        // After the length of 6 come format 1, one track and 01 E0, which is 256 + 224 = 480
        // ticks.
        EXPECT_EQ (hexText (contents.headerChunk), "4D 54 68 64 00 00 00 06 00 01 00 01 01 E0");
        ASSERT_EQ (contents.tracks.size(), 1u);

        const auto& track = contents.tracks[0];
        // Three events at least, so that the first, second and last checked below are different
        // ones.
        ASSERT_GE (track.size(), 3u);
        EXPECT_EQ (track[0].tick, 0);
        EXPECT_EQ (hexText (track[0].bytes), "FF 51 03 07 A1 20");
        EXPECT_EQ (track[1].tick, 0);
        EXPECT_EQ (hexText (track[1].bytes), "FF 58 04 04 02 01 60");
        EXPECT_EQ (hexText (track.back().bytes), "FF 2F 00");
    }
}

TEST (MidiExportOpening, TempoIsClampedTo20To999AndFallsBackTo120)
{
    // The three bytes hold 60,000,000 / bpm. Zero and negative tempos must be caught before
    // clamping, which would otherwise turn -40 into 20 bpm and write 2D C6 C0.
    const struct { double bpm; const char* micros; } cases[] = {
        { 120.0, "07 A1 20" },                                      // 500,000 us
        { 10.0, "2D C6 C0" },                                       // written as 20 bpm: 3,000,000 us
        { 20.0, "2D C6 C0" },
        { 1500.0, "00 EA 9C" },                                     // written as 999 bpm: 60,060 us
        { 999.0, "00 EA 9C" },
        { 90.0, "0A 2C 2B" },                                       // 666,666.67 rounds to 666,667
        { 0.0, "07 A1 20" },                                        // no tempo: 120 bpm
        { -40.0, "07 A1 20" },
        { std::numeric_limits<double>::quiet_NaN(), "07 A1 20" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        auto inputs = inputsWith ({ plainNote (1, 60, 0.0, 1.0) });
        inputs.tempoBpm = c.bpm;

        for (auto kind : { ExportKind::standard, ExportKind::mpe })
            EXPECT_EQ (hexText (trackOf (kind, inputs).at (0).bytes), std::string ("FF 51 03 ") + c.micros);
    }
}

TEST (MidiExportOpening, TimeSignatureDenominatorIsWrittenAsItsPowerOfTwo)
{
    // For 7/16 the second byte is 4, since 16 is 2 to the 4th. A denominator of 5 has no such
    // power, and a numerator of 0 also brings back the whole 4/4.
    const struct { int numerator, denominator; const char* bytes; } cases[] = {
        { 3, 4, "03 02" },
        { 6, 8, "06 03" },
        { 7, 16, "07 04" },
        { 5, 1, "05 00" },
        { 0, 4, "04 02" },    // a signature the document cannot hold is written as 4/4
        { 4, 5, "04 02" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        auto inputs = inputsWith ({ plainNote (1, 60, 0.0, 1.0) });
        inputs.timeSignature = { c.numerator, c.denominator };
        EXPECT_EQ (hexText (trackOf (ExportKind::standard, inputs).at (1).bytes),
                   std::string ("FF 58 04 ") + c.bytes + " 01 60");
    }
}
