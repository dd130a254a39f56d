/*
 * Checks how trigger cues, the marker and the ruler range are chosen, laid out and painted above
 * and over the roll's grid. The pure functions come first in the chain: one picks the cue list
 * from the playback mode, the open trigger window and the processor, and others turn that list and
 * the geometry into markers and a selected range. The tests check those values, then paint the
 * layer alone and read colour and alpha at matching places. Cues, window and timeline state must
 * be in place before the lane is painted.
 */
#include "roll/view/GlyphRecorder.h"
#include "roll/view/panel/RollTriggerLane.h"
#include "roll/view/frame/TimeMarksTestSupport.h"
#include "ui/foundation/VoiceStyle.h"

#include <gtest/gtest.h>

namespace
{
// Painting this one layer leaves untouched pixels with alpha 0, which the tests rely on to tell
// that nothing was drawn.
juce::Image paintLane (PianoRollEditor& roll)
{
    return nvtest::paintLayer (roll, &PianoRollEditor::paintTriggerLane);
}

// Two enabled cues and a disabled one, at beats 2, 8 and 12. Colour index 9 is past the palette's
// end on purpose and wraps to entry 1.
std::vector<TriggerCue> threeCues()
{
    return { nvtest::makeCue (2.0, 0), nvtest::makeCue (8.0, 9), nvtest::makeCue (12.0, 3, -1.0, false) };
}
} // namespace

TEST (RollTriggerLane, OneCuePaletteWrapsEveryColourIndex)
{
    struct Case { int index; juce::uint32 argb; };
    // The palette has eight entries and wraps in both directions: 8 gives entry 0, -1 gives entry
    // 7 and -9 gives 7 again. A plain C++ remainder would leave -1 negative.
    const Case cases[] = { { 0, 0xFF22D3EE }, { 1, 0xFFF59E0B }, { 7, 0xFFFB923C }, { 8, 0xFF22D3EE },
                           { 9, 0xFFF59E0B }, { -1, 0xFFFB923C }, { -8, 0xFF22D3EE }, { -9, 0xFFFB923C } };

    for (const auto& c : cases)
        EXPECT_EQ (RollTriggerLane::cueColour (c.index).getARGB(), c.argb) << c.index;

    EXPECT_EQ (RollTriggerLane::lightened (juce::Colour (0xFF000000)), juce::Colour (0xFF3A3A3A));
    // Starting from half-transparent white shows that darkening keeps the alpha of 0x80 while each
    // colour channel drops from 255 to 196.
    EXPECT_EQ (RollTriggerLane::darkened (juce::Colour (0x80FFFFFF)), juce::Colour (0x80C4C4C4));
}

TEST (RollTriggerLane, WithoutProcessorOrWindowOnlyTheLaneTheMarkerAndTheRulerRangeAreDrawn)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    // Mode 1 is trigger mode, but with neither a window nor a processor there is no cue list to
    // draw from.
    roll.timeline.playbackMode = 1;
    roll.tools.markerBeat = 4.0;
    roll.timeline.rulerRangeActive = true;
    roll.timeline.rulerRangeStart = 10.0;
    roll.timeline.rulerRangeEnd = 12.0;

    const auto image = paintLane (roll);
    const auto grid = roll.getGridArea();
    const float top = (float) roll.view.gridTop;
    const float ruler = (float) roll.view.rulerHeight;
    const float marker = roll.beatToX (4.0);
    const float r0 = roll.beatToX (10.0), r1 = roll.beatToX (12.0);

    // Tests the pixel's centre against the four shapes that may be painted. The extra half pixels
    // and more leave room for smoothed edges, so a failure means paint clearly outside all of
    // them.
    const auto allowed = [&] (int x, int y)
    {
        const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
        const bool lane = p.x >= 46.0f && p.y >= top - 6.0f && p.y <= top;
        const bool triangle = std::abs (p.x - marker) <= 6.0f && p.y >= top - 9.0f && p.y <= top + 1.5f;
        const bool markerLine = std::abs (p.x - marker) <= 1.5f && p.y <= grid.getBottom();
        const bool range = p.x >= r0 - 0.5f && p.x <= r1 + 1.5f && p.y >= top - ruler && p.y <= grid.getBottom() + 0.5f;
        return lane || triangle || markerLine || range;
    };

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ASSERT_TRUE (allowed (x, y)) << "stray pixel at " << x << ", " << y;
            }
        }
    }

    EXPECT_EQ (image.getPixelAt (600, (int) top - 3), ThemeStore::get().getCurrentSkin().headerBg) << "the lane";
    EXPECT_TRUE (nvtest::tintIs (image, (int) marker, (int) top - 3, juce::Colour (0xFFFBBF24), 2))
        << "the marker's triangle in the play-head colour";
    EXPECT_TRUE (nvtest::tintIs (image, (int) (r0 + r1) / 2, (int) (top - ruler / 2),
                                 juce::Colour (0xFFEF4444).withAlpha (0.35f)))
        << "the ruler range";

    // A processor's cues show once the roll has the processor.
    nvtest::ProcessorRollRig withProcessor;
    withProcessor.processor.triggerCues = threeCues();
    // The cues stay in the processor throughout; between the two paintings only the roll's pointer
    // to it changes, so any difference comes from that link.
    withProcessor.roll().processor = nullptr;
    const auto without = paintLane (withProcessor.roll());
    withProcessor.roll().processor = &withProcessor.processor;
    EXPECT_FALSE (nvtest::sameImages (paintLane (withProcessor.roll()), without));
}

