/*
 * Checks which vertical position lines the roll draws and where: the main play head, the dashed
 * host position, the dashed playback start and the coloured heads of trigger voices. The position
 * arithmetic is tested directly on RollPlayheads, without painting. The rest sets timeline,
 * transport and voice state by hand, paints only the play head layer and probes pixels. That state
 * stays in the rig from one paint to the next, so later checks in a test build on what earlier
 * ones set.
 */
#include "roll/view/frame/RollPlayheads.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "roll/view/frame/TimeMarksTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Image paintPlayheads (PianoRollEditor& roll)
{
    return nvtest::paintLayer (roll, &PianoRollEditor::paintPlayhead);
}

/** The columns of a row that carry paint near x. */
int paintedColumnsNear (const juce::Image& image, float x, int y)
{
    // The window is 13 columns wide, so it takes in a whole line despite the truncated x. Other
    // lines must lie more than 6 px away, and for a dashed line y must fall on a dash, not in a
    // gap.
    int count = 0;
    for (int c = (int) x - 6; c <= (int) x + 6; ++c)
        count += image.getPixelAt (c, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

/** A processor made as the standalone application makes it. */
struct StandaloneProcessor
{
    StandaloneProcessor() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone); }
    ~StandaloneProcessor() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};
} // namespace

TEST (RollPlayheads, TheHostsPositionIsADashedLineFromTheLoopStartBarNeverInTheStandaloneApp)
{
    // The start bar's beats are taken off the host position: 16 - (3 - 1) x 4 = 8. In the second
    // case, bar 1 takes off nothing, whatever the bar length.
    EXPECT_DOUBLE_EQ (RollPlayheads::hostSketchBeat (16.0, 4.0, 3.0), 8.0);
    EXPECT_DOUBLE_EQ (RollPlayheads::hostSketchBeat (16.0, 3.0, 1.0), 16.0);

    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    r.processor.transport.hostPlaying = true;
    r.processor.transport.lastHostPpq = 16.0; // bar 5 in 4/4
    roll.timeline.loopStartBar = 3.0;

    const auto image = paintPlayheads (roll);
    const auto grid = roll.getGridArea();
    const int x = (int) std::round (roll.beatToX (8.0) - 0.75f);
    const int top = (int) grid.getY();

    // Dashes cover rows 0 to 4 below the grid top, the gap rows 5 to 8, and the next dash starts
    // at row 9. Rows 2, 6 and 11 therefore probe a dash, the gap and the second dash.
    EXPECT_TRUE (nvtest::tintIs (image, x, top + 2, juce::Colour (0xFFFBBF24).withAlpha ((juce::uint8) 76), 2));
    EXPECT_EQ (image.getPixelAt (x, top + 6).getAlpha(), 0) << "5 on, 4 off";
    EXPECT_GT (image.getPixelAt (x, top + 11).getAlpha(), 0);
    EXPECT_EQ (paintedColumnsNear (image, roll.beatToX (16.0), top + 2), 0) << "not at the host's own beat";

    // While the roll plays in AUTO the host's line is not drawn; in TRIGGER it is.
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 20.0;
    // The playback start mark is moved to the play head's beat 20, so that it can't leave paint in
    // the columns around beat 8.
    r.processor.transport.lastPlayStartBeat = 20.0;
    EXPECT_EQ (paintedColumnsNear (paintPlayheads (roll), roll.beatToX (8.0), top + 2), 0);
    // Playback mode 1 is TRIGGER. The roll is still playing, so only the mode brings the host line
    // back.
    roll.timeline.playbackMode = 1;
    EXPECT_GT (paintedColumnsNear (paintPlayheads (roll), roll.beatToX (8.0), top + 2), 0);

    // The rig above was built before this object and keeps its plugin type; only the rig built
    // next becomes standalone.
    StandaloneProcessor standaloneType;
    nvtest::ProcessorRollRig app;
    ASSERT_EQ (app.processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    app.processor.transport.hostPlaying = true;
    app.processor.transport.lastHostPpq = 16.0;
    // The roll is not playing here and the host line is the only candidate, so the whole image
    // must stay empty.
    EXPECT_EQ (nvtest::paintedPixels (paintPlayheads (app.roll())), 0);
}

TEST (RollPlayheads, DashedLinesAreThreeQuartersOfThePlayheadThicknessAtLeastOnePixel)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    r.processor.transport.hostPlaying = true;
    r.processor.transport.lastHostPpq = 8.0;

    // Three quarters of 4 px is 3 px. For 1 px and 0.5 px the result would be 0.75 and 0.375, so
    // the minimum of 1 px applies.
    struct Case { float thickness; int pixels; };
    for (const auto c : { Case { 1.0f, 1 }, Case { 4.0f, 3 }, Case { 0.5f, 1 } })
    {
        roll.view.playheadThickness = c.thickness;
        const auto image = paintPlayheads (roll);
        EXPECT_EQ (paintedColumnsNear (image, roll.beatToX (8.0), roll.view.gridTop + 2), c.pixels) << c.thickness;
        EXPECT_FLOAT_EQ (RollPlayheads::dashedLineThickness (c.thickness), (float) c.pixels);
    }
}

