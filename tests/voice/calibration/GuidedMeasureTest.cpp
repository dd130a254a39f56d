/*
 * Checks the measurement arithmetic on plain values, with no panel or engine behind it. Levels
 * become dB, and dB become gates, an expression floor and a gain trim; note histograms become one
 * pick per take, and two picks become a range with margins. PitchTakes carries state from call to
 * call, so a test starts a take, adds counts and then analyses it, and the second take is judged
 * against the first one's pick. Banner, log and input check texts are compared in full, so a
 * change of wording fails here.
 */
#include "voice/calibration/GuidedMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace GuidedMeasureTest
{
namespace gm = guidedmeasure;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

//==================================================================================================
// Take levels and readouts

TEST (GuidedMeasure, RoomOfZerosReadsTheFloorAndNoSamplesReadNoSignal)
{
    // -90 is the floor for measured silence, -100 means nothing was measured. The count decides
    // between them: a valid pointer with 0 samples also gives -100.
    const std::vector<float> zeros (40, 0.0f);
    EXPECT_FLOAT_EQ (gm::takeLevelDb (zeros.data(), (int) zeros.size(), true), -90.0f);
    EXPECT_FLOAT_EQ (gm::takeLevelDb (zeros.data(), 0, true), -100.0f);
    EXPECT_FLOAT_EQ (gm::takeLevelDb (nullptr, 0, false), -100.0f);
    EXPECT_EQ (gm::describeLevelTake (0, zeros.data(), 0), "no signal");
    EXPECT_EQ (gm::describeLevelTake (0, zeros.data(), 5), "room -90.0 dB");
}

TEST (GuidedMeasure, TheRoomTakeIsItsMeanAndTheOthersTheirPeak)
{
    // Mean 0.01 (-40 dB), peak 0.1 (-20 dB).
    const std::vector<float> levels { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f };
    // The mean is taken over amplitudes before the conversion: 0.1 / 10 = 0.01, which is -40 dB.
    // Averaging dB values, with zeros at -90, would give (9 * -90 - 20) / 10 = -83.
    EXPECT_NEAR (gm::takeLevelDb (levels.data(), 10, true), -40.0f, 1e-4f);
    EXPECT_NEAR (gm::takeLevelDb (levels.data(), 10, false), -20.0f, 1e-4f);
    EXPECT_EQ (gm::describeLevelTake (0, levels.data(), 10), "room -40.0 dB");
    EXPECT_EQ (gm::describeLevelTake (1, levels.data(), 10), "quiet -20.0 dB");
    EXPECT_EQ (gm::describeLevelTake (2, levels.data(), 10), "loud -20.0 dB");
}

TEST (GuidedMeasure, LevelsThatAreNoNumberCountAsSilence)
{
    // Left in, the infinity would win the peak, and a single NaN would make the mean NaN and carry
    // on into every gate derived from it.
    const std::vector<float> levels { kNaN, std::numeric_limits<float>::infinity(), kNaN };
    EXPECT_FLOAT_EQ (gm::takeLevelDb (levels.data(), 3, false), -90.0f);
    EXPECT_FLOAT_EQ (gm::takeLevelDb (levels.data(), 3, true), -90.0f);
    EXPECT_FLOAT_EQ (gm::levelToDb (kNaN), -90.0f);
}

TEST (GuidedMeasure, ATraceKeepsTheNewest110Levels)
{
    gm::TakeTrace trace;

    // 300 values overfill the 110 slots, so 0 to 189 drop out. The newest ends up in the last
    // slot, so reading front to back gives time order.
    for (int i = 0; i < 300; ++i)
    {
        gm::appendLevel (trace, (float) i);
        ASSERT_LE (trace.count, gm::kTraceLength);
    }

    EXPECT_EQ (trace.count, 110);
    EXPECT_FLOAT_EQ (trace.levels.front(), 190.0f);
    EXPECT_FLOAT_EQ (trace.levels.back(), 299.0f);
}

//==================================================================================================
// Gates and Loudness Range

TEST (GuidedMeasure, GatesFromTheVolumeTakes)
{
    struct Case
    {
        const char* what;
        gm::GateInputs in;
        float on, off, floor;
    };

    // The fourth input, the room's peak, is a linear amplitude while the three before it are dB,
    // hence this conversion.
    const auto peak = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    // The on gate is quiet - 8. The off gate is the highest of room peak + 3, room + 4 and on - 6,
    // but at most on - 2. Second row: -30 - 8 = -38, then max (-52, -56, -44) = -44. Third row:
    // the peak gives -35, which the limit pulls down to -40. The floor is quiet - 3 in all three.
    const Case cases[] {
        // -48 is under room + 10 = -35: halfway between quiet and room.
        { "quiet near the room", { -45.0f, -40.0f, -10.0f, peak (-44.0f) }, -42.5f, -40.0f - 4.5f, -43.0f },
        { "quiet well above the room", { -60.0f, -30.0f, -10.0f, peak (-55.0f) }, -38.0f, -44.0f, -33.0f },
        // The room's peak sits high: the off gate stays 2 dB under the on gate.
        { "a loud room peak", { -60.0f, -30.0f, -10.0f, peak (-38.0f) }, -38.0f, -40.0f, -33.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = gm::computeGates (c.in);
        // Loud at -10 is 4 dB away from the -6 target, yet nothing moves, because these inputs
        // leave gainEnabled unset.
        EXPECT_FALSE (r.gainMoved);
        EXPECT_NEAR (r.onDb, c.on, 1e-4f);
        EXPECT_NEAR (r.offDb, c.off, 1e-4f);
        EXPECT_NEAR (r.floorDb, c.floor, 1e-4f);
        EXPECT_NEAR (r.gateOn, std::pow (10.0f, c.on / 20.0f), 1e-6f);
        EXPECT_NEAR (r.gateOff, std::pow (10.0f, c.off / 20.0f), 1e-6f);
    }
}

TEST (GuidedMeasure, GateSameAndAnchorQuietFollowTheNoteOnGate)
{
    // The on gate is -30 - 8 = -38. On their own rules the off gate would be -44 and the floor
    // -33; the two switches put both at the on level instead.
    gm::GateInputs in { -60.0f, -30.0f, -10.0f, 0.001f };
    in.gateSame = in.anchorQuiet = true;
    const auto r = gm::computeGates (in);
    EXPECT_FLOAT_EQ (r.offDb, -38.0f);
    EXPECT_FLOAT_EQ (r.floorDb, -38.0f);
    EXPECT_FLOAT_EQ (r.gateOn, r.gateOff);
}

TEST (GuidedMeasure, TheGainTrimBringsLoudToMinusSixAndMovesEveryLevel)
{
    gm::GateInputs in { -60.0f, -40.0f, -20.0f, 0.001f };
    in.gainEnabled = true;
    in.gainDb = 0.0f;
    auto r = gm::computeGates (in);
    ASSERT_TRUE (r.gainMoved);
    EXPECT_FLOAT_EQ (r.newGainDb, 14.0f);
    EXPECT_FLOAT_EQ (r.roomDb, -46.0f);
    EXPECT_FLOAT_EQ (r.quietDb, -26.0f);
    EXPECT_FLOAT_EQ (r.loudDb, -6.0f);
    // The gates come from the moved levels: -26 - 8 = -34, above room + 10 = -36.
    EXPECT_FLOAT_EQ (r.onDb, -34.0f);

    // 0.3 dB off is not worth a move.
    in.loudDb = -5.7f;
    r = gm::computeGates (in);
    EXPECT_FALSE (r.gainMoved);
    EXPECT_FLOAT_EQ (r.newGainDb, 0.0f);
    EXPECT_FLOAT_EQ (r.loudDb, -5.7f);

    // The gain stays within -12..48.
    EXPECT_FLOAT_EQ (gm::trimmedGainDb (40.0f, -60.0f), 48.0f);
    // Without the limits these two would come to 40 + 54 = 94 and 0 - 26 = -26.
    EXPECT_FLOAT_EQ (gm::trimmedGainDb (0.0f, 20.0f), -12.0f);
}

TEST (GuidedMeasure, SilentOrBrokenTakesGiveNoGate)
{
    // A room at the -90 floor is usable, but the quiet and loud takes must hold a signal. A NaN in
    // the room level or in its peak refuses the whole set.
    EXPECT_TRUE (gm::levelsUsable ({ -90.0f, -40.0f, -10.0f, 0.0f }));
    EXPECT_FALSE (gm::levelsUsable ({ -90.0f, -90.0f, -10.0f, 0.0f }));
    EXPECT_FALSE (gm::levelsUsable ({ -60.0f, -40.0f, -100.0f, 0.0f }));
    EXPECT_FALSE (gm::levelsUsable ({ kNaN, -40.0f, -10.0f, 0.0f }));
    EXPECT_FALSE (gm::levelsUsable ({ -60.0f, -40.0f, -10.0f, kNaN }));
    // Exactly 0, where the plain formula would give 10^(-100 / 20) = 0.00001.
    EXPECT_FLOAT_EQ (gm::gateFromDb (-100.0f), 0.0f);
}

TEST (GuidedMeasure, GatesBannerRoundsEachValue)
{
    gm::GateResult r;
    r.onDb = -42.5f;
    r.offDb = -47.6f;
    r.floorDb = -43.2f;
    // Halves round away from zero: -42.5 becomes -43, where adding 0.5 and flooring would give
    // -42. The start and the floor therefore print alike although they are 0.7 dB apart.
    EXPECT_EQ (gm::gatesBannerText (r), "Note starts at -43 dB, stops at -48 dB. Expression spans -43 to 0 dB.");
}

//==================================================================================================
// PITCH takes

/** A take's histogram as given, other notes empty. */
gm::PitchTakes withHistogram (int take, std::initializer_list<std::pair<int, int>> counts)
{
    gm::PitchTakes p;
    // The counts go in after the start, so that resetting the take cannot discard them. The frame
    // total is not filled in, so the picks and refusals in these tests come from the counts alone.
    gm::startPitchTake (p, take);

    for (auto [note, count] : counts)
        p.pitchHistogram[(size_t) gm::pitchSide (take)][(size_t) note] = count;

    return p;
}

TEST (GuidedMeasure, TheLowestTakeWalksDownToANoteHeldLongEnough)
{
    // Threshold max(3, 30 / 6) = 5: the three empty notes 49..47 are passed, 46 qualifies, and
    // the fourth empty note in a row (42) ends the walk.
    auto p = withHistogram (0, { { 50, 30 }, { 46, 6 }, { 41, 6 } });
    gm::analyzePitchGlide (p, 0);
    EXPECT_EQ (p.pickedNote[0], 46);
    EXPECT_TRUE (p.pitchRefusal.isEmpty());

    // 4 at 46 is under the threshold; being a note at all, it still ends the empty run, so the
    // walk goes on past it, and again stops at the fourth empty note before 41.
    p = withHistogram (0, { { 50, 30 }, { 46, 4 }, { 41, 6 } });
    gm::analyzePitchGlide (p, 0);
    EXPECT_EQ (p.pickedNote[0], 50);

    // The HIGHEST take walks up.
    p = withHistogram (1, { { 70, 30 }, { 73, 5 } });
    // Only 71 and 72 are empty on the way up, and 73 holds exactly the threshold of 30 / 6 = 5,
    // which is enough.
    gm::analyzePitchGlide (p, 1);
    EXPECT_EQ (p.pickedNote[1], 73);
}

TEST (GuidedMeasure, PitchTakesThatCannotBeUsed)
{
    // Seven counts are too few to pass as singing, however steady the note, and the pick stays at
    // -1.
    auto p = withHistogram (0, { { 50, 7 } });
    gm::analyzePitchGlide (p, 0);
    EXPECT_EQ (p.pitchRefusal, "no pitch heard - sing during the countdown");
    EXPECT_EQ (p.pickedNote[0], -1);

    // Enough counts, but spread: the best note and its neighbours hold 10.
    p = withHistogram (1, { { 60, 6 }, { 61, 4 }, { 62, 4 }, { 70, 6 } });
    gm::analyzePitchGlide (p, 1);
    EXPECT_EQ (p.pitchRefusal, "hold the high note steadier");
    EXPECT_EQ (gm::describePitchTake (p, 1), "hold the high note steadier");

    p = withHistogram (0, { { 60, 6 }, { 61, 4 }, { 62, 4 } });
    // The fullest note is 60, and 61 is its only neighbour with counts, so 10 of 14 still reads as
    // spread. Centred on 61 the window would hold all 14, but the centre has to be the fullest
    // note.
    gm::analyzePitchGlide (p, 0);
    EXPECT_EQ (p.pitchRefusal, "hold the low note steadier");
}

TEST (GuidedMeasure, ThePairOfPicksGivesTheRangeOrIsRefused)
{
    gm::PitchTakes p;
    p.pickedNote = { 60, -1 };
    // An older range, there to show which refusals drop a range and which keep it.
    p.capturedPitchLo = 40.0f;
    p.capturedPitchHi = 80.0f;
    gm::startPitchTake (p, 1);
    p.pitchHistogram[1][62] = 20;
    // 62 is 2 semitones above 60, which still counts as the same note, and the range is dropped.
    // 63, 3 semitones above, is accepted further down.
    gm::analyzePitchGlide (p, 1);
    EXPECT_EQ (p.pitchRefusal, "both notes were the same - redo the high one");
    EXPECT_FALSE (p.hasRange());

    gm::startPitchTake (p, 1);
    EXPECT_EQ (p.pickedNote[0], 60) << "the other take's pick stays";
    EXPECT_EQ (p.pitchTicksLeft, 150);
    p.pitchHistogram[1][63] = 20;
    gm::analyzePitchGlide (p, 1);
    EXPECT_TRUE (p.pitchRefusal.isEmpty());
    EXPECT_FLOAT_EQ (p.capturedPitchLo, 60.0f);
    EXPECT_FLOAT_EQ (p.capturedPitchHi, 63.0f);
    EXPECT_EQ (gm::describePitchTake (p, 1), "D#5   311 Hz");

    // The margin is 3 semitones below and 5 above, so 60..63 becomes 57..68.
    const auto range = gm::trustedRangeFrom (p.capturedPitchLo, p.capturedPitchHi);
    EXPECT_FLOAT_EQ (range.lo, 57.0f);
    EXPECT_FLOAT_EQ (range.hi, 68.0f);
    EXPECT_EQ (gm::rangeBannerText (range), "Notes outside A4 to G#5 are now treated as octave errors rather than notes.");

    // A refused take leaves the range it found.
    gm::startPitchTake (p, 0);
    // With no counts the take is refused as unheard. Unlike the same-note refusal, this one leaves
    // 60..63 standing, so a failed redo does not cost a valid range.
    gm::analyzePitchGlide (p, 0);
    EXPECT_TRUE (p.hasRange());
}

TEST (GuidedMeasure, ATickAddsTheSpanBetweenItsExtremes)
{
    gm::PitchTakes p;
    gm::startPitchTake (p, 0);
    // The ends may come in either order and are rounded first: 47.6 to 48 and 50.4 to 50, so 48,
    // 49 and 50 get one count each. The live extreme keeps the unrounded 47.6.
    gm::addPitchSpan (p, 0, 50.4f, 47.6f);
    EXPECT_EQ (p.pitchHistogram[0][47], 0);

    for (int n = 48; n <= 50; ++n)
        EXPECT_EQ (p.pitchHistogram[0][(size_t) n], 1);

    EXPECT_EQ (p.pitchHistogram[0][51], 0);
    EXPECT_FLOAT_EQ (p.livePitchExtreme, 47.6f);

    // A pair with a 0 (or no number) adds nothing.
    const auto before = p.pitchHistogram;
    gm::addPitchSpan (p, 0, 0.0f, 52.0f);
    gm::addPitchSpan (p, 0, 52.0f, 0.0f);
    gm::addPitchSpan (p, 0, kNaN, 52.0f);
    EXPECT_EQ (p.pitchHistogram, before);
    EXPECT_FLOAT_EQ (p.livePitchExtreme, 47.6f);

    // The HIGHEST take follows the higher end; notes outside 0..127 land at the ends.
    gm::addPitchSpan (p, 1, 126.0f, 140.0f);
    // One count, not fourteen: the span stops at 127 instead of piling 127 to 140 onto the last
    // note. The live extreme is not limited and keeps 140.
    EXPECT_EQ (p.pitchHistogram[1][127], 1);
    EXPECT_FLOAT_EQ (p.livePitchExtreme, 140.0f);
}

TEST (GuidedMeasure, APitchTakeRunsOutAfterExactly150Ticks)
{
    gm::PitchTakes p;
    gm::startPitchTake (p, 0);
    int ticks = 0;

    // Only ticks that return false are counted here, so the one that ends the take is added
    // afterwards. The bound of 1000 turns an endless take into a failure instead of a hang.
    while (! gm::countPitchTick (p))
        ASSERT_LT (++ticks, 1000);

    EXPECT_EQ (ticks + 1, 150);
    EXPECT_FALSE (gm::countPitchTick (p)) << "a stopped take never runs out twice";
}

TEST (GuidedMeasure, NamesFrequenciesAndTheRangeText)
{
    // The octave is the note divided by 12 with nothing taken off: 60 / 12 = 5. Numbering that
    // calls note 60 C4 would shift every note name expected in these tests.
    EXPECT_EQ (gm::noteName (60), "C5");
    EXPECT_EQ (gm::noteName (61), "C#5");
    EXPECT_EQ (gm::noteFrequency (69), 440);
    EXPECT_EQ (gm::describePitchRange (48.0f, 72.0f), "131-523 Hz   C4-C6   24 st");
    // Equal ends are no range and give an empty text, not "0 st".
    EXPECT_EQ (gm::describePitchRange (60.0f, 60.0f), "");
}

TEST (GuidedMeasure, ThePitchLogRecord)
{
    auto p = withHistogram (0, { { 45, 2 }, { 46, 9 } });
    p.pitchHistogram[1][72] = 12;
    // The record prints this field and does not add up the histograms, which hold 2 + 9 + 12 = 23
    // counts.
    p.pitchFrameTotal = 11;
    p.capturedPitchLo = 46.0f;
    p.capturedPitchHi = 72.0f;
    p.pitchRefusal = "no pitch heard - sing during the countdown";
    // The REFUSED line and the two note sections appear only when there is something to put in
    // them, as the empty record below shows. Lines end in CRLF.
    EXPECT_EQ (gm::pitchCalibLogRecord (p, 1234),
               "\r\n--- glide 1234   ticks=0   frames=11   picked=46.0..72.0\r\n"
               "  REFUSED: no pitch heard - sing during the countdown\r\n"
               "  seq:\r\n"
               "  [LOW]\r\n"
               "    A3 (110 Hz)  2\r\n"
               "    A#3 (117 Hz)  9\r\n"
               "  [HIGH]\r\n"
               "    C6 (523 Hz)  12\r\n");

    gm::PitchTakes empty;
    EXPECT_EQ (gm::pitchCalibLogRecord (empty, 5), "\r\n--- glide 5   ticks=0   frames=0   picked=0.0..0.0\r\n  seq:\r\n");
}

TEST (GuidedMeasure, TheLogGrowsRecordByRecordAndAnUnopenableOneIsSkipped)
{
    // The temporary name is used as a folder. Neither it nor the folder inside it exists yet, so
    // the first append has to create both.
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    const auto log = folder.getChildFile ("Norvalento").getChildFile ("pitch_calib.log");
    ASSERT_TRUE (gm::appendToLog (log, "one\r\n"));
    ASSERT_TRUE (gm::appendToLog (log, "two\r\n"));
    EXPECT_EQ (log.loadFileAsString(), "one\r\ntwo\r\n");

    // A folder where the file should be: nothing written, no crash.
    const auto blocked = folder.getChildFile ("blocked");
    ASSERT_TRUE (blocked.createDirectory());
    EXPECT_FALSE (gm::appendToLog (blocked, "x"));
    EXPECT_FALSE (gm::appendToLog (juce::File(), "x"));
    // A folder that still has content is not removed by a plain file deletion, so the whole tree
    // is cleared here.
    folder.deleteRecursively();
}

//==================================================================================================
// The input check

TEST (GuidedMeasure, TheInputCheck)
{
    struct Case
    {
        const char* what;
        gm::InputCheckInputs in;
        juce::String text;
        juce::uint32 argb;
    };

    // No device is open here either, so the text expected for it shows that file mode is looked at
    // before the device.
    gm::InputCheckInputs file;
    file.fileMode = true;
    file.standalone = true;
    gm::InputCheckInputs alsa;
    alsa.standalone = alsa.deviceOpen = true;
    alsa.deviceType = "ALSA";
    alsa.deviceName = "HDA Intel PCH";
    alsa.lowLatencyType = "JACK";
    auto named = alsa;
    // The device keeps its own name as well; a non-empty input name from the setup wins in the
    // text.
    named.setupInputName = "USB Mic";
    auto jack = alsa;
    // The open type now equals the low latency type, so there is nothing to advise and the text is
    // empty.
    jack.deviceType = "JACK";
    auto asio = alsa;
    asio.deviceType = "Windows Audio";
    asio.lowLatencyType = "ASIO";
    gm::InputCheckInputs none;
    none.standalone = true;
    gm::InputCheckInputs silentBus;
    // With standalone left unset, the bus is checked instead of a device. Indices count from 0, so
    // 2 is C, and 12 is held at the last letter, H.
    silentBus.busIndex = 2;
    auto farBus = silentBus;
    farBus.busIndex = 12;
    auto liveBus = silentBus;
    liveBus.busAlive = true;

    const Case cases[] {
        { "a loaded file", file,
          "Measuring the loaded FILE, not your mic - the room step needs your room. Switch to MIC above.", 0xffeab308 },
        { "ALSA", alsa, "Measuring HDA Intel PCH. A JACK device gives the lowest delay - change it above.", 0xffeab308 },
        { "the setup's input name", named, "Measuring USB Mic. A JACK device gives the lowest delay - change it above.",
          0xffeab308 },
        { "JACK", jack, "", 0 },
        { "not ASIO", asio, "Measuring HDA Intel PCH. An ASIO device gives the lowest delay - change it above.", 0xffeab308 },
        { "no device", none, "No input device. Choose your mic with the button above before measuring.", 0xffef4444 },
        { "a silent bus", silentBus,
          "No audio yet - put Norvalento Audio Send on your mic track and set it to bus C.", 0xffef4444 },
        { "a bus beyond H", farBus,
          "No audio yet - put Norvalento Audio Send on your mic track and set it to bus H.", 0xffef4444 },
        { "audio on the bus", liveBus, "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto check = gm::checkInputDevice (c.in);
        EXPECT_EQ (check.text, c.text);

        // An empty text shows nothing, so its colour is left open and the 0 in those rows is never
        // compared.
        if (c.text.isNotEmpty())
        {
            EXPECT_EQ (check.argb, c.argb);
        }
    }
}
} // namespace GuidedMeasureTest