TEST (RollTriggerLane, TriggerModeWithTheWindowClosedDimsTheEnabledCuesAsAutoDoes)
{
    const auto cues = threeCues();
    const RollTriggerLane::Cues chosen = RollTriggerLane::chooseCues (1, nullptr, &cues);
    // The choice points at the caller's list and holds no copy, so the list has to outlive it.
    EXPECT_EQ (chosen.list, &cues);
    EXPECT_FALSE (chosen.windowMode);

    RollTriggerLane::Inputs in;
    in.geometry.width = 1000.0f;
    in.geometry.height = 600.0f;
    const auto markers = RollTriggerLane::markers (chosen, in);
    ASSERT_EQ (markers.size(), 2u) << "the disabled cue is left out";

    for (const auto& m : markers)
    {
        EXPECT_FLOAT_EQ (m.strength, 0.35f);
        EXPECT_FLOAT_EQ (m.dashAlpha, 0.07f);
        EXPECT_FLOAT_EQ (m.halfSize, 5.0f);
    }

    std::vector<TriggerCue> none;
    // An empty list yields null, the same answer as having no list, so callers test a single
    // condition.
    EXPECT_EQ (RollTriggerLane::chooseCues (0, nullptr, &none).list, nullptr) << "no cue, nothing of the cues";

    // Pixel for pixel the same in both modes.
    nvtest::ProcessorRollRig r;
    r.processor.triggerCues = cues;
    r.roll().timeline.playbackMode = 0;
    const auto automatic = paintLane (r.roll());
    r.roll().timeline.playbackMode = 1;
    EXPECT_TRUE (nvtest::sameImages (automatic, paintLane (r.roll())));

    // The diamond of the cue with colour index 9 (centred 6 px above the grid, over the lane's
    // top), at 0.9 x 0.35 of its palette colour.
    const float x = r.roll().beatToX (8.0);
    // The lane covers the 6 px above the grid. Reading 9 px above stays inside the diamond, which
    // reaches from 11 to 1 px above, but clear of the lane's fill, so the pixel holds the
    // diamond's tint alone, at alpha 0.315.
    const int aboveLane = r.roll().view.gridTop - 9;
    EXPECT_TRUE (nvtest::tintIs (automatic, (int) x, aboveLane, juce::Colour (0xFFF59E0B).withAlpha (0.9f * 0.35f), 2));
}