TEST (RollPlayheads, ALoopingTriggerVoiceRunsHoldsAndRunsOnFromItsLoopBack)
{
    RollPlayheads::Voice voice;
    voice.startBeat = 10.0; // the roll's play head when it started
    voice.cueStartBeat = 0.0;
    voice.loopLength = 4.0;
    voice.loopBackOffset = 1.0;

    // The first pass runs from 0 to 4. At the loop end a held voice stands just short of it, at
    // 3.9999, for 0.08 beats and then goes on from the loop-back at 1, as if it had not waited:
    // 4.08 gives 1 + 0.08. Later passes last 4 - 1 = 3 beats, so the next stop is at 7.0, and 7.5
    // gives 1 + 0.5. A voice that is not held ends at beat 4, and no voice has a position before
    // its start.
    struct Case { double elapsed; std::optional<double> held, notHeld; };
    const Case cases[] = {
        { -0.5, std::nullopt, std::nullopt }, { 0.0, 0.0, 0.0 }, { 3.9, 3.9, 3.9 },
        { 4.0, 3.9999, std::nullopt },        { 4.079, 3.9999, std::nullopt },
        { 4.08, 1.08, std::nullopt },         { 5.0, 2.0, std::nullopt },
        { 7.0, 3.9999, std::nullopt },        { 7.5, 1.5, std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto held = RollPlayheads::voicePosition (voice, 10.0 + c.elapsed, true, 64.0);
        const auto notHeld = RollPlayheads::voicePosition (voice, 10.0 + c.elapsed, false, 64.0);
        // Both presence checks must be fatal, because the comparisons below read the expected
        // value whenever a position was returned.
        ASSERT_EQ (held.has_value(), c.held.has_value()) << c.elapsed;
        ASSERT_EQ (notHeld.has_value(), c.notHeld.has_value()) << c.elapsed;
        if (held)
        {
            EXPECT_NEAR (*held, *c.held, 1e-9) << c.elapsed;
        }
        if (notHeld)
        {
            EXPECT_NEAR (*notHeld, *c.notHeld, 1e-9) << c.elapsed;
        }
    }

    // A loop-back at or past the loop end loops the whole section; no loop runs on; a position off
    // the timeline is not drawn.
    voice.loopBackOffset = 4.0;
    // With the loop-back at 4 the jump goes to the section's start instead: 5 beats in, the second
    // pass has run for 1 beat.
    EXPECT_NEAR (*RollPlayheads::voicePosition (voice, 10.0 + 5.0, true, 64.0), 1.0, 1e-9);
    voice.loopLength = 0.0;
    EXPECT_NEAR (*RollPlayheads::voicePosition (voice, 10.0 + 30.0, false, 64.0), 30.0, 1e-9);
    // The position would be beat 70 on a timeline of 64 beats.
    EXPECT_FALSE (RollPlayheads::voicePosition (voice, 10.0 + 70.0, true, 64.0).has_value());
    voice.cueStartBeat = -2.0;
    // One beat after the start the voice stands at -2 + 1 = -1, which lies before the timeline.
    EXPECT_FALSE (RollPlayheads::voicePosition (voice, 11.0, true, 64.0).has_value());
}

TEST (RollPlayheads, TwoTriggerVoicesShowTwoColouredHeadsAndNoMainPlayhead)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 6.0;
    r.processor.transport.lastPlayStartBeat = 6.0;
    r.processor.triggerPolyMode = 1;

    // A voice's position is its cue beat plus the time since its start: 16 + (6 - 4) = 18 for the
    // first and 24 + (6 - 5) = 25 for the second. The slots used are not adjacent, so drawing must
    // skip the inactive ones between them.
    auto& voices = r.processor.triggerPlayback.triggerVoiceStatus;
    voices[2].startBeat = 4.0;
    voices[2].cueBeat = 16.0;
    voices[2].colorIndex = 0;
    voices[2].active = true;
    voices[5].startBeat = 5.0;
    voices[5].cueBeat = 24.0;
    voices[5].colorIndex = 12; // palette entry 4
    voices[5].active = true;

    const int y = 300;
    const auto image = paintPlayheads (roll);

    for (const auto& [beat, index] : { std::pair { 18.0, 0 }, std::pair { 25.0, 4 } })
    {
        const auto line = image.getPixelAt ((int) roll.beatToX (beat), y);
        const auto palette = RollTriggerLane::cueColour (index);
        EXPECT_GE (line.getAlpha(), (int) (0.7f * 255)) << beat;
        // The line is translucent, so its alpha is checked alone first and then replaced by 255 to
        // compare only the colour with the palette.
        EXPECT_TRUE (nvtest::closeTo (line.withAlpha ((juce::uint8) 255), palette, 6)) << beat;
    }

    EXPECT_EQ (paintedColumnsNear (image, roll.beatToX (6.0), y), 0) << "no main play head";

    // With no voice left, AUTO shows the main play head again; a trigger-started playback in TRIGGER
    // shows none.
    voices[2].active = false;
    voices[5].active = false;
    EXPECT_GT (paintedColumnsNear (paintPlayheads (roll), roll.beatToX (6.0), y), 0);
    roll.timeline.playbackMode = 1;
    // In TRIGGER the main play head depends on who started the playback: it is hidden when a
    // trigger did, and back as soon as this flag is cleared.
    r.processor.transport.startedByTrigger = 1;
    EXPECT_EQ (nvtest::paintedPixels (paintPlayheads (roll)), 0);
    r.processor.transport.startedByTrigger = 0;
    EXPECT_GT (paintedColumnsNear (paintPlayheads (roll), roll.beatToX (6.0), y), 0);
}

