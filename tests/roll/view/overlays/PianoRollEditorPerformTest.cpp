#include "roll/editing/RollEditingFixture.h"
#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/overlays/RollPerformTake.h"
#include "roll/view/RollScale.h"
#include "roll/view/RollTimeline.h"

#include <gtest/gtest.h>

namespace nvtest
{
/** The editing roll with the Perform tool on a playing roll, the mouse where the test puts it
    and the modifiers it holds. */
class PianoRollEditorPerform : public RollEditingFixture
{
public:
    PianoRollEditorPerform()
    {
        roll.subsystems = &fakes;
        roll.tools.currentTool = RollToolState::performTool;
        roll.timeline.isPlaying = true;
        roll.mousePositionSource = [this] { return std::optional<juce::Point<float>> (mouse); };
        roll.modifierKeysSource = [this] { return mods; };
        ScopedTakeSettings::settings().recordCaptureLFOs = true;
    }

    /** One tick with the play head at a beat and the mouse at a pitch's height. */
    void tickAt (double beat, double pitch)
    {
        roll.timeline.playheadBeat = beat;
        mouse = { 300.0f, yAt (pitch) };
        roll.timerCallback();
    }

    FakeRollSubsystems fakes;
    ScopedTakeSettings restoreTakeSettings;
    juce::Point<float> mouse { 300.0f, 300.0f };
    juce::ModifierKeys mods;
};

TEST_F (PianoRollEditorPerform, ARowsCentreRecordsItsPitchAndHalfARowUpHalfASemitoneMore)
{
    roll.perform.performArmed = true;
    tickAt (1.0, 60.0);
    EXPECT_FALSE (roll.perform.performArmed);
    EXPECT_TRUE (roll.perform.performRecording);
    ASSERT_EQ (roll.perform.performSamples.size(), 1u) << "the start's sample; the step adds none at the same beat";
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[0].pitch, 60.0);

    roll.timeline.playheadBeat = 1.5;
    mouse = { 300.0f, yAt (60.0) - 10.0f };
    roll.timerCallback();
    ASSERT_EQ (roll.perform.performSamples.size(), 2u);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[1].pitch, 60.5);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[1].beat, 1.5);

    // The play position has to move on by more than 0.01 beat for the next sample.
    tickAt (1.505, 62.0);
    EXPECT_EQ (roll.perform.performSamples.size(), 2u);
}