TEST (RollTriggerLane, TheOpenWindowShowsItsWorkingCuesAndTheSelectedRange)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    r.processor.triggerCues = { nvtest::makeCue (30.0, 2) }; // not drawn while the window is open

    auto window = std::make_unique<MidiTriggerDialog>();
    window->cues = threeCues();
    window->cues[0].name = "Verse";
    window->cues[0].endBeat = 0.0; // to the sketch's end
    window->selectedCue = 0;
    // The roll takes ownership of the window below. This raw pointer is kept to change the cues
    // afterwards and is valid only while the roll holds the window.
    auto* fake = window.get();
    roll.dialogs.triggerWindow = std::move (window);
    roll.timeline.playbackMode = 1;

    const auto cues = roll.getDrawnTriggerCues();
    ASSERT_TRUE (cues.windowMode);
    EXPECT_EQ (cues.list, &fake->cues);

    // The same geometry and sketch end as the roll's own, so the computed positions can be
    // compared with beatToX and with the painted image.
    RollTriggerLane::Inputs in;
    in.geometry = roll.getGeometry();
    in.sketchEndBeat = roll.getSketchEndBeat();
    ASSERT_DOUBLE_EQ (in.sketchEndBeat, 16.0) << "an empty sketch is four bars long";

    // Every cue is drawn in window mode: the selected one larger, lightened and without its line,
    // the disabled one in slate.
    const auto markers = RollTriggerLane::markers (cues, in);
    ASSERT_EQ (markers.size(), 3u);
    EXPECT_FLOAT_EQ (markers[0].halfSize, 7.0f);
    EXPECT_FALSE (markers[0].dashedLine);
    EXPECT_EQ (markers[0].colour, RollTriggerLane::lightened (RollTriggerLane::cueColour (0)));
    EXPECT_FLOAT_EQ (markers[1].halfSize, 5.0f);
    EXPECT_TRUE (markers[1].dashedLine);
    EXPECT_FLOAT_EQ (markers[1].dashAlpha, 0.15f);
    EXPECT_FLOAT_EQ (markers[1].strength, 1.0f);
    EXPECT_EQ (markers[2].colour, juce::Colour (71, 85, 105));

    // An end of 0 or less runs to the sketch's end.
    for (const double end : { 0.0, -1.0 })
    {
        fake->cues[0].endBeat = end;
        const auto range = RollTriggerLane::selectedRange (cues, in);
        ASSERT_TRUE (range.has_value());
        EXPECT_FLOAT_EQ (range->x0, roll.beatToX (2.0));
        EXPECT_FLOAT_EQ (range->x1, roll.beatToX (16.0));
        EXPECT_EQ (range->name, "Verse");
    }

    // Painted with the end left at -1 by the loop, so the pixels below cover the open-ended case
    // as well.
    const auto image = paintLane (roll);
    const int bandY = roll.view.gridTop - 10; // in the ruler band, above the lane
    const auto c = RollTriggerLane::cueColour (0);
    // Beats 15.5 and 16.5 lie on either side of the range's end at 16: the first has the band's
    // tint of alpha 46, the second is empty.
    EXPECT_TRUE (nvtest::tintIs (image, (int) roll.beatToX (15.5), bandY, c.withAlpha ((juce::uint8) 46), 2));
    EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (16.5), bandY).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (30.0), bandY).getAlpha(), 0) << "not the processor's cue";

    // The selected diamond's half-diagonal of 7 reaches 6 px left of its centre; a 5 leaves the
    // band's own tint there.
    const int top = roll.view.gridTop;
    const auto band = c.withAlpha ((juce::uint8) 46);
    // This point lies left of the range's start at beat 2, so the band cannot account for the
    // alpha; only the larger diamond reaches it.
    EXPECT_GT (image.getPixelAt ((int) roll.beatToX (2.0) - 6, top - 8).getAlpha(), 150);
    EXPECT_TRUE (nvtest::tintIs (image, (int) roll.beatToX (8.0) - 6, top - 9, band, 2));

    // The grid column of an unselected cue is dashed, 5 px on and 5 off, over the range's tint.
    const int x = (int) std::round (roll.beatToX (8.0) - 0.5f);
    // Counted from the grid's top, 7 falls in the first gap (5 to 10), while 2 and 12 fall in the
    // dashes before and after it.
    const int tint = image.getPixelAt (x, top + 7).getAlpha();
    EXPECT_EQ (tint, image.getPixelAt (x + 3, top + 7).getAlpha()) << "off: only the range";
    EXPECT_GT (image.getPixelAt (x, top + 2).getAlpha(), tint);
    EXPECT_GT (image.getPixelAt (x, top + 12).getAlpha(), tint);
}

TEST (RollTriggerLane, AnUnnamedSelectedCueReadsTriggerAndItsNumber)
{
    // The index counts from 0 and the label from 1, so index 2 reads "Trigger 3". A name of its
    // own takes precedence over the number.
    EXPECT_EQ (RollTriggerLane::cueName (nvtest::makeCue (0.0, 0), 2), "Trigger 3");
    EXPECT_EQ (RollTriggerLane::cueName (nvtest::makeCue (0.0, 0, -1.0, true, "Hook"), 2), "Hook");

    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    auto window = std::make_unique<MidiTriggerDialog>();
    window->cues = threeCues();
    window->cues[1].loopBack = 10.0;
    window->selectedCue = 1;
    roll.dialogs.triggerWindow = std::move (window);
    roll.timeline.playbackMode = 1;

    juce::Image image (juce::Image::ARGB, 1000, 600, true);
    // The recorder notes the text drawn and still passes the painting on to the image, so one pass
    // serves both the badge and the pixel checks.
    nvtest::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        roll.paintTriggerLane (g);
    }

    // At 100 % the name badge is 13 px high with a 9 pt font.
    EXPECT_TRUE (recorder.drew ("Trigger 2", VoiceStyle::juraSemiBold (9.0f)));
    // The first cue is unnamed too, but it is not selected and so gets no badge.
    EXPECT_FALSE (recorder.drew ("Trigger 1", VoiceStyle::juraSemiBold (9.0f)));

    // The loop-back line is dashed from the ruler's top, 4 px on and 4 off, over the range's tint.
    const int x = (int) std::round (roll.beatToX (10.0) - 0.5f);
    const int rulerTop = roll.view.gridTop - roll.view.rulerHeight;
    // Dashes repeat every 8 px, so 33 is 1 px into the fifth dash (32 to 36) and 37 is 1 px into
    // the gap after it.
    const int on = image.getPixelAt (x, rulerTop + 33).getAlpha();
    const int off = image.getPixelAt (x, rulerTop + 37).getAlpha();
    EXPECT_EQ (off, 10);
    EXPECT_GT (on, off + 100);
}