TEST (RollPlayheads, TheMainPlayheadAndWhereThePlaybackStarted)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 4.0;
    roll.view.playheadThickness = 4.0f;

    // Without a processor only the main play head: glow, line and head.
    auto image = paintPlayheads (roll);
    const float x = roll.beatToX (4.0);
    const auto colour = juce::Colour (0xFFFBBF24);
    // At thickness 4 the line reaches 2 px to either side of x and the glow, 12 px wide, reaches
    // 6. So x shows the line over the glow, x + 4 the glow alone, and x + 7 nothing.
    EXPECT_TRUE (nvtest::tintIs (image, (int) x, 300, colour.withAlpha (0.15f).overlaidWith (colour.withAlpha (0.9f)), 3));
    EXPECT_TRUE (nvtest::tintIs (image, (int) x + 4, 300, colour.withAlpha (0.15f))) << "the glow, 3 t wide";
    EXPECT_EQ (image.getPixelAt ((int) x + 7, 300).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt ((int) x, roll.view.gridTop + 5).getAlpha(), 250) << "the head";

    // Past the timeline nothing is drawn; before beat 0 neither.
    roll.timeline.playheadBeat = roll.getTimelineLengthBeats() + 1.0;
    EXPECT_EQ (nvtest::paintedPixels (paintPlayheads (roll)), 0);
    roll.timeline.playheadBeat = -0.5;
    EXPECT_EQ (nvtest::paintedPixels (paintPlayheads (roll)), 0);

    // With a processor, the beat where playback started is marked 3 on, 5 off at alpha 71.
    nvtest::ProcessorRollRig r;
    r.roll().timeline.isPlaying = true;
    r.roll().timeline.playheadBeat = 12.0;
    // The start beat is kept 10 beats away from the play head, so that the glow can't tint the
    // mark.
    r.processor.transport.lastPlayStartBeat = 2.0;
    image = paintPlayheads (r.roll());
    const int start = (int) std::round (r.roll().beatToX (2.0) - 0.75f);
    const int top = r.roll().view.gridTop;
    // Row 1 lies in the first dash, which covers rows 0 to 2, and row 4 in the gap that follows
    // it.
    EXPECT_TRUE (nvtest::tintIs (image, start, top + 1, colour.withAlpha ((juce::uint8) 71), 2));
    EXPECT_EQ (image.getPixelAt (start, top + 4).getAlpha(), 0);
}