TEST_F (PianoRollEditorPerform, PitchUnderTheMouseRisesContinuouslyAndTheOutermostRowsContinue)
{
    // The editing view: rows of 20 px from y 100, top row 72 (scrollY 55).
    const struct
    {
        float y;
        double pitch;
    } cases[] = {
        { yAt (60.0), 60.0 },
        { yAt (60.0) + 9.0f, 59.55 },
        { yAt (60.0) - 9.999f, 60.49995 },
        { 100.0f, 72.5 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (RollPerformTake::pitchUnderY (c.y, 100.0f, 20.0f, 55.0f), c.pitch, 1e-5) << c.y;

    // Far below the last row: row 0 goes on downwards; above the first: row 127 goes on upwards.
    EXPECT_NEAR (RollPerformTake::pitchUnderY (100.0f + 20.0f * 80.0f, 100.0f, 20.0f, 55.0f), -7.5, 1e-9);
    EXPECT_NEAR (RollPerformTake::pitchUnderY (-2000.0f, 100.0f, 20.0f, 55.0f), 127.0 + (20.0 * -55.0 + 110.0 + 2000.0) / 20.0, 1e-9);
}

TEST_F (PianoRollEditorPerform, OneLoopedPassStoresOneNoteNeverLongerThanTheLoop)
{
    // The end marker is switched off (the default): the song has no end; the loop plays 0..4.
    ASSERT_TRUE (roll.timeline.loopMarkerGhosted);
    ASSERT_GE (roll.getSongEndBeat(), RollTimeline::kUnboundedSongEnd);
    roll.timeline.playRangeEndBeat = 4.0;
    roll.perform.performArmed = true;

    for (int i = 0; i < 40; ++i)
        tickAt (i * 0.1, 60.0 + (i < 20 ? 0.0 : 1.0));

    EXPECT_TRUE (notes().empty());
    tickAt (0.02, 64.0); // the wrap

    const auto stored = notes();
    ASSERT_EQ (stored.size(), 1u);
    const auto& note = stored.front();
    EXPECT_DOUBLE_EQ (note.startBeat, 0.0);
    EXPECT_DOUBLE_EQ (note.lengthBeats, 4.0) << "extended to the loop's end, not a million beats";
    EXPECT_EQ (note.velocity, 100);
    EXPECT_EQ (note.noteNumber, 61) << "the rounded mean of the samples and the end";
    EXPECT_NEAR (note.pitchOffsetAtNormalised (0.25), -1.0, 1e-9);
    EXPECT_NEAR (note.pitchOffsetAtNormalised (0.99), 0.0, 1e-9);
    ASSERT_EQ (fakes.detections.size(), 1u) << "finished as a drawn take";
    EXPECT_EQ (fakes.detections[0].minSwing, 0.12);

    // One undo step takes the note away; the next take started at the wrap.
    store().undo();
    EXPECT_TRUE (notes().empty());
    ASSERT_EQ (roll.perform.performSamples.size(), 1u);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[0].beat, 0.02);
    EXPECT_DOUBLE_EQ (roll.perform.performSamples[0].pitch, 64.0);
}

TEST_F (PianoRollEditorPerform, ATakesCurvesAreItsSamplesAloneAsInsertingThemOneByOneLeavesThem)
{
    // Reduction "Off" and no LFO capture: the stored curves are what the commit built.
    ScopedTakeSettings::settings().recordSimplifyMode = 2;
    ScopedTakeSettings::settings().recordCaptureLFOs = false;
    roll.timeline.playRangeEndBeat = 4.0;
    roll.perform.performExprMode = 1;
    roll.perform.performArmed = true;

    for (int i = 0; i < 8; ++i)
    {
        roll.perform.performExprValue = 0.3 + 0.04 * i;
        tickAt (i * 0.5, 60.0 + 0.25 * (i % 3));
    }

    auto samples = roll.perform.performSamples;
    samples.push_back ({ 4.0, samples.back().pitch, samples.back().expression });   // held to the loop's end
    tickAt (0.02, 60.0);

    const auto stored = notes();
    ASSERT_EQ (stored.size(), 1u);
    const auto& take = stored.front();

    // The pressure lane holds the samples and the point at 1: no default points beside them.
    ASSERT_EQ (take.pressurePoints.size(), samples.size() + 1);
    EXPECT_DOUBLE_EQ (take.pressurePoints.front().value, 0.3);
    EXPECT_DOUBLE_EQ (take.pressurePoints.back().value, samples.back().expression);
    const auto pairs = [] (const CurvePointList& points)
    {
        std::vector<std::pair<double, double>> list;

        for (const auto& p : points)
            list.emplace_back (p.time, p.value);

        return list;
    };

    // The pitch curve equals a note given the same samples one insert at a time; the slide lane,
    // without a target, is a new note's.
    const int reference = store().createNote (take.noteNumber, 0.0, 4.0);
    EXPECT_EQ (pairs (take.slidePoints), pairs (store().findNote (reference)->slidePoints));
    store().setPitchPoints (reference, {});

    for (const auto& sample : samples)
        store().insertPitchPoint (reference, sample.beat / 4.0, sample.pitch - take.noteNumber);

    store().insertPitchPoint (reference, 1.0, samples.back().pitch - take.noteNumber);
    EXPECT_EQ (pairs (take.pitchPoints), pairs (store().findNote (reference)->pitchPoints));
}

TEST_F (PianoRollEditorPerform, ATakeExtendsToAFiniteSongEndOrElseStaysAsSampled)
{
    const struct
    {
        bool ghosted;
        double manualEnd, playRangeEnd, length;
    } cases[] = {
        { true, -1.0, 0.0, 3.0 },   // no song end and no range: as sampled
        { false, 6.0, 4.0, 6.0 },   // a finite song end wins
        { false, 2.0, 4.0, 3.0 },   // an end before the last sample does not shorten it
    };

    for (const auto& c : cases)
    {
        roll.timeline.loopMarkerGhosted = c.ghosted;
        roll.timeline.hasManualLoopEnd = c.manualEnd > 0.0;
        roll.timeline.manualLoopEndBeat = c.manualEnd;
        roll.timeline.playRangeEndBeat = c.playRangeEnd;
        roll.perform.performSamples.clear();
        roll.perform.performArmed = true;

        for (double beat : { 0.0, 1.0, 2.0, 3.0 })
            tickAt (beat, 60.0);

        tickAt (0.0, 60.0);
        const auto stored = notes();
        ASSERT_FALSE (stored.empty());
        EXPECT_DOUBLE_EQ (stored.back().lengthBeats, c.length) << c.ghosted << " " << c.manualEnd;
    }

    EXPECT_EQ (RollPerformTake::takeEndBeat (RollTimeline::kUnboundedSongEnd, 0.0, 3.0), std::nullopt);
}

TEST_F (PianoRollEditorPerform, ATakeOfOneSampleOrAFewHundredthsStoresNothing)
{
    roll.perform.performArmed = true;
    tickAt (1.0, 60.0);
    tickAt (0.0, 60.0);
    EXPECT_TRUE (notes().empty()) << "one sample";

    // A finite song end does not stretch one sample into a take.
    roll.timeline.loopMarkerGhosted = false;
    roll.timeline.hasManualLoopEnd = true;
    roll.timeline.manualLoopEndBeat = 6.0;
    roll.perform.performSamples.clear();
    roll.perform.performArmed = true;
    tickAt (1.0, 60.0);
    tickAt (0.0, 60.0);
    EXPECT_TRUE (notes().empty()) << "one sample before a song end";
    roll.timeline.loopMarkerGhosted = true;
    roll.timeline.hasManualLoopEnd = false;

    roll.perform.performArmed = true;
    tickAt (1.0, 60.0);
    tickAt (1.04, 60.0);
    ASSERT_EQ (roll.perform.performSamples.size(), 2u);
    tickAt (0.0, 60.0);
    EXPECT_TRUE (notes().empty()) << "a span of 0.04 beat";
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorPerform, SamplesSendTheBendAndTheWheelsExpressionOnChannel16)
{
    processor.mpePitchBendRange = 48;
    roll.perform.performNoteNumber = 60;
    roll.perform.performExprValue = 0.5;
    roll.perform.performArmed = true;
    tickAt (0.0, 60.0);
    EXPECT_TRUE (preview.drainBytes().empty()) << "the start's sample sends nothing";

    const struct
    {
        int mode;
        std::vector<std::string> bytes;
    } cases[] = {
        { 0, { "EF 2A 41" } },               // one semitone up at 48: 8192 + 170
        { 1, { "EF 2A 41", "DF 3F" } },
        { 2, { "EF 2A 41", "BF 4A 3F" } },
        { 3, { "EF 2A 41", "BF 0A 3F" } },
    };

    double beat = 0.0;

    for (const auto& c : cases)
    {
        roll.perform.performExprMode = c.mode;
        tickAt (beat += 0.25, 61.0);
        EXPECT_EQ (preview.drainBytes(), c.bytes) << c.mode;
    }

    // Without a preview note only the take records.
    roll.perform.performNoteNumber = -1;
    tickAt (beat += 0.25, 61.0);
    EXPECT_TRUE (preview.drainBytes().empty());
}

TEST_F (PianoRollEditorPerform, ABendRangeBelowOneSemitoneCountsAsOne)
{
    for (const int range : { 0, -3 })
    {
        processor.mpePitchBendRange = range;
        EXPECT_DOUBLE_EQ (roll.getBendUnitsPerSemitone(), 8192.0) << range;
    }

    processor.mpePitchBendRange = 2;
    EXPECT_DOUBLE_EQ (roll.getBendUnitsPerSemitone(), 4096.0);
    EXPECT_EQ (RollPerformTake::bendValue (200.0, 0, 4096.0), 16383);
    EXPECT_EQ (RollPerformTake::bendValue (-200.0, 127, 4096.0), 0);
}

TEST_F (PianoRollEditorPerform, SnappingOfTheFirstAndTheLaterSamples)
{
    roll.scale.scaleHighlight = true;
    roll.scale.scaleLock = true; // C major
    const double between = 61.3;   // C# is not in the scale

    // The first sample snaps to the scale unless Ctrl is held or a pitch division is on.
    const double snapped = RollScale::snapPitchToScale (61, 0, 0);
    ASSERT_NE (snapped, 61.0);
    const struct
    {
        bool ctrl;
        int divisions;
        double first;
    } starts[] = { { false, 12, snapped }, { true, 12, between }, { false, 19, between } };

    for (const auto& c : starts)
    {
        mods = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        roll.scale.pitchDivisions = c.divisions;
        roll.perform.performRecording = false;
        roll.perform.performArmed = true;
        tickAt (0.0, between);
        EXPECT_NEAR (roll.perform.performSamples.front().pitch, c.first, 1e-9) << c.ctrl << " " << c.divisions;
    }

    // Later samples snap whatever the grid and Ctrl; without the lock, Shift and the right button round.
    const struct
    {
        bool locked;
        juce::ModifierKeys mods;
        double pitch;
    } later[] = {
        { true, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), snapped },
        { false, {}, between },
        { false, juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 61.0 },
        { false, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 61.0 },
    };

    double beat = 0.0;

    for (const auto& c : later)
    {
        roll.scale.scaleLock = c.locked;
        mods = c.mods;
        tickAt (beat += 0.5, between);
        EXPECT_NEAR (roll.perform.performSamples.back().pitch, c.pitch, 1e-9) << c.locked << " " << c.mods.getRawFlags();
    }
}

TEST_F (PianoRollEditorPerform, AnotherToolOrAStoppedRollKeepsTheTakeWaiting)
{
    roll.perform.performArmed = true;
    tickAt (0.0, 60.0);
    tickAt (0.5, 60.0);

    roll.tools.currentTool = RollToolState::pencilTool;
    tickAt (1.0, 60.0);
    roll.tools.currentTool = RollToolState::performTool;
    roll.timeline.isPlaying = false;
    tickAt (1.0, 60.0);
    EXPECT_EQ (roll.perform.performSamples.size(), 2u);
    EXPECT_TRUE (roll.perform.performRecording);

    // Off the grid (above its top) the take takes no samples.
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 1.0;
    mouse = { 300.0f, 50.0f };
    roll.timerCallback();
    EXPECT_EQ (roll.perform.performSamples.size(), 2u);
}
} // namespace nvtest
